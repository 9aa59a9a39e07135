/*
 * Builds the two result screens once and refills them for each showing. ShowAsync starts a new
 * session, fills the slots and waits on exited_, while the taps run their own coroutines; those
 * that leave end in Exit, the one place that sets exited_ to true. The doubling and the question
 * before leaving lock the buttons before they wait. The failure screen looks its hint up beside
 * all this, guarded by a show number and a token cancelled on destruction. Build has to come
 * before ShowAsync, since Fill and the look-up write to the objects it makes.
 */
#include "ingame/result/UIResultBase.h"

#include <utility>

#include "catalog/lookup/SpecLookup.h"
#include "core/routines/TaskExtensions.h"
#include "domain/graph/enemy/EnemyGraphSettings.h"
#include "ingame/result/ResultAdConfirmPref.h"
#include "ingame/result/ResultParts.h"
#include "managers/atlas/AtlasManager.h"
#include "platform/async/Awaitables.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "run/rooms/ResultSession.h"
#include "services/contracts/EconomyServices.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {
namespace {

using detail::ResultButton;
using platform::engine::GameObject;
using platform::ui::Color;

constexpr Color kResultBackdrop{0.04f, 0.05f, 0.08f, 1.0f};
constexpr Color kRewardPlate{0.14f, 0.15f, 0.21f, 1.0f};
constexpr Color kAdPlate{0.36f, 0.27f, 0.10f, 1.0f};
constexpr Color kCardPlate{0.20f, 0.24f, 0.34f, 1.0f};
constexpr Color kExitPlate{0.24f, 0.25f, 0.30f, 1.0f};
constexpr Color kResultNotice{1.0f, 0.86f, 0.62f, 1.0f};
constexpr Color kWeakPlate{0.20f, 0.10f, 0.12f, 1.0f};
constexpr Color kWeakText{1.0f, 0.80f, 0.74f, 1.0f};
constexpr Vector2 kWeakSize{900, 200};
constexpr Vector2 kWeakIconSize{128, 128};
// Slots stand 96 + 16 = 112 apart; Fill places them with the same figures.
constexpr float kRewardWidth = 860.0f;
constexpr float kRewardHeight = 96.0f;
constexpr float kRewardGap = 16.0f;

// Turns the ad service's answer into the session's own type, so the session needs to know nothing
// of the service.
run::AdWatch WatchOf(services::AdWatchResult result) {
    switch (result) {
        case services::AdWatchResult::Rewarded: return run::AdWatch::Rewarded;
        case services::AdWatchResult::Skipped: return run::AdWatch::Skipped;
        case services::AdWatchResult::Unavailable: return run::AdWatch::Unavailable;
    }
    // Reached only by a value outside the three enumerators; it counts as no ad, so it can't earn
    // a doubling.
    return run::AdWatch::Unavailable;
}

// The part both screens share. Build is protected and cannot be called from this free function, so
// each Create calls it on the finished component. By then the object is complete, and the virtual
// TitleKey and TitleColor that Build reads resolve to the concrete screen.
template <class Screen>
Screen& CreateScreen(platform::engine::World& world, const char* key, ResultScreenServices services) {
    GameObject& go = detail::ResultCanvas(world, key, UIResultBase::SortingOrder, kResultBackdrop);
    auto& screen = go.AddComponent<Screen>();
    screen.Construct(std::move(services));
    return screen;
}

}  // namespace

UISuccess& UISuccess::Create(platform::engine::World& world, ResultScreenServices services) {
    UISuccess& screen = CreateScreen<UISuccess>(world, Key, std::move(services));
    screen.Build();
    return screen;
}

UIFail& UIFail::Create(platform::engine::World& world, ResultScreenServices services) {
    UIFail& screen = CreateScreen<UIFail>(world, Key, std::move(services));
    screen.Build();
    screen.BuildWeakInfo();
    return screen;
}

