/*
 * Runs one revive offer at a time: OfferAsync starts a countdown, draws the enemy and waits until
 * the countdown is resolved, while Update and the two button handlers push that same countdown
 * towards an answer. The handlers return nothing themselves; they change countdown_, and the
 * waiting OfferAsync reads the answer from it. The portrait look-up and the ad run beside that
 * wait, and both compare a saved number with offer_ before they write to the screen. Create builds
 * the widgets first, because the other methods use the widget pointers without a null check.
 */
#include "ingame/result/UITryAgain.h"

#include <utility>

#include "core/routines/TaskExtensions.h"
#include "domain/creature/Creature.h"
#include "domain/creature/Enemy.h"
#include "domain/dungeon/DungeonData.h"
#include "domain/graph/enemy/EnemyLookup.h"
#include "ingame/result/ResultParts.h"
#include "platform/async/Awaitables.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "run/controller/RunController.h"
#include "run/field/GameProceduralMapHandler.h"
#include "run/rooms/ResultSession.h"
#include "services/contracts/EconomyServices.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {
namespace {

using detail::ResultButton;
using platform::engine::GameObject;
using platform::ui::Color;

constexpr Color kTryAgainBackdrop{0.07f, 0.03f, 0.04f, 1.0f};
constexpr Color kTryAgainPlate{0.18f, 0.10f, 0.12f, 1.0f};
constexpr Color kGiveUpPlate{0.26f, 0.26f, 0.32f, 1.0f};
constexpr Color kContinuePlate{0.36f, 0.27f, 0.10f, 1.0f};
constexpr Color kTryAgainTitle{1.0f, 0.55f, 0.50f, 1.0f};
constexpr Color kCountColor{1.0f, 0.90f, 0.60f, 1.0f};
constexpr float kPortraitSize = 220.0f;

run::AdWatch ToWatch(services::AdWatchResult result) {
    switch (result) {
        case services::AdWatchResult::Rewarded: return run::AdWatch::Rewarded;
        case services::AdWatchResult::Skipped: return run::AdWatch::Skipped;
        case services::AdWatchResult::Unavailable: return run::AdWatch::Unavailable;
    }
    // Reached by a value outside the three cases; it counts as no ad, so it can never grant a
    // revive.
    return run::AdWatch::Unavailable;
}

}  // namespace

// Each part asks the provider again when it is called, so it follows the run of that moment. With
// no provider or no run the parts answer empty, false or null.
TryAgainEnemySource TryAgainEnemySource::OfRun(std::function<run::RunController*()> run) {
    TryAgainEnemySource source;
    source.AliveEnemies = [run] {
        run::RunController* at = run ? run() : nullptr;
        return at ? at->Field().AliveEnemies() : std::vector<domain::Creature*>{};
    };
    source.NonCombatDeath = [run] {
        run::RunController* at = run ? run() : nullptr;
        return at && at->Revive().IsNonCombatDeath();
    };
    source.EnemySettings = [run](std::string code, platform::async::CancellationToken ct)
        -> platform::async::Task<std::shared_ptr<const domain::EnemyGraphSettings>> {
        run::RunController* at = run ? run() : nullptr;
        if (!at) co_return nullptr;
        const std::shared_ptr<domain::EnemyDefinition> definition =
            co_await domain::EnemyLookup::EnemyAsync(std::move(code), &at->Context(), std::move(ct));
        // The settings are handed out as their own shared pointer, so they stay valid after the
        // definition goes out of scope.
        co_return definition ? definition->Settings : nullptr;
    };
    source.MapKey = [run] {
        run::RunController* at = run ? run() : nullptr;
        const domain::DungeonData* dungeon = at ? at->Field().CurrentChapterDungeon() : nullptr;
        return dungeon ? dungeon->MapAddressableKey : std::string();
    };
    return source;
}

