// One frame of a scene: time, fire textures, buffers and mappers, motions
// and parent order, camera and lights, drawing on the z-buffer or the sorted
// path, time with wrap and turn counter, then fire and front text.
#include "Scene3d.h"

#include "Clipping3d.h"
#include "Engine3dSettings.h"
#include "EngineObject3d.h"
#include "Fire.h"
#include "Gl.h"
#include "LightObject.h"
#include "M.h"
#include "Matris.h"
#include "Object3d.h"
#include "Object3dChildObject.h"
#include "Object3dObject.h"
#include "RenderPolygon.h"
#include "SGI.h"
#include "SGIObject.h"
#include "StringTools.h"
#include "TPolytri.h"
#include "ZSort.h"

#include "TColourMapareFLow.h"
#include "TColourMapareFLow16.h"
#include "TColourMapareFLow8.h"
#include "TColourMapareFMedium.h"
#include "TColourMapareFMedium16.h"
#include "TColourMapareFMedium8.h"
#include "TColourMapareFSort.h"
#include "TColourMapareFSort16.h"
#include "TColourMapareFSort8.h"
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
#include "TMapare.h"
#include "TMapareFLow.h"
#include "TMapareFLow16.h"
#include "TMapareFLow8.h"
#include "TMapareFMedium.h"
#include "TMapareFMedium16.h"
#include "TMapareFMedium8.h"
#include "TMapareFSort.h"
#include "TMapareFSort16.h"
#include "TMapareFSort8.h"
#include "TTMapareFMedium.h"
#include "TTMapareFMedium16.h"
#include "TTMapareFMedium8.h"
#include "TTMapareFSort.h"
#include "TTMapareFSort16.h"
#include "TTMapareFSort8.h"
#include "TTransparentMapare.h"
#include "TTransparentMapare16.h"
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

#include <GL/gl.h>

#include <climits>
#include <cmath>

namespace {

// Near and far z of the software clipper; OpenGL's far plane is its own.
constexpr float clipNear = 0.0f;
// glNear and glFar go to gl.frustum in run as the near and far planes; glFar is below clipFar, so
// OpenGL drops distant polygons sooner than the software clipper does.
constexpr float clipFar = 1060.0f;
constexpr double glNear = 0.01390625;
constexpr double glFar = 450.0;

// Both blocks have two rows to spare below the picture; the chunky buffer
// 256 bytes more on top of that.
constexpr long long spareRows = 2;
constexpr long long spareBytes = 256;

// Depth 16 gives 2 bytes and depth 8 gives 1; every other depth, 24 included, gives 4, so an
// unexpected depth is sized at the widest pixel.
int bytesPerPixel(int depth)
{
    return depth == 16 ? 2 : depth == 8 ? 1 : 4;
}

// A block of bytes from M::mallocx, or null when the size does not fit.
void* allocate(long long bytes, int* memoryId)
{
    // Callers build the size in long long so that a large width times height cannot wrap;
    // M::mallocx takes an unsigned size, so anything above UINT_MAX is refused here rather than
    // cut short, and zero or negative sizes are refused as well.
    if (bytes <= 0 || bytes > static_cast<long long>(UINT_MAX))
        return nullptr;
    return M::mallocx(static_cast<unsigned>(bytes), memoryId);
}

// Casts the one void* frame to the mapper's own frameBuffer type, so the same call serves the 32-,
// 16- and 8-bit mappers. A mapper whose getInstance returns null is skipped without error. The
// pitch is in pixels.
template <class Mapper>
void point(void* frame, float* depth, int pitch, int lastRow)
{
    Mapper* m = Mapper::getInstance();
    if (!m)
        return;
    m->frameBuffer = static_cast<decltype(m->frameBuffer)>(frame);
    m->zBuffer = depth;
    m->pitch = pitch;
    m->lastRow = lastRow;
}

// A fold expression calls point once per listed type, left to right, and passes the same four
// arguments to each.
template <class... Mappers>
void pointAll(void* frame, float* depth, int pitch, int lastRow)
{
    (point<Mappers>(frame, depth, pitch, lastRow), ...);
}

// The groups a frame animates and draws: the first count entries of list.
struct GroupRange {
    ObjectArrayList<Object3d>* list = nullptr;
    int count = 0;
    // A null list makes every index give null, so loops over a range need no separate list check.
    Object3d* at(int i) const { return list ? list->getObject(i) : nullptr; }
};

}  // namespace

