#pragma once
// The browser backend: a WebGL2 context on the page's canvas, drawn by the
// shared OpenGL ES 3.0 renderer; touch, mouse and keyboard through
// Emscripten's HTML5 events (WebInput); sound through Web Audio (WebAudio).
// The canvas follows the page's size on every frame, so rotation and
// resizing need no event, and renders at the device pixel ratio capped at
// kMaxPixelRatio: a phone at 3 would fill nine times the pixels of its CSS
// size, and the picture at 2 is not told apart at arm's length.
// While the page is hidden the sound is muted and nothing is drawn.

#include "platform/core/Backend.h"

#include <functional>
#include <memory>

namespace pf::gles {
class GlRenderer;
class UiRenderer;
} // namespace pf::gles

namespace pf::web {

class WebAudio;
class WebInput;

class WebBackend : public Backend {
public:
    static constexpr double kMaxPixelRatio = 2.0;

    WebBackend();
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // The context and the programs on the canvas "#canvas". False with one
    // clear line when the browser offers no WebGL2 or the fonts are missing.
    bool Open();

    void PollInput(Engine& engine) override;
    void Render(Engine& engine) override;

    // Runs when the page is hidden or closed (switching apps, a closed tab):
    // the last chance to keep the world.
    void SetOnHidden(std::function<void()> hook) { onHidden_ = std::move(hook); }
    bool hidden() const { return hidden_; }
    // Each frame waits until its picture is drawn and notes when (marks()):
    // the bench's frame time. The browser shows the picture after the frame.
    void SetWaitForPictures(bool wait) { waitForPictures_ = wait; }
    const FrameMarks& marks() const { return marks_; }
    // Seconds on the browser's clock.
    static double Now();
    // The page's "pagehide" listener lands here.
    static void PageHidden(void* self);

private:
    void updateSize();
    void setHidden(bool hidden);

    int context_ = 0;
    std::unique_ptr<gles::GlRenderer> renderer_;
    std::unique_ptr<gles::UiRenderer> ui_;
    std::unique_ptr<WebInput> input_;
    std::unique_ptr<WebAudio> audio_;
    std::function<void()> onHidden_;
    bool hidden_ = false;
    bool waitForPictures_ = false;
    bool drawnOnce_ = false; // the start's timeline marks the first drawing
    FrameMarks marks_;
    int widthPx_ = 1, heightPx_ = 1;
    double pixelRatio_ = 1.0; // drawn pixels per CSS pixel (the device pixel ratio, capped)
};

} // namespace pf::web