// Makes the hint's plate, icon and text once, hidden; ResolveWeakInfoAsync fills them and turns
// them on.
void UIFail::BuildWeakInfo() {
    platform::engine::World& world = GetWorld();
    // Between the rewards and the buttons.
    weakInfoRoot_ = &core::UiChild(world, GetGameObject(), "WeakInfo");
    core::PlaceBottomCentre(*weakInfoRoot_, kWeakSize, 0, 920);
    weakInfoRoot_->AddComponent<platform::ui::Image>().SetColor(kWeakPlate);
    GameObject& icon = core::UiChild(world, *weakInfoRoot_, "WeakIcon");
    // x is -900 / 2 + 100 = -350, near the plate's left end; y is 100, half its height.
    core::PlaceTopCentre(icon, kWeakIconSize, -kWeakSize.x * 0.5f + 100.0f, kWeakSize.y * 0.5f);
    weakIcon_ = &icon.AddComponent<platform::ui::Image>();
    weakIcon_->SetEnabled(false);
    // The text is 900 - 240 = 660 wide and shifted right by 80 to leave room for the icon.
    weakDesc_ = &core::MakeUiLabel(world, *weakInfoRoot_, {kWeakSize.x - 240.0f, kWeakSize.y - 30.0f}, {80.0f, 0.0f}, 38,
                                   platform::ui::TextAnchor::MiddleLeft);
    weakDesc_->SetWrapping(true);
    weakDesc_->SetColor(kWeakText);
    weakInfoRoot_->SetActive(false);
}

void UIFail::OnShown() {
    // Every showing looks the hint up again; the answer of an earlier one is dropped.
    ++show_;
    weakResolved_ = false;
    // Hidden and emptied before the look-up starts, so the hint of an earlier death can't stand
    // there while the new one loads.
    weakInfoRoot_->SetActive(false);
    weakIcon_->SetEnabled(false);
    weakIcon_->SetSprite({});
    weakDesc_->SetText({});
    core::TaskExtensions::FireAndLog(ResolveWeakInfoAsync(show_, destroyed_.Token()), "Initialize", __FILE__, __LINE__);
}

// The look-up follows this token and not the one given to ShowAsync: closing the screen leaves it
// running, and only destruction or another showing makes its answer void.
void UIFail::OnDestroy() { destroyed_.Cancel(); }

// Goes from the standing enemies to a type code, to that enemy's graph settings, to its first
// behaviour info and last to the icon. Any step without a result ends the look-up there, keeping
// what is already shown.
platform::async::Task<void> UIFail::ResolveWeakInfoAsync(int64_t show, platform::async::CancellationToken ct) {
    // The screen may be gone after any wait: what is used after one is copied before it, and
    // the screen is touched again only while the token says it stands.
    const ResultScreenServices& services = Services();
    // Marks the look-up as over at whichever co_return ends it. The token is tested first because
    // the screen may be gone, and show_ must not be read then. The number keeps an old look-up
    // from answering for a new one: if look-up 1 ends after show_ became 2, weakResolved_ stays as
    // it is.
    struct Done {
        UIFail* screen;
        int64_t show;
        platform::async::CancellationToken ct;
        ~Done() {
            if (!ct.IsCancellationRequested() && screen->show_ == show) screen->weakResolved_ = true;
        }
    } done{this, show, ct};
    std::vector<domain::Creature*> alive;
    if (services.AliveEnemies) alive = services.AliveEnemies();
    // A null list tells the selection that no source of enemies exists, as opposed to a source
    // that returned an empty list.
    const std::string code = run::DeadRoomEnemy::SelectEnemyCode(services.AliveEnemies ? &alive : nullptr);
    if ((services.NonCombatDeath && services.NonCombatDeath()) || code.empty()) co_return;
    if (!services.EnemySettings || !services.Lookup) co_return;
    // A copy in the coroutine's frame keeps the callable itself alive through the wait, even if
    // the screen and its services go.
    const auto loadSettings = services.EnemySettings;
    const catalog::SpecLookup* lookup = services.Lookup;
    managers::IAtlasService* atlas = services.Atlas;
    std::shared_ptr<const domain::EnemyGraphSettings> settings = co_await loadSettings(code, ct);
    // The token comes first here too, since show_ belongs to the screen.
    if (ct.IsCancellationRequested() || show_ != show || !settings) co_return;
    if (settings->BehaviorInfoCodes.empty()) co_return;
    const tables::EnemyBehaviorInfoRow* info = lookup->EnemyBehaviorInfo(settings->BehaviorInfoCodes.front());
    if (!info) co_return;
    weakDesc_->SetText(catalog::SpecLookup::DescriptionOf(info).value_or(std::string()));
    // The text shows before the icon is asked for, so a slow or absent icon doesn't hold the hint
    // back.
    weakInfoRoot_->SetActive(true);
    if (!atlas || info->Icon.empty()) co_return;
    const managers::SpritePtr sprite = co_await atlas->GetSpriteAsync(BehaviorAtlas, info->Icon, true, ct);
    if (ct.IsCancellationRequested() || show_ != show || !sprite) co_return;
    // The address joins atlas and sprite name with a slash; WeakIconName returns this whole
    // string.
    weakIcon_->SetSprite(platform::ui::Sprite{sprite->atlasAddress + "/" + sprite->name,
                                              {static_cast<float>(sprite->width), static_cast<float>(sprite->height)}});
    weakIcon_->SetEnabled(true);
}