// Returns false for an empty picture, a failed allocation or no chunky buffer at all. Only the
// buffer this scene allocated is ever resized or freed here; a chunky buffer handed in from
// outside is used as it is. The z-buffer is handled separately and is allocated only when
// depthBufferFlag is 1.
bool Scene3d::prepareBuffers(int depth, int depthBufferFlag)
{
    if (width < 1 || height < 1)
        return false;
    // True when there is no buffer yet or the current one is the scene's own, so an external
    // buffer is never replaced.
    const bool ownInUse = !chunkyBuffer || chunkyBuffer == ownChunkyBuffer;
    // A change in width, height or depth frees the old block, and both pointers are cleared so
    // that the next step allocates again at the new size.
    if (ownInUse && ownChunkyBuffer && (bufferWidth != width || bufferHeight != height || bufferDepth != depth)) {
        M::freex(ownChunkyBuffer, chunkyBufferMemoryId);
        ownChunkyBuffer = chunkyBuffer = nullptr;
    }
    if (ownInUse && !ownChunkyBuffer) {
        // Example: 640 × 480 at depth 24 gives 640 × 4 × 482 + 256 = 1,234,176 bytes.
        const long long bytes = static_cast<long long>(width) * bytesPerPixel(depth) * (height + spareRows) + spareBytes;
        ownChunkyBuffer = static_cast<int*>(allocate(bytes, &chunkyBufferMemoryId));
        chunkyBuffer = ownChunkyBuffer;
        // After a failed allocation the recorded sizes fall to 0, so the next call sees a mismatch
        // and tries again.
        bufferWidth = ownChunkyBuffer ? width : 0;
        bufferHeight = ownChunkyBuffer ? height : 0;
        bufferDepth = ownChunkyBuffer ? depth : 0;
    }
    // Reached with either the scene's own buffer or an external one; with neither, no software
    // frame is possible.
    if (!chunkyBuffer)
        return false;
    // A z-buffer of the wrong size is freed even when depth buffering is now off, so a stale
    // buffer never outlives a resize.
    if (zBuffer && (zBufferWidth != width || zBufferHeight != height)) {
        M::freex(zBuffer, zBufferMemoryId);
        zBuffer = nullptr;
    }
    // Depth-tested fills need a depth buffer, also beside a chunky buffer
    // given from outside.
    if (depthBufferFlag == 1 && !zBuffer) {
        // Four bytes per float with the two spare rows; unlike the chunky buffer, no extra bytes
        // are added.
        const long long bytes = static_cast<long long>(width) * 4 * (height + spareRows);
        zBuffer = static_cast<float*>(allocate(bytes, &zBufferMemoryId));
        zBufferWidth = zBuffer ? width : 0;
        zBufferHeight = zBuffer ? height : 0;
        if (!zBuffer)
            return false;
    }
    return true;
}

// Every mapper family gets the same frame pointer and z-buffer; the z-buffer may be null when
// depth buffering is off. The pitch equals width, so rows carry no padding. This must run after
// prepareBuffers on each frame, because that call can reallocate either buffer.
void Scene3d::pointMappers()
{
    void* frame = chunkyBuffer;
    const int pitch = width;
    const int lastRow = height - 1;
    pointAll<TMapare, TMapareFLow, TMapareFMedium, TTMapareFMedium, TTransparentMapare, TGRGBMapareFMedium,
             TGMapareFMedium, TColourMapareFMedium, TUVGMapareFMedium, TUVGRGBMapareFMedium, TGRGBMapareFLow,
             TGMapareFLow, TColourMapareFLow, TUVGMapareFLow, TUVGRGBMapareFLow>(frame, zBuffer, pitch, lastRow);
    pointAll<TMapareFLow16, TMapareFMedium16, TTMapareFMedium16, TTransparentMapare16, TGRGBMapareFMedium16,
             TGMapareFMedium16, TColourMapareFMedium16, TUVGMapareFMedium16, TUVGRGBMapareFMedium16,
             TGRGBMapareFLow16, TGMapareFLow16, TColourMapareFLow16, TUVGMapareFLow16, TUVGRGBMapareFLow16>(
        frame, zBuffer, pitch, lastRow);
    pointAll<TMapareFSort16, TGRGBMapareFSort16, TGMapareFSort16, TColourMapareFSort16, TUVGMapareFSort16,
             TUVGRGBMapareFSort16, TTMapareFSort16>(frame, zBuffer, pitch, lastRow);
    pointAll<TMapareFSort, TGRGBMapareFSort, TGMapareFSort, TColourMapareFSort, TUVGMapareFSort, TUVGRGBMapareFSort,
             TTMapareFSort>(frame, zBuffer, pitch, lastRow);
    pointAll<TColourMapareFLow8, TColourMapareFMedium8, TMapareFLow8, TMapareFMedium8, TTMapareFMedium8,
             TMapareFSort8, TTMapareFSort8, TColourMapareFSort8>(frame, zBuffer, pitch, lastRow);
}

