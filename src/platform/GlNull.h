/*
 * Gl::current() falls back to this backend whenever no backend is installed, and again after
 * Gl::use(nullptr), so code with no display can still call Gl through it. Its overrides keep no
 * member state, so one shared object serves every caller.
 */
#pragma once
// The OpenGL backend for when no context exists: every call does nothing,
// genTextures hands out the name 0 (no texture object) and build2DMipmaps
// reports success. Stateless; instance() lives for the whole process.
#include "Gl.h"

class GlNull : public Gl {
public:
    // A function-local static, built on the first call and returned by Gl::current() as its
    // fallback.
    static GlNull& instance();

    void begin(GLenum) override {}
    void end() override {}
    void vertex4f(GLfloat, GLfloat, GLfloat, GLfloat) override {}
    void color4f(GLfloat, GLfloat, GLfloat, GLfloat) override {}
    void texCoord2f(GLfloat, GLfloat) override {}
    void matrixMode(GLenum) override {}
    void loadIdentity() override {}
    void frustum(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) override {}
    void ortho(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) override {}
    void translatef(GLfloat, GLfloat, GLfloat) override {}
    void scalef(GLfloat, GLfloat, GLfloat) override {}
    void pushMatrix() override {}
    void popMatrix() override {}
    void viewport(GLint, GLint, GLsizei, GLsizei) override {}
    // Defined out of line because, unlike the other overrides, it writes to the caller's array:
    // each of the n slots becomes 0.
    void genTextures(GLsizei n, GLuint* names) override;
    void bindTexture(GLenum, GLuint) override {}
    void texImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) override {}
    void texSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) override {}
    void texParameteri(GLenum, GLenum, GLint) override {}
    void deleteTextures(GLsizei, const GLuint*) override {}
    // 0 is the success value of Gl's contract, so callers go on as if every level were uploaded.
    int build2DMipmaps(GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) override { return 0; }
    void enable(GLenum) override {}
    void disable(GLenum) override {}
    void blendFunc(GLenum, GLenum) override {}
    void shadeModel(GLenum) override {}
    void depthFunc(GLenum) override {}
    void clearColor(GLfloat, GLfloat, GLfloat, GLfloat) override {}
    void clearDepth(GLdouble) override {}
    void clearStencil(GLint) override {}
    void colorMask(GLboolean, GLboolean, GLboolean, GLboolean) override {}
    void clear(GLbitfield) override {}
    void flush() override {}
    void finish() override {}
    void readPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) override {}
};
