/*
 * Forwards each Gl call to the OpenGL function of the same name, with the arguments unchanged, and
 * builds mipmaps itself on the CPU. instance() returns one function-local object that is created
 * on first use. build2DMipmaps copies the caller's level 0. It then uploads the current level and
 * box-filters it into the next one, again and again, until a 1 × 1 level has been sent.
 */
#include "GlReal.h"

#include <cstddef>
#include <cstdint>
#include <vector>

GlReal& GlReal::instance()
{
    static GlReal backend;
    return backend;
}

void GlReal::begin(GLenum mode) { glBegin(mode); }
void GlReal::end() { glEnd(); }
void GlReal::vertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) { glVertex4f(x, y, z, w); }
void GlReal::color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { glColor4f(r, g, b, a); }
void GlReal::texCoord2f(GLfloat s, GLfloat t) { glTexCoord2f(s, t); }
void GlReal::matrixMode(GLenum mode) { glMatrixMode(mode); }
void GlReal::loadIdentity() { glLoadIdentity(); }

void GlReal::frustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearVal,
                     GLdouble farVal)
{
    glFrustum(left, right, bottom, top, nearVal, farVal);
}

void GlReal::ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearVal, GLdouble farVal)
{
    glOrtho(left, right, bottom, top, nearVal, farVal);
}

void GlReal::translatef(GLfloat x, GLfloat y, GLfloat z) { glTranslatef(x, y, z); }
void GlReal::scalef(GLfloat x, GLfloat y, GLfloat z) { glScalef(x, y, z); }
void GlReal::pushMatrix() { glPushMatrix(); }
void GlReal::popMatrix() { glPopMatrix(); }
void GlReal::viewport(GLint x, GLint y, GLsizei width, GLsizei height) { glViewport(x, y, width, height); }
void GlReal::genTextures(GLsizei n, GLuint* names) { glGenTextures(n, names); }
void GlReal::bindTexture(GLenum target, GLuint name) { glBindTexture(target, name); }

void GlReal::texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                        GLint border, GLenum format, GLenum type, const void* pixels)
{
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void GlReal::texSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                           GLenum format, GLenum type, const void* pixels)
{
    glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
}

void GlReal::texParameteri(GLenum target, GLenum name, GLint value) { glTexParameteri(target, name, value); }
void GlReal::deleteTextures(GLsizei n, const GLuint* names) { glDeleteTextures(n, names); }

int GlReal::build2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                           GLenum type, const void* pixels)
{
    // Rejects bad input before any OpenGL call, so nothing is uploaded on failure. On success the
    // caller's buffer must hold width × height × 4 bytes, which are copied once into level.
    if (format != GL_RGBA || type != GL_UNSIGNED_BYTE || pixels == nullptr || width < 1 || height < 1)
        return 1;
    const auto* source = static_cast<const uint8_t*>(pixels);
    std::vector<uint8_t> level(source, source + static_cast<size_t>(width) * height * 4);
    // Sets the unpack alignment for every texImage2D below and leaves it set after return; the
    // packed vector has no row padding, so 4 matches it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // RGBA rows are always 4-byte aligned
    // index is the mip level. Each pass uploads level before filtering, so level 0 is the caller's
    // data unchanged, and the loop ends only after the 1 × 1 level is sent. A 5 × 3 image uploads
    // 5 × 3, 2 × 1 and then 1 × 1 at levels 0, 1 and 2.
    for (GLint index = 0;; ++index) {
        glTexImage2D(target, index, internalFormat, width, height, 0, format, type, level.data());
        if (width == 1 && height == 1)
            return 0;
        // 2 × 2 box, clamped at an odd or unit edge.
        const GLsizei w = width > 1 ? width / 2 : 1;
        const GLsizei h = height > 1 ? height / 2 : 1;
        std::vector<uint8_t> next(static_cast<size_t>(w) * h * 4);
        for (GLsizei y = 0; y < h; ++y) {
            for (GLsizei x = 0; x < w; ++x) {
                // Top-left source texel of output (x, y). x1 and y1 fall back to x0 and y0 at a
                // 1-wide or 1-high edge, so a 2 × 1 level shrinking to 1 × 1 counts each texel
                // twice. For width 5, the last column is never sampled.
                const GLsizei x0 = x * 2 < width ? x * 2 : width - 1;
                const GLsizei y0 = y * 2 < height ? y * 2 : height - 1;
                const GLsizei x1 = x0 + 1 < width ? x0 + 1 : x0;
                const GLsizei y1 = y0 + 1 < height ? y0 + 1 : y0;
                for (int c = 0; c < 4; ++c) {
                    const auto at = [&](GLsizei px, GLsizei py) {
                        return level[(static_cast<size_t>(py) * width + px) * 4 + c];
                    };
                    const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                    // Adding 2 before dividing by 4 rounds to nearest: texels 1, 2, 2, 2 sum to 7
                    // and give 2, not the truncated 1. The sum is at most 1020, so the result fits
                    // in a byte.
                    next[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
                }
            }
        }
        // The filtered level becomes the source for the next pass; the width and height parameters
        // themselves are reused as loop state.
        level.swap(next);
        width = w;
        height = h;
    }
}

void GlReal::enable(GLenum capability) { glEnable(capability); }
void GlReal::disable(GLenum capability) { glDisable(capability); }
void GlReal::blendFunc(GLenum source, GLenum destination) { glBlendFunc(source, destination); }
void GlReal::shadeModel(GLenum mode) { glShadeModel(mode); }
void GlReal::depthFunc(GLenum function) { glDepthFunc(function); }
void GlReal::clearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { glClearColor(r, g, b, a); }
void GlReal::clearDepth(GLdouble depth) { glClearDepth(depth); }
void GlReal::clearStencil(GLint value) { glClearStencil(value); }
void GlReal::colorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) { glColorMask(r, g, b, a); }
void GlReal::clear(GLbitfield mask) { glClear(mask); }
void GlReal::flush() { glFlush(); }
void GlReal::finish() { glFinish(); }

void GlReal::readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)
{
    glReadPixels(x, y, width, height, format, type, pixels);
}