// ad is kept as a plain pointer and used on later taps, so the service has to outlive the screen;
// null is allowed.
UITryAgain& UITryAgain::Create(platform::engine::World& world, services::IAdService* ad, TryAgainEnemySource enemy) {
    GameObject& go = detail::ResultCanvas(world, Key, SortingOrder, kTryAgainBackdrop);
    auto& screen = go.AddComponent<UITryAgain>();
    screen.ad_ = ad;
    screen.enemy_ = std::move(enemy);
    screen.Build();
    return screen;
}

void UITryAgain::Build() {
    platform::engine::World& world = GetWorld();
    GameObject& self = GetGameObject();

    GameObject& title = core::UiChild(world, self, "Title");
    core::PlaceTopCentre(title, {detail::kResultScreenWidth, 160}, 0, 360);
    platform::ui::Label& titleLabel = core::MakeUiLabel(world, title, {detail::kResultScreenWidth, 160}, {0, 0}, 84);
    titleLabel.SetBold(true);
    titleLabel.SetColor(kTryAgainTitle);
    titleLabel.SetText(text::Localize(TitleKey));

    // The group of the room's enemy and the fallback group of the fallen hero share a place.
    enemyRoot_ = &core::UiChild(world, self, "Enemy");
    core::PlaceTopCentre(*enemyRoot_, {900, 260}, 0, 680);
    enemyRoot_->AddComponent<platform::ui::Image>().SetColor(kTryAgainPlate);
    // The portrait on the plate's left, the name beside it.
    GameObject& portrait = core::UiChild(world, *enemyRoot_, "Portrait");
    // The plate is 900 wide, so its left edge is at -450. A portrait of 220 centred at -310 covers
    // -420 to -200, a margin of 30, and the name label of 600 centred at 120 starts at -180, 20 to
    // its right.
    core::PlaceTopCentre(portrait, {kPortraitSize, kPortraitSize}, -310, 130);
    portrait_ = &portrait.AddComponent<platform::ui::Image>();
    portrait_->SetEnabled(false);
    enemyName_ = &core::MakeUiLabel(world, *enemyRoot_, {600, 220}, {120, 0}, 52);
    enemyName_->SetWrapping(true);
    enemyRoot_->SetActive(false);
    diedRoot_ = &core::UiChild(world, self, "PlayerDied");
    core::PlaceTopCentre(*diedRoot_, {900, 260}, 0, 680);
    diedRoot_->AddComponent<platform::ui::Image>().SetColor(kTryAgainPlate);
    core::MakeUiLabel(world, *diedRoot_, {860, 220}, {0, 0}, 52).SetText(text::Localize(PlayerDiedKey));
    diedRoot_->SetActive(false);

    GameObject& count = core::UiChild(world, self, "Count");
    core::PlaceTopCentre(count, {600, 320}, 0, 1100);
    count_ = &core::MakeUiLabel(world, count, {600, 320}, {0, 0}, 240);
    count_->SetBold(true);
    count_->SetColor(kCountColor);

    GameObject& notice = core::UiChild(world, self, "Notice");
    core::PlaceBottomCentre(notice, {1000, 90}, 0, 720);
    notice_ = &core::MakeUiLabel(world, notice, {1000, 90}, {0, 0}, 36);
    notice_->SetColor(kCountColor);

    giveUp_ = &ResultButton::Make(world, self, "GiveUp", {420, 150}, kGiveUpPlate, text::Localize(GiveUpKey), [this] { OnClickGiveUp(); });
    // Two buttons of 420 centred at -240 and 240 leave a gap of 60 between them, from -30 to 30.
    core::PlaceBottomCentre(giveUp_->GetGameObject(), {420, 150}, -240, 480);
    continue_ = &ResultButton::Make(world, self, "Continue", {420, 150}, kContinuePlate, text::Localize(ContinueKey),
                                    [this] { OnClickContinue(); });
    core::PlaceBottomCentre(continue_->GetGameObject(), {420, 150}, 240, 480);
}

