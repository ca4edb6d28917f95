/*
 * Turns each Gl call into a GlCall appended to log in call order, and answers queries over that
 * log. Every override funnels through record(); image uploads go through recordImage(), which also
 * copies RGBA bytes. genTextures is the only call that writes back into caller memory, numbering
 * from nextName unless failTextureNames is set. The log grows until clearLog().
 */
#include "GlRecorder.h"

#include <sstream>
#include <utility>

std::vector<std::string> GlRecorder::names() const
{
    std::vector<std::string> result;
    // One name per logged call, so the result lines up index for index with calls().
    result.reserve(log.size());
    for (const GlCall& call : log)
        result.push_back(call.name);
    return result;
}

int GlRecorder::count(const std::string& name) const
{
    int n = 0;
    for (const GlCall& call : log)
        n += call.name == name ? 1 : 0;
    return n;
}

std::string GlRecorder::text() const
{
    std::ostringstream out;
    for (const GlCall& call : log) {
        out << call.name << '(';
        for (size_t i = 0; i < call.args.size(); ++i)
            out << (i ? ", " : "") << call.args[i];
        out << ")\n";
    }
    return out.str();
}

void GlRecorder::record(const char* name, std::vector<double> args)
{
    // pixels starts empty; only recordImage fills it, on the entry just pushed.
    log.push_back(GlCall{name, std::move(args), {}});
}

void GlRecorder::recordImage(const char* name, std::vector<double> args, GLsizei width, GLsizei height,
                             GLenum format, GLenum type, const void* pixels)
{
    record(name, std::move(args));
    // Bytes are copied only for RGBA unsigned-byte data with a positive size; any other upload is
    // logged with empty pixels. The count comes from the call's own size, so for texSubImage2D it
    // covers the sub-rectangle: 2 × 3 gives 24 bytes.
    if (pixels != nullptr && format == GL_RGBA && type == GL_UNSIGNED_BYTE && width > 0 && height > 0) {
        const auto* bytes = static_cast<const uint8_t*>(pixels);
        log.back().pixels.assign(bytes, bytes + static_cast<size_t>(width) * height * 4);
    }
}

void GlRecorder::begin(GLenum mode) { record("glBegin", {double(mode)}); }
void GlRecorder::end() { record("glEnd", {}); }
void GlRecorder::vertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) { record("glVertex4f", {x, y, z, w}); }
void GlRecorder::color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { record("glColor4f", {r, g, b, a}); }
void GlRecorder::texCoord2f(GLfloat s, GLfloat t) { record("glTexCoord2f", {s, t}); }
void GlRecorder::matrixMode(GLenum mode) { record("glMatrixMode", {double(mode)}); }
void GlRecorder::loadIdentity() { record("glLoadIdentity", {}); }

void GlRecorder::frustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearVal,
                         GLdouble farVal)
{
    record("glFrustum", {left, right, bottom, top, nearVal, farVal});
}

void GlRecorder::ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearVal,
                       GLdouble farVal)
{
    record("glOrtho", {left, right, bottom, top, nearVal, farVal});
}

void GlRecorder::translatef(GLfloat x, GLfloat y, GLfloat z) { record("glTranslatef", {x, y, z}); }
void GlRecorder::scalef(GLfloat x, GLfloat y, GLfloat z) { record("glScalef", {x, y, z}); }
void GlRecorder::pushMatrix() { record("glPushMatrix", {}); }
void GlRecorder::popMatrix() { record("glPopMatrix", {}); }

void GlRecorder::viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    record("glViewport", {double(x), double(y), double(width), double(height)});
}

void GlRecorder::genTextures(GLsizei n, GLuint* names)
{
    // The call is logged with n only; the names handed out are not in args. With nextName at 1,
    // genTextures(2) writes 1 and 2. While failTextureNames is set, every slot gets 0 and nextName
    // does not advance.
    record("glGenTextures", {double(n)});
    for (GLsizei i = 0; names != nullptr && i < n; ++i)
        names[i] = failTextureNames ? 0 : nextName++;
}

void GlRecorder::bindTexture(GLenum target, GLuint name) { record("glBindTexture", {double(target), double(name)}); }

void GlRecorder::texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                            GLint border, GLenum format, GLenum type, const void* pixels)
{
    recordImage("glTexImage2D",
                {double(target), double(level), double(internalFormat), double(width), double(height),
                 double(border), double(format), double(type)},
                width, height, format, type, pixels);
}

void GlRecorder::texSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                               GLenum format, GLenum type, const void* pixels)
{
    recordImage("glTexSubImage2D",
                {double(target), double(level), double(x), double(y), double(width), double(height),
                 double(format), double(type)},
                width, height, format, type, pixels);
}

void GlRecorder::texParameteri(GLenum target, GLenum name, GLint value)
{
    record("glTexParameteri", {double(target), double(name), double(value)});
}

void GlRecorder::deleteTextures(GLsizei n, const GLuint* names)
{
    // args holds n followed by each name, e.g. {2, 1, 2}; with null names only n is kept.
    std::vector<double> args{double(n)};
    for (GLsizei i = 0; names != nullptr && i < n; ++i)
        args.push_back(names[i]);
    record("glDeleteTextures", std::move(args));
}

int GlRecorder::build2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                               GLenum type, const void* pixels)
{
    // Logged under the utility library's name with the full level-0 bytes. No smaller levels are
    // built or logged, and 0 is returned whatever the format.
    recordImage("gluBuild2DMipmaps",
                {double(target), double(internalFormat), double(width), double(height), double(format),
                 double(type)},
                width, height, format, type, pixels);
    return 0;
}

void GlRecorder::enable(GLenum capability) { record("glEnable", {double(capability)}); }
void GlRecorder::disable(GLenum capability) { record("glDisable", {double(capability)}); }

void GlRecorder::blendFunc(GLenum source, GLenum destination)
{
    record("glBlendFunc", {double(source), double(destination)});
}

void GlRecorder::shadeModel(GLenum mode) { record("glShadeModel", {double(mode)}); }
void GlRecorder::depthFunc(GLenum function) { record("glDepthFunc", {double(function)}); }
void GlRecorder::clearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { record("glClearColor", {r, g, b, a}); }
void GlRecorder::clearDepth(GLdouble depth) { record("glClearDepth", {depth}); }
void GlRecorder::clearStencil(GLint value) { record("glClearStencil", {double(value)}); }

void GlRecorder::colorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a)
{
    record("glColorMask", {double(r), double(g), double(b), double(a)});
}

void GlRecorder::clear(GLbitfield mask) { record("glClear", {double(mask)}); }
void GlRecorder::flush() { record("glFlush", {}); }
void GlRecorder::finish() { record("glFinish", {}); }

void GlRecorder::readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void*)
{
    // The output buffer is never written, so a test reading pixels back sees whatever it put
    // there.
    record("glReadPixels", {double(x), double(y), double(width), double(height), double(format), double(type)});
}
