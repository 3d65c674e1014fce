#pragma once
// What the headless runner's advert service lacks while the autoplayer plays:
// a network that answers every load, and a viewer who watches a shown advert
// to its end, so that the reward comes as it would on a phone.

#include <memory>

namespace pf {
class ScriptedRewardedAd;
}

class AdvertAudience {
public:
    // After every frame; does nothing unless the installed service is the scripted one.
    void Watch();

private:
    std::shared_ptr<pf::ScriptedRewardedAd> advert_;
    bool watched_ = false;
};