bool UIFail::WeakInfoShown() const { return weakInfoRoot_->ActiveSelf(); }
const std::string& UIFail::WeakDesc() const { return weakDesc_->Text(); }
std::string UIFail::WeakIconName() const { return weakIcon_->GetSprite().address; }
bool UIFail::WeakIconShown() const { return weakIcon_->Enabled() && !weakIcon_->GetSprite().Empty(); }

void UIResultBase::Build() {
    platform::engine::World& world = GetWorld();
    GameObject& self = GetGameObject();

    GameObject& title = core::UiChild(world, self, "Title");
    core::PlaceTopCentre(title, {detail::kResultScreenWidth, 180}, 0, 330);
    title_ = &core::MakeUiLabel(world, title, {detail::kResultScreenWidth, 180}, {0, 0}, 96);
    title_->SetBold(true);
    title_->SetColor(TitleColor());
    title_->SetText(text::Localize(TitleKey()));

    GameObject& rewards = core::UiChild(world, self, "RewardsTitle");
    core::PlaceTopCentre(rewards, {kRewardWidth, 80}, 0, 520);
    rewardsTitle_ = &core::MakeUiLabel(world, rewards, {kRewardWidth, 80}, {0, 0}, 44);
    rewardsTitle_->SetColor(kResultNotice);

    list_ = &core::UiChild(world, self, "Rewards");
    core::PlaceTopCentre(*list_, {kRewardWidth, 10}, 0, 600);

    GameObject& notice = core::UiChild(world, self, "Notice");
    core::PlaceBottomCentre(notice, {1000, 90}, 0, 720);
    notice_ = &core::MakeUiLabel(world, notice, {1000, 90}, {0, 0}, 36);
    notice_->SetColor(kResultNotice);

    ad_ = &ResultButton::Make(world, self, "AdDouble", {640, 140}, kAdPlate, text::Localize(AdDoubleKey), [this] { OnClickAdDouble(); });
    core::PlaceBottomCentre(ad_->GetGameObject(), {640, 140}, 0, 560);
    card_ = &ResultButton::Make(world, self, "CardList", {400, 130}, kCardPlate, text::Localize(CardListKey), [this] { OnClickCardList(); });
    // With a width of 400 and centres at -230 and 230, the card and exit buttons leave a gap of 60
    // between them.
    core::PlaceBottomCentre(card_->GetGameObject(), {400, 130}, -230, 380);
    exit_ = &ResultButton::Make(world, self, "Exit", {400, 130}, kExitPlate, text::Localize(ExitKey), [this] { OnClickExit(); });
    core::PlaceBottomCentre(exit_->GetGameObject(), {400, 130}, 230, 380);
}

platform::async::Task<void> UIResultBase::ShowAsync(const run::RunResult& result, platform::async::CancellationToken ct) {
    // Kept for the coroutines the taps start, which check it after their waits.
    lifetime_ = ct;
    exited_ = false;
    adsAsked_ = 0;
    const run::ResultOfferFacts facts = services_.Facts ? services_.Facts() : run::ResultOfferFacts{};
    // Has to precede Fill, which reads the rewards and the button states from the session.
    // Replacing the session drops the state of the previous showing.
    session_.emplace(result.Rewards, facts, services_.IsDoubleTarget);
    if (services_.PlaySfx) services_.PlaySfx(Sfx());
    Fill();
    GetGameObject().SetActive(true);
    OnShown();
    // The destructor hides the screen however this coroutine ends after this point, by the exit or
    // by cancellation.
    struct Close {
        UIResultBase& screen;
        ~Close() { screen.GetGameObject().SetActive(false); }
    } close{*this};
    co_await platform::async::WaitUntil([this] { return exited_; }, ct);
}

