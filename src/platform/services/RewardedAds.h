#pragma once
// The rewarded-advert service: loads a full-screen advert for an advert unit,
// shows it, and reports what happens to it.
//
// Every report (a finished load, an advert's events, the reward) reaches the
// game on the game thread, at the next frame, never from inside the call that
// caused it: a service hands its reports to Post (from any thread), and the
// RewardedAdPump component runs them in its Update. An advert that has been
// destroyed reports nothing more.
//
// The installed service is RewardedAds(); a program installs its own with
// SetRewardedAds. Without one the headless ScriptedRewardedAds serves, which
// answers only when a test tells it to.

#include "platform/core/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pf {

struct AdError {
    int code = 0;
    std::string message;
    std::string ToString() const;
};

// What the service says about the advert it served.
struct AdResponseInfo {
    std::string responseId;
    std::string source;
    std::string ToString() const;
};

// Money the advert earned, in millionths of the currency.
struct AdValue {
    int64_t Value = 0;
    std::string CurrencyCode;
};

struct AdReward {
    double Amount = 0.0;
    std::string Type;
};

// A default request: no keywords, no targeting.
struct AdRequest {};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;

    virtual bool CanShowAd() const = 0;
    // The reward callback runs when the viewer has earned the reward.
    virtual void Show(std::function<void(const AdReward&)> onReward) = 0;
    virtual void Destroy() = 0;
    virtual std::optional<AdResponseInfo> GetResponseInfo() const = 0;

    // The advert's events; set them before showing.
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const std::optional<AdError>&)> OnAdFullScreenContentFailed;
};

using RewardedAdHandle = std::shared_ptr<RewardedAd>;
// Either may be empty; a service that works gives one of them.
using RewardedLoadCallback = std::function<void(RewardedAdHandle, std::optional<AdError>)>;

class RewardedAdService {
public:
    virtual ~RewardedAdService() = default;

    virtual void Load(const std::string& adUnitId, const AdRequest& request, RewardedLoadCallback done) = 0;

    // Safe from any thread: the report runs on the game thread at the next pump.
    void Post(std::function<void()> report);
    // On the game thread: runs every report posted so far, oldest first.
    // Reports posted while these run wait for the next pump.
    void DeliverPending();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> inbox_;
};

RewardedAdService& RewardedAds();
// Null goes back to the headless service.
void SetRewardedAds(RewardedAdService* service);

// The advert unit to request, a deployment setting: the environment variable
// FIRSTFOLK_REWARDED_AD_UNIT, or "local-rewarded" when it is unset or empty,
// which only the local services answer.
std::string RewardedAdUnitId();

// Delivers the installed service's reports once a frame.
class RewardedAdPump : public Component {
public:
    void Update();
};

} // namespace pf