platform::async::Task<run::ReviveAnswer> UITryAgain::OfferAsync(float countdownSeconds, platform::async::CancellationToken ct) {
    // This comes before ResolveEnemy, which passes the new number to its look-up. From here on,
    // work started by an earlier offer no longer matches.
    ++offer_;
    countdown_.emplace(countdownSeconds);
    notice_->SetText({});
    // The buttons may still be off from an ad that ended the previous offer, as a rewarded ad does
    // not turn them back on.
    giveUp_->SetInteractable(true);
    continue_->SetInteractable(true);
    ResolveEnemy();
    Refresh();
    GetGameObject().SetActive(true);
    // However the wait ends (an answer, the run torn down) the screen closes.
    struct Close {
        UITryAgain& screen;
        ~Close() { screen.GetGameObject().SetActive(false); }
    } close{*this};
    // Nothing signals this wait: a tap, a tick or an ad result changes the countdown, and the
    // condition sees it.
    co_await platform::async::WaitUntil([this] { return countdown_ && countdown_->Resolved(); }, ct);
    co_return countdown_->Answer();
}

// Picks between the enemy group and the fallback group, then starts the portrait look-up without
// waiting for it. The old portrait is cleared first, so a second death never shows the enemy of
// the first one.
void UITryAgain::ResolveEnemy() {
    // A look-up of an earlier offer still running finds another offer and writes nothing.
    portrait_->SetEnabled(false);
    portrait_->SetSprite({});
    portraitResolved_ = false;
    std::vector<domain::Creature*> alive;
    if (enemy_.AliveEnemies) alive = enemy_.AliveEnemies();
    // A missing source is passed as null, which is kept distinct from a source that found no
    // enemies.
    const std::string code = run::DeadRoomEnemy::SelectEnemyCode(enemy_.AliveEnemies ? &alive : nullptr);
    const bool nonCombat = enemy_.NonCombatDeath && enemy_.NonCombatDeath();
    if (run::DeadRoomEnemy::ShouldShowFallback(code, nonCombat)) {
        enemyRoot_->SetActive(false);
        diedRoot_->SetActive(true);
        // No look-up starts on this path, so the flag is set here; otherwise PortraitResolved
        // would stay false for the whole offer.
        portraitResolved_ = true;
        return;
    }
    // The enemy is named at once; its portrait follows when its graph gives one.
    std::string name = code;
    // The first enemy with the chosen code decides, even if others share it. When its display name
    // is empty, the code itself stays as the name.
    for (domain::Creature* creature : alive)
        if (const auto* enemy = dynamic_cast<const domain::Enemy*>(creature); enemy && enemy->EnemyTypeCode == code) {
            if (std::string shown = enemy->DisplayName(); !shown.empty()) name = std::move(shown);
            break;
        }
    enemyName_->SetText(text::LocalizeFormat(DefeatedByKey, name));
    enemyRoot_->SetActive(true);
    diedRoot_->SetActive(false);
    core::TaskExtensions::FireAndLog(ResolvePortraitAsync(offer_, code, destroyed_.Token()), "ResolveEnemyPortraitAsync", __FILE__, __LINE__);
}

platform::async::Task<void> UITryAgain::ResolvePortraitAsync(int64_t offer, std::string code, platform::async::CancellationToken ct) {
    // The screen may be gone after the wait: it is touched again only while the token stands
    // and the offer is still this one.
    struct Done {
        UITryAgain* screen;
        int64_t offer;
        platform::async::CancellationToken ct;
        // Runs on every way out of the coroutine, so a missing source, missing settings or an
        // empty portrait also ends the look-up. The token is tested before screen is touched, and
        // the order matters because screen may no longer exist.
        ~Done() {
            if (!ct.IsCancellationRequested() && screen->offer_ == offer) screen->portraitResolved_ = true;
        }
    } done{this, offer, ct};
    if (!enemy_.EnemySettings) co_return;
    // A coroutine lambda reads its captures through the function object it was called on. The copy
    // in this frame keeps that object alive during the wait, even if enemy_ is destroyed with the
    // screen.
    const auto loadSettings = enemy_.EnemySettings;
    const std::string mapKey = enemy_.MapKey ? enemy_.MapKey() : std::string();
    const std::shared_ptr<const domain::EnemyGraphSettings> settings = co_await loadSettings(std::move(code), ct);
    // The token comes first for the same reason as in Done: offer_ is a member and may only be
    // read while the screen stands.
    if (ct.IsCancellationRequested() || offer_ != offer || !settings) co_return;
    const std::string portrait = settings->ResolveAppearance(mapKey).Portrait;
    if (portrait.empty()) co_return;
    portrait_->SetSprite(platform::ui::Sprite{portrait, {}});
    portrait_->SetEnabled(true);
}

