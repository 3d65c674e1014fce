/*
 * Carries reports from whatever thread posts them to the one that calls DeliverPending. Post
 * queues under the mutex, and RewardedAdPump drains the inbox of whichever service is installed at
 * that moment. The installed pointer is not owned, so a service must stay alive until it is
 * replaced.
 */
#include "platform/services/RewardedAds.h"

#include "platform/services/ScriptedRewardedAds.h"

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
        // Taken out under the lock but run without it, since a report may call Post, which locks
        // the same mutex.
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

} // namespace

RewardedAdService& RewardedAds() {
    static ScriptedRewardedAds headless;
    RewardedAdService* service = installed();
    return service ? *service : headless;
}

void SetRewardedAds(RewardedAdService* service) {
    installed() = service;
}

std::string RewardedAdUnitId() {
    const char* value = std::getenv("FIRSTFOLK_REWARDED_AD_UNIT");
    if (value && *value) return value;
    return "local-rewarded";
}

void RewardedAdPump::Update() {
    RewardedAds().DeliverPending();
}

} // namespace pf
