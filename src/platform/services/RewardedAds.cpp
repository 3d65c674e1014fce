#include "platform/services/RewardedAds.h"

#include "platform/core/Log.h"
#include "platform/core/Program.h"

#include <cstdlib>
#include <utility>

namespace pf {

std::string AdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Message: " + message;
}

std::string AdResponseInfo::ToString() const {
    return "{ ResponseId: " + responseId + ", Source: " + source + " }";
}

void RewardedAdService::Post(std::function<void()> report) {
    std::lock_guard<std::mutex> lock(mutex_);
    inbox_.push_back(std::move(report));
}

void RewardedAdService::DeliverPending() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        due.swap(inbox_);
    }
    for (auto& report : due)
        report();
}

namespace {

RewardedAdService*& installed() {
    static RewardedAdService* service = nullptr;
    return service;
}

// What serves where no advert service is installed: a network that never
// answers, so no advert is ever ready and the game says so when asked for
// one. It says once why.
class NoRewardedAds : public RewardedAdService {
public:
    void Load(const std::string&, const AdRequest&, RewardedLoadCallback) override {
        if (told_) return;
        told_ = true;
        Log::Info("no advert service here: no advert will load");
    }

private:
    bool told_ = false;
};

} // namespace

RewardedAdService& RewardedAds() {
    static NoRewardedAds none;
    RewardedAdService* service = installed();
    return service ? *service : none;
}

void SetRewardedAds(RewardedAdService* service) {
    installed() = service;
}

std::string RewardedAdUnitId() {
    const char* value = std::getenv(Program::EnvironmentVariable("REWARDED_AD_UNIT").c_str());
    if (value && *value) return value;
    return "local-rewarded";
}

void RewardedAdPump::Update() {
    RewardedAds().DeliverPending();
}

} // namespace pf
