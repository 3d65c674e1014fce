/*
 * Keeps one rewarded ad at a time in _rewardedAd and carries it round a cycle: load, hook up
 * events, show, close, load again. LoadAd empties the slot, and the answer comes to onLoaded,
 * which fills it; while it is empty ShowAd can only put up a message. The game's reward hangs on
 * the close event, through onClosed, while the reward callback given to Show merely logs.
 * Callbacks that need the component hold a Ref to it and do nothing once it is gone.
 */
#include "ads/Admob.h"

#include "core/Enums.h"
#include "core/Manager.h"
#include "interaction/SystemAudio.h"
#include "interaction/SystemText.h"
#include "platform/core/Log.h"
#include "units/Player.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Granted on each close; the amount the service reports goes to the log alone.
constexpr int kRewardAmount = 5;

std::string responseText(const pf::RewardedAd& ad) {
    const std::optional<pf::AdResponseInfo> info = ad.GetResponseInfo();
    return info ? info->ToString() : std::string();
}

// The amount as the service gave it, without trailing zeros: 5, 2.5. The
// fewest digits that read back as the same number (the browser's C++ library
// has no std::to_chars for doubles yet).
std::string amountText(double amount) {
    char digits[32];
    // For 2.5, one digit gives 2, which reads back unequal, and two give 2.5, which ends the loop.
    // 17 digits are enough to bring back any finite double exactly, and the longest such text, 24
    // characters, fits the buffer.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(digits, sizeof digits, "%.*g", precision, amount);
        if (std::strtod(digits, nullptr) == amount) break;
    }
    return digits;
}

} // namespace

void Admob::LoadAd() {
    if (_rewardedAd) DestroyAd();
    pf::Log::Info("Loading rewarded ad.");
    // The component may be gone (a new world reloads the scene) before the answer comes.
    pf::Ref<Admob> self(this);
    pf::RewardedAds().Load(_adUnitId, pf::AdRequest{},
                           [self](pf::RewardedAdHandle ad, std::optional<pf::AdError> error) {
                               if (Admob* admob = self.get()) admob->onLoaded(ad, error);
                           });
}

// Either failure leaves _rewardedAd as it was, which after LoadAd means empty, and asks for no new
// load.
void Admob::onLoaded(const pf::RewardedAdHandle& ad, const std::optional<pf::AdError>& error) {
    if (error) {
        pf::Log::Error("Rewarded ad failed to load an ad with error : " + error->ToString());
        return;
    }
    if (!ad) {
        pf::Log::Error("Unexpected error: Rewarded load event fired with null ad and null error.");
        return;
    }
    pf::Log::Info("Rewarded ad loaded with response : " + responseText(*ad));
    _rewardedAd = ad;
    RegisterEventHandlers(*ad);
}

void Admob::ShowAd() {
    // Holding an ad is not enough: one that cannot be shown now leads to the message too.
    if (_rewardedAd && _rewardedAd->CanShowAd()) {
        pf::Log::Info("Showing rewarded ad.");
        _rewardedAd->Show([](const pf::AdReward& reward) {
            pf::Log::Info("Rewarded ad granted a reward: " + amountText(reward.Amount) + " " + reward.Type);
        });
        return;
    }
    ::SystemText& text = *Manager->SystemText;
    text.SetDis("広告が準備されていません", *text.DisCommon, 0.0f, EnumButton::Nothing);
}

void Admob::DestroyAd() {
    if (!_rewardedAd) return;
    pf::Log::Info("Destroying rewarded ad.");
    _rewardedAd->Destroy();
    _rewardedAd.reset();
}

void Admob::LogResponseInfo() {
    if (_rewardedAd) pf::Log::Info(responseText(*_rewardedAd));
}

void Admob::RegisterEventHandlers(pf::RewardedAd& AD) {
    // The handlers that only log capture nothing, so they do not depend on the component; the
    // closing one alone reaches back to it.
    AD.OnAdPaid = [](const pf::AdValue& value) {
        pf::Log::Info("Rewarded ad paid " + std::to_string(value.Value) + " " + value.CurrencyCode + ".");
    };
    AD.OnAdImpressionRecorded = [] { pf::Log::Info("Rewarded ad recorded an impression."); };
    AD.OnAdClicked = [] { pf::Log::Info("Rewarded ad was clicked."); };
    AD.OnAdFullScreenContentOpened = [] { pf::Log::Info("Rewarded ad full screen content opened."); };
    pf::Ref<Admob> self(this);
    AD.OnAdFullScreenContentClosed = [self] {
        if (Admob* admob = self.get()) admob->onClosed();
    };
    AD.OnAdFullScreenContentFailed = [](const std::optional<pf::AdError>& error) {
        pf::Log::Error("Rewarded ad failed to open full screen content with error : " +
                       (error ? error->ToString() : std::string()));
    };
}

// The reward comes with the closing, whether or not the viewer watched to the end.
void Admob::onClosed() {
    pf::Log::Info("Rewarded ad full screen content closed.");
    ::Manager& manager = *Manager;
    manager.Player->ResetButtonSpecial();
    manager.SystemText->SetCelebrate("知恵の実を獲得！");
    manager.SystemText->ChangeCost(kRewardAmount);
    manager.SystemAudio->PlaySE(manager.SystemAudio->ClipCelebrate, 0.0f);
    LoadAd();
}
