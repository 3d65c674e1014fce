#include "scene/AudioScene.h"

#include "core/Manager.h"
#include "interaction/SystemAudio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"

#include <system_error>
#include <thread>

namespace {

// The clips are made once per run and only when first played (a headless run
// plays none), so neither start-up nor a scene reload (a new game) waits for
// the synthesiser. On screen a worker makes them all in the background
// before they are likely wanted.
const SystemAudio& clips() {
    static const SystemAudio made = [] {
        auto clip = [](const char* name, pf::AudioClip (*make)()) {
            return pf::AudioClip::Deferred(name, pf::Synth::kSampleRate, make);
        };
        SystemAudio a;
        a.ClipCelebrate = clip("celebrate", pf::Synth::Celebrate);
        a.ClipFireworks = clip("fireworks", pf::Synth::Fireworks);
        a.ClipButton = clip("button", pf::Synth::Button);
        a.ClipGaugeVillage = clip("gauge-village", pf::Synth::GaugeVillage);
        a.ClipCollectPeople = clip("collect-people", pf::Synth::CollectPeople);
        a.ClipDis = clip("dis", pf::Synth::Dis);
        a.ClipLock = clip("lock", pf::Synth::Lock);
        a.ClipStep = clip("step", pf::Synth::Step);
        a.ClipLookDirection = clip("look-direction", pf::Synth::LookDirection);
        a.ClipBuild = clip("build", pf::Synth::Build);
        a.ClipDrift = clip("drift", pf::Synth::Drift);
        a.ClipContinent = clip("continent", pf::Synth::Continent);
        a.Clip交換 = clip("exchange", pf::Synth::Exchange);
        a.ClipVoice = clip("voice", pf::Synth::Voice);
        a.ClipVillageUp = clip("village-up", pf::Synth::VillageUp);
        a.ClipVillageDamage = clip("village-damage", pf::Synth::VillageDamage);
        return a;
    }();
    return made;
}

// Made after the clips, so it is joined before they go at the end of the
// program. Where there are no threads the clips are made when first played.
void makeClipsInTheBackground() {
    static const bool started = [] {
        try {
            static std::jthread worker([] {
                const SystemAudio& a = clips();
                for (const pf::AudioClip* c :
                     {&a.ClipCelebrate, &a.ClipFireworks, &a.ClipButton, &a.ClipGaugeVillage,
                      &a.ClipCollectPeople, &a.ClipDis, &a.ClipLock, &a.ClipStep, &a.ClipLookDirection,
                      &a.ClipBuild, &a.ClipDrift, &a.ClipContinent, &a.Clip交換, &a.ClipVoice,
                      &a.ClipVillageUp, &a.ClipVillageDamage})
                    c->data();
            });
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }();
    (void)started;
}

pf::AudioSource& source(pf::Engine& engine, const char* name, pf::Node& parent, float volume) {
    pf::AudioSource& s = engine.CreateNode(name, &parent).Add<pf::AudioSource>();
    s.volume = volume;
    return s;
}

} // namespace

SystemAudio& BuildAudio(pf::Engine& engine, Manager& manager) {
    pf::Node& node = engine.CreateNode("SystemAudio");
    SystemAudio& audio = node.Add<SystemAudio>();
    // The component copy carries only the clips; sources and the hub are set below.
    audio = clips();
    if (engine.backend()) makeClipsInTheBackground();
    // The music itself is looped by the backend's mixer; this source only names where it plays.
    audio.AudioSourceBGM = &source(engine, "AudioSourceBGM", node, 0.5f);
    audio.ThisAudioSource = &source(engine, "AudioSE", node, 0.9f);
    // Steps and damage come often: quieter, on their own source.
    audio.AudioSmall = &source(engine, "AudioSmall", node, 0.55f);
    audio.Manager = &manager;
    manager.SystemAudio = &audio;
    return audio;
}
