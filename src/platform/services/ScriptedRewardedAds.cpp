/*
 * Plays the advert network by hand. Load only queues its callback; AnswerLoad, FailLoad and
 * AnswerLoadWithNothing each take the oldest one and post the outcome. An answered advert sends
 * its events through report, which posts them to the same service's inbox, so the game hears
 * nothing until DeliverPending runs.
 */
#include "platform/services/ScriptedRewardedAds.h"

#include <utility>

namespace pf {

ScriptedRewardedAd::ScriptedRewardedAd(RewardedAdService& service, std::optional<AdResponseInfo> info)
    : service_(service), info_(std::move(info)) {}

bool ScriptedRewardedAd::CanShowAd() const {
    return ready && !shown_ && !destroyed_;
}

void ScriptedRewardedAd::Show(std::function<void(const AdReward&)> onReward) {
    // A second Show is ignored and its callback dropped; ready is consulted in CanShowAd, not
    // here.
    if (destroyed_ || shown_) return;
    shown_ = true;
    onReward_ = std::move(onReward);
}

void ScriptedRewardedAd::Destroy() {
    destroyed_ = true;
}

// Whether the advert still exists is decided when the report arrives, as a
// real advert destroyed in the meantime would stay silent.
void ScriptedRewardedAd::report(std::function<void(ScriptedRewardedAd&)> what) {
    // A weak pointer, so a queued report does not keep the advert alive. The advert must be owned
    // by a shared_ptr, or lock finds nothing and the report is dropped.
    std::weak_ptr<ScriptedRewardedAd> self = weak_from_this();
    service_.Post([self, what = std::move(what)] {
        // Holds the advert through the handler, even if that lets go of the last handle.
        std::shared_ptr<ScriptedRewardedAd> ad = self.lock();
        if (ad && !ad->destroyed_) what(*ad);
    });
}

void ScriptedRewardedAd::Open() {
    report([](ScriptedRewardedAd& ad) {
        // The handler is looked up at delivery, so one set after Open but before the pump still
        // runs.
        if (ad.OnAdFullScreenContentOpened) ad.OnAdFullScreenContentOpened();
    });
}

void ScriptedRewardedAd::RecordImpression() {
    report([](ScriptedRewardedAd& ad) {
        if (ad.OnAdImpressionRecorded) ad.OnAdImpressionRecorded();
    });
}

void ScriptedRewardedAd::Click() {
    report([](ScriptedRewardedAd& ad) {
        if (ad.OnAdClicked) ad.OnAdClicked();
    });
}

void ScriptedRewardedAd::Pay(int64_t value, const std::string& currencyCode) {
    report([value = AdValue{value, currencyCode}](ScriptedRewardedAd& ad) {
        if (ad.OnAdPaid) ad.OnAdPaid(value);
    });
}

void ScriptedRewardedAd::EarnReward(double amount, const std::string& type) {
    report([reward = AdReward{amount, type}](ScriptedRewardedAd& ad) {
        // onReward_ is empty until Show, and a reward delivered before then reaches no one.
        if (ad.onReward_) ad.onReward_(reward);
    });
}

void ScriptedRewardedAd::Close() {
    report([](ScriptedRewardedAd& ad) {
        if (ad.OnAdFullScreenContentClosed) ad.OnAdFullScreenContentClosed();
    });
}

void ScriptedRewardedAd::FailToOpen(std::optional<AdError> error) {
    report([error = std::move(error)](ScriptedRewardedAd& ad) {
        if (ad.OnAdFullScreenContentFailed) ad.OnAdFullScreenContentFailed(error);
    });
}

void ScriptedRewardedAds::Load(const std::string& adUnitId, const AdRequest& request,
                               RewardedLoadCallback done) {
    (void)request;
    ++loadRequests_;
    lastAdUnitId_ = adUnitId;
    waiting_.push_back(std::move(done));
}

RewardedLoadCallback ScriptedRewardedAds::takeOldest() {
    // An empty callback tells the callers that nothing waits, and they post nothing.
    if (waiting_.empty()) return nullptr;
    RewardedLoadCallback done = std::move(waiting_.front());
    waiting_.pop_front();
    return done;
}

std::shared_ptr<ScriptedRewardedAd> ScriptedRewardedAds::AnswerLoad(std::optional<AdResponseInfo> info) {
    RewardedLoadCallback done = takeOldest();
    if (!done) return nullptr;
    auto ad = std::make_shared<ScriptedRewardedAd>(*this, std::move(info));
    Post([done = std::move(done), ad] { done(ad, std::nullopt); });
    // Returned before the game receives it, so a test can still change ready first.
    return ad;
}

void ScriptedRewardedAds::FailLoad(AdError error) {
    RewardedLoadCallback done = takeOldest();
    if (!done) return;
    Post([done = std::move(done), error = std::move(error)] { done(nullptr, error); });
}

void ScriptedRewardedAds::AnswerLoadWithNothing() {
    RewardedLoadCallback done = takeOldest();
    if (!done) return;
    Post([done = std::move(done)] { done(nullptr, std::nullopt); });
}

} // namespace pf
