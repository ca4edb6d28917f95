// Construction, destruction and the releasing of list groups.
#include "LwoLoader.h"

#include "BackFaceCull.h"
#include "BinaryInput.h"
#include "LightHandler.h"
#include "SGIObject.h"

namespace {

// Deletes and then nulls the field, so a later release of the same field deletes nothing twice.
template <class T>
void release(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}

}  // namespace

// reset() nulls imageList, textureImageList and screenHandler too, so it must run before they are
// stored; these three are the engine's and are never deleted here.
LwoLoader::LwoLoader(ObjectLinkedList<SGI>* images, ObjectLinkedList<SGI>* textureImages, ScreenHandler* screen)
{
    reset();
    imageList = images;
    textureImageList = textureImages;
    screenHandler = screen;
}

LwoLoader::~LwoLoader()
{
    // remove(0) goes first; it drops the per-frame helpers before the lists they point into.
    remove(0);
    finalRemove();
    // Neither remove nor finalRemove frees any of the lists below, so this is the only place they
    // are released.
    release(trianglesByTexture);
    release(vertexVectorsA);
    release(vertexVectorsB);
    release(vertexVectorsC);
    release(colourMapValues);
    release(colourMapVertices);
    release(cornerColour1);
    release(cornerColour2);
    release(cornerColour3);
    release(binaryTextureSlots);
    release(binaryIndexLists);
    release(binaryIndexPairCounts);
    release(binaryTextures);
    release(textureLWOInternList);
}

// Sets every pointer to null and every counter and flag to its starting value without deleting
// anything; the destructor and remove then see only lists made after it.
void LwoLoader::reset()
{
    layerListsByChannel.clear();
    trianglesByTexture = nullptr;
    vertexVectorsA = vertexVectorsB = vertexVectorsC = nullptr;
    layerImages = nullptr;
    imageList = textureImageList = nullptr;
    screenHandler = nullptr;
    clipPaths = clipNames = nullptr;
    layerUvMapName = nullptr;
    binaryInput = nullptr;
    vertexX = vertexY = vertexZ = nullptr;
    uvMapU = uvMapV = nullptr;
    uvMapVertices = nullptr;
    weightMapValues = nullptr;
    weightMapVertices = nullptr;
    colourMapValues = colourMapVertices = nullptr;
    uvVmadU = uvVmadV = nullptr;
    uvVmadVertices = uvVmadPolygons = nullptr;
    uvVmadNames = colourVmadNames = colourMapNames = nullptr;
    colourVmadValues = colourVmadVertices = colourVmadPolygons = nullptr;
    cornerA = cornerB = cornerC = nullptr;
    triangleSurfaces = trianglePolygons = polygonTags = nullptr;
    layerImageIndex = layerProjection = nullptr;
    surfaceColours = nullptr;
    surfaceColourTable = nullptr;
    surfaceTransparency = surfaceSpecularity = nullptr;
    surfaceVertexColourMaps = nullptr;
    layerWidthWrapMode = layerHeightWrapMode = layerAxis = nullptr;
    layerSizeX = layerSizeY = layerSizeZ = nullptr;
    layerCentreX = layerCentreY = layerCentreZ = nullptr;
    cornerU1 = cornerV1 = cornerU2 = cornerV2 = cornerU3 = cornerV3 = nullptr;
    cornerColour1 = cornerColour2 = cornerColour3 = nullptr;
    layerRotationH = layerRotationP = layerRotationB = nullptr;
    triangleNormalX = triangleNormalY = triangleNormalZ = nullptr;
    transformedNormalX = transformedNormalY = transformedNormalZ = nullptr;
    trianglePlaneDistance = nullptr;
    vertexNormalSetsX = vertexNormalSetsY = vertexNormalSetsZ = nullptr;
    vertexNormalSetCounts = vertexSurfaceLists = nullptr;
    transformedVertexNormalSetsX = transformedVertexNormalSetsY = transformedVertexNormalSetsZ = nullptr;
    vertexLightValues = nullptr;
    layerWidthWraps = layerHeightWraps = nullptr;
    surfaceSmoothing = nullptr;
    layerTriangleIndexLists = nullptr;
    layerIndexLists = nullptr;
    layerTextureLists = nullptr;
    binaryTextureSlots = nullptr;
    binaryIndexLists = nullptr;
    binaryIndexPairCounts = nullptr;
    binaryTextures = nullptr;
    preCachedTextures1 = preCachedTextures2 = preCachedTextures3 = preCachedTextures4 = nullptr;
    preCachedTriangleLists = nullptr;
    preCachedIndices = nullptr;
    meshTextures = nullptr;
    boneWeights = nullptr;
    surfaceNames = tagNames = textureChannels = nullptr;
    legacyLayerIndex = 0;
    shortChunkLengths = blockMode = isLwo2 = false;
    currentSurface = triangleCounter = surfaceCount = 0;
    preCacheMode = -100;
    cacheState = -1;
    textureLoadState = 0;
    collisionX = collisionY = collisionZ = nullptr;
    collisionNormalX = collisionNormalY = collisionNormalZ = collisionPlaneDistance = nullptr;
    backFaceCull = nullptr;
    triangleVisible = vertexUseCount = nullptr;
    lightHandler = nullptr;
    transformedX = transformedY = transformedZ = nullptr;
    boneX = boneY = boneZ = nullptr;
    firstLayerU1 = firstLayerV1 = firstLayerU2 = firstLayerV2 = firstLayerU3 = firstLayerV3 = nullptr;
    textureLWOInternList = nullptr;
}

