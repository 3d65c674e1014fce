#pragma once
// Short sound effects: every request names a clip and a delay; frequent,
// quiet sounds go to a second source so they never cut into the others.

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class AudioSource;
} // namespace pf
class Manager;

class SystemAudio : public pf::Component {
public:
    pf::AudioClip ClipCelebrate;
    pf::AudioClip ClipFireworks;
    pf::AudioClip ClipButton;
    pf::AudioClip ClipGaugeVillage;
    pf::AudioClip ClipCollectPeople;
    pf::AudioClip ClipDis;
    pf::AudioClip ClipLock;
    pf::AudioClip ClipStep;
    pf::AudioClip ClipLookDirection;
    pf::AudioClip ClipBuild;
    pf::AudioClip ClipDrift;
    pf::AudioClip ClipContinent;
    pf::AudioClip Clip交換;
    pf::AudioClip ClipVoice;
    pf::AudioClip ClipVillageUp;
    pf::AudioClip ClipVillageDamage;
    pf::Ref<pf::AudioSource> AudioSourceBGM;
    pf::Ref<pf::AudioSource> ThisAudioSource;
    pf::Ref<pf::AudioSource> AudioSmall;
    pf::Ref<::Manager> Manager;

    // Plays CLIP once after FLOAT遅延 seconds of unscaled time; nothing during start-up.
    void PlaySE(const pf::AudioClip& CLIP, float FLOAT遅延);
};
