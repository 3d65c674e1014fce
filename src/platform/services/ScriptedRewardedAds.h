#pragma once
// The headless rewarded-advert service: it records what the game asks for and
// answers only when told to, so tests decide every outcome and its moment.
// Its reports go through the service's game-thread inbox like any other.

#include "platform/services/RewardedAds.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace pf {

class ScriptedRewardedAd : public RewardedAd, public std::enable_shared_from_this<ScriptedRewardedAd> {
public:
    ScriptedRewardedAd(RewardedAdService& service, std::optional<AdResponseInfo> info);

    // False also once shown or destroyed: an advert is shown once.
    bool CanShowAd() const override;
    void Show(std::function<void(const AdReward&)> onReward) override;
    void Destroy() override;
    std::optional<AdResponseInfo> GetResponseInfo() const override { return info_; }

    // What the viewer and the network do; each is reported at the next pump.
    void Open();
    void RecordImpression();
    void Click();
    void Pay(int64_t value, const std::string& currencyCode);
    void EarnReward(double amount, const std::string& type);
    void Close();
    void FailToOpen(std::optional<AdError> error);

    bool ready = true; // the network's answer to CanShowAd
    bool shown() const { return shown_; }
    bool destroyed() const { return destroyed_; }

private:
    void report(std::function<void(ScriptedRewardedAd&)> what);

    RewardedAdService& service_;
    std::optional<AdResponseInfo> info_;
    std::function<void(const AdReward&)> onReward_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class ScriptedRewardedAds : public RewardedAdService {
public:
    void Load(const std::string& adUnitId, const AdRequest& request, RewardedLoadCallback done) override;

    // Answers the oldest waiting request.
    std::shared_ptr<ScriptedRewardedAd> AnswerLoad(std::optional<AdResponseInfo> info = AdResponseInfo{
                                                       "scripted-1", "ScriptedRewardedAds"});
    void FailLoad(AdError error);
    // A broken network that gives neither an advert nor an error.
    void AnswerLoadWithNothing();

    size_t waitingLoads() const { return waiting_.size(); }
    int loadRequests() const { return loadRequests_; }
    const std::string& lastAdUnitId() const { return lastAdUnitId_; }

private:
    RewardedLoadCallback takeOldest();

    std::deque<RewardedLoadCallback> waiting_;
    int loadRequests_ = 0;
    std::string lastAdUnitId_;
};

} // namespace pf