// Per call, in this order: the fire textures step, then buffers and clipper are set up, then
// groups are animated and parented, camera and lights are placed, groups are drawn, and time
// advances. Fire and front text run last, even when there is no camera.
void Scene3d::run(float t)
{
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    // Converts elapsed time into frames. Example: t 40 with frameStep 20 gives 2 frames, and every
    // step below advances by 2.
    const float frames = t / frameStep;
    const int mode = settings->openGLMode;
    const int depth = settings->frameDepth;
    const int depthBufferFlag = settings->depthBuffer;
    // Engine3dSettings is shared, so copying fireOn here lets other code read this scene's fire
    // state during the frame.
    settings->fire = fireOn;

    // Fire textures step before anything is drawn, with or without a camera.
    for (int i = 0; fireTextureList && i < fireTextureList->getSize(); ++i) {
        SGIObject* entry = fireTextureList->getObject(i);
        if (entry && entry->image)
            entry->image->fireLoop(frames);
    }

    // Software frame: software mode, or OpenGL while the fire is on (the fire
    // is drawn into the chunky buffer, which then goes to the screen).
    const bool buffered = mode == 0 || fireOn;
    const bool sized = width >= 1 && height >= 1;
    bool frameReady = false;
    if (buffered) {
        // The clipper, the mappers and the clear run only when buffers exist; when they fail,
        // frameReady stays false and the frame draws nothing.
        frameReady = prepareBuffers(depth, depthBufferFlag);
        if (frameReady) {
            if (Clipping3d* clipper = Clipping3d::getInstance())
                clipper->init(width, height, clipNear, clipFar);
            pointMappers();
            // Only the call is made; its return value is not kept.
            TPolytri::getInstance();
            clearScreenBuffer();
        }
    } else if (sized) {
        if (Clipping3d* clipper = Clipping3d::getInstance())
            clipper->init(width, height, clipNear, clipFar);
        clearScreenBuffer();
        frameReady = true;
    }

    // With no camera nothing is animated or drawn and currentFrame does not move; only fire and
    // text may still run.
    if (camera) {
        getNumberOfLights();
        if (directionMovementItem)
            directionMovementItem->executeDirectionMovement(frames, groupList);

        // By default the range covers every group in groupList.
        GroupRange range{groupList, groupList ? groupList->size : 0};
        // A group keyed "pyramid" limits the frame to the groups its root
        // finds visible, the groups outside every box first.
        if (groupList) {
            for (int i = 0; i < groupList->size; ++i) {
                auto* slot = groupList->slots[i];
                if (!slot || !slot->key || StringTools::compareString(slot->key->getString(), "pyramid") != 1)
                    continue;
                Object3d* pyramid = slot->object;
                if (pyramid && pyramid->root) {
                    // Clears the object of every draw-list slot first, so groups from the last
                    // frame cannot linger past the new count.
                    for (int k = 0; drawList && k < drawList->size; ++k) {
                        if (drawList->slots[k])
                            drawList->slots[k]->object = nullptr;
                    }
                    // The outside groups fill the first outsideGroupCount slots, bounded by the
                    // size of drawList.
                    for (int k = 0; drawList && outsideGroupList && k < outsideGroupCount; ++k) {
                        Object3dObject* entry = outsideGroupList->getObject(k);
                        if (k < drawList->size)
                            drawList->setObject(entry ? entry->group : nullptr, k);
                    }
                    // A return of 0 leaves the range at all groups; otherwise the count is clamped
                    // to drawList's size. Example: m 12 with drawList size 10 gives 10.
                    const int m = pyramid->root->checkObjectVisible(outsideGroupCount, groupList, drawList);
                    if (m != 0 && drawList)
                        range = GroupRange{drawList, m < drawList->size ? m : drawList->size};
                }
                // The search stops at the first slot keyed "pyramid", even when its object or root
                // is null.
                break;
            }
        }

        // Each pass (spline or linear handlers, then matrix products, then parent order) runs over
        // every group in the range before the next pass starts; the scene's own
        // treeSortParentObject runs before those of the groups.
        if (range.count > 0) {
            for (int i = 0; i < range.count; ++i)
                if (Object3d* g = range.at(i))
                    g->startSplineOrLinearHandler();
            for (int i = 0; i < range.count; ++i)
                if (Object3d* g = range.at(i))
                    g->mulTheMatrisTogether();
            treeSortParentObject(0);
            for (int i = 0; i < range.count; ++i)
                if (Object3d* g = range.at(i))
                    g->treeSortParentObject(0);
        } else {
            // With an empty range only the scene's own parent order is computed.
            treeSortParentObject(0);
        }

        // The camera is placed here for the collision step below and placed again further down
        // after the reserve steps.
        camera->setCameraPosition(groupList);

        // Only Mesh children of groups in the range get their start-to-end position and a
        // collision check against the camera and picture size.
        for (int i = 0; i < range.count; ++i) {
            Object3d* g = range.at(i);
            for (int c = 0; g && g->children && c < g->children->size; ++c) {
                EngineObject3d* item = g->children->getObject(c);
                if (!item || item->type != EngineObject3d::Mesh)
                    continue;
                item->calcStartToEndObjectPosition(frames, currentFrame);
                item->calcCollision(frames, camera, width, height);
            }
        }

        // Entries that are neither Light nor Mesh are skipped, and that includes the matrix copy.
        for (int i = 0; anotherRootList && i < anotherRootList->getSize(); ++i) {
            Object3dChildObject* entry = anotherRootList->getObject(i);
            EngineObject3d* item = entry ? entry->item : nullptr;
            if (!item)
                continue;
            if (item->type == EngineObject3d::Light)
                item->reserveTreeLight(groupList);
            else if (item->type == EngineObject3d::Mesh)
                item->reserveTreeObject3dChild(groupList);
            else
                continue;
            Matris::copy4x4Matris(item->linkMatrix, item->worldMatrix);
        }

        // This loop covers every group in groupList, not only the visible range.
        for (int i = 0; groupList && i < groupList->size; ++i) {
            Object3d* g = groupList->getObject(i);
            if (g && g->root && g->root->type == EngineObject3d::Light)
                g->root->reserveTreeLight(groupList);
        }

        // The camera is placed again once the trees are reserved, and then each light is
        // positioned relative to it.
        camera->setCameraPosition(groupList);
        for (int i = 0; lightList && i < lightList->getSize(); ++i) {
            LightObject* entry = lightList->getObject(i);
            if (entry && entry->light)
                entry->light->setLightPosition(groupList, camera);
        }

        // Each drawn group's checkUpdateOneTime gets this point: checkObject's calculated position
        // with the flag false, or, with no checkObject, the camera's precalculated position with
        // the flag true.
        float checkX, checkY, checkZ;
        bool checkFlag;
        if (checkObject) {
            checkX = checkObject->getCalculatedPositionX();
            checkY = checkObject->getCalculatedPositionY();
            checkZ = checkObject->getCalculatedPositionZ();
            checkFlag = false;
        } else {
            checkX = camera->getCalculatedPositionXPreCalc();
            checkY = camera->getCalculatedPositionYPreCalc();
            checkZ = camera->getCalculatedPositionZPreCalc();
            checkFlag = true;
        }

        // The projection is set whenever mode is 1, including with fire on, when the polygons
        // themselves go to the chunky buffer.
        if (mode == 1 && frameReady) {
            Gl& gl = Gl::current();
            gl.enable(GL_DEPTH_TEST);
            // Both come to cos(atan 2) / 64 for any size: the frustum keeps
            // no aspect, as the scenes were made for.
            const float a = std::cos(std::atan(static_cast<float>(width) / (static_cast<float>(width) * 0.5f))) *
                            0.015625f;
            const float b = std::cos(std::atan(static_cast<float>(height) / (static_cast<float>(height) * 0.5f))) *
                            0.015625f;
            const Engine3dSettings* settings = Engine3dSettings::getInstance();
            // Settings turn the scene's viewport origin and picture size into the rectangle handed
            // to OpenGL.
            const Engine3dSettings::ViewPort v = settings->viewPort(viewPortX, viewPortY, width, height);
            gl.viewport(v.x, v.y, v.width, v.height);
            gl.matrixMode(GL_PROJECTION);
            gl.loadIdentity();
            // Left +a, right -a: x mirrored, as the software projection.
            gl.frustum(a, -a, -b, b, glNear, glFar);
            // The look-at from the origin toward +z with +y up is this scale.
            gl.scalef(-1.0f, 1.0f, -1.0f);
            gl.matrixMode(GL_MODELVIEW);
            gl.loadIdentity();
        }

        // Set on every frame so the fills below use this scene's palette.
        if (RenderPolygon* renderPolygon = RenderPolygon::getInstance())
            renderPolygon->paletteNumber = paletteNumber;

        // Software drawing needs the chunky buffer (and on the z-buffer path
        // the depth buffer); OpenGL without fire draws straight to OpenGL.
        const bool softwareFrame = buffered && frameReady;
        // With depth buffering the groups draw immediately. canDraw reduces to frameReady: on the
        // buffered path it is softwareFrame, and on the other path it is the non-buffered
        // readiness.
        if (depthBufferFlag != 0) {
            const bool canDraw = softwareFrame || (!buffered && frameReady);
            for (int i = 0; canDraw && i < range.count; ++i) {
                Object3d* g = range.at(i);
                if (!g || !g->root)
                    continue;
                // Groups whose root is a camera or a bone are drawn without addCamera.
                if (g->root->type != EngineObject3d::Camera && g->root->type != EngineObject3d::Bone)
                    g->addCamera(camera);
                g->draw3dAcc(lightList, ambientRed, ambientGreen, ambientBlue);
                g->checkUpdateOneTime(checkX, checkY, checkZ, checkFlag);
            }
        } else if (softwareFrame && range.count > 0) {
            // The ZSort is sized from the polygon count of mesh-rooted groups on the first sorted
            // frame; a count of 0 creates nothing, and the frame draws nothing until a later frame
            // finds polygons.
            if (!zSort) {
                int sum = 0;
                for (int i = 0; i < range.count; ++i) {
                    Object3d* g = range.at(i);
                    if (g && g->root && g->root->type == EngineObject3d::Mesh)
                        sum += g->countPolygons();
                }
                if (sum > 0)
                    zSort = new ZSort(sum);
            }
            // The lists grow when a later frame brings more polygons.
            if (zSort) {
                // Resetting both counts each frame makes the lists refill from the start instead
                // of appending to last frame's polygons.
                zSort->opaqueCount = 0;
                zSort->transparentCount = 0;
                for (int i = 0; i < range.count; ++i) {
                    Object3d* g = range.at(i);
                    if (!g || !g->root)
                        continue;
                    if (g->root->type != EngineObject3d::Camera && g->root->type != EngineObject3d::Bone)
                        g->addCamera(camera);
                    g->draw3dAcc(lightList, ambientRed, ambientGreen, ambientBlue, zSort);
                    g->checkUpdateOneTime(checkX, checkY, checkZ, checkFlag);
                }
                // Opaque polygons fill before transparent ones, so the transparent ones land on
                // top. A depth other than 24, 16 or 8 sorts but fills nothing.
                zSort->sort();
                RenderPolygon* fill = RenderPolygon::getInstance();
                if (depth == 24) {
                    fill->fillPoly2Sort(zSort);
                    fill->fillPolyTransparentSort(zSort);
                } else if (depth == 16) {
                    fill->fillPoly2Sort16(zSort);
                    fill->fillPolyTransparentSort16(zSort);
                } else if (depth == 8) {
                    fill->fillPolySort8(zSort);
                    fill->fillPolyTransparentSort8(zSort);
                }
            }
        }

        // Every group's time advances, including groups outside the visible range.
        for (int i = 0; groupList && i < groupList->size; ++i)
            if (Object3d* g = groupList->getObject(i))
                g->increaseTime(frames, firstFrame, sceneLength);
        currentFrame += frames;
        // Once per call, however many lengths the step spans.
        if (currentFrame >= sceneLength - 1.0f) {
            // Example: with sceneLength 101 the wrap point is 100, so 99.5 + 2 gives 101.5, which
            // wraps to 1.5 and adds one to turnCounter.
            currentFrame -= sceneLength - 1.0f;
            ++turnCounter;
        }
    }

    // Fire needs a ready software frame. Text needs only frameReady, so it also runs in OpenGL
    // without fire.
    if (fireOn && buffered && frameReady)
        drawFire(mode, depth, frames);
    if (frameReady)
        drawText();
}

