#pragma once
// The rewarded advert: loads one, shows it on request, grants the reward when it closes.

#include "platform/Component.h"
#include "platform/Ref.h"

class Manager;

class Admob : public pf::Component {
public:
    pf::Ref<::Manager> Manager;

    // FIXME: the advert service arrives with the rewarded advert; until then nothing is shown.
    void ShowAd();
};