void UIResultBase::Fill() {
    // Slots are kept between showings and reused. With five slots from before and three rewards
    // now, the last two stay hidden.
    for (GameObject* slot : slots_) slot->SetActive(false);
    const auto& rewards = session_->Rewards();
    platform::engine::World& world = GetWorld();
    for (size_t i = 0; i < rewards.size(); ++i) {
        if (i >= slots_.size()) {
            GameObject& slot = core::UiChild(world, *list_, "Reward");
            slot.AddComponent<platform::ui::Image>().SetColor(kRewardPlate);
            slotLabels_.push_back(&core::MakeUiLabel(world, slot, {kRewardWidth - 60, kRewardHeight - 10}, {0, 0}, 40,
                                                       platform::ui::TextAnchor::MiddleLeft));
            slots_.push_back(&slot);
        }
        // Centres fall at 48, 160, 272 and so on: half a slot, then steps of 112.
        core::PlaceTopCentre(*slots_[i], {kRewardWidth, kRewardHeight}, 0,
                               kRewardHeight * 0.5f + (kRewardHeight + kRewardGap) * static_cast<float>(i));
        const text::ObtainableItem& item = rewards[i];
        const std::string name = services_.RewardName ? services_.RewardName(item) : item.Code();
        slotLabels_[i]->SetText(name + " x" + std::to_string(item.Value()));
    }
    rewardsTitle_->SetText(text::Localize(rewards.empty() ? NoRewardsKey : RewardsKey));
    // The slots appear one after another (Update).
    revealed_ = 0;
    revealClock_ = 0.0f;
    notice_->SetText({});
    ad_->GetGameObject().SetActive(session_->AdButtonShown());
    exit_->GetGameObject().SetActive(session_->ExitShown());
    SetButtonsInteractable(true);
}

void UIResultBase::Update() {
    // Updates may come before the first ShowAsync, when there is no session yet.
    if (!session_) return;
    const auto& rewards = session_->Rewards();
    if (revealed_ >= rewards.size()) return;
    // Unscaled time keeps the reveal at the same pace whatever the game's time scale.
    revealClock_ += GetWorld().Time().UnscaledDeltaTime;
    // Slot i is due at 0.1 x i seconds, so the first appears on the first update. The loop catches
    // up after a long frame: at 0.25 seconds slots 0, 1 and 2 are all shown.
    while (revealed_ < rewards.size() && revealClock_ >= RevealStagger * static_cast<float>(revealed_)) {
        slots_[revealed_]->SetActive(true);
        ++revealed_;
    }
}

void UIResultBase::SetButtonsInteractable(bool on) {
    // The doubling button is interactable only while the doubling can be taken.
    ad_->SetInteractable(on && session_ && session_->AdButtonClickable());
    card_->SetInteractable(on);
    exit_->SetInteractable(on);
}

void UIResultBase::OnClickAdDouble() {
    // The session is asked last, so a tap refused by the screen's own checks never begins a
    // doubling.
    if (!session_ || !ad_->Interactable() || !session_->BeginAdDouble()) return;
    SetButtonsInteractable(false);
    notice_->SetText({});
    // Counts begun doublings, including those that ad removal grants without an ad.
    ++adsAsked_;
    core::TaskExtensions::FireAndLog(AdDoubleAsync(), "OnClickAdDouble", __FILE__, __LINE__);
}

platform::async::Task<void> UIResultBase::AdDoubleAsync() {
    services::AdWatchResult watched = services::AdWatchResult::Unavailable;
    // With ad removal an offered doubling is taken without an ad.
    if (session_->AdRemoved()) watched = services::AdWatchResult::Rewarded;
    else if (services_.Ad) watched = co_await services_.Ad->ShowRewardedAd(AdPlacement, AdReward, std::string());
    // The wait for the ad can outlast the showing, so both are checked before the session is used
    // again.
    if (lifetime_.IsCancellationRequested() || !session_) co_return;
    const run::AdWatch watch = WatchOf(watched);
    switch (session_->EndAdDouble(watch)) {
        case run::AdDoubleStep::Dropped: co_return;
        case run::AdDoubleStep::Retry:
            // A skipped ad reopens the buttons silently; only an unavailable one gets a notice.
            SetButtonsInteractable(true);
            if (watch == run::AdWatch::Unavailable) notice_->SetText(text::Localize(AdUnavailableKey));
            co_return;
        // Leaves without marking or crediting anything.
        case run::AdDoubleStep::ExitOnly: Exit(); co_return;
        case run::AdDoubleStep::Credit: break;
    }
    // The mark comes first: a screen shown again for this result offers no second doubling.
    if (services_.MarkAdDouble) services_.MarkAdDouble();
    // Stays false without a Credit service, which the session then hears as a refusal.
    bool accepted = false;
    if (services_.Credit) accepted = co_await services_.Credit(session_->DoubleRewards());
    session_->CreditAnswered(accepted);
    if (accepted) notice_->SetText(text::Localize(DoubledKey));
    // The screen exits whether or not the ledger took the credit.
    Exit();
}

