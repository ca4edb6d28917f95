#pragma once
// The OpenGL backend that calls the system's OpenGL library. It needs a
// context made current on this thread before its first call (the display
// set-up or a test's EGL context make one); it creates none itself.
// build2DMipmaps builds the levels with a 2 × 2 box filter (no utility
// library needed) and uploads level 0 to the 1 × 1 level; it handles
// GL_RGBA / GL_UNSIGNED_BYTE data only and returns 1 for anything else.
// Stateless; instance() lives for the whole process.
#include "Gl.h"

class GlReal : public Gl {
public:
    static GlReal& instance();

    void begin(GLenum mode) override;
    void end() override;
    void vertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) override;
    void color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override;
    void texCoord2f(GLfloat s, GLfloat t) override;
    void matrixMode(GLenum mode) override;
    void loadIdentity() override;
    void frustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearVal,
                 GLdouble farVal) override;
    void ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearVal,
               GLdouble farVal) override;
    void translatef(GLfloat x, GLfloat y, GLfloat z) override;
    void scalef(GLfloat x, GLfloat y, GLfloat z) override;
    void pushMatrix() override;
    void popMatrix() override;
    void viewport(GLint x, GLint y, GLsizei width, GLsizei height) override;
    void genTextures(GLsizei n, GLuint* names) override;
    void bindTexture(GLenum target, GLuint name) override;
    void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                    GLenum format, GLenum type, const void* pixels) override;
    void texSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                       GLenum type, const void* pixels) override;
    void texParameteri(GLenum target, GLenum name, GLint value) override;
    void deleteTextures(GLsizei n, const GLuint* names) override;
    int build2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                       GLenum type, const void* pixels) override;
    void enable(GLenum capability) override;
    void disable(GLenum capability) override;
    void blendFunc(GLenum source, GLenum destination) override;
    void shadeModel(GLenum mode) override;
    void depthFunc(GLenum function) override;
    void clearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override;
    void clearDepth(GLdouble depth) override;
    void clearStencil(GLint value) override;
    void colorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) override;
    void clear(GLbitfield mask) override;
    void flush() override;
    void finish() override;
    void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                    void* pixels) override;
};
