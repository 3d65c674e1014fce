/*
 * Runs the desktop window, from opening it and its GL context to the input and drawing of each
 * frame. Open has to succeed before the frame calls are of use. PollInput then updates the flags
 * and sizes that Render goes by: minimised_ stops the drawing, and widthPx_ and heightPx_ size
 * both passes. Render draws the scene, then the UI over it, and swaps last. The window size goes
 * through the settings store, so the next start opens at the same size.
 */
#include "platform/desktop/SdlBackend.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Program.h"
#include "platform/desktop/AudioDevice.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/Screenshot.h"
#include "platform/desktop/SystemFonts.h"
#include "platform/gles/GlRenderer.h"
#include "platform/gles/UiRenderer.h"
#include "platform/render/Screen.h"
#include "platform/services/SettingsStore.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <string_view>

namespace pf::desktop {
namespace {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
constexpr int kMinSide = 320;
constexpr const char* kWidthKey = "desktop.windowWidth";
constexpr const char* kHeightKey = "desktop.windowHeight";

} // namespace

// Kept out of the header so that its users need not include the input, audio and UI renderer
// headers.
struct SdlBackend::Devices {
    DesktopInput input;
    AudioDevice audio;
    gles::UiRenderer ui;
};

SdlBackend::SdlBackend() : renderer_(std::make_unique<GlRenderer>()), devices_(std::make_unique<Devices>()) {}

SdlBackend::~SdlBackend() {
    // GL objects go while their context still exists.
    devices_.reset();
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool SdlBackend::Open(const Options& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Error(std::string("cannot open a window (no display?): ") + SDL_GetError());
        return false;
    }
    // With no display SDL falls back to drivers that draw nowhere; a player
    // would see nothing, so that is no window unless asked for by name.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        Log::Error("no display to open a window on (is DISPLAY set? for tests use xvfb-run)");
        return false;
    }
    // These attributes take effect when the window and context are created, so they have to be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    SettingsStore& prefs = Prefs();
    // A stored side below 320 is raised to it, so a bad setting cannot open an unusably small
    // window.
    const int w = std::max(prefs.GetInt(kWidthKey, kDefaultWidth), kMinSide);
    const int h = std::max(prefs.GetInt(kHeightKey, kDefaultHeight), kMinSide);
    const std::string& title = options.title.empty() ? Program::Name() : options.title;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::Error(std::string("cannot open a window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinSide, kMinSide);
    context_ = SDL_GL_CreateContext(window_);
    // epoxy gives the version as major × 10 + minor, so 33 is OpenGL 3.3. It asks the current
    // context, which SDL_GL_CreateContext has just made current.
    if (!context_ || epoxy_gl_version() < 33) {
        Log::Error("OpenGL 3.3 is needed and this display does not offer it" +
                   std::string(context_ ? "" : std::string(" (") + SDL_GetError() + ")"));
        return false;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    waitForPictures_ = options.waitForPictures;
    updateSize();

    if (!renderer_->Init()) return false;
    if (!devices_->ui.Init(SystemFonts())) return false;
    // The result is only remembered: Render pumps sound if it is true, and Open succeeds either
    // way.
    if (options.audio) audioOpen_ = devices_->audio.Open();
    return true;
}

void SdlBackend::updateSize() {
    int w = 1, h = 1;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // The sides are held at 1 or more, so code that divides by them never meets zero.
    widthPx_ = std::max(w, 1);
    heightPx_ = std::max(h, 1);
    Screen::SetSize(widthPx_, heightPx_);
}

double SdlBackend::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlBackend::Idle() const {
    // Waits at most 50 ms. With a null event SDL leaves what arrives in the queue, so PollInput
    // still receives it.
    if (minimised_) SDL_WaitEventTimeout(nullptr, 50);
}

void SdlBackend::StoreWindowSize() const {
    // Full screen and minimised sizes are not the player's chosen window size, so they are not
    // stored.
    if (!window_ || fullscreen_ || minimised_) return;
    int w = 0, h = 0;
    // Window units, not drawable pixels, because SDL_CreateWindow takes the same units. Storing
    // pixels would make the window grow at each start on a high-DPI display.
    SDL_GetWindowSize(window_, &w, &h);
    if (w < kMinSide || h < kMinSide) return;
    Prefs().SetInt(kWidthKey, w);
    Prefs().SetInt(kHeightKey, h);
}

bool SdlBackend::Leaves(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_TERMINATING:
        return true;
    case SDL_WINDOWEVENT:
        return event.window.event == SDL_WINDOWEVENT_CLOSE || event.window.event == SDL_WINDOWEVENT_HIDDEN ||
               event.window.event == SDL_WINDOWEVENT_MINIMIZED;
    default:
        return false;
    }
}

void SdlBackend::PollInput(Engine& engine) {
    // Polled state comes first, then the events, then the afterInput_ hook, so a script that sets
    // the stick there has the last word.
    devices_->input.BeginFrame(engine);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The hook runs before the event changes any state here. Closing the last window usually
        // brings a close event and then SDL_QUIT, so the hook must bear being run more than once.
        if (onLeave_ && Leaves(event)) onLeave_(engine);
        switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
                minimised_ = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                minimised_ = false;
                updateSize();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                updateSize();
                StoreWindowSize();
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
                // The flag flips before SDL changes the window, so the size event that follows
                // finds fullscreen_ set and StoreWindowSize leaves the stored size alone. Key
                // repeats are ignored, or holding F11 would keep toggling.
                fullscreen_ = !fullscreen_;
                SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                updateSize();
            }
            break;
        default:
            break;
        }
        devices_->input.Handle(event, engine);
    }
    if (afterInput_) afterInput_(engine);
}

void SdlBackend::Render(Engine& engine) {
    // Pumped even while minimised, ahead of the return below, so sounds still start and requests
    // do not pile up.
    if (audioOpen_) devices_->audio.Pump(engine);
    if (minimised_) return;
    if (waitForPictures_) marks_.renderStart = Now();
    renderer_->RenderFrame(engine, widthPx_, heightPx_);
    devices_->ui.Draw(engine, widthPx_, heightPx_);
    if (waitForPictures_) {
        marks_.submitted = Now();
        // Waiting before the swap keeps any wait for vsync out of the measured time.
        GlRenderer::WaitUntilDrawn();
        marks_.drawn = Now();
    }
    // Must come before the swap, after which the back buffer's content is undefined. Clearing the
    // path limits it to one frame; a request made while minimised waits for the next frame drawn.
    if (!screenshotPath_.empty()) {
        glFinish();
        screenshotFailed_ = !WriteScreenshot(screenshotPath_, widthPx_, heightPx_);
        screenshotPath_.clear();
    }
    SDL_GL_SwapWindow(window_);
}

} // namespace pf::desktop
