#pragma once
// A scene whose groups are made in code: each group holds null items of the
// given names (keyed so), the first the root unless told otherwise, every
// item with a motion whose channels run from 0 at frame 0 to 100 at frame
// 100, so a motion's time shows where it was set.
#include "ListFixtures.h"
#include "Scene3dTestKit.h"

#include <string>
#include <vector>

inline SplineOrLinearHandler* rampMotion()
{
    auto* motion = new SplineOrLinearHandler(SplineOrLinearHandler::StandardChannels);
    for (int i = 0; i < SplineOrLinearHandler::StandardChannels; ++i)
        motion->addChannel(i, floats({0, 100}), floats({0, 100}), ints({1, 1}), floats({0, 0}), floats({0, 0}),
                           floats({0, 0}));
    motion->init();
    return motion;
}

struct CommandsKit : Scene3dKit {
    enum Root { WithRoot, NoRoot };

    Object3d* addGroup(std::string const& key, std::vector<std::string> const& names,
                       int rootType = EngineObject3d::Mesh, Root root = WithRoot)
    {
        auto* group = new Object3d(&images, &textures, &screen, &cache, scene->groupList);
        scene->groupList->addLast(group, String(key.c_str()));
        String groupName(key.c_str());
        for (std::string const& name : names) {
            String itemName(name.c_str());
            EngineObject3d* item = group->addLwoObject(itemName, true, groupName, group);
            item->name = itemName;
            item->addMotion3d(rampMotion(), itemName);
        }
        if (root == WithRoot && group->children->size > 0) {
            group->root = group->children->getObject(0);
            group->root->type = rootType;
        }
        scene->resizeTreeSort();
        return group;
    }
    Object3d* groupAt(std::string const& key)
    {
        String k(key.c_str());
        return scene->getObject3d(k);
    }
    EngineObject3d* item(std::string const& key, std::string const& name)
    {
        Object3d* group = groupAt(key);
        String n(name.c_str());
        return group ? group->getObject3dChildByName(n) : nullptr;
    }
};

// Named texts for the commands, which take their names by reference.
struct Names {
    String a{"A"}, b{"B"}, c{"C"}, d{"D"}, e{"E"}, none{"None"};
    String a1{"a1"}, a2{"a2"}, b1{"b1"}, b2{"b2"}, b3{"b3"}, b4{"b4"}, b5{"b5"}, c1{"c1"}, d1{"d1"};
    String rule{"rule"};
};
