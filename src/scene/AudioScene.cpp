#include "scene/AudioScene.h"

#include "core/Manager.h"
#include "interaction/SystemAudio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"
#include "scene/Sounds.h"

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
        a.ClipCelebrate = clip("celebrate", Sounds::Celebrate);
        a.ClipFireworks = clip("fireworks", Sounds::Fireworks);
        a.ClipButton = clip("button", Sounds::Button);
        a.ClipGaugeVillage = clip("gauge-village", Sounds::GaugeVillage);
        a.ClipCollectPeople = clip("collect-people", Sounds::CollectPeople);
        a.ClipDis = clip("dis", Sounds::Dis);
        a.ClipLock = clip("lock", Sounds::Lock);
        a.ClipStep = clip("step", Sounds::Step);
        a.ClipLookDirection = clip("look-direction", Sounds::LookDirection);
        a.ClipBuild = clip("build", Sounds::Build);
        a.ClipDrift = clip("drift", Sounds::Drift);
        a.ClipContinent = clip("continent", Sounds::Continent);
        a.Clip交換 = clip("exchange", Sounds::Exchange);
        a.ClipVoice = clip("voice", Sounds::Voice);
        a.ClipVillageUp = clip("village-up", Sounds::VillageUp);
        a.ClipVillageDamage = clip("village-damage", Sounds::VillageDamage);
        return a;
    }();
    return made;
}

// A quarter of a second to make at once: a browser, with no thread to spare,
// makes it a piece a frame (AudioClip::MakeSome) before it starts.
const pf::AudioClip& music() {
    static const pf::AudioClip made = [] {
        std::shared_ptr<pf::ClipSteps> steps = Sounds::MusicLoopInSteps();
        return pf::AudioClip::Deferred(
            "music", pf::Synth::kSampleRate, [steps] { return steps->MakeRest(); },
            [steps] { return steps->MakeSome(); });
    }();
    return made;
}

// Made after the clips, so it is joined before they go at the end of the
// program. Where there are no threads the clips are made when first played.
void makeClipsInTheBackground() {
#if defined(__cpp_lib_jthread) && (!defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__))
    static const bool started = [] {
        try {
            music(); // made before the worker, so it goes after the worker is joined
            static std::jthread worker([] {
                const SystemAudio& a = clips();
                music().data();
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
#endif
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
    // Only clips that can be heard are made: never in the headless runner, whose backend only takes input.
    if (engine.backend() && !engine.headless()) makeClipsInTheBackground();
    // The backend's mixer loops the music under the effects.
    pf::AudioSource& bgm = source(engine, "AudioSourceBGM", node, 0.5f);
    bgm.loopClip = [] { return music(); };
    audio.AudioSourceBGM = &bgm;
    audio.ThisAudioSource = &source(engine, "AudioSE", node, 0.9f);
    // Steps and damage come often: quieter, on their own source.
    audio.AudioSmall = &source(engine, "AudioSmall", node, 0.55f);
    audio.Manager = &manager;
    manager.SystemAudio = &audio;
    return audio;
}
