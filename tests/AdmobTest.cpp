/*
 * Runs the game's rewarded-advert client inside the real sample scene against a scripted advert
 * service, and checks the log, the on-screen text, the granted currency and the menu state. The
 * test plays the service's part: it queues an answer or an advert event, and the next engine frame
 * delivers it to the game, so results of such events are checked after a frame. Log lines collect
 * in the fixture from setup onwards, and reading them through adLines() empties the list, so many
 * tests first call it just to discard the setup's lines.
 */
#include "ads/Admob.h"
#include "TestFolder.h"
#include "core/Manager.h"
#include "interaction/SystemAudio.h"
#include "interaction/SystemText.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/services/Resources.h"
#include "platform/services/RewardedAds.h"
#include "platform/services/ScriptedRewardedAds.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "scene/SampleScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(FIRSTFOLK_TEST_DIR) / ".." / "data";
// The text expected both when no advert is held and when the held one cannot be shown yet.
constexpr const char* kNotReady = "広告が準備されていません";

// One captured log line, reduced to what the tests compare. Every level other than Error becomes
// error = false, so info() matches a warning too.
struct Line {
    bool error;
    std::string text;
    friend bool operator==(const Line&, const Line&) = default;
};

// GoogleTest finds this by argument-dependent lookup when it prints a mismatch, so it must stay in
// the same namespace as Line.
std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << (line.error ? "error: " : "") << line.text;
}

Line info(std::string text) {
    return {false, std::move(text)};
}
Line error(std::string text) {
    return {true, std::move(text)};
}

// The game's scene on a headless advert service that answers only when told.
class AdmobTest : public ::testing::Test {
protected:
    // The settings store, data root, advert service and log sink are in place before the scene
    // loads, because the scene asks for its first advert on its own. By the end of setup that
    // request is waiting and its log line is already in the list.
    void SetUp() override {
        folder = TestFolder("ff-admob");
        // Settings left behind by an interrupted run would otherwise be read as this run's saved
        // state.
        fs::remove_all(folder);
        ASSERT_TRUE(pf::Prefs().Open(folder));
        pf::Resources::SetRoot(kData);
        pf::SetRewardedAds(&ads);
        pf::Log::SetSink([this](pf::Log::Level level, std::string_view text) {
            lines.push_back({level == pf::Log::Level::Error, std::string(text)});
        });
        RegisterSampleScene(engine);
        ASSERT_TRUE(engine.LoadSceneNow(kSampleScene));
        manager = FindManager(engine);
        frame();
        ASSERT_TRUE(manager->boolStartGame);
    }
    // The advert service and the log sink both point into this fixture, so they are detached
    // before its members are destroyed.
    void TearDown() override {
        pf::SetRewardedAds(nullptr);
        pf::Log::SetSink(nullptr);
        pf::Log::SetFile({});
        pf::Prefs().WaitForWrites(); // the store's last save lands before its folder goes
        fs::remove_all(folder);
    }

    // Reached through manager on each call, so once a test points manager at a reloaded scene
    // these helpers follow it.
    Admob& admob() { return *manager->Admob; }
    SystemText& text() { return *manager->SystemText; }
    void frame() { engine.Frame(1.0f / 60.0f); }

    // Lines of the advert client logged since the last call.
    std::vector<Line> adLines() {
        std::vector<Line> out;
        // The missing first letter lets one search match both "Rewarded ad loaded" and "Loading
        // rewarded ad.".
        for (const Line& line : lines)
            if (line.text.find("ewarded") != std::string::npos) out.push_back(line);
        // Lines that did not match are dropped as well, so the next call sees only what is logged
        // after this one.
        lines.clear();
        return out;
    }

    // The special menu as the reward offer leaves it: open, time stopped, the offer showing.
    void openRewardOffer() {
        manager->TransformBoxSpecialMenu->SetActive(true);
        // Stopped time is also a marker: a test can tell a closed offer (scale back to 1) from one
        // left open (still 0).
        pf::Time::SetTimeScale(0.0f);
        text().SetDis("広告を視聴して「知恵の実×5」を獲得しますか？", *text().DisCommon, 0.0f,
                      EnumButton::ShowReward);
    }

    // Answers the oldest waiting request and runs the frame that delivers it. The returned pointer
    // keeps the advert readable after the client has let go of it.
    std::shared_ptr<pf::ScriptedRewardedAd> loadedAd() {
        std::shared_ptr<pf::ScriptedRewardedAd> ad = ads.AnswerLoad();
        frame();
        EXPECT_EQ(admob()._rewardedAd, ad);
        return ad;
    }

    fs::path folder;
    // Declared before the engine and so destroyed after it, which keeps the service alive while
    // the scene that uses it is torn down.
    pf::ScriptedRewardedAds ads;
    std::vector<Line> lines;
    pf::Engine engine;
    Manager* manager = nullptr;
};

