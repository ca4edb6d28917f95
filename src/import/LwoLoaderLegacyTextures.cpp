// Texture sub-chunks of the older LWOB surfaces. The chunk loop does not ask
// them, so an LWOB object gets no textures from them; they write the layer
// at legacyLayerIndex, at each target list's cursor.
#include "LwoLoader.h"

#include "BinaryInput.h"

namespace {

template <class T>
T* layerAt(ObjectLinkedList<T>* keyed, int position)
{
    return keyed ? keyed->getObject(position) : nullptr;
}

// Projection code of an LWOB texture type name.
int projectionOfType(String const& type)
{
    if (type == "Planar Image Map")
        return 1;
    if (type == "Cylindrical Image Map")
        return 2;
    if (type == "Spherical Image Map")
        return 3;
    return 0;
}

}  // namespace

int LwoLoader::computeChunkTFLG(String& tag, int)
{
    if (!(tag == "TFLG"))
        return 0;
    IntArrayList* axes = layerAt(layerAxis, legacyLayerIndex);
    if (!axes || axes->getInternIndex() >= surfaceCount)
        return 0;
    const int flags = binaryInput->getShort();
    axes->setInt((flags & 4) ? 3 : (flags & 2) ? 2 : (flags & 1) ? 1 : 4);
    return 1;
}

int LwoLoader::computeChunkTSIZ(String& tag, int)
{
    if (!(tag == "TSIZ"))
        return 0;
    FloatArrayList* x = layerAt(layerSizeX, legacyLayerIndex);
    FloatArrayList* y = layerAt(layerSizeY, legacyLayerIndex);
    FloatArrayList* z = layerAt(layerSizeZ, legacyLayerIndex);
    if (!x || x->getInternIndex() >= surfaceCount)
        return 0;
    x->setFloat(binaryInput->getFloat());
    float valueY = binaryInput->getFloat();
    float valueZ = binaryInput->getFloat();
    if (y)
        y->setFloat(valueY);
    if (z)
        z->setFloat(valueZ);
    return 1;
}

int LwoLoader::computeChunkTCTR(String& tag, int)
{
    if (!(tag == "TCTR"))
        return 0;
    FloatArrayList* x = layerAt(layerCentreX, legacyLayerIndex);
    FloatArrayList* y = layerAt(layerCentreY, legacyLayerIndex);
    FloatArrayList* z = layerAt(layerCentreZ, legacyLayerIndex);
    if (!x || x->getInternIndex() >= surfaceCount)
        return 0;
    x->setFloat(binaryInput->getFloat());
    float valueY = binaryInput->getFloat();
    float valueZ = binaryInput->getFloat();
    if (y)
        y->setFloat(valueY);
    if (z)
        z->setFloat(valueZ);
    return 1;
}

int LwoLoader::computeChunkTFP0(String& tag, int)
{
    if (!(tag == "TFP0"))
        return 0;
    FloatArrayList* wraps = layerAt(layerWidthWraps, legacyLayerIndex);
    if (!wraps || wraps->getInternIndex() >= surfaceCount)
        return 0;
    wraps->setFloat(binaryInput->getFloat());
    return 1;
}

int LwoLoader::computeChunkTFP1(String& tag, int)
{
    if (!(tag == "TFP1"))
        return 0;
    FloatArrayList* wraps = layerAt(layerHeightWraps, legacyLayerIndex);
    if (!wraps || wraps->getInternIndex() >= surfaceCount)
        return 0;
    wraps->setFloat(binaryInput->getFloat());
    return 1;
}

int LwoLoader::computeChunkTWRP(String& tag, int)
{
    if (!(tag == "TWRP"))
        return 0;
    IntArrayList* width = layerAt(layerWidthWrapMode, legacyLayerIndex);
    IntArrayList* height = layerAt(layerHeightWrapMode, legacyLayerIndex);
    if (!width || width->getInternIndex() >= surfaceCount)
        return 0;
    width->setInt(binaryInput->getShort());
    const int heightMode = binaryInput->getShort();
    if (height)
        height->setInt(heightMode);
    return 1;
}

int LwoLoader::computeChunkVTRN(String& tag, int)
{
    if (!(tag == "VTRN"))
        return 0;
    FloatArrayList* transparency = layerAt(surfaceTransparency, 0);
    if (!transparency || transparency->getInternIndex() >= surfaceCount)
        return 0;
    transparency->setFloat(binaryInput->getFloat());
    return 1;
}

int LwoLoader::computeChunkCTEX(String& tag, int length)
{
    if (!(tag == "CTEX"))
        return 0;
    binaryInput->resetCharCounter();
    IntArrayList* projections = layerAt(layerProjection, legacyLayerIndex);
    if (!projections || projections->getInternIndex() >= surfaceCount)
        return 0;
    String type = readPaddedName(length);
    legacyLayerIndex = 0;
    projections->setInt(projectionOfType(type));
    return 1;
}

int LwoLoader::computeChunkBTEX(String& tag, int length)
{
    if (!(tag == "BTEX"))
        return 0;
    binaryInput->resetCharCounter();
    IntArrayList* projections = layerAt(layerProjection, 1);
    if (!projections || projections->getInternIndex() >= surfaceCount)
        return 0;
    String type = readPaddedName(length);
    legacyLayerIndex = 1;
    projections->setInt(projectionOfType(type));
    return 1;
}