void UITryAgain::Update() {
    // Counting is false while an ad plays, so the time of those frames is not taken off.
    if (!countdown_ || countdown_->Resolved() || !countdown_->Counting()) return;
    countdown_->Tick(GetWorld().Time().UnscaledDeltaTime);
    Refresh();
}

void UITryAgain::Refresh() {
    count_->SetText(countdown_ ? std::to_string(countdown_->ShownSeconds()) : std::string());
}

void UITryAgain::OnClickGiveUp() {
    // The handler can be called without a tap, so it checks the button as well. OnClickContinue
    // turns both buttons off, which stops a give-up while the ad is running.
    if (!countdown_ || countdown_->Resolved() || !giveUp_->Interactable()) return;
    countdown_->GiveUp();
}

void UITryAgain::OnClickContinue() {
    if (!countdown_ || countdown_->Resolved() || !continue_->Interactable()) return;
    // The countdown has the last word on whether an ad may start. When it refuses, the buttons and
    // the ad count stay as they were.
    if (!countdown_->BeginAd()) return;
    giveUp_->SetInteractable(false);
    continue_->SetInteractable(false);
    notice_->SetText({});
    // Counts requests, not ads seen: a request without an ad service is counted too.
    ++adsAsked_;
    core::TaskExtensions::FireAndLog(ContinueAsync(), "OnClickContinue", __FILE__, __LINE__);
}

platform::async::Task<void> UITryAgain::ContinueAsync() {
    // Saved before the wait. If offer 1 asks for an ad and its result arrives during offer 2, 1
    // differs from 2 and the result changes neither the countdown nor the buttons of offer 2.
    const int64_t offer = offer_;
    services::AdWatchResult watched = services::AdWatchResult::Unavailable;
    if (ad_) watched = co_await ad_->ShowRewardedAd(AdPlacement, AdReward, std::string());
    // An answer for an offer that is over (resolved, or a later death's) is dropped.
    if (offer != offer_ || !countdown_ || countdown_->Resolved()) co_return;
    const run::AdWatch watch = ToWatch(watched);
    countdown_->EndAd(watch);
    // A result that settles the offer leaves the buttons off, and OfferAsync closes the screen.
    // Otherwise they come back for another try, and only an unavailable ad leaves a notice.
    if (countdown_->Resolved()) co_return;
    giveUp_->SetInteractable(true);
    continue_->SetInteractable(true);
    if (watch == run::AdWatch::Unavailable) notice_->SetText(text::Localize(AdUnavailableKey));
    Refresh();
}

bool UITryAgain::Shown() const { return GetGameObject().ActiveSelf(); }
std::string UITryAgain::CountText() const { return count_->Text(); }
bool UITryAgain::EnemyShown() const { return enemyRoot_->ActiveSelf(); }
bool UITryAgain::FallbackShown() const { return diedRoot_->ActiveSelf(); }
std::string UITryAgain::EnemyText() const { return enemyName_->Text(); }
// The enabled flag decides, so an address is reported only after the look-up has put a portrait on
// the screen.
std::string UITryAgain::PortraitShown() const { return portrait_->Enabled() ? portrait_->GetSprite().address : std::string(); }
// Stops a portrait look-up still under way from touching the screen once its wait ends.
void UITryAgain::OnDestroy() { destroyed_.Cancel(); }
const std::string& UITryAgain::Notice() const { return notice_->Text(); }
bool UITryAgain::ButtonsInteractable() const { return giveUp_->Interactable() && continue_->Interactable(); }
GameObject* UITryAgain::GiveUpButton() const { return &giveUp_->GetGameObject(); }
GameObject* UITryAgain::ContinueButton() const { return &continue_->GetGameObject(); }

}  // namespace cb::ingame
