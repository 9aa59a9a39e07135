#pragma once
// The run's result screens: UISuccess after a cleared run, UIFail after a failed one. Both show
// the run's rewards one slot after another, offer once per run result to credit the eligible
// rewards a second time for a rewarded ad, open the run deck, and leave. Leaving (the exit
// button, or the end of a doubling) deletes the run save and ends the screen's wait; every tap
// after the exit has started is ignored.
//
// The rules live in a run::ResultSession; the screen shows what it says and acts only through
// it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "platform/ui/UiTypes.h"
#include "run/rooms/ResultSession.h"
#include "run/rooms/RunSeams.h"

namespace cb {
class IPreferences;
}  // namespace cb
namespace cb::catalog {
class SpecLookup;
}  // namespace cb::catalog
namespace cb::domain {
class Creature;
class EnemyGraphSettings;
}  // namespace cb::domain
namespace cb::managers {
class IAtlasService;
}  // namespace cb::managers
namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui
namespace cb::services {
class IAdService;
}  // namespace cb::services

namespace cb::ingame {
namespace detail {
class ResultButton;
}  // namespace detail

// The player's answer to leaving without an offered doubling.
struct LeaveAnswer {
    bool Leave = false;
    // Not to be asked again today.
    bool DontAskToday = false;
};

// What the result screens reach beyond the run's result.
struct ResultScreenServices {
    // The rewarded ads (none: every ad is unavailable, and nobody owns ad removal).
    services::IAdService* Ad = nullptr;
    // The player's progress the doubling depends on, read when a screen opens.
    std::function<run::ResultOfferFacts()> Facts;
    // Whether the doubling credits a reward again (empty: every reward).
    std::function<bool(const text::ObtainableItem&)> IsDoubleTarget;
    // The name a reward shows (empty: its code).
    std::function<std::string(const text::ObtainableItem&)> RewardName;
    // Marks the doubling of this run result as taken, before the credit.
    std::function<void()> MarkAdDouble;
    // Credits the doubled rewards once more; true when the ledger took them (empty: refused).
    std::function<platform::async::Task<bool>(std::vector<text::ObtainableItem> rewards)> Credit;
    // Shows the run's deck (empty: the card button does nothing).
    std::function<platform::async::Task<void>(platform::async::CancellationToken ct)> ShowDeck;
    // The run save, deleted by the exit.
    std::function<void()> DeleteSave;
    // The screen's sound when it opens (empty: silence).
    std::function<void(std::string_view key)> PlaySfx;
    // Asks whether to leave without the offered doubling while an ad is ready (empty: the exit
    // never asks).
    std::function<platform::async::Task<LeaveAnswer>(platform::async::CancellationToken ct)> ConfirmLeave;
    // Where the choice not to be asked again today is kept, and the game clock's now in Unix
    // seconds (either missing: the question is asked every time and the choice is not kept).
    IPreferences* Preferences = nullptr;
    std::function<int64_t()> NowUnixSeconds;

    // ---- the failure screen's hint about the enemy that killed the hero
    // The enemies standing when the hero died (empty: none, and no hint).
    std::function<std::vector<domain::Creature*>()> AliveEnemies;
    // Whether the death came outside a battle step (empty: it came in one).
    std::function<bool()> NonCombatDeath;
    // The settings of the enemy graph of a type code (none: no graph, and no hint).
    std::function<platform::async::Task<std::shared_ptr<const domain::EnemyGraphSettings>>(std::string code,
                                                                                           platform::async::CancellationToken ct)>
        EnemySettings;
    // The behaviour info rows (none: no hint) and the icon atlases (none: the hint has no icon).
    const catalog::SpecLookup* Lookup = nullptr;
    managers::IAtlasService* Atlas = nullptr;
};

class UIResultBase : public platform::engine::Component {
public:
    static constexpr int32_t SortingOrder = 65;
    static constexpr float RevealStagger = 0.1f;
    static constexpr const char* AdPlacement = "result_double";
    static constexpr const char* AdReward = "double_reward";

    static constexpr const char* AdDoubleKey = "Code.Result.AdDouble";
    static constexpr const char* CardListKey = "Code.Result.CardListButton";
    static constexpr const char* ExitKey = "Code.Result.Exit";
    static constexpr const char* RewardsKey = "Code.Result.Rewards";
    static constexpr const char* NoRewardsKey = "Code.Result.NoRewards";
    static constexpr const char* DoubledKey = "Code.Result.Doubled";
    static constexpr const char* AdUnavailableKey = "Code.Ad.Unavailable";
    static constexpr const char* AdDoubleConfirmKey = "Code.Result.AdDoubleConfirm";
    static constexpr const char* AdDoubleConfirmFallback = "광고를 보면 보상을 2배로 받을 수 있습니다. 그냥 받으시겠습니까?";
    static constexpr const char* DontShowTodayKey = "Code.Result.DontShowToday";
    static constexpr const char* DontShowTodayFallback = "오늘 하루 보지 않기";

