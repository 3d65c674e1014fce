#pragma once
// The rewarded-advert service where there is no advert network (the desktop,
// the browser): it serves a local stand-in, and says so: a full-screen overlay
// "広告" that counts down a few seconds of unscaled time, swallows taps while
// it shows, grants its reward at the end and closes. Every report goes through
// the service's game-thread inbox, as a network's would.

#include "platform/services/RewardedAds.h"

namespace pf {

class StandInRewardedAds : public RewardedAdService {
public:
    // How long the stand-in advert runs.
    float seconds = 5.0f;

    // Any unit is answered, at the next pump, with a stand-in advert.
    void Load(const std::string& adUnitId, const AdRequest& request, RewardedLoadCallback done) override;
};

} // namespace pf
