#include "EglContext.h"

#ifdef PLAYER_HAVE_EGL

#define GL_GLEXT_PROTOTYPES 1
#include <cstdlib>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

namespace {

EGLDisplay surfacelessDisplay()
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay)
        return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    return EGL_NO_DISPLAY;
}

}  // namespace

EglContext::EglContext(int width, int height) : w(width), h(height)
{
    // The renderer's worker threads change no pixel, and LeakSanitizer's end-of-run
    // scan has been seen to crash on the thread-local blocks they leave
    // behind; a caller that wants them sets the variable itself. So does the
    // on-disk shader cache's writer thread, and only once the cache in the
    // user's home holds some entries: off, a run also depends on no state
    // left by earlier runs.
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    EGLDisplay dpy = surfacelessDisplay();
    if (dpy == EGL_NO_DISPLAY) {
        message = "no EGL surfaceless platform display (EGL_MESA_platform_surfaceless)";
        return;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor)) {
        message = "eglInitialize failed on the surfaceless display";
        return;
    }
    display = dpy;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        message = "eglBindAPI(EGL_OPENGL_API) failed";
        return;
    }
    // The default surface type (window) has no config on a surfaceless display.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(dpy, configAttributes, &config, 1, &count) || count < 1) {
        message = "no EGL config renders OpenGL";
        return;
    }
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, nullptr);
    if (ctx == EGL_NO_CONTEXT) {
        message = "eglCreateContext failed";
        return;
    }
    context = ctx;
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        message = "eglMakeCurrent without a surface failed";
        return;
    }

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &colourBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        message = "framebuffer object incomplete";
        return;
    }
    glViewport(0, 0, width, height);
    ok = true;
}

EglContext::~EglContext()
{
    EGLDisplay dpy = static_cast<EGLDisplay>(display);
    if (context) {
        if (framebuffer) {
            glDeleteRenderbuffers(1, &colourBuffer);
            glDeleteRenderbuffers(1, &depthBuffer);
            glDeleteFramebuffers(1, &framebuffer);
        }
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(dpy, static_cast<EGLContext>(context));
    }
    // The display stays initialised: terminating it unloads Mesa's driver,
    // which orphans blocks the driver never frees (LeakSanitizer reports
    // them). The display is per process and the next context reuses it.
    eglReleaseThread();
}

std::string EglContext::renderer() const
{
    if (!ok)
        return {};
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

std::vector<uint8_t> EglContext::readPixels() const
{
    if (!ok)
        return {};
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

#else

EglContext::EglContext(int width, int height) : w(width), h(height)
{
    message = "built without EGL/OpenGL development files";
}
EglContext::~EglContext() = default;
std::string EglContext::renderer() const { return {}; }
std::vector<uint8_t> EglContext::readPixels() const { return {}; }

#endif
