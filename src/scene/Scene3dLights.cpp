// The light list of the frame: every light root of the groups, unless one
// rides on the camera, which then lights the frame alone.
#include "Scene3d.h"

#include "EngineObject3d.h"
#include "LightObject.h"
#include "Object3d.h"

int Scene3d::getNumberOfLights()
{
    lightList->removeAllObjects();
    if (!camera || !groupList)
        return 0;
    for (int i = 0; i < groupList->size; ++i) {
        Object3d* group = groupList->getObject(i);
        EngineObject3d* light = group ? group->root : nullptr;
        if (!light || light->type != EngineObject3d::Light)
            continue;
        const int onCamera = light->setVisiblyParentCameraLight(camera, groupList);
        light->visible = 1;
        if (onCamera) {
            lightList->removeAllObjects();
            lightList->addLast(new LightObject(light));
            return 1;
        }
        lightList->addLast(new LightObject(light));
    }
    return lightList->getSize();
}

void Scene3d::disableLights()
{
    if (camera)
        getNumberOfLights();
}
