/*
 * Brings up the one EGL display, config and OpenGL ES 2 context that drawing uses, and binds it to
 * the thread that asks first. MakeCurrent runs MakeContext once and keeps its text: empty means
 * the context is current, anything else is the reason it is not. MakeContext asks OpenDisplay for
 * an initialised display, then picks a config, creates the context and binds it. EGL binds a
 * context to one thread, so later calls must come from that same thread.
 */
#include "platform/host/picture/gl/OffscreenGl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace tw {
namespace platform {
namespace host {

namespace {

EGLDisplay OpenDisplay() {
    // Mesa's surfaceless platform needs no window system; else the default display.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Client extensions are asked for without a display, and EGL may answer null, so the text is
    // tested before strstr. It has to be checked at all because eglGetProcAddress can return a
    // pointer for a function the display does not support.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (getPlatformDisplay && clientExtensions &&
        std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // A surfaceless display that fails to initialise is not fatal: control falls through to
        // the default one.
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
    return EGL_NO_DISPLAY;
}

// "" when the context is current, else why not.
std::string MakeContext() {
    EGLDisplay display = OpenDisplay();
    if (display == EGL_NO_DISPLAY)
        return "no EGL display (Mesa's libegl-mesa0 and libgl1-mesa-dri installed?)";
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return "EGL offers no OpenGL ES";
    // The pbuffer bit is required even when no surface is made, so that the same config also
    // serves the fallback below.
    const EGLint configAttributes[] = {EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_STENCIL_SIZE,
                                       8,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // eglChooseConfig succeeds even when nothing matches, so the count is tested too.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1)
        return "no EGL config with RGBA 8888, an 8-bit stencil and OpenGL ES 2";
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) return "eglCreateContext failed";
    // Surfaceless where the display allows it, else a small pbuffer.
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    EGLSurface surface = EGL_NO_SURFACE;
    if (!extensions || !std::strstr(extensions, "EGL_KHR_surfaceless_context")) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
    }
    // If the pbuffer could not be created, surface is still EGL_NO_SURFACE and the failure is
    // reported from here.
    if (!eglMakeCurrent(display, surface, surface, context)) return "eglMakeCurrent failed";
    return std::string();
}

}  // namespace

bool OffscreenGl::MakeCurrent(std::string* why) {
    // The static is initialised on the first call only, so a failure is remembered and not
    // retried.
    static const std::string failure = MakeContext();
    if (!failure.empty() && why) *why = failure;
    return failure.empty();
}

}  // namespace host
}  // namespace platform
}  // namespace tw
