#include "scene/AudioScene.h"

#include "core/Manager.h"
#include "interaction/SystemAudio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/audio/Synth.h"

namespace {

// The clips are made once per run: a scene reload (a new game) must not wait for the synthesiser again.
const SystemAudio& clips() {
    static const SystemAudio made = [] {
        SystemAudio a;
        a.ClipCelebrate = pf::Synth::Celebrate();
        a.ClipFireworks = pf::Synth::Fireworks();
        a.ClipButton = pf::Synth::Button();
        a.ClipGaugeVillage = pf::Synth::GaugeVillage();
        a.ClipCollectPeople = pf::Synth::CollectPeople();
        a.ClipDis = pf::Synth::Dis();
        a.ClipLock = pf::Synth::Lock();
        a.ClipStep = pf::Synth::Step();
        a.ClipLookDirection = pf::Synth::LookDirection();
        a.ClipBuild = pf::Synth::Build();
        a.ClipDrift = pf::Synth::Drift();
        a.ClipContinent = pf::Synth::Continent();
        a.Clip交換 = pf::Synth::Exchange();
        a.ClipVoice = pf::Synth::Voice();
        a.ClipVillageUp = pf::Synth::VillageUp();
        a.ClipVillageDamage = pf::Synth::VillageDamage();
        return a;
    }();
    return made;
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
    // The music itself is looped by the backend's mixer; this source only names where it plays.
    audio.AudioSourceBGM = &source(engine, "AudioSourceBGM", node, 0.5f);
    audio.ThisAudioSource = &source(engine, "AudioSE", node, 0.9f);
    // Steps and damage come often: quieter, on their own source.
    audio.AudioSmall = &source(engine, "AudioSmall", node, 0.55f);
    audio.Manager = &manager;
    manager.SystemAudio = &audio;
    return audio;
}
