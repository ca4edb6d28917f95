#pragma once
// The OpenGL backend for tests: every call is appended to a log with its
// name (the OpenGL name, e.g. "glTexImage2D") and its numeric arguments in
// call order (enums, ints and floats all as doubles, exact for every value
// OpenGL takes here). texImage2D and texSubImage2D of GL_RGBA /
// GL_UNSIGNED_BYTE data keep a copy of the pixel bytes (width × height × 4),
// so a test can see exactly what would have reached OpenGL.
// genTextures hands out 1, 2, 3, ... (or 0 while failTextureNames is set);
// build2DMipmaps only records and returns 0. Nothing else is simulated.
#include <cstdint>
#include <string>
#include <vector>

#include "Gl.h"

struct GlCall {
    std::string name;
    std::vector<double> args;
    std::vector<uint8_t> pixels;  // RGBA uploads only
};

class GlRecorder : public Gl {
public:
    const std::vector<GlCall>& calls() const { return log; }
    // Names of the calls in order.
    std::vector<std::string> names() const;
    // Number of calls of that name.
    int count(const std::string& name) const;
    // One call per line, "glBindTexture(3553, 1)"; for failure messages.
    std::string text() const;
    void clearLog() { log.clear(); }

    bool failTextureNames = false;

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

private:
    void record(const char* name, std::vector<double> args);
    void recordImage(const char* name, std::vector<double> args, GLsizei width, GLsizei height, GLenum format,
                     GLenum type, const void* pixels);

    std::vector<GlCall> log;
    GLuint nextName = 1;
};
