/*
 * Lists the rewards of one run::BootySession and turns taps into takes, skips and forfeits on it,
 * until the session closes. TakeAsync binds the session and fills the slots, then waits. The tap
 * handlers act on the session and call Sync, which redraws the slots from the session's state, so
 * the screen keeps little state of its own. A take can last many frames; Update calls Sync until
 * it has finished. When the wait ends, session_ becomes null, and the handlers then do nothing.
 */
#include "ingame/rewards/UIBooty.h"

#include "core/sceneutils/CodeBuiltUi.h"

#include <functional>
#include <utility>

#include "domain/relic/Booty.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {
namespace {

using platform::engine::GameObject;
using platform::ui::Color;

constexpr float kScreenWidth = 1080.0f;
constexpr float kScreenHeight = 2160.0f;
// Opaque plates: the software frame fills an opaque rectangle instead of blending it.
constexpr Color kBackdrop{0.05f, 0.06f, 0.09f, 1.0f};
constexpr Color kSlotPlate{0.14f, 0.15f, 0.21f, 1.0f};
constexpr Color kButtonPlate{0.30f, 0.24f, 0.12f, 1.0f};
constexpr Color kSkipPlate{0.22f, 0.23f, 0.30f, 1.0f};
constexpr Color kTitleText{1.0f, 0.86f, 0.52f, 1.0f};
constexpr Color kReasonText{1.0f, 0.86f, 0.62f, 1.0f};
constexpr Color kDescriptionText{0.80f, 0.83f, 0.90f, 1.0f};





}  // namespace

// The canvas is switched off after Build, so nothing shows until TakeAsync fills it.
UIBooty& UIBooty::Create(platform::engine::World& world) {
    GameObject& go = world.CreateGameObject("UIBooty");
    platform::ui::RectTransform::Of(go);
    auto& canvas = go.AddComponent<platform::ui::Canvas>();
    canvas.SetScreenSize({kScreenWidth, kScreenHeight});
    canvas.SetSortingOrder(SortingOrder);
    auto& screen = go.AddComponent<UIBooty>();
    screen.Build();
    go.SetActive(false);
    return screen;
}

void UIBooty::Build() {
    platform::engine::World& world = GetWorld();
    GameObject& self = GetGameObject();
    // The group on the root lets Sync hide the whole screen and block its input during a take
    // without switching the object off.
    group_ = &self.AddComponent<platform::ui::CanvasGroup>();

    // The whole screen is the screen's: taps never reach the stage below.
    GameObject& backdrop = core::UiChild(world, self, "Backdrop");
    auto& backRect = platform::ui::RectTransform::Of(backdrop);
    // Anchors from corner to corner with zero offsets stretch the backdrop over its whole parent,
    // whatever its size.
    backRect.SetAnchors({0, 0}, {1, 1});
    backRect.SetOffsetMin({0, 0});
    backRect.SetOffsetMax({0, 0});
    backdrop.AddComponent<platform::ui::Image>().SetColor(kBackdrop);

    GameObject& title = core::UiChild(world, self, "Title");
    core::PlaceTopCentre(title, {kScreenWidth, 140}, 0, 330);
    platform::ui::Label& titleLabel = core::MakeUiLabel(world, title, {kScreenWidth, 140}, {0, 0}, 64, platform::ui::TextAnchor::MiddleCenter);
    titleLabel.SetBold(true);
    titleLabel.SetColor(kTitleText);
    titleLabel.SetText(text::Localize(TitleKey));

    list_ = &core::UiChild(world, self, "Slots");
    // The height of 10 is only nominal: Fill places the slots down from the top of this holder,
    // and they reach far past it.
    core::PlaceTopCentre(*list_, {SlotWidth, 10}, 0, 460);

    GameObject& reason = core::UiChild(world, self, "Reason");
    auto& reasonRect = platform::ui::RectTransform::Of(reason);
    reasonRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    reasonRect.SetSizeDelta({1000, 90});
    reasonRect.SetAnchoredPosition({0, 560});
    auto& reasonPlate = reason.AddComponent<platform::ui::Image>();
    reasonPlate.SetColor(kSlotPlate);
    // The plate is only there to be read, so it must not catch taps meant for what lies under it.
    reasonPlate.SetRaycastTarget(false);
    reason_ = &core::MakeUiLabel(world, reason, {980, 80}, {0, 0}, 32, platform::ui::TextAnchor::MiddleCenter);
    reason_->SetColor(kReasonText);
    reasonBox_ = &reason;
    reason.SetActive(false);

    GameObject& get = core::UiChild(world, self, "Get");
    auto& getRect = platform::ui::RectTransform::Of(get);
    getRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    getRect.SetSizeDelta({420, 130});
    getRect.SetAnchoredPosition({0, 380});
    get.AddComponent<platform::ui::Image>().SetColor(kButtonPlate);
    get.AddComponent<core::TapTarget>([this] { OnClickGet(); });
    core::MakeUiLabel(world, get, {400, 120}, {0, 0}, 46, platform::ui::TextAnchor::MiddleCenter).SetText(text::Localize(TakeKey));
    get_ = &get;
}