void UIResultBase::OnClickCardList() {
    if (!session_ || session_->Exiting() || !card_->Interactable() || !services_.ShowDeck) return;
    core::TaskExtensions::FireAndLog(services_.ShowDeck(lifetime_), "OnClickCardList", __FILE__, __LINE__);
}

void UIResultBase::OnClickExit() {
    // The exit can be hidden while still interactable, so its visibility is checked as well.
    if (!session_ || session_->Exiting() || !exit_->Interactable() || !exit_->GetGameObject().ActiveSelf()) return;
    if (!ShouldConfirmAdDouble()) {
        Exit();
        return;
    }
    // Locked while the question is open, so that neither a second exit nor a doubling can start
    // behind it.
    SetButtonsInteractable(false);
    core::TaskExtensions::FireAndLog(ConfirmAdDoubleAsync(), "OnClickExit", __FILE__, __LINE__);
}

bool UIResultBase::ShouldConfirmAdDouble() const {
    if (!session_ || !session_->Offered() || !services_.ConfirmLeave || !services_.Ad || !services_.Ad->IsRewardedAdReady()) return false;
    // Without preferences or a clock this test is passed over and the question is asked.
    if (services_.Preferences && services_.NowUnixSeconds &&
        ResultAdConfirmPref::IsSuppressedToday(*services_.Preferences, services_.NowUnixSeconds()))
        return false;
    return true;
}

platform::async::Task<void> UIResultBase::ConfirmAdDoubleAsync() {
    const LeaveAnswer answer = co_await services_.ConfirmLeave(lifetime_);
    if (lifetime_.IsCancellationRequested() || !session_ || session_->Exiting()) co_return;
    // Staying returns before the choice for today is stored, so that choice counts only together
    // with leaving.
    if (!answer.Leave) {
        SetButtonsInteractable(true);
        co_return;
    }
    if (answer.DontAskToday && services_.Preferences && services_.NowUnixSeconds)
        ResultAdConfirmPref::SuppressToday(*services_.Preferences, services_.NowUnixSeconds());
    Exit();
}

void UIResultBase::Exit() {
    // BeginExit lets one caller through, so the save is deleted once even if several paths reach
    // this point.
    if (!session_ || !session_->BeginExit()) return;
    SetButtonsInteractable(false);
    if (services_.DeleteSave) services_.DeleteSave();
    // Set after the deletion, because it releases the wait in ShowAsync and the caller may go on
    // from there.
    exited_ = true;
}

bool UIResultBase::Shown() const { return GetGameObject().ActiveSelf(); }

// revealed_ is the bound that matters: slotLabels_ may still hold texts of a longer, earlier
// reward list.
std::vector<std::string> UIResultBase::RevealedSlots() const {
    std::vector<std::string> shown;
    for (size_t i = 0; i < revealed_ && i < slotLabels_.size(); ++i) shown.push_back(slotLabels_[i]->Text());
    return shown;
}

// This and the readers below dereference objects made in Build, so they may be called only on a
// built screen.
const std::string& UIResultBase::Notice() const { return notice_->Text(); }
bool UIResultBase::AdButtonShown() const { return ad_->GetGameObject().ActiveSelf(); }
bool UIResultBase::AdButtonInteractable() const { return ad_->Interactable(); }
bool UIResultBase::ExitShown() const { return exit_->GetGameObject().ActiveSelf(); }
bool UIResultBase::ExitInteractable() const { return exit_->Interactable(); }
GameObject* UIResultBase::AdButton() const { return &ad_->GetGameObject(); }
GameObject* UIResultBase::CardButton() const { return &card_->GetGameObject(); }
GameObject* UIResultBase::ExitButton() const { return &exit_->GetGameObject(); }

}  // namespace cb::ingame
