// OpenGL immediate-mode drawing of a mesh item the drawing road prepared.
#include "EngineObject3d.h"

#include "Clipping3d.h"
#include "Engine3dSettings.h"
#include "Gl.h"
#include "LwoLoader.h"
#include "SGI.h"

#include <algorithm>
#include <cmath>

namespace {

// What both drawing forms read of the mesh, with the triangle count they
// may index.
struct GlMesh {
    const float* x = nullptr;
    const float* y = nullptr;
    const float* z = nullptr;
    // Corner lists and UVs are indexed by triangle; x, y, z and the red, green, blue light values
    // are indexed by the vertex a corner names.
    const int* corners[3] = {};
    const int* visible = nullptr;
    const int* textureIndex = nullptr;
    const float* u[3] = {};
    const float* v[3] = {};
    const int* colours = nullptr;
    // Per-vertex light values come from the first transformed vertex-normal sets and are read only
    // when drawing lit.
    const float* red = nullptr;
    const float* green = nullptr;
    const float* blue = nullptr;
    // The smallest of the five per-triangle list sizes, so no per-triangle index at or past it is
    // read.
    int count = 0;
    bool cull = true;
    ObjectLinkedList<SGI>* textures = nullptr;

    // With culling off every triangle is shown; with culling on, the triangle's visible flag
    // decides.
    bool shown(int t) const { return !cull || visible[t] != 0; }

