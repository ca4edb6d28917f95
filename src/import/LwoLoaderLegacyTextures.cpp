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

void putAtCursor(FloatArrayList* list, float value)
{
    list->setFloat(value);
}

void putAtCursor(SurfaceValues<float>* list, float value)
{
    list->set(value);
}

// One float into list at its cursor; 0 (nothing read) without the list or
// past the surfaces.
template <class List>
int readAtCursor(BinaryInput* in, int surfaceCount, List* list)
{
    if (!list || list->getInternIndex() >= surfaceCount)
        return 0;
    putAtCursor(list, in->getFloat());
    return 1;
}

// Three floats at the cursors; x decides whether the chunk is read, a
// missing y or z only loses its value.
int readVectorAtCursor(BinaryInput* in, int surfaceCount, SurfaceValues<float>* x, SurfaceValues<float>* y,
                       SurfaceValues<float>* z)
{
    if (!readAtCursor(in, surfaceCount, x))
        return 0;
    float valueY = in->getFloat();
    float valueZ = in->getFloat();
    if (y)
        y->set(valueY);
    if (z)
        z->set(valueZ);
    return 1;
}

}  // namespace

int LwoLoader::computeChunkTFLG(String& tag, int)
{
    if (!(tag == "TFLG"))
        return 0;
    SurfaceValues<int>* axes = layerAt(layerAxis, legacyLayerIndex);
    if (!axes || axes->getInternIndex() >= surfaceCount)
        return 0;
    const int flags = binaryInput->getShort();
    axes->set((flags & 4) ? 3 : (flags & 2) ? 2 : (flags & 1) ? 1 : 4);
    return 1;
}

int LwoLoader::computeChunkTSIZ(String& tag, int)
{
    if (!(tag == "TSIZ"))
        return 0;
    return readVectorAtCursor(binaryInput, surfaceCount, layerAt(layerSizeX, legacyLayerIndex),
                              layerAt(layerSizeY, legacyLayerIndex), layerAt(layerSizeZ, legacyLayerIndex));
}

int LwoLoader::computeChunkTCTR(String& tag, int)
{
    if (!(tag == "TCTR"))
        return 0;
    return readVectorAtCursor(binaryInput, surfaceCount, layerAt(layerCentreX, legacyLayerIndex),
                              layerAt(layerCentreY, legacyLayerIndex), layerAt(layerCentreZ, legacyLayerIndex));
}

int LwoLoader::computeChunkTFP0(String& tag, int)
{
    if (!(tag == "TFP0"))
        return 0;
    return readAtCursor(binaryInput, surfaceCount, layerAt(layerWidthWraps, legacyLayerIndex));
}

int LwoLoader::computeChunkTFP1(String& tag, int)
{
    if (!(tag == "TFP1"))
        return 0;
    return readAtCursor(binaryInput, surfaceCount, layerAt(layerHeightWraps, legacyLayerIndex));
}

int LwoLoader::computeChunkTWRP(String& tag, int)
{
    if (!(tag == "TWRP"))
        return 0;
    SurfaceValues<int>* width = layerAt(layerWidthWrapMode, legacyLayerIndex);
    SurfaceValues<int>* height = layerAt(layerHeightWrapMode, legacyLayerIndex);
    if (!width || width->getInternIndex() >= surfaceCount)
        return 0;
    width->set(binaryInput->getShort());
    const int heightMode = binaryInput->getShort();
    if (height)
        height->set(heightMode);
    return 1;
}

int LwoLoader::computeChunkVTRN(String& tag, int)
{
    if (!(tag == "VTRN"))
        return 0;
    return readAtCursor(binaryInput, surfaceCount, layerAt(surfaceTransparency, 0));
}

int LwoLoader::computeChunkCTEX(String& tag, int length)
{
    if (!(tag == "CTEX"))
        return 0;
    return readLegacyProjection(legacyLayerIndex, 0, length);
}

int LwoLoader::computeChunkBTEX(String& tag, int length)
{
    if (!(tag == "BTEX"))
        return 0;
    return readLegacyProjection(1, 1, length);
}

int LwoLoader::readLegacyProjection(int position, int layer, int length)
{
    binaryInput->resetCharCounter();
    SurfaceValues<int>* projections = layerAt(layerProjection, position);
    if (!projections || projections->getInternIndex() >= surfaceCount)
        return 0;
    String type = readPaddedName(length);
    legacyLayerIndex = layer;
    projections->set(projectionOfType(type));
    return 1;
}