TEST_F(AdmobTest, TheSceneAsksForTheFirstAdvertAndNothingShowsBeforeItComes) {
    EXPECT_EQ(ads.loadRequests(), 1);
    EXPECT_FALSE(admob()._adUnitId.empty());
    EXPECT_EQ(ads.lastAdUnitId(), admob()._adUnitId);
    EXPECT_EQ(adLines(), std::vector<Line>{info("Loading rewarded ad.")});

    // The currency is compared before and after, so a refused show must neither charge nor grant
    // anything.
    const int cost = manager->intCost;
    admob().ShowAd();
    EXPECT_EQ(text().DisCommon->text, kNotReady);
    EXPECT_TRUE(text().DisCommon->node().parent()->activeSelf());
    EXPECT_FALSE(text().ButtonDis->node().activeSelf());
    EXPECT_TRUE(adLines().empty());
    EXPECT_EQ(manager->intCost, cost);
}

TEST_F(AdmobTest, ReportsReachTheGameOnItsOwnThreadAtTheNextFrame) {
    std::shared_ptr<pf::ScriptedRewardedAd> ad = ads.AnswerLoad();
    // Answering only queues the report; the client holds nothing until a frame runs.
    EXPECT_FALSE(admob()._rewardedAd);
    std::thread::id ranOn;
    std::thread network([this, &ranOn] { ads.Post([&ranOn] { ranOn = std::this_thread::get_id(); }); });
    network.join();
    // A default-constructed id names no thread, so this proves the posted call has not run, even
    // though the posting thread has finished. The join also makes reading ranOn here free of a
    // data race.
    EXPECT_EQ(ranOn, std::thread::id());
    frame();
    EXPECT_EQ(admob()._rewardedAd, ad);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// One way a load can fail: withError chooses between an error answer and an answer with neither
// advert nor error, and line is the exact log text expected.
struct LoadFailure {
    const char* name;
    bool withError;
    const char* line;
};

class AdmobLoadFailureTest : public AdmobTest, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(AdmobLoadFailureTest, IsLoggedAsAnErrorAndNotRetried) {
    adLines();
    if (GetParam().withError)
        ads.FailLoad({3, "No fill."});
    else
        ads.AnswerLoadWithNothing();
    frame();
    EXPECT_EQ(adLines(), std::vector<Line>{error(GetParam().line)});
    EXPECT_FALSE(admob()._rewardedAd);
    // Five simulated seconds leave room for a delayed retry; the count staying at 1 shows that
    // only the scene's own request was made.
    engine.RunFor(5.0f);
    EXPECT_EQ(ads.loadRequests(), 1);
    admob().ShowAd();
    EXPECT_EQ(text().DisCommon->text, kNotReady);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdmobLoadFailureTest,
    ::testing::Values(LoadFailure{"Error", true,
                                  "Rewarded ad failed to load an ad with error : Code: 3, Message: No fill."},
                      LoadFailure{
                          "NeitherAdvertNorError", false,
                          "Unexpected error: Rewarded load event fired with null ad and null error."}),
    [](const ::testing::TestParamInfo<LoadFailure>& info) { return std::string(info.param.name); });

TEST_F(AdmobTest, ALoadedAdvertShowsOnlyWhenTheServiceCanShowIt) {
    adLines();
    std::shared_ptr<pf::ScriptedRewardedAd> ad = loadedAd();
    EXPECT_EQ(adLines(),
              std::vector<Line>{info("Rewarded ad loaded with response : { ResponseId: scripted-1, "
                                     "Source: ScriptedRewardedAds }")});
    // The advert stays held while it is not ready, so turning ready back on is enough for the next
    // show, with no new load.
    ad->ready = false;
    admob().ShowAd();
    EXPECT_FALSE(ad->shown());
    EXPECT_EQ(text().DisCommon->text, kNotReady);

    ad->ready = true;
    admob().ShowAd();
    EXPECT_TRUE(ad->shown());
    // The log is read once after both attempts, so this single line also shows that the refused
    // attempt logged nothing.
    EXPECT_EQ(adLines(), std::vector<Line>{info("Showing rewarded ad.")});
}

TEST_F(AdmobTest, AnAdvertWithoutResponseInformationStillLoads) {
    adLines();
    // Without response information the log line ends right after its prefix.
    std::shared_ptr<pf::ScriptedRewardedAd> ad = ads.AnswerLoad(std::nullopt);
    frame();
    EXPECT_EQ(admob()._rewardedAd, ad);
    EXPECT_EQ(adLines(), std::vector<Line>{info("Rewarded ad loaded with response : ")});
}

class AdmobCloseTest : public AdmobTest, public ::testing::WithParamInterface<bool> {};

// The parameter says whether the reward event arrives before the close. Both cases expect 5, so
// the grant follows the close, and the advert's own amount of 2.5 does not enter into it.
TEST_P(AdmobCloseTest, ClosingGrantsFiveOnceClosesTheMenuAndLoadsTheNext) {
    const bool watchedToTheEnd = GetParam();
    std::shared_ptr<pf::ScriptedRewardedAd> ad = loadedAd();
    manager->intCost = 0;
    openRewardOffer();
    admob().ShowAd();
    ASSERT_TRUE(ad->shown());
    adLines();
    const pf::AudioSource& source = *manager->SystemAudio->ThisAudioSource;
    const long played = source.playCount();

    ad->Open();
    ad->RecordImpression();
    ad->Pay(1200, "JPY");
    ad->Click();
    if (watchedToTheEnd) ad->EarnReward(2.5, "coins");
    ad->Close();
    // The service repeats itself: a destroyed advert is not heard again.
    ad->Close();
    frame();
    frame();

    // The close appears once although it is sent twice. After it the client destroys the advert
    // and then asks for the next, in that order.
    std::vector<Line> expected = {info("Rewarded ad full screen content opened."),
                                  info("Rewarded ad recorded an impression."),
                                  info("Rewarded ad paid 1200 JPY."), info("Rewarded ad was clicked.")};
    if (watchedToTheEnd) expected.push_back(info("Rewarded ad granted a reward: 2.5 coins"));
    expected.push_back(info("Rewarded ad full screen content closed."));
    expected.push_back(info("Destroying rewarded ad."));
    expected.push_back(info("Loading rewarded ad."));
    EXPECT_EQ(adLines(), expected);

    EXPECT_EQ(manager->intCost, 5);
    // The grant must reach the settings store as well as the running game.
    EXPECT_EQ(pf::Prefs().GetInt("intCost"), 5);
    EXPECT_EQ(text().TextCelebrate->text, "知恵の実を獲得！");
    EXPECT_TRUE(text().TextCelebrate->node().parent()->activeSelf());
    EXPECT_FALSE(manager->TransformBoxSpecialMenu->activeSelf());
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 1.0f);
    EXPECT_TRUE(text().DisCommon->text.empty());
    ASSERT_GT(source.playCount(), played);
    EXPECT_EQ(source.queued().back().clip, manager->SystemAudio->ClipCelebrate);

    EXPECT_TRUE(ad->destroyed());
    EXPECT_FALSE(admob()._rewardedAd);
    // One request came from the scene and one from the close; the second is still unanswered,
    // which is why no advert is held.
    EXPECT_EQ(ads.loadRequests(), 2);
    EXPECT_EQ(ads.waitingLoads(), 1u);
    EXPECT_EQ(ads.lastAdUnitId(), admob()._adUnitId);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdmobCloseTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WatchedToTheEnd" : "ClosedEarly");
                         });