    // The image at a texture index, or null when it names none.
    SGI* image(int index) const
    {
        // Negative and too-large indices give null, so the index -1 that marks an untextured
        // triangle never reaches getObject.
        if (!textures || index < 0 || index >= textures->getSize())
            return nullptr;
        return textures->getObject(index);
    }
};

template <class T>
T* firstOf(ObjectLinkedList<T>* list)
{
    return list ? list->getObject(0) : nullptr;
}

template <class List>
auto storage(List* list) -> decltype(list->data)
{
    return list ? list->data : nullptr;
}

bool readMesh(EngineObject3d const& item, GlMesh& m)
{
    LwoLoader const* mesh = item.mesh;
    // Fails when the transformed positions, corners, visibility flags or surface lists are
    // missing. The UV, colour and light arrays may be null; they are checked where they are used.
    if (!mesh || !mesh->transformedX || !mesh->cornerA || !mesh->cornerB || !mesh->cornerC ||
        !mesh->triangleVisible || !mesh->triangleSurfaces)
        return false;
    m.x = storage(mesh->transformedX);
    m.y = storage(mesh->transformedY);
    m.z = storage(mesh->transformedZ);
    m.corners[0] = storage(mesh->cornerA);
    m.corners[1] = storage(mesh->cornerB);
    m.corners[2] = storage(mesh->cornerC);
    m.visible = storage(mesh->triangleVisible);
    m.textureIndex = storage(mesh->triangleSurfaces);
    m.u[0] = storage(mesh->firstLayerU1);
    m.v[0] = storage(mesh->firstLayerV1);
    m.u[1] = storage(mesh->firstLayerU2);
    m.v[1] = storage(mesh->firstLayerV2);
    m.u[2] = storage(mesh->firstLayerU3);
    m.v[2] = storage(mesh->firstLayerV3);
    // Triangle colours come from the item's clipper, so an item without a clipper draws no
    // untextured triangles.
    m.colours = item.clipper ? item.clipper->triangleColour : nullptr;
    m.red = storage(firstOf(mesh->transformedVertexNormalSetsX));
    m.green = storage(firstOf(mesh->transformedVertexNormalSetsY));
    m.blue = storage(firstOf(mesh->transformedVertexNormalSetsZ));
    m.count = std::min({mesh->cornerA->size, mesh->cornerB->size, mesh->cornerC->size, mesh->triangleVisible->size,
                        mesh->triangleSurfaces->size});
    m.cull = item.backFaceCull == 1;
    m.textures = mesh->textureImageList;
    // y and z are not checked above; if either is null, the whole read fails here.
    return m.x && m.y && m.z;
}

void beginItem(bool blend)
{
    Gl& gl = Gl::current();
    gl.pushMatrix();
    // Pushes the matrix with a zero translation; depth testing is turned on in both cases.
    gl.translatef(0.0f, 0.0f, 0.0f);
    if (blend) {
        gl.enable(GL_BLEND);
        gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.enable(GL_DEPTH_TEST);
    } else {
        gl.enable(GL_DEPTH_TEST);
        gl.disable(GL_BLEND);
    }
}

// Untextured triangle: the surface colour, times the vertex light when lit.
void sendColoured(GlMesh const& m, int t, bool lit)
{
    // Nothing is sent without triangle colours, or, when lit, without all three light arrays.
    if (!m.colours || (lit && (!m.red || !m.green || !m.blue)))
        return;
    // Bits 16 to 23 hold red, 8 to 15 green and 0 to 7 blue. Example: 0x00FF8000 gives r = 1.0, g
    // = 128/255 ≈ 0.502 and b = 0.
    const int word = m.colours[t];
    const float r = static_cast<float>((word >> 16) & 0xFF) / 255.0f;
    const float g = static_cast<float>((word >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>(word & 0xFF) / 255.0f;
    Gl& gl = Gl::current();
    gl.begin(GL_TRIANGLES);
    for (const int* corner : m.corners) {
        const int v = corner[t];
        if (lit)
            gl.color4f(r * m.red[v], g * m.green[v], b * m.blue[v], 1.0f);
        else
            gl.color4f(r, g, b, 1.0f);
        gl.vertex4f(m.x[v], m.y[v], m.z[v], 1.0f);
    }
    gl.end();
}

// Textured triangle: white, or the vertex light when lit.
void sendTextured(GlMesh const& m, int t, bool lit)
{
    if (!m.u[0] || !m.v[0] || !m.u[1] || !m.v[1] || !m.u[2] || !m.v[2] ||
        (lit && (!m.red || !m.green || !m.blue)))
        return;
    Gl& gl = Gl::current();
    gl.begin(GL_TRIANGLES);
    for (int k = 0; k < 3; ++k) {
        const int v = m.corners[k][t];
        if (lit)
            gl.color4f(m.red[v], m.green[v], m.blue[v], 1.0f);
        else
            gl.color4f(1.0f, 1.0f, 1.0f, 1.0f);
        // Texture coordinates are stored per triangle and corner, so they are indexed by t, not by
        // the vertex index.
        gl.texCoord2f(m.u[k][t], m.v[k][t]);
        gl.vertex4f(m.x[v], m.y[v], m.z[v], 1.0f);
    }
    gl.end();
}

bool validTriangle(GlMesh const& m, int t)
{
    return t >= 0 && t < m.count;
}

// Triangles grouped by texture, each texture bound once. A group whose
// first triangle names no image, or an empty group, sends nothing.
void drawGrouped(EngineObject3d const& item, bool lit, bool blend)
{
    Gl& gl = Gl::current();
    beginItem(blend);
    GlMesh m;
    ObjectArrayList<IntArrayList>* groups = item.mesh ? item.mesh->trianglesByTexture : nullptr;
    if (readMesh(item, m) && groups) {
        // Group 0 holds the untextured triangles, which are drawn with texture 0 bound.
        if (IntArrayList* untextured = groups->getSize() > 0 ? groups->getObject(0) : nullptr) {
            gl.bindTexture(GL_TEXTURE_2D, 0);
            for (int i = 0; i < untextured->size; ++i) {
                const int t = untextured->data[i];
                if (validTriangle(m, t) && m.shown(t))
                    sendColoured(m, t, lit);
            }
        }
        for (int g = 1; g < groups->getSize(); ++g) {
            IntArrayList* group = groups->getObject(g);
            if (!group || group->size < 1 || !validTriangle(m, group->data[0]))
                continue;
            // The whole group binds the image named by its first triangle's texture index; the
            // indices of later triangles in the group are not consulted.
            SGI* image = m.image(m.textureIndex[group->data[0]]);
            if (!image)
                continue;
            gl.bindTexture(GL_TEXTURE_2D, image->openGLTextureName);
            for (int i = 0; i < group->size; ++i) {
                const int t = group->data[i];
                if (validTriangle(m, t) && m.shown(t))
                    sendTextured(m, t, lit);
            }
        }
    }
    // The matrix pushed by beginItem is popped even when the mesh could not be read.
    gl.popMatrix();
    gl.flush();
}

// One triangle at a time in triangle order, bound per triangle; no flush.
void drawPerTriangle(EngineObject3d const& item, bool lit, bool blend)
{
    Gl& gl = Gl::current();
    beginItem(blend);
    GlMesh m;
    if (readMesh(item, m)) {
        for (int t = 0; t < m.count; ++t) {
            if (!m.shown(t))
                continue;
            const int index = m.textureIndex[t];
            // Index -1 marks an untextured triangle; any other index that names no image skips the
            // triangle.
            if (index == -1) {
                gl.bindTexture(GL_TEXTURE_2D, 0);
                sendColoured(m, t, lit);
            } else if (SGI* image = m.image(index)) {
                gl.bindTexture(GL_TEXTURE_2D, image->openGLTextureName);
                sendTextured(m, t, lit);
            }
        }
    }
    gl.popMatrix();
}

}  // namespace

void EngineObject3d::drawOpenGLLightOptionSort0()
{
    // Sorted unlit form: it blends only for a transparent item.
    drawGrouped(*this, false, transparent != 0);
}

void EngineObject3d::drawOpenGLLightOptionSort2()
{
    // The lit forms never blend, even for a transparent item.
    drawGrouped(*this, true, false);
}

void EngineObject3d::drawOpenGLLightOption0()
{
    drawPerTriangle(*this, false, transparent != 0);
}

void EngineObject3d::drawOpenGLLightOption2()
{
    drawPerTriangle(*this, true, false);
}

void EngineObject3d::calcFrustum(float width, float height, float near, float far)
{
    frustumNear = near;
    frustumFar = far;
    // Field of view in degrees. With width 640, height 480, pixelAspect 1 and zoomFactor 1,
    // atan(1.333) ≈ 0.927 rad, which doubled gives about 106.26 degrees.
    const float fov = static_cast<float>(2.0 * std::atan(width / height * pixelAspect / zoomFactor) / M_PI * 180.0);
    // With pixelAspect 1 the factor is 2 − 1/0.75 ≈ 0.667. In the example above the half height is
    // then tan(0.667 · 106.26° / 2) · near ≈ 0.711 · near.
    frustumHalfHeight = std::tan((pixelAspect / -0.75f + 2.0f) * fov * 0.017453292f * 0.5f) * near;
    // The half width is the field of view in radians times the half height: 1.855 · 0.711 ≈ 1.319
    // when near is 1.
    frustumHalfWidth = fov / 57.29578f * frustumHalfHeight;
    // The four values are stored in every mode; only OpenGL mode 1 also sets the projection.
    if (Engine3dSettings::getInstance()->openGLMode == 1)
        Gl::current().frustum(frustumHalfWidth, -frustumHalfWidth, -frustumHalfHeight, frustumHalfHeight,
                              frustumNear, frustumFar);
}
