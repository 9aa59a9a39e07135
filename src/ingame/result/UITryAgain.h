#pragma once
// The revive offer as the person sees it: the seconds left, the enemy of the room with its
// portrait (or the fallen hero when the death came outside a battle or no enemy stands), a
// give-up button and a continue button that plays a rewarded ad. The countdown runs on unscaled
// frame time and pauses while the ad plays; the first of give-up, countdown end and rewarded ad
// wins, and everything after it is ignored. A skipped ad resumes the countdown from what was
// left; an unavailable ad does the same and says so. The portrait is the look of the enemy's
// graph for the chapter's map; while it loads, and when there is none, the enemy is named only.
//
// The screen keeps its rules in a run::ReviveCountdown and answers the run through
// run::IReviveOffer, the same seam the bot (run::PolicyReviveOffer) answers, so a run revived
// by a tap plays as the headless run that revives.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "run/rooms/IReviveOffer.h"

namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui
namespace cb::domain {
class Creature;
class EnemyGraphSettings;
}  // namespace cb::domain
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

// What the offer learns of the death it shows; each part may be empty (no enemy stands, the
// death came in a battle, no graph, no map key).
struct TryAgainEnemySource {
    // The enemies standing when the hero died.
    std::function<std::vector<domain::Creature*>()> AliveEnemies;
    // Whether the death came outside a battle step.
    std::function<bool()> NonCombatDeath;
    // The settings of the enemy graph of a type code (none: no graph, and no portrait).
    std::function<platform::async::Task<std::shared_ptr<const domain::EnemyGraphSettings>>(std::string code,
                                                                                           platform::async::CancellationToken ct)>
        EnemySettings;
    // The map key of the current chapter, which picks the enemy's look for that map.
    std::function<std::string()> MapKey;

    // All four over the run of the provider (none: nothing stands), the graphs through the
    // run's own enemy definitions (those it already loaded).
    static TryAgainEnemySource OfRun(std::function<run::RunController*()> run);
};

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

    // ad: the rewarded-ad service (none: every ad is unavailable); enemy: the death offered
    // (empty: no enemy is shown).
    static UITryAgain& Create(platform::engine::World& world, services::IAdService* ad, TryAgainEnemySource enemy);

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
    // The sprite address of the enemy's portrait ("": none shown).
    std::string PortraitShown() const;
    // Whether the portrait look-up of the current offer has ended (shown or not).
    bool PortraitResolved() const noexcept { return portraitResolved_; }
    const std::string& Notice() const;
    bool ButtonsInteractable() const;
    platform::engine::GameObject* GiveUpButton() const;
    platform::engine::GameObject* ContinueButton() const;
    const std::optional<run::ReviveCountdown>& Countdown() const { return countdown_; }
    int32_t AdsAsked() const { return adsAsked_; }

private:
    void Update() override;
    void OnDestroy() override;
    void Build();
    void Refresh();
    void ResolveEnemy();
    platform::async::Task<void> ResolvePortraitAsync(int64_t offer, std::string code, platform::async::CancellationToken ct);
    platform::async::Task<void> ContinueAsync();

    services::IAdService* ad_ = nullptr;
    TryAgainEnemySource enemy_;
    platform::async::CancellationTokenSource destroyed_;
    bool portraitResolved_ = false;
    std::optional<run::ReviveCountdown> countdown_;
    int32_t adsAsked_ = 0;
    // Bumped by every offer, so an ad answer that outlives its offer is dropped.
    int64_t offer_ = 0;

    platform::ui::Label* count_ = nullptr;
    platform::engine::GameObject* enemyRoot_ = nullptr;
    platform::ui::Image* portrait_ = nullptr;
    platform::ui::Label* enemyName_ = nullptr;
    platform::engine::GameObject* diedRoot_ = nullptr;
    platform::ui::Label* notice_ = nullptr;
    detail::ResultButton* giveUp_ = nullptr;
    detail::ResultButton* continue_ = nullptr;
};

}  // namespace cb::ingame
