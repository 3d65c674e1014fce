/*
 * Drives the advert through its whole life on simulated time. Load only queues its answer, and
 * DeliverPending hands over the advert, so a test must deliver before it can show anything. After
 * that, frames() alternates engine frames with deliveries while the callbacks write to one event
 * list, whose order is what the tests check. A game button under the overlay reveals whether taps
 * get through.
 */
#include "platform/services/StandInRewardedAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiDrawList.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The desktop's stand-in advert, run on the simulated clock without a window.
class StandInRewardedAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A game button over the whole screen, under wherever the advert will be.
        pf::Node& canvas = engine.CreateNode("GameCanvas");
        canvas.Add<pf::Canvas>();
        pf::Node& game = engine.CreateNode("GameButton", &canvas);
        pf::RectLayout& r = game.Add<pf::RectLayout>();
        // Anchors at opposite corners with no extra size stretch the button over its parent.
        r.anchorMin = {0.0f, 0.0f};
        r.anchorMax = {1.0f, 1.0f};
        r.sizeDelta = {0.0f, 0.0f};
        // Stays at 0 as long as no tap reaches the game.
        game.Add<pf::Button>().onClick = [this] { ++gameTaps; };
        // Length of the countdown; the texts and waiting times in the tests are chosen for 3 s.
        ads.seconds = 3.0f;
        ads.Load("local-rewarded", pf::AdRequest{},
                 [this](pf::RewardedAdHandle a, std::optional<pf::AdError> e) {
                     ad = std::move(a);
                     loadError = std::move(e);
                 });
    }

    // Each step runs a frame and then delivers, so callbacks raised by a frame arrive before the
    // next one.
    void frames(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            engine.Frame(0.1f);
            ads.DeliverPending();
        }
    }

    pf::Node* overlay() const { return engine.Find("RewardedAdOverlay"); }

    pf::Engine engine;
    pf::StandInRewardedAds ads;
    pf::RewardedAdHandle ad;
    std::optional<pf::AdError> loadError;
    int gameTaps = 0;
    std::vector<std::string> events;
};

TEST_F(StandInRewardedAdsTest, ShowsAnOverlayThatCountsDownInUnscaledTimeThenRewardsAndCloses) {
    // Still empty, although SetUp has already called Load.
    EXPECT_FALSE(ad);
    ads.DeliverPending();
    ASSERT_TRUE(ad);
    EXPECT_FALSE(loadError);
    ASSERT_TRUE(ad->GetResponseInfo());
    EXPECT_NE(ad->GetResponseInfo()->ToString().find("stand-in"), std::string::npos);
    // Set before Show, so that the opening events are caught as well.
    ad->OnAdFullScreenContentOpened = [this] { events.push_back("opened"); };
    ad->OnAdImpressionRecorded = [this] { events.push_back("impression"); };
    ad->OnAdFullScreenContentClosed = [this] { events.push_back("closed"); };

    // Shows first that the point (10, 10) hits the game button without the advert. Otherwise the
    // later hit on the backdrop would prove nothing.
    pf::Node* below = pf::UiDrawList::ButtonAt(pf::UiDrawList::Build(engine), {10.0f, 10.0f});
    ASSERT_TRUE(below);
    EXPECT_EQ(below->name(), "GameButton");

    ASSERT_TRUE(ad->CanShowAd());
    // The game's menu has stopped time; the advert runs on regardless.
    engine.time().timeScale = 0.0f;
    ad->Show([this](const pf::AdReward& reward) { events.push_back("reward " + reward.Type); });
    // An advert can be shown once.
    EXPECT_FALSE(ad->CanShowAd());
    ASSERT_TRUE(overlay());
    EXPECT_EQ(engine.Find("RewardedAdOverlay/Backdrop/Title")->Get<pf::Label>()->text, "広告");
    // Refers to a label inside the overlay, so it may be read only while the overlay exists.
    const pf::Label& counter = *engine.Find("RewardedAdOverlay/Backdrop/Countdown")->Get<pf::Label>();
    EXPECT_EQ(counter.text, "あと 3 秒");

    // Half of the 3 s has passed. The remaining 1.5 s is rounded up and shown as 2.
    frames(1.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression"}));
    EXPECT_EQ(counter.text, "あと 2 秒");
    // A tap anywhere lands on the advert, not on the game below it.
    const std::vector<pf::UiItem> items = pf::UiDrawList::Build(engine);
    pf::Node* hit = pf::UiDrawList::ButtonAt(items, {10.0f, 10.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->name(), "Backdrop");
    pf::Ui::Tap(*hit);

    // Brings the total to about 3.5 s, past the end of the countdown. The reward must come before
    // the close.
    frames(2.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "reward reward", "closed"}));
    EXPECT_FALSE(overlay());
    EXPECT_EQ(gameTaps, 0);
}

TEST_F(StandInRewardedAdsTest, ADestroyedAdvertTakesItsOverlayAndSaysNothingMore) {
    ads.DeliverPending();
    ASSERT_TRUE(ad);
    ad->OnAdFullScreenContentClosed = [this] { events.push_back("closed"); };
    ad->Show(nullptr);
    ad->Destroy();
    // Longer than the 3 s countdown, so a timer that survived Destroy would have closed the advert
    // and recorded an event by now.
    frames(5.0f);
    EXPECT_FALSE(overlay());
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ad->CanShowAd());
}

} // namespace
