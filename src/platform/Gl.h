#pragma once
// The one way the system reaches OpenGL 1.x. Callers write
// Gl::current().bindTexture(GL_TEXTURE_2D, name) where they would have called
// glBindTexture; the backend decides what happens:
//   GlReal      the system's OpenGL library, for a context made current
//               elsewhere (display set-up, or a test's EGL context);
//   GlRecorder  logs every call with its arguments, for tests that pin order;
//   GlNull      does nothing; the backend in use until another is installed,
//               so code that uploads or draws is safe without any context.
// Each method mirrors the OpenGL call of the same name (without the "gl"
// prefix) and takes the same enums from <GL/gl.h>. build2DMipmaps stands for
// the utility library's build-all-levels call: it uploads every level of an
// RGBA, unsigned-byte image down to 1 × 1 and returns 0, or non-zero for a
// format it cannot build.
// To add a call: a pure virtual here, then one line in each backend.
// Main thread only; the installed backend is not owned by Gl.
#include <GL/gl.h>

class Gl {
public:
    virtual ~Gl() = default;

    // The installed backend; GlNull until use() installs another.
    static Gl& current();
    // Installs backend (null: the no-op backend) and returns the previous one.
    static Gl* use(Gl* backend);

    // Immediate mode.
    virtual void begin(GLenum mode) = 0;
    virtual void end() = 0;
    virtual void vertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) = 0;
    virtual void color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) = 0;
    virtual void texCoord2f(GLfloat s, GLfloat t) = 0;

    // Matrices.
    virtual void matrixMode(GLenum mode) = 0;
    virtual void loadIdentity() = 0;
    virtual void frustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearVal,
                         GLdouble farVal) = 0;
    virtual void ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearVal,
                       GLdouble farVal) = 0;
    virtual void translatef(GLfloat x, GLfloat y, GLfloat z) = 0;
    virtual void scalef(GLfloat x, GLfloat y, GLfloat z) = 0;
    virtual void pushMatrix() = 0;
    virtual void popMatrix() = 0;
    virtual void viewport(GLint x, GLint y, GLsizei width, GLsizei height) = 0;

    // Textures.
    virtual void genTextures(GLsizei n, GLuint* names) = 0;
    virtual void bindTexture(GLenum target, GLuint name) = 0;
    virtual void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                            GLint border, GLenum format, GLenum type, const void* pixels) = 0;
    virtual void texSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                               GLenum format, GLenum type, const void* pixels) = 0;
    virtual void texParameteri(GLenum target, GLenum name, GLint value) = 0;
    virtual void deleteTextures(GLsizei n, const GLuint* names) = 0;
    virtual int build2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                               GLenum type, const void* pixels) = 0;

    // State.
    virtual void enable(GLenum capability) = 0;
    virtual void disable(GLenum capability) = 0;
    virtual void blendFunc(GLenum source, GLenum destination) = 0;
    virtual void shadeModel(GLenum mode) = 0;
    virtual void depthFunc(GLenum function) = 0;
    virtual void clearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) = 0;
    virtual void clearDepth(GLdouble depth) = 0;
    virtual void clearStencil(GLint value) = 0;
    virtual void colorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) = 0;
    virtual void clear(GLbitfield mask) = 0;
    virtual void flush() = 0;
    virtual void finish() = 0;
    // RGBA or RGB bytes of the colour buffer, rows bottom first.
    virtual void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                            void* pixels) = 0;
};