TEST_F(AdmobTest, AnAdvertThatFailsToOpenGivesNothingAndStaysHeld) {
    std::shared_ptr<pf::ScriptedRewardedAd> ad = loadedAd();
    manager->intCost = 0;
    openRewardOffer();
    admob().ShowAd();
    adLines();
    ad->FailToOpen(pf::AdError{1, "Ad was already shown."});
    frame();
    EXPECT_EQ(adLines(),
              std::vector<Line>{error("Rewarded ad failed to open full screen content with error : "
                                      "Code: 1, Message: Ad was already shown.")});
    // A failed opening leaves everything as the offer had it: no currency, menu open, time
    // stopped, the same advert held and no second request.
    EXPECT_EQ(manager->intCost, 0);
    EXPECT_TRUE(manager->TransformBoxSpecialMenu->activeSelf());
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 0.0f);
    EXPECT_EQ(admob()._rewardedAd, ad);
    EXPECT_EQ(ads.loadRequests(), 1);

    ad->FailToOpen(std::nullopt);
    frame();
    EXPECT_EQ(adLines(),
              std::vector<Line>{error("Rewarded ad failed to open full screen content with error : ")});
}

TEST_F(AdmobTest, LoadingAgainDestroysTheHeldAdvertFirst) {
    std::shared_ptr<pf::ScriptedRewardedAd> ad = loadedAd();
    adLines();
    admob().LoadAd();
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(adLines(), (std::vector<Line>{info("Destroying rewarded ad."), info("Loading rewarded ad.")}));
    EXPECT_TRUE(ad->destroyed());
    EXPECT_FALSE(admob()._rewardedAd);
    // Destroying with nothing held says nothing.
    admob().DestroyAd();
    EXPECT_TRUE(adLines().empty());
}

TEST_F(AdmobTest, AnAnswerForASceneThatHasGoneIsDropped) {
    // A new world reloads the scene while the first request is still out.
    ASSERT_TRUE(engine.LoadSceneNow(kSampleScene));
    // The old pointer belongs to the scene that was just replaced, so the manager must be looked
    // up again.
    manager = FindManager(engine);
    frame();
    EXPECT_EQ(ads.loadRequests(), 2);
    // Requests are answered oldest first: this answer goes to the replaced scene's request and
    // must not reach the new client, while the next one answers the new scene's.
    std::shared_ptr<pf::ScriptedRewardedAd> stale = ads.AnswerLoad();
    frame();
    EXPECT_FALSE(admob()._rewardedAd);
    std::shared_ptr<pf::ScriptedRewardedAd> fresh = ads.AnswerLoad();
    frame();
    EXPECT_EQ(admob()._rewardedAd, fresh);
}

} // namespace
