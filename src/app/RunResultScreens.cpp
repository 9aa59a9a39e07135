/*
 * Builds the revive offer and the three result screens in the engine world and joins them to the
 * run, the tables, the ads and the popups through callbacks. The callbacks look the run up at each
 * use, since it may not exist yet when the screens are made. Taking the ad double sets a mark and
 * fills a reward list in one shared state object, which the offer's facts and Doubled() read back.
 * The presenter comes last, over the finished screens. The ad service is made apart and passed in
 * by raw pointer, so its owner must keep it longer than the screens.
 */
#include "app/RunResultScreens.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "catalog/lookup/SpecLookup.h"
#include "core/clock/GameClock.h"
#include "domain/graph/enemy/EnemyLookup.h"
#include "platform/async/Awaitables.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/YesNoToggleMessage.h"
#include "ingame/result/ResultScreens.h"
#include "ingame/result/UIInGameResult.h"
#include "ingame/result/UIResultBase.h"
#include "ingame/result/UITryAgain.h"
#include "managers/sound/ISoundService.h"
#include "platform/base/Log.h"
#include "platform/device/DesktopAdMediation.h"
#include "profile/currency/Currency.h"
#include "run/controller/RunController.h"
#include "run/field/GameProceduralMapHandler.h"
#include "run/rooms/ReviveHandler.h"
#include "profile/currency/CurrencyUseType.h"
#include "services/economy/MediationAdService.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::app {

namespace {

// Sets the leave question up with its handlers.
void AskToLeave(ui::YesNoToggleMessage& popup, const std::shared_ptr<std::optional<ingame::LeaveAnswer>>& answer) {
    // Both handlers own the answer through the shared pointer, so it stays alive for as long as
    // the popup holds them. An empty optional means not answered yet, which the waiting side tells
    // apart from a no. The toggle counts with a yes alone: a no stores false for it even when it
    // was ticked.
    popup.UISet(std::string(), text::LocalizeOrValue(ingame::UIResultBase::AdDoubleConfirmKey, ingame::UIResultBase::AdDoubleConfirmFallback),
                text::LocalizeOrValue(ingame::UIResultBase::DontShowTodayKey, ingame::UIResultBase::DontShowTodayFallback),
                [answer](bool dontAskToday) { *answer = ingame::LeaveAnswer{true, dontAskToday}; },
                [answer] { *answer = ingame::LeaveAnswer{false, false}; });
}

// The ad steps into the developer log (info lines, shown only when asked).
class LoggedAdReporter final : public services::IAdReporter {
public:
    void NativePrompt(std::string_view, std::string_view, std::string_view) override {}
    void MediationInitialized() override { log::Info("[Ad] mediation initialised"); }
    void AdStart(const std::string& at) override { log::Info("[Ad] start " + at); }
    void AdReward(const std::string& at, const std::string& reward, const std::string&) override {
        log::Info("[Ad] reward " + at + " " + reward);
    }
    // The reason is a view, which cannot be joined to a string with +, hence the explicit copy.
    void AdFail(const std::string& at, std::string_view reason) override { log::Info("[Ad] fail " + at + " " + std::string(reason)); }
    void AdClick(const std::string&) override {}
    void AdRevenuePaid(double, const std::string&, const std::string&, const std::string&) override {}
    void PushExternalOverlay() override {}
    void PopExternalOverlay() override {}
};

// Keeps the mediation, the reporter and the service that uses them in one object, so that a caller
// owns them through a single pointer. The interface's calls pass straight on to service_.
class DesktopAdService final : public services::IAdService {
public:
    explicit DesktopAdService(std::string unitId)
        : service_(mediation_, reporter_, Settings(std::move(unitId))) {}
    // Disposes in the destructor's body, while the mediation and the reporter still exist.
    ~DesktopAdService() override { service_.Dispose(); }
    void Initialize() override { service_.Initialize(); }
    bool IsAdRemoved() const override { return service_.IsAdRemoved(); }
    services::Task<services::AdWatchResult> ShowRewardedAd(std::string at, std::string reward, std::string amount) override {
        return service_.ShowRewardedAd(std::move(at), std::move(reward), std::move(amount));
    }
    bool IsRewardedAdReady() const override { return service_.IsRewardedAdReady(); }

private:
    // Static because it runs while the members are still being built and must not touch them.
    static services::AdSettings Settings(std::string unitId) {
        services::AdSettings settings;
        // The lambda keeps its own copy of the id, since the parameter is gone once this returns.
        settings.UnitId = [unitId = std::move(unitId)] { return unitId; };
        return settings;
    }
    // Declared before service_, which is constructed with both: members are built in this order
    // and destroyed in reverse.
    platform::device::DesktopAdMediation mediation_;
    LoggedAdReporter reporter_;
    services::MediationAdService service_;
};

}  // namespace

