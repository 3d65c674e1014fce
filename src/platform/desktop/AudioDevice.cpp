/*
 * Plays the game's sound through SDL. Open brings up the audio subsystem, opens a device and
 * builds the mixer for the format actually granted; after that SDL's audio thread pulls samples
 * through fill while the game thread feeds new voices in through Pump. The mixer is shared by both
 * threads, so Pump changes it only under the device lock.
 */
#include "platform/desktop/AudioDevice.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/audio/Synth.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace pf::desktop {

AudioDevice::~AudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::Open() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Info(std::string("no sound device (") + SDL_GetError() + "); playing silently");
            return false;
        }
        ownsSubsystem_ = true;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0) {
        Log::Info("no sound device; playing silently");
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = Synth::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::fill;
    want.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        Log::Info(std::string("no sound device (") + SDL_GetError() + "); playing silently");
        return false;
    }
    // The mixer must exist before the device is unpaused below, since fill uses it unchecked. It
    // is built from got, not want, because SDL may change the rate and the channel count.
    mixer_ = std::make_unique<Mixer>(got.freq, got.channels);
    mixer_->SetMusic(Synth::MusicLoop(), kMusicVolume);
    Log::Info("sound on " + std::string(driver) + " at " + std::to_string(got.freq) + " Hz");
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::fill(void* self, uint8_t* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    // A frame is one sample for every channel: 8192 bytes / 4 per float / 2 channels = 1024
    // frames.
    const int frames = bytes / static_cast<int>(sizeof(float)) / device->mixer_->channels();
    device->mixer_->Render(reinterpret_cast<float*>(stream), frames);
}

void AudioDevice::Pump(Engine& engine) {
    if (!device_) return;
    const std::vector<PlayRequest> starting = AudioSource::TakeAllFresh(engine, kStaleSeconds);
    if (starting.empty()) return;
    // Holds the audio callback off while voices are added; the requests were gathered beforehand
    // to keep the lock short.
    SDL_LockAudioDevice(device_);
    for (const PlayRequest& request : starting)
        mixer_->Play(request.clip, request.volume);
    SDL_UnlockAudioDevice(device_);
}

} // namespace pf::desktop
