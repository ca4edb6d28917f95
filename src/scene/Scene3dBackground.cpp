// The scene file's backdrop: background colour, background picture and the
// scene's ambient light.
#include "Scene3d.h"

#include "SGI.h"

void Scene3d::setBackGroundColour(unsigned char r, unsigned char g, unsigned char b)
{
    backgroundRed = r;
    backgroundGreen = g;
    backgroundBlue = b;
}

void Scene3d::setAmbientColour(float red, float green, float blue)
{
    ambientRed = red;
    ambientGreen = green;
    ambientBlue = blue;
}

SGI* Scene3d::loadBackgroundPicture(String& path)
{
    if (!backgroundPictureList)
        return nullptr;
    // A picture covers the whole frame: no colour fill under it.
    clearWithColour = 0;
    SGI* image = backgroundPictureList->getObjectByName(path);
    if (!image) {
        // Read once; later scenes naming the same path share it.
        image = new SGI(path);
        backgroundPictureList->addLast(image, path);
    }
    backgroundImage = image;
    return image;
}
