#pragma once
// A GL context on Mesa's software renderer without a window, for the tests
// of the shared renderer: an EGL pbuffer on the surfaceless platform.

#include <epoxy/egl.h>

#if defined(__SANITIZE_ADDRESS__)
#define FIRSTFOLK_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FIRSTFOLK_LSAN 1
#endif
#endif
#ifdef FIRSTFOLK_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace firstfolk_test {

// The GL driver keeps allocations (its compiled shaders among them) until the
// process ends; they are not the game's leaks, so the leak check skips what is
// allocated while a test holds the driver.
struct DriverAllocations {
#ifdef FIRSTFOLK_LSAN
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
#endif
};

// A picture of width x height, current once opened.
class Offscreen {
public:
    bool Open(int width, int height) {
        display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) return false;
        if (!eglBindAPI(EGL_OPENGL_API)) return false;
        const EGLint config[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 24,
                                 EGL_NONE};
        EGLConfig chosen = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display_, config, &chosen, 1, &count) || count < 1) return false;
        const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, chosen, size);
        const EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION,
                                  3,
                                  EGL_CONTEXT_MINOR_VERSION,
                                  3,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                  EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                  EGL_NONE};
        context_ = eglCreateContext(display_, chosen, EGL_NO_CONTEXT, version);
        return surface_ != EGL_NO_SURFACE && context_ != EGL_NO_CONTEXT &&
               eglMakeCurrent(display_, surface_, surface_, context_);
    }
    ~Offscreen() {
        if (display_ == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        eglTerminate(display_);
    }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
};

} // namespace firstfolk_test
