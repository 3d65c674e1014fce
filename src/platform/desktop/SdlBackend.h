#pragma once
// The desktop backend: an SDL window with an OpenGL 3.3 core context, the
// devices (DesktopInput), the sound device (AudioDevice), the 3D pass
// (GlRenderer) and the on-screen layer (UiRenderer). The window opens at
// 1280 × 720 or the size it had last time, follows high-DPI drawable sizes,
// toggles full screen with F11 and draws nothing while minimised.

#include "platform/core/Backend.h"

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace pf::gles {
class GlRenderer;
}

namespace pf::desktop {

using gles::GlRenderer;

class SdlBackend : public Backend {
public:
    struct Options {
        bool vsync = true;
        bool audio = true;
        // Each frame waits until its picture is drawn, before showing it,
        // and notes when (marks()): the bench's frame time.
        bool waitForPictures = false;
        std::string title; // the window's; the program's name when empty
    };

    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // The window, the context and the programs. False with one clear line when
    // there is no display, no OpenGL 3.3 or no Japanese font. A missing sound
    // device is not a failure: the game then plays silently.
    bool Open(const Options& options);

    void PollInput(Engine& engine) override;
    void Render(Engine& engine) override;

    // Runs after the devices have been read each frame; scripted runs set the stick here.
    void SetAfterInput(std::function<void(Engine&)> hook) { afterInput_ = std::move(hook); }
    // Runs when the player may be leaving for good (Leaves): the game saves here.
    void SetOnLeave(std::function<void(Engine&)> hook) { onLeave_ = std::move(hook); }
    // The window closing, hidden or minimised, the program sent to the
    // background or ended: a phone may kill a game from any of these without a word.
    static bool Leaves(const SDL_Event& event);
    // The next rendered frame is also written to this PNG file.
    void RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
    bool screenshotFailed() const { return screenshotFailed_; }
    // The last frame's moments, kept with Options::waitForPictures.
    const FrameMarks& marks() const { return marks_; }

    bool quitRequested() const { return quit_; }
    bool minimised() const { return minimised_; }
    // Seconds on the real clock.
    double Now() const;
    // While minimised the loop waits here instead of spinning.
    void Idle() const;
    // Remembers the window size in the settings store for the next start.
    void StoreWindowSize() const;

    GlRenderer& renderer() { return *renderer_; }

private:
    struct Devices;
    void updateSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<Devices> devices_;
    std::function<void(Engine&)> afterInput_;
    std::function<void(Engine&)> onLeave_;
    std::string screenshotPath_;
    bool screenshotFailed_ = false;
    bool quit_ = false;
    bool minimised_ = false;
    bool fullscreen_ = false;
    bool audioOpen_ = false;
    bool waitForPictures_ = false;
    FrameMarks marks_;
    int widthPx_ = 1, heightPx_ = 1;
};

} // namespace pf::desktop
