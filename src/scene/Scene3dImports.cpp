// Imports from other scene files through the scene's own reader.
#include "Scene3d.h"

#include "LwsLoader.h"

void Scene3d::addCamera(String& file)
{
    lwsLoader->computeCamera(file);
}
