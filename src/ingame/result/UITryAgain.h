#pragma once
// The revive offer as the person sees it: the seconds left, the enemy of the room (or the
// fallen hero when the death came outside a battle or no enemy stands), a give-up button and a
// continue button that plays a rewarded ad. The countdown runs on unscaled frame time and
// pauses while the ad plays; the first of give-up, countdown end and rewarded ad wins, and
// everything after it is ignored. A skipped ad resumes the countdown from what was left; an
// unavailable ad does the same and says so.
//
// The screen keeps its rules in a run::ReviveCountdown and answers the run through
// run::IReviveOffer, the same seam the bot (run::PolicyReviveOffer) answers, so a run revived
// by a tap plays as the headless run that revives.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "run/rooms/IReviveOffer.h"

namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class Label;
}  // namespace cb::platform::ui
namespace cb::run {
class RunController;
}  // namespace cb::run
namespace cb::services {
class IAdService;
}  // namespace cb::services

namespace cb::ingame {
namespace detail {
class ResultButton;
}  // namespace detail

class UITryAgain final : public platform::engine::Component, public run::IReviveOffer {
public:
    static constexpr const char* Key = "UITryAgain";
    // Over the HUD, the hand, the reward screens and the deck viewer.
    static constexpr int32_t SortingOrder = 80;
    static constexpr const char* AdPlacement = "revive";
    static constexpr const char* AdReward = "revive";

    static constexpr const char* TitleKey = "Code.Result.TryAgain";
    static constexpr const char* GiveUpKey = "Code.Result.GiveUp";
    static constexpr const char* ContinueKey = "Code.Result.ReviveByAd";
    static constexpr const char* DefeatedByKey = "Code.Result.DefeatedBy";
    static constexpr const char* PlayerDiedKey = "Code.Result.PlayerDied";
    static constexpr const char* AdUnavailableKey = "Code.Ad.Unavailable";

    // ad: the rewarded-ad service (none: every ad is unavailable); run: the run whose death is
    // offered (none: no enemy is shown).
    static UITryAgain& Create(platform::engine::World& world, services::IAdService* ad, std::function<run::RunController*()> run);

    // ---- run::IReviveOffer
    platform::async::Task<run::ReviveAnswer> OfferAsync(float countdownSeconds, platform::async::CancellationToken ct) override;

    // ---- what the taps call
    void OnClickGiveUp();
    void OnClickContinue();

    // ---- what the screen shows
    bool Shown() const;
    // The whole seconds shown.
    std::string CountText() const;
    bool EnemyShown() const;
    bool FallbackShown() const;
    std::string EnemyText() const;
    const std::string& Notice() const;
    bool ButtonsInteractable() const;
    platform::engine::GameObject* GiveUpButton() const;
    platform::engine::GameObject* ContinueButton() const;
    const std::optional<run::ReviveCountdown>& Countdown() const { return countdown_; }
    int32_t AdsAsked() const { return adsAsked_; }

private:
    void Update() override;
    void Build();
    void Refresh();
    void ResolveEnemy();
    platform::async::Task<void> ContinueAsync();

    services::IAdService* ad_ = nullptr;
    std::function<run::RunController*()> run_;
    std::optional<run::ReviveCountdown> countdown_;
    int32_t adsAsked_ = 0;
    // Bumped by every offer, so an ad answer that outlives its offer is dropped.
    int64_t offer_ = 0;

    platform::ui::Label* count_ = nullptr;
    platform::engine::GameObject* enemyRoot_ = nullptr;
    platform::ui::Label* enemyName_ = nullptr;
    platform::engine::GameObject* diedRoot_ = nullptr;
    platform::ui::Label* notice_ = nullptr;
    detail::ResultButton* giveUp_ = nullptr;
    detail::ResultButton* continue_ = nullptr;
};

}  // namespace cb::ingame