// In OpenGL mode, squareImage's texture is made before the fire writes into the chunky buffer, and
// presentFrameOpenGL runs afterwards. A depth other than 24, 16 or 8 runs no fire but still
// presents.
void Scene3d::drawFire(int mode, int depth, float frames)
{
    if (mode == 1 && squareImage)
        squareImage->generateOpenGLTexture();
    if (fire) {
        // The fire writes its own width × height pixels: one of another size
        // than the picture is made again at the picture's size.
        if (fire->width != width || fire->height != height) {
            // The new Fire gets the warm-up passes and the same five parameters again, so a resize
            // keeps its look.
            delete fire;
            fire = new Fire(width, height, fireWarmUpPasses);
            fire->set(fireDispersal, fireSpeckleA, fireSpeckleB, fireRowDivisor, firePeriod);
        }
        if (depth == 24)
            fire->fireLoop(reinterpret_cast<uint32_t*>(chunkyBuffer), frames);
        else if (depth == 16)
            fire->fireLoop(reinterpret_cast<uint16_t*>(chunkyBuffer), frames);
        else if (depth == 8)
            fire->fireLoop(reinterpret_cast<uint8_t*>(chunkyBuffer), frames);
    }
    if (mode == 1 && squareImage)
        presentFrameOpenGL(depth);
}