std::unique_ptr<services::IAdService> MakeDesktopAdService(const catalog::SpecLookup& lookup) {
    // The desktop stand-in serves any unit; the tables name the game's.
    auto service = std::make_unique<DesktopAdService>(lookup.ConfigString("Ad_RewardedUnitId_Android", "desktop-rewarded"));
    // Initialised here, so the caller gets a service it can use at once.
    service->Initialize();
    return service;
}

// The state the callbacks change. It sits on the heap, so the raw pointer they capture stays the
// same for the life of the screens object.
struct RunResultScreens::Parts {
    std::vector<text::ObtainableItem> Doubled;
    bool DoubleMarked = false;
    std::unique_ptr<ingame::ResultScreens> Presenter;
};

// The wiring is moved into the member first; from there on the body reads wiring_, as the
// parameter has been emptied. World must not be null, while Lookup, Ad, Popups and Sound are
// tested before they are used here.
RunResultScreens::RunResultScreens(RunResultWiring wiring) : wiring_(std::move(wiring)), parts_(std::make_unique<Parts>()) {
    platform::engine::World& world = *wiring_.World;
    tryAgain_ = &ingame::UITryAgain::Create(world, wiring_.Ad, ingame::TryAgainEnemySource::OfRun(wiring_.Run));

    ingame::ResultScreenServices services;
    services.Ad = wiring_.Ad;
    catalog::SpecLookup* lookup = wiring_.Lookup;
    // The callbacks hold this raw pointer, so they may run only while this object lives.
    Parts* parts = parts_.get();
    services.Facts = [lookup, parts, ad = wiring_.Ad] {
        run::ResultOfferFacts facts;
        // The desktop player has completed no campaign yet.
        facts.MaxClearedOrderIndex = 0;
        // Without tables the requirement is 0, which the cleared index of 0 above just reaches.
        facts.RequiredClearedOrderIndex = lookup ? lookup->ConfigInt(run::ResultSession::ConfigAdDoubleMinCleared, 0) : 0;
        // Facts are gathered afresh at each call, so a double marked after one call shows in the
        // next.
        facts.AdDoubleTaken = parts->DoubleMarked;
        facts.AdRemoved = ad && ad->IsAdRemoved();
        return facts;
    };
    // Currencies refilled every day are never doubled.
    services.IsDoubleTarget = [lookup](const text::ObtainableItem& item) {
        // Whatever is not a currency may be doubled, and so may everything when there are no
        // tables to ask.
        if (item.ObtainableItemType() != text::ObtainableItemType::Currency || !lookup) return true;
        const auto currency = lookup->CurrencyObject(item.Code());
        // A currency code the tables do not know counts as doublable; only a known one with the
        // ResetDay use is kept out.
        return !currency || currency->UseType() != profile::CurrencyUseType::ResetDay;
    };
    services.RewardName = [lookup](const text::ObtainableItem& item) {
        // Falls back to the bare code when there are no tables, the item is no currency, the
        // currency is unknown or its name is empty.
        if (lookup && item.ObtainableItemType() == text::ObtainableItemType::Currency)
            if (const auto currency = lookup->CurrencyObject(item.Code()))
                if (std::string name = currency->DisplayName(); !name.empty()) return name;
        return item.Code();
    };
    services.MarkAdDouble = [parts] { parts->DoubleMarked = true; };
    // Cannot fail: it appends the rewards to the list and reports true. A second call adds to the
    // first one's rewards.
    services.Credit = [parts](std::vector<text::ObtainableItem> rewards) -> platform::async::Task<bool> {
        for (text::ObtainableItem& item : rewards) parts->Doubled.push_back(std::move(item));
        co_return true;
    };
    services.DeleteSave = wiring_.DeleteSave;
    services.ShowDeck = wiring_.ShowDeck;
    if (ui::IUIService* popups = wiring_.Popups)
        services.ConfirmLeave = [popups](platform::async::CancellationToken ct) -> platform::async::Task<ingame::LeaveAnswer> {
            ui::YesNoToggleMessage* popup =
                co_await popups->ShowPopupAsync<ui::YesNoToggleMessage>(ui::YesNoToggleMessage::Key, ui::CanvasOrderType::Top, nullptr, ct);
            // Without the question the player stays on the result, its buttons back.
            if (!popup) co_return ingame::LeaveAnswer{};
            // Shared between this coroutine and the popup's handlers, whichever ends last.
            auto answer = std::make_shared<std::optional<ingame::LeaveAnswer>>();
            AskToLeave(*popup, answer);
            // A question closed another way counts as staying.
            auto closed = ui::WaitForClose(popup);
            // Named, not a temporary of the awaited call: GCC 12 destroys such a temporary twice,
            // which freed the answer the question's handlers still held.
            const auto answeredOrClosed = [answer, &closed] { return answer->has_value() || closed.IsCompleted(); };
            // Ends on the first of the two events, so a popup closed without a tap on either
            // button cannot leave the exit waiting.
            co_await platform::async::WaitUntil(answeredOrClosed, ct);
            // A stored answer wins even if the popup has closed as well by the time of the check.
            co_return answer->value_or(ingame::LeaveAnswer{});
        };
    services.Preferences = wiring_.Preferences;
    services.NowUnixSeconds = [] {
        // The cast drops the fraction: 1,999 milliseconds give 1 second.
        return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(core::GameClock::Now().time_since_epoch()).count());
    };
    managers::ISoundService* sound = wiring_.Sound;
    services.PlaySfx = [sound](std::string_view key) {
        if (sound) sound->PlaySFX(key);
    };
    // The failure screen's hint: the enemies still standing at the death, through the run's own
    // enemy definitions (the graphs it already loaded).
    std::function<run::RunController*()> runOf = wiring_.Run;
    // Before a run is set up there are no enemies to name, so the list is empty.
    services.AliveEnemies = [runOf] {
        run::RunController* run = runOf ? runOf() : nullptr;
        return run ? run->Field().AliveEnemies() : std::vector<domain::Creature*>{};
    };
    services.NonCombatDeath = [runOf] {
        run::RunController* run = runOf ? runOf() : nullptr;
        return run && run->Revive().IsNonCombatDeath();
    };
    services.EnemySettings = [runOf](std::string code, platform::async::CancellationToken ct)
        -> platform::async::Task<std::shared_ptr<const domain::EnemyGraphSettings>> {
        run::RunController* run = runOf ? runOf() : nullptr;
        if (!run) co_return nullptr;
        const std::shared_ptr<domain::EnemyDefinition> definition =
            co_await domain::EnemyLookup::EnemyAsync(std::move(code), &run->Context(), std::move(ct));
        // Null stands for both no run and no definition found, so the caller has one case to
        // handle.
        co_return definition ? definition->Settings : nullptr;
    };
    services.Lookup = lookup;
    services.Atlas = wiring_.Atlas;
    success_ = &ingame::UISuccess::Create(world, services);
    fail_ = &ingame::UIFail::Create(world, services);
    summary_ = &ingame::UIInGameResult::Create(world);
    // Takes references to the three screens, so it can only be made once they all exist.
    parts_->Presenter = std::make_unique<ingame::ResultScreens>(*success_, *fail_, *summary_, wiring_.Run, wiring_.Left);
}

// Defined here, where Parts is a complete type; the unique_ptr could not delete it from the
// header.
RunResultScreens::~RunResultScreens() = default;

run::IReviveOffer& RunResultScreens::ReviveOffer() { return *tryAgain_; }
run::IResultPresenter& RunResultScreens::Results() { return *parts_->Presenter; }
const std::vector<text::ObtainableItem>& RunResultScreens::Doubled() const { return parts_->Doubled; }

}  // namespace cb::app