    void Construct(ResultScreenServices services) { services_ = std::move(services); }

    // Shows the result's rewards and completes once the exit is done (the save deleted).
    platform::async::Task<void> ShowAsync(const run::RunResult& result, platform::async::CancellationToken ct);

    // ---- what the taps call
    void OnClickAdDouble();
    void OnClickCardList();
    void OnClickExit();
    // The exit asks first: a doubling is offered, an ad is ready and the player did not choose
    // today not to be asked.
    bool ShouldConfirmAdDouble() const;

    // ---- what the screen shows
    bool Shown() const;
    const run::ResultSession* Session() const { return session_ ? &*session_ : nullptr; }
    // The reward slots revealed so far, each "<name> x<amount>".
    std::vector<std::string> RevealedSlots() const;
    const std::string& Notice() const;
    bool AdButtonShown() const;
    bool AdButtonInteractable() const;
    bool ExitShown() const;
    bool ExitInteractable() const;
    platform::engine::GameObject* AdButton() const;
    platform::engine::GameObject* CardButton() const;
    platform::engine::GameObject* ExitButton() const;
    int32_t AdsAsked() const { return adsAsked_; }
    bool Exited() const { return exited_; }

protected:
    virtual const char* TitleKey() const = 0;
    virtual const char* Sfx() const = 0;
    virtual platform::ui::Color TitleColor() const = 0;
    // After the screen is filled for a result, before it waits for the exit.
    virtual void OnShown() {}
    void Build();
    const ResultScreenServices& Services() const { return services_; }

private:
    void Update() override;
    void SetButtonsInteractable(bool on);
    void Exit();
    void Fill();
    platform::async::Task<void> AdDoubleAsync();
    platform::async::Task<void> ConfirmAdDoubleAsync();

    ResultScreenServices services_;
    std::optional<run::ResultSession> session_;
    platform::async::CancellationToken lifetime_;
    float revealClock_ = 0.0f;
    size_t revealed_ = 0;
    int32_t adsAsked_ = 0;
    bool exited_ = false;

    platform::ui::Label* title_ = nullptr;
    platform::ui::Label* rewardsTitle_ = nullptr;
    platform::engine::GameObject* list_ = nullptr;
    std::vector<platform::engine::GameObject*> slots_;
    std::vector<platform::ui::Label*> slotLabels_;
    platform::ui::Label* notice_ = nullptr;
    detail::ResultButton* ad_ = nullptr;
    detail::ResultButton* card_ = nullptr;
    detail::ResultButton* exit_ = nullptr;
};

class UISuccess final : public UIResultBase {
public:
    static constexpr const char* Key = "UISuccess";
    static UISuccess& Create(platform::engine::World& world, ResultScreenServices services);

protected:
    const char* TitleKey() const override { return "Code.Result.Success"; }
    const char* Sfx() const override { return "sfx_victory"; }
    platform::ui::Color TitleColor() const override { return {1.0f, 0.86f, 0.45f, 1.0f}; }
};

// The failure screen also names what the enemy that killed the hero does: the first behaviour
// info of its graph, with the icon of that behaviour. The hint is looked up while the screen
// already shows; a screen destroyed or shown again meanwhile drops the answer.
class UIFail final : public UIResultBase {
public:
    static constexpr const char* Key = "UIFail";
    static constexpr const char* BehaviorAtlas = "EnemyBehavior";
    static UIFail& Create(platform::engine::World& world, ResultScreenServices services);

    bool WeakInfoShown() const;
    const std::string& WeakDesc() const;
    // The icon's sprite name (empty while it shows none).
    std::string WeakIconName() const;
    bool WeakIconShown() const;
    // The look-up of the current hint is over (shown or not).
    bool WeakInfoResolved() const { return weakResolved_; }

protected:
    const char* TitleKey() const override { return "Code.Result.Fail"; }
    const char* Sfx() const override { return "sfx_defeat"; }
    platform::ui::Color TitleColor() const override { return {0.85f, 0.55f, 0.55f, 1.0f}; }
    void OnShown() override;

private:
    void BuildWeakInfo();
    void OnDestroy() override;
    platform::async::Task<void> ResolveWeakInfoAsync(int64_t show, platform::async::CancellationToken ct);

    platform::async::CancellationTokenSource destroyed_;
    int64_t show_ = 0;
    bool weakResolved_ = false;
    platform::engine::GameObject* weakInfoRoot_ = nullptr;
    platform::ui::Image* weakIcon_ = nullptr;
    platform::ui::Label* weakDesc_ = nullptr;
};

}  // namespace cb::ingame