// Has to be called with index equal to slots_.size(), as Fill does, because the handlers keep the
// index and not the slot. The returned reference holds only until the next slot is added, since
// push_back may move the vector.
UIBooty::SlotView& UIBooty::MakeSlot(size_t index) {
    platform::engine::World& world = GetWorld();
    GameObject& root = core::UiChild(world, *list_, "Slot");
    SlotView slot;
    slot.Root = &root;
    slot.Group = &root.AddComponent<platform::ui::CanvasGroup>();
    root.AddComponent<platform::ui::Image>().SetColor(kSlotPlate);
    root.AddComponent<core::TapTarget>([this, index] { OnClickSlot(index); });
    const float textWidth = SlotWidth - 320.0f;
    // The SlotWidth terms cancel out: -W/2 + 40 + (W - 320)/2 is -120 for any width W. The text
    // starts 40 from the left edge and ends 280 before the right edge, while the state label
    // begins 250 before it, which leaves 30 between them.
    const float textX = -SlotWidth * 0.5f + 40.0f + textWidth * 0.5f;
    slot.Name = &core::MakeUiLabel(world, root, {textWidth, 70}, {textX, 50}, 44, platform::ui::TextAnchor::MiddleLeft);
    slot.Name->SetBold(true);
    slot.Description = &core::MakeUiLabel(world, root, {textWidth, 90}, {textX, -35}, 32, platform::ui::TextAnchor::UpperLeft);
    slot.Description->SetColor(kDescriptionText);
    slot.State = &core::MakeUiLabel(world, root, {220, 60}, {SlotWidth * 0.5f - 140.0f, 55}, 32, platform::ui::TextAnchor::MiddleCenter);
    slot.State->SetColor(kTitleText);

    GameObject& skip = core::UiChild(world, root, "Skip");
    auto& skipRect = platform::ui::RectTransform::Of(skip);
    skipRect.SetSizeDelta({220, 80});
    skipRect.SetAnchoredPosition({SlotWidth * 0.5f - 140.0f, -45});
    skip.AddComponent<platform::ui::Image>().SetColor(kSkipPlate);
    skip.AddComponent<core::TapTarget>([this, index] { OnClickSkip(index); });
    slot.SkipLabel = &core::MakeUiLabel(world, skip, {210, 70}, {0, 0}, 32, platform::ui::TextAnchor::MiddleCenter);
    slot.Skip = &skip;
    slots_.push_back(slot);
    return slots_.back();
}

// Session and context are held by plain pointer for the whole wait, so the caller must keep both
// alive until it ends.
platform::async::Task<void> UIBooty::TakeAsync(run::BootySession& session, domain::IBattleContext* context) {
    session_ = &session;
    context_ = context;
    rewards_.clear();
    for (size_t i = 0; i < session.Total(); ++i) rewards_.push_back(session.Reward(i));
    // Must be sized before Fill, because Fill ends in Sync, which reads one entry per reward.
    givenBack_.assign(session.Total(), 0);
    // A take that closed its session within the tap can leave its finished task here. Dropping it
    // keeps Sync from counting that result against the new session.
    take_.reset();
    Fill();
    // However the wait ends (the session closed, the run torn down) the screen lets go of it.
    struct Release {
        UIBooty& screen;
        ~Release() {
            screen.take_.reset();
            screen.session_ = nullptr;
            screen.context_ = nullptr;
            screen.GetGameObject().SetActive(false);
        }
    } release{*this};
    // A session that is already closed ends here, and Release hides the screen that Fill has just
    // shown.
    if (session.Closed()) co_return;
    auto closed = session.WaitClosedAsync();
    co_await closed;
}

void UIBooty::Fill() {
    // Slots are reused between sessions and never removed. After a session of four rewards, one of
    // two shows slots 0 and 1 and leaves 2 and 3 hidden.
    for (SlotView& slot : slots_) slot.Root->SetActive(false);
    for (size_t i = 0; i < rewards_.size(); ++i) {
        SlotView& slot = i < slots_.size() ? slots_[i] : MakeSlot(i);
        slot.Root->SetActive(true);
        // The offset goes to the slot's centre: slot 0 sits half a height down, slot 2 at 2.5
        // heights plus two gaps.
        core::PlaceTopCentre(*slot.Root, {SlotWidth, SlotHeight}, 0, SlotHeight * 0.5f + (SlotHeight + SlotGap) * static_cast<float>(i));
        const domain::Booty* reward = rewards_[i];
        slot.Name->SetText(reward ? reward->DisplayName() : std::string());
        slot.Description->SetText(reward ? reward->Description() : std::string());
    }
    reason_->SetText({});
    reasonBox_->SetActive(false);
    GetGameObject().SetActive(true);
    Sync();
}