// Unlike run, this version uses t directly as the frame step, has no pyramid range and no buffer
// or fire setup, and leaves currentFrame unchanged; only the groups' own time advances.
void Scene3d::runOld(float t)
{
    clearScreenBuffer();
    if (camera) {
        getNumberOfLights();
        const int count = groupList ? groupList->size : 0;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                if (Object3d* g = groupList->getObject(i))
                    g->startSplineOrLinearHandler();
            for (int i = 0; i < count; ++i)
                if (Object3d* g = groupList->getObject(i))
                    g->mulTheMatrisTogether();
            treeSortParentObject(0);
            for (int i = 0; i < count; ++i)
                if (Object3d* g = groupList->getObject(i))
                    g->treeSortParentObject(0);
        } else {
            treeSortParentObject(0);
        }
        for (int i = 0; i < count; ++i) {
            Object3d* g = groupList->getObject(i);
            for (int c = 0; g && g->children && c < g->children->size; ++c)
                if (EngineObject3d* item = g->children->getObject(c))
                    item->calcStartToEndObjectPosition(t, currentFrame);
        }
        for (int i = 0; i < count; ++i) {
            Object3d* g = groupList->getObject(i);
            if (g && g->root && g->root->type == EngineObject3d::Light)
                g->root->setLightPosition(groupList, camera);
        }
        // There is no depth-sort list here: the groups draw at once.
        const bool canDraw = chunkyBuffer || Engine3dSettings::getInstance()->openGLMode == 1;
        for (int i = 0; canDraw && i < count; ++i) {
            Object3d* g = groupList->getObject(i);
            // Only mesh-rooted groups draw here; camera, bone and light roots are skipped.
            if (!g || !g->root || g->root->type != EngineObject3d::Mesh)
                continue;
            g->addCamera(camera);
            g->draw3dAcc(lightList, ambientRed, ambientGreen, ambientBlue);
        }
        for (int i = 0; i < count; ++i)
            if (Object3d* g = groupList->getObject(i))
                g->increaseTime(t, firstFrame, sceneLength);
    }
    drawText();
}
