// The per-frame software drawing road of a mesh item.
#include "EngineObject3d.h"

#include "BackFaceCull.h"
#include "Clipping3d.h"
#include "Engine3dSettings.h"
#include "LightHandler.h"
#include "LightObject.h"
#include "LwoLoader.h"
#include "RenderPolygon.h"
#include "TPolytri.h"

#include "TGMapareFLow.h"
#include "TGMapareFLow16.h"
#include "TGMapareFMedium.h"
#include "TGMapareFMedium16.h"
#include "TGMapareFSort.h"
#include "TGMapareFSort16.h"
#include "TGRGBMapareFLow.h"
#include "TGRGBMapareFLow16.h"
#include "TGRGBMapareFMedium.h"
#include "TGRGBMapareFMedium16.h"
#include "TGRGBMapareFSort.h"
#include "TGRGBMapareFSort16.h"
#include "TUVGMapareFLow.h"
#include "TUVGMapareFLow16.h"
#include "TUVGMapareFMedium.h"
#include "TUVGMapareFMedium16.h"
#include "TUVGMapareFSort.h"
#include "TUVGMapareFSort16.h"
#include "TUVGRGBMapareFLow.h"
#include "TUVGRGBMapareFLow16.h"
#include "TUVGRGBMapareFMedium.h"
#include "TUVGRGBMapareFMedium16.h"
#include "TUVGRGBMapareFSort.h"
#include "TUVGRGBMapareFSort16.h"

#include <cstring>
#include <span>

namespace {

// Gives the raw element array of a list, or null for a null list. A missing mesh list then leaves
// the matching clipper pointer null instead of failing.
float* storage(FloatArrayList* list)
{
    return list ? list->data : nullptr;
}

int* storage(IntArrayList* list)
{
    return list ? list->data : nullptr;
}

// Gives the first object of a list, or null when the list itself is null.
template <class T>
T* firstOf(ObjectLinkedList<T>* list)
{
    return list ? list->getObject(0) : nullptr;
}

// The item's clipper takes the shared clipper's size and the mesh's arrays
// once; it keeps that size for good.
void setUpClipper(Clipping3d& clipper, LwoLoader& mesh)
{
    Clipping3d* shared = Clipping3d::getInstance();
    clipper.init(static_cast<int>(shared->width), static_cast<int>(shared->height), RenderPolygon::nearDistance,
                 RenderPolygon::farDistance);
    clipper.vertexX = storage(mesh.transformedX);
    clipper.vertexY = storage(mesh.transformedY);
    clipper.vertexZ = storage(mesh.transformedZ);
    clipper.corner0 = storage(mesh.cornerA);
    clipper.corner1 = storage(mesh.cornerB);
    clipper.corner2 = storage(mesh.cornerC);
    clipper.cornerU0 = storage(mesh.firstLayerU1);
    clipper.cornerV0 = storage(mesh.firstLayerV1);
    clipper.cornerU1 = storage(mesh.firstLayerU2);
    clipper.cornerV1 = storage(mesh.firstLayerV2);
    clipper.cornerU2 = storage(mesh.firstLayerU3);
    clipper.cornerV2 = storage(mesh.firstLayerV3);
    // Only the first surface-colour list feeds the clipper's triangle colours.
    clipper.triangleColour = storage(firstOf(mesh.surfaceColours));
    clipper.vertexIntensity = storage(mesh.vertexLightValues);
}

// The rules only lower an option to 0 or raise 1 to 2, so applying them
// again in later frames changes nothing.
int effectiveLightOption(int option, int openGLMode, bool fire, int engineOption, bool transparent)
{
    // Example: in software mode with engine option 2, an item option of 1 becomes 2, while engine
    // option 0 turns any option into 0. In OpenGL mode, fire forces 0 after the raise from 1 to 2.
    // A transparent item always gets 0.
    if (openGLMode != 0) {
        if (option == 1)
            option = 2;
        if (fire)
            option = 0;
    } else if (engineOption == 0) {
        option = 0;
    } else if (engineOption == 2 && option == 1) {
        option = 2;
    }
    return transparent ? 0 : option;
}

void fillLightSources(ObjectLinkedList<LightObject>& lights, std::vector<LightSource>& out)
{
    // The vector is cleared first, so lights that have gone since the last frame leave no stale
    // entries.
    out.clear();
    auto* element = lights.head;
    // Walks at most count elements and stops early on a short chain. Elements without a light are
    // skipped, so the vector can end up shorter than count, or empty.
    for (int i = 0; i < lights.count && element; ++i, element = element->next) {
        EngineObject3d const* light = element->object ? element->object->light : nullptr;
        if (!light)
            continue;
        LightSource source;
        source.lightType = light->lightType;
        // The link matrix is copied whole, so later changes to the light item do not reach this
        // frame's source.
        std::memcpy(source.linkMatrix, light->linkMatrix, sizeof source.linkMatrix);
        source.coneCos = light->coneCos;
        source.diffuseRed = light->diffuseRed;
        source.diffuseGreen = light->diffuseGreen;
        source.diffuseBlue = light->diffuseBlue;
        source.ambientRed = light->ambientRed;
        source.ambientGreen = light->ambientGreen;
        source.ambientBlue = light->ambientBlue;
        out.push_back(source);
    }
}

template <class M>
void lightColourRgb(LightSource const& light)
{
    // Both colour writers set the same three values from the light's diffuse colour; only the
    // order of the writes differs.
    M* m = M::getInstance();
    m->lightRed = light.diffuseRed;
    m->lightGreen = light.diffuseGreen;
    m->lightBlue = light.diffuseBlue;
}

// The textured kinds hold their fields blue, green, red.
template <class M>
void lightColourBgr(LightSource const& light)
{
    M* m = M::getInstance();
    m->lightBlue = light.diffuseBlue;
    m->lightGreen = light.diffuseGreen;
    m->lightRed = light.diffuseRed;
}

// Calls getInstance on each listed type in order and discards the results.
template <class... M>
void ensure()
{
    (M::getInstance(), ...);
}

// The first light's colour into every intensity-lit mapper of 32 and 16 bits.
void writeLightColour(LightSource const& first)
{
    // The RGB kinds are only fetched here; the colour itself is written into the plain G and UVG
    // kinds that follow.
    ensure<TGRGBMapareFMedium, TGRGBMapareFLow, TGRGBMapareFSort, TGRGBMapareFMedium16, TGRGBMapareFLow16,
           TGRGBMapareFSort16, TUVGRGBMapareFMedium, TUVGRGBMapareFLow, TUVGRGBMapareFSort, TUVGRGBMapareFMedium16,
           TUVGRGBMapareFLow16, TUVGRGBMapareFSort16>();
    lightColourRgb<TGMapareFMedium>(first);
    lightColourRgb<TGMapareFLow>(first);
    lightColourRgb<TGMapareFSort>(first);
    lightColourRgb<TGMapareFMedium16>(first);
    lightColourRgb<TGMapareFLow16>(first);
    lightColourRgb<TGMapareFSort16>(first);
    lightColourBgr<TUVGMapareFMedium>(first);
    lightColourBgr<TUVGMapareFLow>(first);
    lightColourBgr<TUVGMapareFSort>(first);
    lightColourBgr<TUVGMapareFMedium16>(first);
    lightColourBgr<TUVGMapareFLow16>(first);
    lightColourBgr<TUVGMapareFSort16>(first);
}

// Used as the camera matrix when the item has no camera item.
constexpr float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

}  // namespace

