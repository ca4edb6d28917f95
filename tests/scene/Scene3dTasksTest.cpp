// Timeline tasks: the kinds' records, applying them for the current frame
// and removing them.
#include "AddRemoveObjectTask.h"
#include "DirectionMovementTask.h"
#include "Engine3dTask.h"
#include "Scene3dCommandsKit.h"
#include "SwitchCameraTask.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A and B (meshes), cameras Cam1 (the camera), Cam2, Cam3.
struct TasksKit : CommandsKit {
    // Two mesh groups A and B and three camera groups whose single item has the group's name, so
    // item(cam, cam) finds it; Cam1 starts as the scene's camera.
    TasksKit()
    {
        addGroup("A", {"a"});
        addGroup("B", {"b"});
        for (char const* cam : {"Cam1", "Cam2", "Cam3"})
            addGroup(cam, {cam}, EngineObject3d::Camera);
        scene->camera = item("Cam1", "Cam1");
    }
};

}  // namespace

TEST(Scene3dTasks, ComputeAppliesEveryTaskForTheCurrentFrame)
{
    struct Case {
        const char* name;
        std::function<void(Scene3d&)> add;
        float frame;
        int visibleA, visibleB;
        const char* camera;
        std::vector<int> states;
    };
    // One task at frame 10 over groups A and B. Before its time it leaves A visible and B hidden
    // with state 1; from its time on, A is hidden and B visible with state 0.
    auto showAHideB = [](Scene3d& s) { s.addRemoveTask("A", "B", "t3", "t4", "t7", 10.0f); };
    const Case cases[] = {
        {"before the time", showAHideB, 9.0f, 1, 0, "Cam1", {1}},
        {"at the time", showAHideB, 10.0f, 0, 1, "Cam1", {0}},
        {"after the time", showAHideB, 11.0f, 0, 1, "Cam1", {0}},
        {"two cameras between their times",
         [](Scene3d& s) {
             // At frame 15 the first switch is past (state 0) and the second is pending (state 1).
             // The camera ends as Cam3, the pending task's before camera, because later tasks in
             // the list are applied after earlier ones. At 25 both are past, and the second task's
             // after camera, Cam1, wins.
             s.addSwitchCameraTask("Cam1", "Cam2", 10.0f);
             s.addSwitchCameraTask("Cam3", "Cam1", 20.0f);
         },
         15.0f, 1, 1, "Cam3", {0, 1}},
        {"camera after both",
         [](Scene3d& s) {
             s.addSwitchCameraTask("Cam1", "Cam2", 10.0f);
             s.addSwitchCameraTask("Cam3", "Cam1", 20.0f);
         },
         25.0f, 1, 1, "Cam1", {0, 0}},
        {"the later task wins",
         [](Scene3d& s) {
             // Listed second, the frame-5 task is past at frame 7 and overrides the still pending
             // frame-10 task, so A ends hidden and B visible.
             s.addRemoveTask("A", "B", "", "", "", 10.0f);
             s.addRemoveTask("A", "B", "", "", "", 5.0f);
         },
         7.0f, 0, 1, "Cam1", {1, 0}},
        {"direction task", [](Scene3d& s) { s.addDirectionMomvementTask("A", "B", 1, "C", 2, 3, 4); }, 50.0f, 1, 1,
         "Cam1", {0}},
        {"unknown groups before",
         [](Scene3d& s) {
             // Names that match no group change no item and no camera, yet each task's state is
             // still written: 1 before its time, 0 after.
             s.addRemoveTask("X", "Y", "", "", "", 10.0f);
             s.addSwitchCameraTask("X", "Y", 10.0f);
         },
         5.0f, 1, 1, "Cam1", {1, 1}},
        {"unknown groups after",
         [](Scene3d& s) {
             s.addRemoveTask("X", "Y", "", "", "", 10.0f);
             s.addSwitchCameraTask("X", "Y", 10.0f);
         },
         12.0f, 1, 1, "Cam1", {0, 0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TasksKit kit;
        for (char const* cam : {"Cam1", "Cam2", "Cam3"})
            kit.item(cam, cam)->currentMotion->setSceneFrame(33.0f);
        c.add(*kit.scene);
        kit.scene->currentFrame = c.frame;
        // Any task's state starts where its constructor put it; flip them so
        // that every expected state is written by this call.
        for (int i = 0; i < kit.scene->taskList->count; ++i)
            kit.scene->taskList->getObject(i)->state = 7;
        // Applies every task in list order for the current frame. The 33 set on each camera's
        // motion lets the test see that a camera switch does not rewind it.
        kit.scene->computeTasks();
        EXPECT_EQ(kit.item("A", "a")->visible, c.visibleA);
        EXPECT_EQ(kit.item("B", "b")->visible, c.visibleB);
        EXPECT_EQ(kit.scene->camera, kit.item(c.camera, c.camera));
        EXPECT_EQ(kit.scene->camera->currentMotion->getSceneFrame(), 33) << "no rewind";
        ASSERT_EQ(kit.scene->taskList->count, static_cast<int>(c.states.size()));
        for (int i = 0; i < kit.scene->taskList->count; ++i) {
            Engine3dTask* task = kit.scene->taskList->getObject(i);
            // Direction-movement tasks keep the flipped 7, so computing tasks does not write their
            // state.
            EXPECT_EQ(task->state, task->type == Engine3dTask::DirectionMovement ? 7 : c.states[i]) << i;
        }
    }
}

TEST(Scene3dTasks, KindsFillTheirOwnFields)
{
    // Each kind sets its own type code (0, 1 and 2) and starting state. The show/hide and camera
    // kinds start at 1, and direction movement starts at 0 with time 0, since it takes none.
    AddRemoveObjectTask show("A", "B", "three", "four", "seven", 10.0f);
    EXPECT_TRUE(show.groupBefore == "A");
    EXPECT_TRUE(show.groupAfter == "B");
    EXPECT_TRUE(show.text3 == "three");
    EXPECT_TRUE(show.text4 == "four");
    EXPECT_TRUE(show.text7 == "seven");
    EXPECT_EQ(show.time, 10.0f);
    EXPECT_EQ(show.state, 1);
    EXPECT_EQ(show.type, 0);
    EXPECT_TRUE(text(show.cameraBefore).empty());

    SwitchCameraTask cut("C1", "", 20.0f);
    EXPECT_TRUE(cut.cameraBefore == "C1");
    EXPECT_TRUE(text(cut.cameraAfter).empty());
    EXPECT_EQ(cut.time, 20.0f);
    EXPECT_EQ(cut.state, 1);
    EXPECT_EQ(cut.type, 1);

    DirectionMovementTask move("t1", "t2", 1.0f, "t3", 2.0f, 3.0f, 4.0f);
    EXPECT_TRUE(move.directionText1 == "t1");
    EXPECT_TRUE(move.directionText2 == "t2");
    EXPECT_TRUE(move.directionText3 == "t3");
    EXPECT_EQ(move.directionValue1, 1.0f);
    EXPECT_EQ(move.directionValue2, 2.0f);
    EXPECT_EQ(move.directionValue3, 3.0f);
    EXPECT_EQ(move.directionValue4, 4.0f);
    EXPECT_EQ(move.directionWord, 0);
    EXPECT_EQ(move.state, 0);
    EXPECT_EQ(move.type, 2);
    EXPECT_EQ(move.time, 0.0f);
}

TEST(Scene3dTasks, RemoveAllEmptiesTheListAndKeysStartAgain)
{
    TasksKit kit;
    Scene3d& s = *kit.scene;
    // Clearing an already empty list is allowed.
    s.removeAllTasks();
    EXPECT_EQ(s.taskList->count, 0);
    s.addRemoveTask("A", "B", "", "", "", 1.0f);
    s.addSwitchCameraTask("Cam1", "Cam2", 2.0f);
    s.addDirectionMomvementTask("", "", 0, "", 0, 0, 0);
    ASSERT_EQ(s.taskList->count, 3);
    // Keys are the decimal insertion index, so the third task is keyed 2; after a clear they start
    // from 0 again.
    EXPECT_TRUE(*s.taskList->tail->key == "2");
    s.removeAllTasks();
    EXPECT_EQ(s.taskList->count, 0);
    EXPECT_EQ(s.taskList->head, nullptr);
    s.addSwitchCameraTask("Cam1", "Cam2", 2.0f);
    EXPECT_TRUE(*s.taskList->head->key == "0");
    // The list still works after clearing: the switch at 2 is past at frame 3, so the camera
    // becomes Cam2.
    s.currentFrame = 3.0f;
    s.computeTasks();
    EXPECT_EQ(s.camera, kit.item("Cam2", "Cam2"));
}
