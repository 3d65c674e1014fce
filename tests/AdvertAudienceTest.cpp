#include "app/AdvertAudience.h"

#include "platform/headless/ScriptedRewardedAds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The viewer the autoplayer's runs get: every load is answered, and a shown
// advert is watched to its end once, so its reward and its close arrive.
TEST(AdvertAudienceTest, AnswersLoadsAndWatchesAShownAdvertToItsEndOnce) {
    pf::ScriptedRewardedAds ads;
    pf::SetRewardedAds(&ads);
    AdvertAudience audience;
    pf::RewardedAdHandle advert;
    ads.Load("unit", pf::AdRequest{},
             [&](pf::RewardedAdHandle a, std::optional<pf::AdError>) { advert = a; });
    audience.Watch();
    ads.DeliverPending();
    ASSERT_TRUE(advert);
    ASSERT_TRUE(advert->CanShowAd());

    std::vector<std::string> seen;
    advert->OnAdFullScreenContentOpened = [&] { seen.push_back("opened"); };
    advert->OnAdFullScreenContentClosed = [&] { seen.push_back("closed"); };
    // Not shown yet: nothing is watched.
    audience.Watch();
    ads.DeliverPending();
    EXPECT_TRUE(seen.empty());

    advert->Show([&](const pf::AdReward& r) {
        seen.push_back("reward " + std::to_string(static_cast<int>(r.Amount)));
    });
    audience.Watch();
    audience.Watch();
    ads.DeliverPending();
    pf::SetRewardedAds(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"opened", "reward 5", "closed"}));
}

} // namespace
