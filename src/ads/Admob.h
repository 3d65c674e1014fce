#pragma once
// The rewarded advert: loads one, shows it on request, grants the reward when
// it closes, and writes every step to the log. The service behind it is the
// platform's (platform/RewardedAds.h), which reports on the game thread.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/services/RewardedAds.h"

#include <string>

class Manager;

class Admob : public pf::Component {
public:
    // A deployment setting, given by the scene (pf::RewardedAdUnitId).
    std::string _adUnitId;
    pf::RewardedAdHandle _rewardedAd;
    pf::Ref<::Manager> Manager;

    void LoadAd();
    void ShowAd();
    void DestroyAd();
    void LogResponseInfo();
    void RegisterEventHandlers(pf::RewardedAd& AD);

private:
    void onLoaded(const pf::RewardedAdHandle& ad, const std::optional<pf::AdError>& error);
    void onClosed();
};
