#include "interaction/SystemAudio.h"

#include "core/Manager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Tween.h"

void SystemAudio::PlaySE(const pf::AudioClip& CLIP, float FLOAT遅延) {
    // Nothing is heard while the world is generated or loaded.
    if (!Manager->boolStartGame) return;
    // Steps and damage are frequent; on their own source they never cut into the rest.
    const bool small = CLIP == ClipVillageDamage || CLIP == ClipStep;
    pf::Ref<pf::AudioSource> source = small ? AudioSmall : ThisAudioSource;
    pf::Tweens::DelayedCall(FLOAT遅延, [source, clip = CLIP] {
        if (pf::AudioSource* s = source.get()) s->PlayOneShot(clip);
    }).SetUpdate(true);
}
