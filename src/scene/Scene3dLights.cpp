// The light list of the frame: every light root of the groups, unless one
// rides on the camera, which then lights the frame alone.
//
// The list is rebuilt only when its lights differ from the last frame's, so
// a steady scene allocates nothing here from frame to frame.
#include "Scene3d.h"

#include "EngineObject3d.h"
#include "LightObject.h"
#include "Object3d.h"

namespace {

EngineObject3d* lightRoot(ObjectArrayList<Object3d>* groups, int i)
{
    Object3d* group = groups->getObject(i);
    EngineObject3d* root = group ? group->root : nullptr;
    return root && root->type == EngineObject3d::Light ? root : nullptr;
}

}  // namespace

int Scene3d::getNumberOfLights()
{
    if (!camera || !groupList) {
        lightList->removeAllObjects();
        return 0;
    }
    // The lights of this frame, compared with the list as it stands.
    int count = 0;
    bool unchanged = true;
    EngineObject3d* riding = nullptr;
    lightList->resetInternIndex();
    for (int i = 0; i < groupList->size && !riding; ++i) {
        EngineObject3d* light = lightRoot(groupList, i);
        if (!light)
            continue;
        const int onCamera = light->setVisiblyParentCameraLight(camera, groupList);
        light->visible = 1;
        if (onCamera) {
            riding = light;
            break;
        }
        LightObject* entry = lightList->getObject();
        unchanged = unchanged && entry && entry->light == light;
        lightList->internIndexForward();
        ++count;
    }
    if (riding) {
        LightObject* first = lightList->getObject(0);
        if (lightList->getSize() != 1 || !first || first->light != riding) {
            lightList->removeAllObjects();
            lightList->addLast(new LightObject(riding));
        }
        return 1;
    }
    if (unchanged && count == lightList->getSize())
        return count;
    lightList->removeAllObjects();
    for (int i = 0; i < groupList->size; ++i) {
        if (EngineObject3d* light = lightRoot(groupList, i))
            lightList->addLast(new LightObject(light));
    }
    return lightList->getSize();
}

void Scene3d::disableLights()
{
    if (camera)
        getNumberOfLights();
}