// Every step goes through release, so null fields are skipped and freed fields end up null; remove
// can run again on the same object.
void LwoLoader::remove(int mode)
{
    // Per-frame helpers first: they point into the lists released below.
    releaseFrameState();

    release(vertexLightValues);
    release(vertexSurfaceLists);
    release(transformedVertexNormalSetsX);
    release(transformedVertexNormalSetsY);
    release(transformedVertexNormalSetsZ);
    release(vertexNormalSetsX);
    release(vertexNormalSetsY);
    release(vertexNormalSetsZ);
    release(vertexNormalSetCounts);
    release(triangleNormalX);
    release(triangleNormalY);
    release(triangleNormalZ);
    release(transformedNormalX);
    release(transformedNormalY);
    release(transformedNormalZ);
    release(trianglePlaneDistance);

    release(surfaceSmoothing);
    release(clipPaths);
    release(clipNames);
    release(binaryInput);
    release(trianglePolygons);
    release(polygonTags);
    release(surfaceNames);
    release(tagNames);
    release(textureChannels);

    // The channel map is emptied before the layer lists below are deleted, so no entry is left
    // pointing at a freed list.
    layerListsByChannel.clear();
    release(layerProjection);
    release(surfaceColourTable);
    release(surfaceTransparency);
    release(surfaceSpecularity);
    release(layerWidthWrapMode);
    release(layerHeightWrapMode);
    release(layerWidthWraps);
    release(layerHeightWraps);
    release(layerAxis);
    release(layerSizeX);
    release(layerSizeY);
    release(layerSizeZ);
    release(layerCentreX);
    release(layerCentreY);
    release(layerCentreZ);
    release(layerRotationH);
    release(layerRotationP);
    release(layerRotationB);
    release(layerUvMapName);
    release(surfaceVertexColourMaps);

    release(uvMapU);
    release(uvMapV);
    release(uvMapVertices);
    release(weightMapValues);
    release(weightMapVertices);
    release(uvVmadU);
    release(uvVmadV);
    release(uvVmadVertices);
    release(uvVmadPolygons);
    release(colourVmadValues);
    release(colourVmadVertices);
    release(colourVmadPolygons);
    release(uvVmadNames);
    release(colourMapNames);
    release(colourVmadNames);

    // Only mode 0 frees the geometry and the collision lists; every other mode keeps them.
    if (mode == 0) {
        release(vertexX);
        release(vertexY);
        release(vertexZ);
        release(cornerA);
        release(cornerB);
        release(cornerC);
        release(collisionX);
        release(collisionY);
        release(collisionZ);
        release(collisionNormalX);
        release(collisionNormalY);
        release(collisionNormalZ);
        release(collisionPlaneDistance);
    }
    // Mode 2 also keeps the triangle surfaces, surface colours, corner coordinates and layer
    // images; every other mode frees them.
    if (mode != 2) {
        release(triangleSurfaces);
        release(surfaceColours);
        release(cornerU1);
        release(cornerV1);
        release(cornerU2);
        release(cornerV2);
        release(cornerU3);
        release(cornerV3);
        // Views into the corner lists just released.
        firstLayerU1 = firstLayerV1 = firstLayerU2 = firstLayerV2 = firstLayerU3 = firstLayerV3 = nullptr;
        release(layerImages);
        release(layerImageIndex);
    }
}

void LwoLoader::clear()
{
    release(layerTriangleIndexLists);
    release(layerIndexLists);
    release(layerTextureLists);
    release(meshTextures);
    // Views into the layer-list roots just released.
    preCachedTextures1 = preCachedTextures2 = preCachedTextures3 = preCachedTextures4 = nullptr;
    preCachedTriangleLists = nullptr;
    preCachedIndices = nullptr;
}

void LwoLoader::finalRemove()
{
    // clear() runs first, so the preCached views are nulled with the roots they point into; then
    // boneWeights goes, the one list clear keeps.
    clear();
    release(boneWeights);
}

void LwoLoader::loadLwo(bool colourTextures, bool allTextures)
{
    // Only records the raised load level; no texture is read here.
    textureLoadState = raisedLoadLevel(textureLoadState, colourTextures, allTextures);
}

void LwoLoader::createVerticesSurfaceType()
{
    // Without any of these lists, or without a first vertex-surface list, nothing is marked.
    if (!vertexSurfaceLists || !triangleSurfaces || !cornerA || !cornerB || !cornerC)
        return;
    IntArrayList* marks = vertexSurfaceLists->getObject(0);
    if (!marks)
        return;
    // Walks every triangle whose surface number is -1 and passes 1 with each of its three corner
    // indices to the first list's setInt. The corner lists are read at the same triangle index, so
    // they must be at least as long as triangleSurfaces.
    for (int t = 0; t < triangleSurfaces->size; ++t) {
        if (triangleSurfaces->getInt(t) != -1)
            continue;
        marks->setInt(1, cornerA->getInt(t));
        marks->setInt(1, cornerB->getInt(t));
        marks->setInt(1, cornerC->getInt(t));
    }
}
