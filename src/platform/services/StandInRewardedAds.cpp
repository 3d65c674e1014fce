/*
 * Plays a local advert: a loaded ad covers the screen with an overlay, counts down on it and then
 * pays out its reward. Load hands the caller a shared ad, Show builds the overlay, and the
 * countdown component on that overlay calls Finish when its time is up. The countdown and the
 * queued reports hold the ad only weakly, so the caller's pointer is what keeps it alive until it
 * closes. Callbacks are posted to the service instead of being called in place, in the order
 * opened, impression, reward, closed.
 */
#include "platform/services/StandInRewardedAds.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/core/Node.h"
#include "platform/ui/RectLayout.h"
#include "platform/core/Ref.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace pf {
namespace {

class StandInAd;

// Runs the overlay's countdown on unscaled time: the game's menu holds time still meanwhile.
class AdCountdown : public Component {
public:
    std::weak_ptr<StandInAd> ad;
    Ref<Label> counter;
    float remaining = 0.0f;

    // Defined below StandInAd, because it calls Finish and needs the complete type.
    void Update();
    // Rounds up, so 5.0 and 4.2 both read 5 and 0.3 reads 1. Update returns before it captions a
    // time of zero or less, so it never writes 0.
    static std::string Caption(float seconds) {
        return "あと " + std::to_string(static_cast<int>(std::ceil(seconds))) + " 秒";
    }
};

class StandInAd : public RewardedAd, public std::enable_shared_from_this<StandInAd> {
public:
    StandInAd(RewardedAdService& service, std::string unit, float seconds)
        : service_(service), unit_(std::move(unit)), seconds_(seconds) {}

    // An ad plays once: shown_ is never reset, so another showing takes another Load.
    bool CanShowAd() const override { return !shown_ && !destroyed_ && Engine::HasCurrent(); }

    void Show(std::function<void(const AdReward&)> onReward) override {
        if (!CanShowAd()) return;
        shown_ = true;
        onReward_ = std::move(onReward);
        overlay_ = buildOverlay();
        report([](StandInAd& ad) {
            if (ad.OnAdFullScreenContentOpened) ad.OnAdFullScreenContentOpened();
        });
        report([](StandInAd& ad) {
            if (ad.OnAdImpressionRecorded) ad.OnAdImpressionRecorded();
        });
    }

    void Destroy() override {
        // Reports already posted but not yet run check this flag and are dropped, an earned reward
        // among them.
        destroyed_ = true;
        if (Node* node = overlay_.get()) Engine::Current().Destroy(*node);
    }

    std::optional<AdResponseInfo> GetResponseInfo() const override {
        return AdResponseInfo{"local-" + unit_, "StandInRewardedAds (stand-in, no network)"};
    }

    // The countdown has run out: the reward, then the closing.
    void Finish() {
        if (Node* node = overlay_.get()) Engine::Current().Destroy(*node);
        report([](StandInAd& ad) {
            if (ad.onReward_) ad.onReward_(AdReward{1.0, "reward"});
        });
        report([](StandInAd& ad) {
            if (ad.OnAdFullScreenContentClosed) ad.OnAdFullScreenContentClosed();
        });
    }

private:
    // The ad is looked up again when the message runs, so one that is gone or destroyed by then
    // reports nothing. Handlers are read at that time too: one set just after Show, before the
    // message runs, is still called. The locked pointer keeps the ad alive while a handler drops
    // its own.
    void report(std::function<void(StandInAd&)> what) {
        std::weak_ptr<StandInAd> self = weak_from_this();
        service_.Post([self, what = std::move(what)] {
            std::shared_ptr<StandInAd> ad = self.lock();
            if (ad && !ad->destroyed_) what(*ad);
        });
    }

    Ref<Node> buildOverlay() {
        Engine& engine = Engine::Current();
        // A root of its own, made last: drawn over the game and first to take a tap.
        Node& root = engine.CreateNode("RewardedAdOverlay");
        root.SetLayer(Layer::UI);
        root.Add<Canvas>().scaleMode = CanvasScaleMode::Expand;

        auto stretch = [](Node& node) {
            RectLayout& r = node.Add<RectLayout>();
            r.anchorMin = {0.0f, 0.0f};
            r.anchorMax = {1.0f, 1.0f};
            r.sizeDelta = {0.0f, 0.0f};
        };
        Node& backdrop = engine.CreateNode("Backdrop", &root);
        backdrop.SetLayer(Layer::UI);
        stretch(backdrop);
        backdrop.Add<Image>().color = {0.06f, 0.07f, 0.10f, 0.94f};
        // Taps on the game below go nowhere while the advert shows.
        backdrop.Add<Button>();

        auto text = [&](const char* name, std::string words, float size, glm::vec2 at) -> Label& {
            Node& node = engine.CreateNode(name, &backdrop);
            node.SetLayer(Layer::UI);
            RectLayout& r = node.Add<RectLayout>();
            r.anchoredPosition = at;
            r.sizeDelta = {1000.0f, size * 1.6f};
            Label& label = node.Add<Label>();
            label.text = std::move(words);
            label.fontSize = size;
            return label;
        };
        text("Title", "広告", 120.0f, {0.0f, 80.0f});
        text("Note", "ローカルの見本広告です（通信はしません）", 30.0f, {0.0f, -40.0f});
        Label& counter = text("Countdown", "", 40.0f, {0.0f, -120.0f});

        AdCountdown& countdown = root.Add<AdCountdown>();
        // Needs an ad owned by a shared_ptr, as Load makes it; otherwise this pointer would be
        // empty and the countdown could never reach Finish.
        countdown.ad = weak_from_this();
        countdown.counter = counter;
        countdown.remaining = seconds_;
        counter.text = AdCountdown::Caption(seconds_);
        return root;
    }

    // A plain reference, used by each report: the service must outlive its ads.
    RewardedAdService& service_;
    std::string unit_;
    float seconds_;
    std::function<void(const AdReward&)> onReward_;
    Ref<Node> overlay_;
    bool shown_ = false;
    bool destroyed_ = false;
};

void AdCountdown::Update() {
    remaining -= Engine::Current().time().unscaledDeltaTime;
    if (remaining <= 0.0f) {
        // Switched off before finishing, so that a later frame cannot grant the reward a second
        // time.
        enabled = false;
        if (std::shared_ptr<StandInAd> shown = ad.lock()) shown->Finish();
        return;
    }
    if (Label* label = counter.get()) label->text = Caption(remaining);
}

} // namespace

void StandInRewardedAds::Load(const std::string& adUnitId, const AdRequest& request,
                              RewardedLoadCallback done) {
    (void)request;
    auto ad = std::make_shared<StandInAd>(*this, adUnitId, seconds);
    // The posted message owns the ad until done has received it; after that the receiver must hold
    // it.
    Post([done = std::move(done), ad] { done(ad, std::nullopt); });
}

} // namespace pf
