#include "scene/AudioScene.h"

#include "core/Manager.h"
#include "interaction/SystemAudio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "scene/Sounds.h"

namespace {

// The clips are made once per run: a scene reload (a new game) must not wait for the synthesiser again.
const SystemAudio& clips() {
    static const SystemAudio made = [] {
        SystemAudio a;
        a.ClipCelebrate = Sounds::Celebrate();
        a.ClipFireworks = Sounds::Fireworks();
        a.ClipButton = Sounds::Button();
        a.ClipGaugeVillage = Sounds::GaugeVillage();
        a.ClipCollectPeople = Sounds::CollectPeople();
        a.ClipDis = Sounds::Dis();
        a.ClipLock = Sounds::Lock();
        a.ClipStep = Sounds::Step();
        a.ClipLookDirection = Sounds::LookDirection();
        a.ClipBuild = Sounds::Build();
        a.ClipDrift = Sounds::Drift();
        a.ClipContinent = Sounds::Continent();
        a.Clip交換 = Sounds::Exchange();
        a.ClipVoice = Sounds::Voice();
        a.ClipVillageUp = Sounds::VillageUp();
        a.ClipVillageDamage = Sounds::VillageDamage();
        return a;
    }();
    return made;
}

pf::AudioClip music() {
    static const pf::AudioClip made = Sounds::MusicLoop();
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
    // The backend's mixer loops the music under the effects.
    pf::AudioSource& bgm = source(engine, "AudioSourceBGM", node, 0.5f);
    bgm.loopClip = music;
    audio.AudioSourceBGM = &bgm;
    audio.ThisAudioSource = &source(engine, "AudioSE", node, 0.9f);
    // Steps and damage come often: quieter, on their own source.
    audio.AudioSmall = &source(engine, "AudioSmall", node, 0.55f);
    audio.Manager = &manager;
    manager.SystemAudio = &audio;
    return audio;
}