void EngineObject3d::draw3dAcc(ObjectLinkedList<LightObject>* lights, float, float, float)
{
    // Draws only a mesh whose cacheState is 2; the three float arguments are ignored.
    if (!mesh || mesh->cacheState != 2)
        return;
    draw(lights);
}

void EngineObject3d::draw(ObjectLinkedList<LightObject>* lights)
{
    // Any size of 0.01 or less skips the item, so a size of exactly 0.01 is not drawn.
    if (!mesh || sizeX <= 0.01f || sizeY <= 0.01f || sizeZ <= 0.01f)
        return;
    Engine3dSettings const& settings = *Engine3dSettings::getInstance();
    const int openGLMode = settings.openGLMode;
    const int frameDepth = settings.frameDepth;
    const bool fire = settings.fire != 0;
    // Called for its side effect only; the result is not kept.
    TPolytri::getInstance();

    // Bone matrices are updated only when some exist and a bone list is present; handleBones runs
    // on every frame regardless.
    if (boneMatrices && boneMatrices->getSize() > 0 && boneList)
        updateBoneMatrix();
    handleBones();

    // A zero width marks a clipper that has not been set up yet, so this runs on the first drawn
    // frame only.
    if (clipper && clipper->width == 0.0f)
        setUpClipper(*clipper, *mesh);

    // The adjusted option is stored back into the item, so it carries into later frames.
    lightOption = effectiveLightOption(lightOption, openGLMode, fire, settings.lightOption, transparent != 0);
    if (lightOption != 0 && lights)
        fillLightSources(*lights, lightSources);
    // Without any light this frame is drawn unlit; the stored option stays.
    const bool lit = lightOption != 0 && lights && !lightSources.empty();
    const int option = lit ? lightOption : 0;
    // Set when the item wants light but this frame has none, for example when lights are given but
    // every element lacks a light item.
    unlitFrame = lightOption != 0 && !lit;

    // Checked once per item; proportional keeps that first answer in later frames.
    if (!proportionalChecked) {
        proportionalChecked = 1;
        proportional = static_cast<unsigned char>(checkProportional(sceneGroups));
    }

    // Transform, normals and back faces; the mode tells the lighting which
    // vertices to light.
    float(*cameraMatrix)[4] = cameraItem ? cameraItem->worldMatrix : const_cast<float(*)[4]>(identity);
    BackFaceCull* culler = mesh->backFaceCull;
    const bool cull = backFaceCull == 1;
    // Mode 2 means bones, 1 a proportional item and 0 anything else; the light handler reads it.
    int mode = 0;
    if (boneMatrices) {
        mode = 2;
        if (cull && option != 0)
            mesh->makeNormalsCalculatedNotProportionalBones(worldMatrix);
        mesh->calculateRotationBones(modelViewMatrix);
        if (cull) {
            mesh->makeNormalsForObjectNotProportional();
            if (culler)
                culler->check();
        }
    } else if (!proportional || !cull) {
        // This branch is taken when the item is not proportional or culling is off. A proportional
        // item without culling still gets mode 1 but uses the general transform.
        mode = proportional ? 1 : 0;
        if (cull && option != 0)
            mesh->makeNormalsCalculated(worldMatrix);
        mesh->calculateRotation2(modelViewMatrix);
        if (cull) {
            mesh->makeNormalsForObjectNotProportional();
            if (culler)
                culler->check();
        }
    } else {
        // Proportional with culling: the culler works from the world and camera matrices before
        // the rotation, and normals are built only when lighting needs them.
        mode = 1;
        if (option == 0) {
            if (culler)
                culler->check2(worldMatrix, cameraMatrix);
        } else {
            mesh->makeNormalsCalculated(worldMatrix);
            if (culler)
                culler->check3(worldMatrix, cameraMatrix);
        }
        mesh->calculateRotation(modelViewMatrix);
    }

    if (clipper) {
        // The sorted path may have bound the clipper to the item's own copies
        // last frame; the mesh holds this frame's vertices.
        clipper->vertexX = storage(mesh->transformedX);
        clipper->vertexY = storage(mesh->transformedY);
        clipper->vertexZ = storage(mesh->transformedZ);
        clipper->vertexIntensity = storage(mesh->vertexLightValues);
        clipper->vertexRed = storage(firstOf(mesh->transformedVertexNormalSetsX));
        clipper->vertexGreen = storage(firstOf(mesh->transformedVertexNormalSetsY));
        clipper->vertexBlue = storage(firstOf(mesh->transformedVertexNormalSetsZ));
    }

    // The option is nonzero only when the frame is lit, and that requires a non-empty light list,
    // so front() below always has an element.
    if (LightHandler* handler = mesh->lightHandler; handler && option != 0) {
        std::span<LightSource const> sources(lightSources);
        if (option == 1) {
            // Option 1 writes the first light's colour into the mappers and then lights the
            // vertices by intensity; option 2 computes an RGB light value per vertex.
            writeLightColour(sources.front());
            handler->computeMultiplyLights(sources, worldMatrix, mode);
        } else if (option == 2) {
            ensure<TGMapareFSort, TUVGMapareFSort, TGRGBMapareFSort, TUVGRGBMapareFSort, TGMapareFSort16,
                   TUVGMapareFSort16, TGRGBMapareFSort16, TUVGRGBMapareFSort16>();
            handler->computeMultiplyRGBLights(sources, worldMatrix, mode);
        }
    }

    // OpenGL mode without fire draws here and never reaches the software fill. This frame's option
    // chooses between the sorted unlit form and the sorted lit form.
    if (!fire && openGLMode == 1) {
        if (option == 0)
            drawOpenGLLightOptionSort0();
        else
            drawOpenGLLightOptionSort2();
        return;
    }
    // The software fill runs only when the depth buffer setting is 1.
    if (settings.depthBuffer != 1)
        return;
    // The fill reads the item's option: it sees this frame's one and the
    // stored one comes back afterwards.
    const int stored = lightOption;
    lightOption = option;
    RenderPolygon* render = RenderPolygon::getInstance();
    // Frame depths other than 24, 16 and 8 draw nothing, but the stored option is still restored.
    if (frameDepth == 24)
        render->fillPoly(this);
    else if (frameDepth == 16)
        render->fillPoly16(this);
    else if (frameDepth == 8)
        render->fillPoly8(this);
    lightOption = stored;
}
