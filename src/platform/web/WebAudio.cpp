#include "platform/web/WebAudio.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <emscripten.h>

namespace pf::web {
namespace {

// Opens the context on the first gesture and pulls 2048 frames at a time
// into a buffer on the program's heap, split into the two channels.
// clang-format off
EM_JS(void, ffAudioArm, (pf::web::WebAudio* self, int rate), {
    const start = () => {
        window.removeEventListener('pointerdown', start, true);
        window.removeEventListener('touchstart', start, true);
        window.removeEventListener('keydown', start, true);
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        let ctx;
        try {
            ctx = new Context({sampleRate: rate});
        } catch (e) {
            console.info('no sound: ' + e);
            return;
        }
        const frames = 2048;
        const buffer = Module._malloc(frames * 8);
        const node = ctx.createScriptProcessor(frames, 0, 2);
        node.onaudioprocess = (e) => {
            Module._ffAudioFill(self, buffer, frames);
            const data = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + frames * 2);
            const left = e.outputBuffer.getChannelData(0);
            const right = e.outputBuffer.getChannelData(1);
            for (let i = 0; i < frames; ++i) {
                left[i] = data[2 * i];
                right[i] = data[2 * i + 1];
            }
        };
        node.connect(ctx.destination);
        Module.ffAudioContext = ctx;
        if (document.hidden) ctx.suspend();
        Module._ffAudioStarted(self);
    };
    window.addEventListener('pointerdown', start, true);
    window.addEventListener('touchstart', start, true);
    window.addEventListener('keydown', start, true);
});

EM_JS(void, ffAudioMute, (int muted), {
    const ctx = Module.ffAudioContext;
    if (ctx) muted ? ctx.suspend() : ctx.resume();
});
// clang-format on

} // namespace

void WebAudio::Open() {
    mixer_ = std::make_unique<Mixer>(kSampleRate, 2);
    ffAudioArm(this, kSampleRate);
}

void WebAudio::Pump(Engine& engine) {
    // Taken every frame even before the sound starts, so nothing piles up.
    const AudioSource* music = nullptr;
    const std::vector<PlayRequest> starting = AudioSource::TakeAllFresh(engine, kStaleSeconds, &music);
    if (!started_ || !mixer_) return;
    // A long track made in one go would stall this, the page's only thread,
    // for a good part of a second: a few milliseconds of it a frame, and it
    // starts once whole.
    if (music) {
        const AudioClip clip = music->loopClip();
        const double until = emscripten_get_now() + kMakingMsPerFrame;
        bool made = clip.MakeSome();
        while (!made && emscripten_get_now() < until)
            made = clip.MakeSome();
        if (!made) music = nullptr;
    }
    mixer_->FollowMusic(music);
    for (const PlayRequest& request : starting)
        mixer_->Play(request.clip, request.volume);
}

void WebAudio::SetMuted(bool muted) {
    ffAudioMute(muted ? 1 : 0);
}

void WebAudio::Fill(float* out, int frames) {
    mixer_->Render(out, frames);
}

} // namespace pf::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void ffAudioFill(pf::web::WebAudio* self, float* out, int frames) {
    self->Fill(out, frames);
}

EMSCRIPTEN_KEEPALIVE void ffAudioStarted(pf::web::WebAudio* self) {
    self->Started();
    pf::Log::Info("sound on Web Audio at " + std::to_string(pf::web::WebAudio::kSampleRate) + " Hz");
}
}