// Settles a finished take first and then redraws from the session. It is also called when the
// session may just have closed, hence the null check.
void UIBooty::Sync() {
    if (!session_) return;
    if (take_ && take_->IsCompleted()) {
        // A cancelled take leaves the reward on offer but is remembered, which later allows the
        // player to leave it. The reset below makes each take count once.
        if (take_->Result() == run::TakeOutcome::Cancelled && taking_ < givenBack_.size()) ++givenBack_[taking_];
        take_.reset();
    }
    const bool running = session_->TakeInProgress();
    // During a take the screen is transparent and lets input through, yet its object stays active,
    // so Shown still answers true.
    group_->SetAlpha(running ? 0.0f : 1.0f);
    group_->SetInteractable(!running);
    group_->SetBlocksRaycasts(!running);
    for (size_t i = 0; i < rewards_.size() && i < slots_.size(); ++i) {
        SlotView& slot = slots_[i];
        const bool open = session_->IsAvailable(i);
        slot.Group->SetAlpha(open ? 1.0f : TakenAlpha);
        slot.State->SetText(open ? std::string() : text::Localize(TakenKey));
        const bool skippable = session_->IsSkippable(i);
        // A reward that cannot be skipped gets its leave button only after a cancelled take. With
        // a count of 0 the button is hidden; after one cancel the count is 1 and it appears with
        // the leave text.
        const bool leavable = !skippable && givenBack_[i] > 0;
        slot.Skip->SetActive(open && (skippable || leavable));
        slot.SkipLabel->SetText(text::Localize(skippable ? SkipKey : LeaveKey));
    }
}

void UIBooty::Refuse(const char* key) {
    reason_->SetText(text::Localize(key));
    reasonBox_->SetActive(true);
}

void UIBooty::OnClickSlot(size_t index) {
    // The index is checked against rewards_ and not slots_, which may hold spare slots from a
    // longer list.
    if (!session_ || session_->Closed() || index >= rewards_.size()) return;
    if (session_->TakeInProgress()) return Refuse(TakeRunningKey);
    if (!session_->IsAvailable(index)) return Refuse(AlreadyTakenKey);
    reason_->SetText({});
    reasonBox_->SetActive(false);
    // Set before the take starts, because Sync uses it to find the reward a cancelled take belongs
    // to.
    taking_ = index;
    // The take may end inside this call (a reward without popups) and close the session.
    run::BootySession& session = *session_;
    take_.emplace(session.TakeAsync(index, context_));
    // Closing the session can resume the waiting TakeAsync, whose Release sets session_ to null,
    // and then there is nothing left to redraw.
    if (!session_) return;
    // Until the take reports the screen is deaf; each frame looks again (Update).
    Sync();
}

void UIBooty::Update() {
    if (session_ && take_) Sync();
}

void UIBooty::OnClickSkip(size_t index) {
    if (!session_ || session_->Closed() || index >= rewards_.size()) return;
    if (session_->TakeInProgress()) return Refuse(TakeRunningKey);
    if (!session_->IsAvailable(index)) return Refuse(AlreadyTakenKey);
    // Forfeit is tried only for a reward that cannot be skipped and was given back at least once.
    // With a count of 0 it is not called, and the tap is refused.
    const bool done = session_->IsSkippable(index) ? session_->Skip(index) : givenBack_[index] > 0 && session_->Forfeit(index);
    if (!done) return Refuse(CannotSkipKey);
    reason_->SetText({});
    reasonBox_->SetActive(false);
    // If this was the step that closed the session, session_ may already be null and Sync returns
    // at once.
    Sync();
}

void UIBooty::OnClickGet() {
    if (!session_ || session_->Closed()) return;
    if (session_->TakeInProgress()) return Refuse(TakeRunningKey);
    // One tap takes one reward, the first still open, through the same checks as a tap on its
    // slot. A negative index means none is left.
    const int32_t first = session_->FirstAvailable();
    if (first >= 0) OnClickSlot(static_cast<size_t>(first));
}

bool UIBooty::Shown() const { return GetGameObject().ActiveSelf(); }

bool UIBooty::AwaitingTap() const { return session_ && !session_->Closed() && !session_->TakeInProgress() && Shown(); }

// Rewards stay listed after the session ends, so this still answers for the last session; spare
// slots beyond its count give null.
GameObject* UIBooty::SlotObject(size_t index) const { return index < rewards_.size() && index < slots_.size() ? slots_[index].Root : nullptr; }

GameObject* UIBooty::SkipButton(size_t index) const { return index < rewards_.size() && index < slots_.size() ? slots_[index].Skip : nullptr; }

std::string UIBooty::SlotText(size_t index) const {
    if (index >= rewards_.size() || index >= slots_.size()) return {};
    const SlotView& slot = slots_[index];
    // An open slot has no state text, so its string ends in the separator, as in
    // "name|description|".
    return slot.Name->Text() + "|" + slot.Description->Text() + "|" + slot.State->Text();
}

std::string UIBooty::SkipText(size_t index) const {
    return index < rewards_.size() && index < slots_.size() ? slots_[index].SkipLabel->Text() : std::string();
}

// Empty when nothing is refused, because Fill and the accepted taps clear the text as they hide
// its box.
const std::string& UIBooty::Refusal() const { return reason_->Text(); }

float UIBooty::Alpha() const { return group_->Alpha(); }

}  // namespace cb::ingame
