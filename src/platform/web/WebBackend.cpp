#include "platform/web/WebBackend.h"

#include "platform/core/Log.h"
#include "platform/gles/Gl.h"
#include "platform/gles/GlRenderer.h"
#include "platform/gles/UiRenderer.h"
#include "platform/render/Screen.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace pf::web {
namespace {

constexpr const char* kCanvas = "#canvas";

// Packed with the page (see the web build): the game's font cut down to the
// characters it can show, and the icon font.
gles::FontFiles PackedFonts() {
    gles::FontFiles files;
    files.text.push_back({"/fonts/text.ttf", 0});
    files.icons.push_back("/fonts/icons.ttf");
    return files;
}

// clang-format off
EM_JS(void, ffListenPageHide, (void* self), {
    window.addEventListener('pagehide', () => Module._ffPageHide(self));
});
// clang-format on

} // namespace

WebBackend::WebBackend()
    : renderer_(std::make_unique<gles::GlRenderer>()), ui_(std::make_unique<gles::UiRenderer>()),
      input_(std::make_unique<WebInput>()), audio_(std::make_unique<WebAudio>()) {}

WebBackend::~WebBackend() {
    // GL objects go while their context still exists.
    ui_.reset();
    renderer_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebBackend::Open() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.depth = true;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.alpha = false;
    // The renderer keeps to WebGL2's core. Turning on every extension the
    // browser offers (Emscripten's default) cost a few hundred milliseconds
    // of the first visit's start in Chromium, each one a round trip to its
    // GPU process.
    attributes.enableExtensionsByDefault = false;
    context_ = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context_ <= 0) {
        Log::Error("this browser offers no WebGL2; the game cannot be drawn");
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    Mark("webgl context");
    updateSize();
    if (!renderer_->Init()) return false;
    Mark("3d programs");
    if (!ui_->Init(PackedFonts())) return false;
    Mark("screen programs and glyphs");
    input_->Listen();
    audio_->Open();
    emscripten_set_visibilitychange_callback(
        this, true, [](int, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
            static_cast<WebBackend*>(self)->setHidden(e->hidden != 0);
            return false;
        });
    ffListenPageHide(this);
    return true;
}

double WebBackend::Now() {
    return emscripten_get_now() / 1000.0;
}

void WebBackend::updateSize() {
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    pixelRatio_ = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
    const int w = std::max(1, static_cast<int>(std::lround(cssW * pixelRatio_)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * pixelRatio_)));
    if (w == widthPx_ && h == heightPx_) return;
    widthPx_ = w;
    heightPx_ = h;
    emscripten_set_canvas_element_size(kCanvas, w, h);
    Screen::SetSize(w, h);
    // The layout counts in CSS pixels, the browser's dp.
    Screen::SetDpScale(static_cast<float>(pixelRatio_));
}

void WebBackend::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    audio_->SetMuted(hidden);
    if (hidden) {
        input_->Cancel();
        if (onHidden_) onHidden_();
    }
}

void WebBackend::PageHidden(void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    // A closing page may never report itself hidden first.
    if (backend->onHidden_) backend->onHidden_();
}

void WebBackend::PollInput(Engine& engine) {
    updateSize();
    input_->Apply(engine, widthPx_, heightPx_);
}

void WebBackend::Render(Engine& engine) {
    audio_->Pump(engine);
    if (hidden_) return;
    if (!drawnOnce_) Mark("first frame: drawing");
    drawnOnce_ = true;
    if (waitForPictures_) marks_.renderStart = Now();
    renderer_->RenderFrame(engine, widthPx_, heightPx_);
    ui_->Draw(engine, widthPx_, heightPx_);
    if (waitForPictures_) {
        marks_.submitted = Now();
        gles::GlRenderer::WaitUntilDrawn();
        marks_.drawn = Now();
    }
}

} // namespace pf::web

extern "C" EMSCRIPTEN_KEEPALIVE void ffPageHide(void* self) {
    pf::web::WebBackend::PageHidden(self);
}
