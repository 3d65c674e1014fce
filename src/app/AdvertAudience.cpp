/*
 * Answers a waiting load and keeps the advert, then runs it through its events once shown, with
 * watched_ barring a repeat until the next answer.
 */
#include "app/AdvertAudience.h"

#include "platform/headless/ScriptedRewardedAds.h"

void AdvertAudience::Watch() {
    auto* ads = dynamic_cast<pf::ScriptedRewardedAds*>(&pf::RewardedAds());
    if (!ads) return;
    if (ads->waitingLoads() > 0) {
        advert_ = ads->AnswerLoad();
        watched_ = false;
    }
    if (!advert_ || !advert_->shown() || watched_) return;
    watched_ = true;
    advert_->Open();
    advert_->RecordImpression();
    advert_->EarnReward(5.0, "知恵の実");
    advert_->Close();
}
