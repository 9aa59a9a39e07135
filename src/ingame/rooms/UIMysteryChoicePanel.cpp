/*
 * Plays a mystery room's event walk on screen as coroutines that wait for the person's taps. The
 * run holds a small view object for one room; its calls are forwarded to the panel, and dropping
 * it clears and hides the panel. Each wait polls a flag or value that a tap handler sets, and a
 * token linked from the walk's and the room's can cancel it. Slots are built afresh for each
 * choice, slide in, and are removed once the hide motion has run out in the per-frame update. The
 * slot list, the index list and the selection must change together, because the tap handlers look
 * a slot up by its position.
 */
#include "ingame/rooms/UIMysteryChoicePanel.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "domain/card/Card.h"
#include "domain/graph/mystery/MRNode.h"
#include "domain/relic/Relics.h"
#include "ingame/rooms/EventRoom.h"
#include "ingame/rooms/RoomWidgets.h"
#include "platform/async/Awaitables.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {

using platform::async::CancellationToken;
using platform::async::Task;
using platform::engine::GameObject;

namespace {

// Shared by the canvas, the character and the slot row, so the latter two span the canvas's full
// width.
constexpr float kPanelScreenWidth = 1080.0f;
constexpr float kPanelScreenHeight = 2160.0f;
// The slots' row rests this far below the screen's centre.
constexpr float kSlotRowY = -520.0f;

}  // namespace

// The run's view of one room; dropping it ends the room on the panel.
class UIMysteryChoicePanel::RoomView final : public domain::IMysteryView {
public:
    explicit RoomView(UIMysteryChoicePanel& panel) : panel_(&panel) {}
    // A view still attached ends its room here, so the owner needs no separate closing call.
    // EndRoom compares the pointer, so it must be passed even though the object is already being
    // destroyed.
    ~RoomView() override {
        if (panel_) panel_->EndRoom(this);
    }
    // Cuts the link to the panel when the panel is destroyed or another room takes over. The owner
    // may keep the view longer; its calls then finish at once without touching the panel.
    void Detach() { panel_ = nullptr; }

    Task<void> ShowLineAsync(std::string text, domain::DialogueType type, domain::EventNpcAniName anim, CancellationToken ct) override {
        if (!panel_) return Task<void>::CompletedTask();
        return panel_->ShowLineAsync(std::move(text), type, anim, std::move(ct));
    }
    Task<int32_t> PickAsync(std::vector<domain::MROption> options, CancellationToken ct) override {
        // A detached view answers with an index one past the last option, the same answer the
        // panel gives when nothing can be chosen: with 3 options it returns 3, which the walk
        // reads as the end of the event.
        if (!panel_) return Task<int32_t>::FromResult(static_cast<int32_t>(options.size()));
        return panel_->PickAsync(std::move(options), std::move(ct));
    }
    void PlayNpcAnim(domain::EventNpcAniName anim) override {
        if (panel_) panel_->PlayNpcAnim(anim);
    }
    Task<void> EndAsync(CancellationToken ct) override {
        if (!panel_) return Task<void>::CompletedTask();
        return panel_->EndAsync(std::move(ct));
    }

private:
    UIMysteryChoicePanel* panel_;
};

// The panel is built while its object is active and hidden only afterwards; OpenRoom shows it
// again. The world owns the object, so the returned reference is valid only as long as that object
// lives.
UIMysteryChoicePanel& UIMysteryChoicePanel::Create(platform::engine::World& world) {
    GameObject& go = world.CreateGameObject("UIMysteryChoicePanel");
    platform::ui::RectTransform::Of(go);
    auto& canvas = go.AddComponent<platform::ui::Canvas>();
    canvas.SetScreenSize({kPanelScreenWidth, kPanelScreenHeight});
    canvas.SetSortingOrder(SortingOrder);
    auto& panel = go.AddComponent<UIMysteryChoicePanel>();
    panel.Build();
    go.SetActive(false);
    return panel;
}

void UIMysteryChoicePanel::Build() {
    platform::engine::World& world = GetWorld();
    GameObject& self = GetGameObject();

    // The tap catcher: transparent over the whole screen, shown only while it has a use.
    GameObject& background = core::UiChild(world, self, "Background");
    rooms::Fill(background);
    background.AddComponent<platform::ui::Image>().SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    background.AddComponent<rooms::Tap>([this] { OnBackgroundClicked(); });
    backgroundButton_ = &background;

    // The character and its bubble stand in the upper half, over the stage.
    GameObject& npc = core::UiChild(world, self, "EventNPC");
    platform::ui::RectTransform::Of(npc).SetSizeDelta({kPanelScreenWidth, 400});
    platform::ui::RectTransform::Of(npc).SetAnchoredPosition({0, 420});
    npc_ = &npc.AddComponent<EventNPC>();
    npc_->SetDialogue(&NpcDialogue::Create(world, npc, "Bubble", {900, 200}, {0, 0}));

    // A child of the panel's root and not of the character, so the narration box has its own place
    // and is shown and hidden apart from the bubble.
    narration_ = &NpcDialogue::Create(world, self, "Narration", {960, 260}, {0, 60});

    GameObject& container = core::UiChild(world, self, "Buttons");
    auto& containerRect = platform::ui::RectTransform::Of(container);
    containerRect.SetSizeDelta({kPanelScreenWidth, EventSlotButton::Height});
    containerRect.SetAnchoredPosition({0, kSlotRowY});
    // One group over the slots' container lets Update fade the whole row with a single alpha
    // value.
    canvasGroup_ = &container.AddComponent<platform::ui::CanvasGroup>();
    buttonContainer_ = &container;
    rect_ = &containerRect;
    // The resting height is remembered once here. Both motions compute from it and not from the
    // current position, so repeated or interrupted slides cannot make the row drift.
    originY_ = containerRect.AnchoredPosition().y;
    canvasGroup_->SetAlpha(0.0f);

    GameObject& anchor = core::UiChild(world, self, "ExtraDescAnchor");
    platform::ui::RectTransform::Of(anchor).SetSizeDelta({960, 200});
    // The anchor follows the slot height: its centre is half a slot plus 140 above the row's
    // centre. As it is 200 high, 40 units stay free between its lower edge and the slots when the
    // pivots are centred.
    platform::ui::RectTransform::Of(anchor).SetAnchoredPosition({0, kSlotRowY + EventSlotButton::Height * 0.5f + 140.0f});
    extraDescAnchor_ = &anchor;
    GameObject& box = core::UiChild(world, anchor, "ExtraDesc");
    rooms::Fill(box);
    auto& plate = box.AddComponent<platform::ui::Image>();
    plate.SetColor(rooms::kPanelPlate);
    // The plate is only a backdrop for text, so it must not take taps meant for what lies behind
    // it.
    plate.SetRaycastTarget(false);
    extraDesc_ = &rooms::MakeLabel(world, box, {920, 180}, {0, 0}, 32, platform::ui::TextAnchor::MiddleCenter);
    extraDesc_->SetColor(rooms::kBodyText);
    extraDescBox_ = &box;
    box.SetActive(false);

    SetBackgroundActive(false);
}

// The view is detached before the cancel, so whatever drops it later finds no panel to call back.
// Cancelling the room's source then ends the waits that would otherwise go on polling members of
// this object.
void UIMysteryChoicePanel::OnDestroy() {
    motion_.reset();
    if (room_) room_->Detach();
    room_ = nullptr;
    if (roomCts_) roomCts_->Cancel();
}

// The caller owns the view; room_ is only a plain pointer used to recognise it. An earlier view is
// detached first, so dropping it later cannot end the room that starts here.
std::unique_ptr<domain::IMysteryView> UIMysteryChoicePanel::OpenRoom(domain::IBattleContext* context) {
    if (room_) room_->Detach();
    auto view = std::make_unique<RoomView>(*this);
    room_ = view.get();
    BeginRoom(context);
    return view;
}

void UIMysteryChoicePanel::BeginRoom(domain::IBattleContext* context) {
    context_ = context;
    // A slide left over from the previous room would go on changing the alpha and position set
    // below, so it is stopped first.
    motion_.reset();
    showing_ = hiding_ = false;
    ClearButtons();
    GetGameObject().SetActive(true);
    canvasGroup_->SetAlpha(1.0f);
    rect_->SetAnchoredPosition({rect_->AnchoredPosition().x, originY_});
    // A new room always starts from an empty box, so its first narration line animates.
    narration_->Hide();
    narration_->ChangeText({});
    npc_->HideDialogue();
    npc_->ChangeDialogue({});
    // Each room gets a new source because a cancelled one stays cancelled: after AbortRoom,
    // reusing it would end the next room's first wait at once.
    roomCts_.emplace();
    touchWaiting_ = pickWaiting_ = endWaiting_ = false;
}

// Only the current view may end the room. Its pointer is cleared before Hide, so the panel keeps
// no reference to an object that is being destroyed.
void UIMysteryChoicePanel::EndRoom(RoomView* view) {
    if (view != room_) return;
    room_ = nullptr;
    roomCts_.reset();
    context_ = nullptr;
    Hide();
}

// Only requests the cancel. The panel stays as it is until the walk unwinds and drops its view,
// which then clears it through EndRoom.
void UIMysteryChoicePanel::AbortRoom() {
    if (roomCts_) roomCts_->Cancel();
}

// Stops any motion without playing it out, so this is the immediate counterpart of HideAsync. It
// leaves the room's view and cancellation source alone; EndRoom handles those.
void UIMysteryChoicePanel::Hide() {
    motion_.reset();
    showing_ = hiding_ = false;
    ClearButtons();
    npc_->HideDialogue();
    narration_->Hide();
    GetGameObject().SetActive(false);
}

CancellationToken UIMysteryChoicePanel::RoomToken() const {
    return roomCts_ ? roomCts_->Token() : CancellationToken{};
}

// ---- the view

Task<void> UIMysteryChoicePanel::ShowLineAsync(std::string text, domain::DialogueType type, domain::EventNpcAniName anim, CancellationToken ct) {
    // The animation plays for narrator lines too, before the two kinds of line part ways.
    npc_->PlayAnimation(anim);
    if (type != domain::DialogueType::Narration) {
        // The character's line stays up while the walk goes on.
        npc_->ShowDialogue(text);
        co_return;
    }
    narration_->SetText(text);
    SetBackgroundActive(true);
    // Cleared before the wait starts, so a tap counted for an earlier line cannot skip this one.
    touched_ = false;
    touchWaiting_ = true;
    // Runs however the wait ends, by a tap or by cancellation, so the tap catcher does not stay
    // over the screen and later background taps are not taken for this line.
    struct Done {
        UIMysteryChoicePanel& panel;
        ~Done() {
            panel.touchWaiting_ = false;
            panel.SetBackgroundActive(false);
        }
    } done{*this};
    // Either the walk's token or the room's ends the wait, so AbortRoom works without access to
    // the walk's own token.
    const auto linked = platform::async::CancellationTokenSource::CreateLinkedTokenSource({ct, RoomToken()});
    co_await platform::async::WaitUntil([this] { return touched_; }, linked.Token());
}

Task<int32_t> UIMysteryChoicePanel::PickAsync(std::vector<domain::MROption> options, CancellationToken ct) {
    ClearButtons();
    // With no option to take the person could only wait for ever: the choice ends the event at
    // once, as the walk reads an index outside the list.
    if (std::none_of(options.begin(), options.end(), [](const domain::MROption& o) { return o.State == domain::MROptionState::Active; }))
        co_return static_cast<int32_t>(options.size());
    // Kept as a member for the extra descriptions, which are looked up on later taps; ClearButtons
    // drops it together with the slots.
    currentOptions_ = options;
    for (size_t i = 0; i < options.size(); ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "Slot_%02d", static_cast<int>(i));
        EventSlotButton& button = MakeSlot(name);
        button.BindWithText(options[i].Script, options[i].Description);
        // Pushed right after MakeSlot adds the button, so the two lists stay parallel: the slot at
        // position 2 finds its option index at position 2.
        btnIndex_.push_back(static_cast<int32_t>(i));
        // An option that cannot be taken still fills a slot, but it gets no handlers, so it can be
        // neither selected nor confirmed.
        if (options[i].State != domain::MROptionState::Active) {
            button.SetDimmed(true);
        } else {
            button.OnSelectRequested = [this](EventSlotButton& b) { OnSlotSelectRequested(b); };
            button.OnConfirmed = [this] { OnSlotConfirmed(); };
        }
    }
    LayoutSlots();
    PlayShow();
    picked_.reset();
    pickWaiting_ = true;
    {
        // The inner block makes this run before the hide starts, so taps on slots that are sliding
        // away fail the pickWaiting_ check.
        struct Done {
            UIMysteryChoicePanel& panel;
            ~Done() { panel.pickWaiting_ = false; }
        } done{*this};
        const auto linked = platform::async::CancellationTokenSource::CreateLinkedTokenSource({ct, RoomToken()});
        co_await platform::async::WaitUntil([this] { return picked_.has_value(); }, linked.Token());
    }
    // The answer is copied out before picked_ is emptied; nothing after this depends on the slots,
    // which HideAsync removes.
    const int32_t index = *picked_;
    picked_.reset();
    auto hiding = HideAsync(ct);
    co_await hiding;
    co_return index;
}

void UIMysteryChoicePanel::PlayNpcAnim(domain::EventNpcAniName anim) { npc_->PlayAnimation(anim); }

// The leave slot uses the same row and motions as a choice, but a single tap answers it: it has no
// select-then-confirm step and no entry in the index list.
Task<void> UIMysteryChoicePanel::EndAsync(CancellationToken ct) {
    ClearButtons();
    EventSlotButton& button = MakeSlot("Slot_NextRoom");
    button.BindWithText(text::Localize(SkipKey), text::Localize(NextRoomKey));
    button.OnSelectRequested = [this](EventSlotButton&) { OnEndSelectRequested(); };
    LayoutSlots();
    PlayShow();
    ended_ = false;
    endWaiting_ = true;
    {
        struct Done {
            UIMysteryChoicePanel& panel;
            ~Done() { panel.endWaiting_ = false; }
        } done{*this};
        const auto linked = platform::async::CancellationTokenSource::CreateLinkedTokenSource({ct, RoomToken()});
        co_await platform::async::WaitUntil([this] { return ended_; }, linked.Token());
    }
    auto hiding = HideAsync(ct);
    co_await hiding;
}

// ---- taps

void UIMysteryChoicePanel::OnSlotSelectRequested(EventSlotButton& button) {
    // Taps count only while a choice is open and unanswered. PickAsync sees the answer on a later
    // poll, so without the second check a tap in between could still change the selection.
    if (!pickWaiting_ || picked_) return;
    if (selected_ == &button) {
        button.SetSelected(false);
        selected_ = nullptr;
        SetBackgroundActive(false);
        HideExtraDesc();
        return;
    }
    if (selected_) selected_->SetSelected(false);
    button.SetSelected(true);
    selected_ = &button;
    // With a slot selected, the tap catcher is switched on so that a tap beside the slots can
    // deselect it.
    SetBackgroundActive(true);
    ShowExtraDescForButton(button);
}

void UIMysteryChoicePanel::OnSlotConfirmed() {
    if (!pickWaiting_ || picked_ || !selected_) return;
    const auto at = std::find(buttons_.begin(), buttons_.end(), selected_);
    if (at == buttons_.end()) return;
    // Turns the slot's position in the row into the option's index, which is what the walk
    // expects.
    const int32_t index = btnIndex_[static_cast<size_t>(at - buttons_.begin())];
    selected_ = nullptr;
    SetBackgroundActive(false);
    HideExtraDesc();
    // Set last, when the selection and description are already cleared, since this value is what
    // releases the wait in PickAsync.
    picked_ = index;
}

void UIMysteryChoicePanel::OnEndSelectRequested() {
    if (endWaiting_) ended_ = true;
}

void UIMysteryChoicePanel::OnBackgroundClicked() {
    // The one background serves two purposes, and a waiting narrator line comes first: that tap
    // only continues the line. Otherwise it deselects, which does no harm when nothing is
    // selected.
    if (touchWaiting_) {
        touched_ = true;
        return;
    }
    if (selected_) selected_->SetSelected(false);
    selected_ = nullptr;
    SetBackgroundActive(false);
    HideExtraDesc();
}

void UIMysteryChoicePanel::SetBackgroundActive(bool active) { backgroundButton_->SetActive(active); }

void UIMysteryChoicePanel::ShowExtraDescForButton(EventSlotButton& button) {
    if (!extraDescAnchor_) {
        log::Error(MissingAnchorError);
        return;
    }
    const auto at = std::find(buttons_.begin(), buttons_.end(), &button);
    const size_t slot = static_cast<size_t>(at - buttons_.begin());
    // The end check comes before the index is used, so a button missing from the list never reads
    // past btnIndex_. The option index is then checked against the stored options as well.
    if (currentOptions_ && at != buttons_.end() && btnIndex_[slot] >= 0 && static_cast<size_t>(btnIndex_[slot]) < currentOptions_->size()) {
        // The cast gives null for a missing head node or one without extra descriptions; both
        // count as having nothing to show.
        const auto* head = dynamic_cast<const domain::IOptionHead*>((*currentOptions_)[static_cast<size_t>(btnIndex_[slot])].HeadNode);
        const domain::ExtraDescList list = head ? head->GetExtraDescriptions(context_) : std::nullopt;
        if (list && !list->empty()) {
            std::string lines;
            for (const domain::ExtraDescRef& entry : *list) {
                std::string line;
                // A card takes precedence if an entry carries both, and an entry with neither is
                // skipped without leaving an empty line.
                if (entry.Card) line = entry.Card->DisplayName() + " - " + entry.Card->GetDescription(entry.Card->Enhance(), context_);
                else if (entry.Relic) line = entry.Relic->DisplayName() + " - " + entry.Relic->Description();
                else continue;
                if (!lines.empty()) lines += "\n";
                lines += line;
            }
            if (!lines.empty()) {
                extraDesc_->SetText(lines);
                extraDescBox_->SetActive(true);
                return;
            }
        }
    }
    // Reached whenever there is no text for this slot, so the description of a previously selected
    // slot does not remain.
    HideExtraDesc();
}

void UIMysteryChoicePanel::HideExtraDesc() {
    // The text is emptied as well as hidden, because ExtraDescription reads the label directly and
    // an empty string means hidden.
    extraDesc_->SetText({});
    extraDescBox_->SetActive(false);
}

// ---- slots and motion

EventSlotButton& UIMysteryChoicePanel::MakeSlot(const std::string& name) {
    // Registering the slot here is what lets LayoutSlots place it and ClearButtons destroy it.
    EventSlotButton& button = EventSlotButton::Create(GetWorld(), *buttonContainer_, name);
    buttons_.push_back(&button);
    return button;
}

void UIMysteryChoicePanel::ClearButtons() {
    for (EventSlotButton* button : buttons_) {
        // The button outlives this call until the frame ends, so its handlers are removed to keep
        // a late tap from reaching the panel.
        button->OnSelectRequested = nullptr;
        button->OnConfirmed = nullptr;
        // Out of the layout at once; freed at the end of the frame.
        button->GetGameObject().SetActive(false);
        GetWorld().Destroy(button->GetGameObject());
    }
    // Both lists and the selection are emptied together, since they would otherwise point to or
    // describe buttons about to be freed.
    buttons_.clear();
    btnIndex_.clear();
    selected_ = nullptr;
    currentOptions_.reset();
    SetBackgroundActive(false);
    HideExtraDesc();
}

void UIMysteryChoicePanel::LayoutSlots() {
    std::vector<EventSlotButton*> active;
    for (EventSlotButton* button : buttons_)
        if (button->GetGameObject().ActiveSelf()) active.push_back(button);
    const auto n = static_cast<float>(active.size());
    const float w = EventSlotButton::Width;
    for (size_t i = 0; i < active.size(); ++i) {
        // Centres the row on the container. With a slot width of 300, a spacing of 10 and three
        // slots, the shift is (900 + 20 - 300) / 2 = 310, giving x = -310, 0 and 310; a single
        // slot lands on 0.
        const float x = static_cast<float>(i) * (w + slotSpacing_) - (w * n + slotSpacing_ * (n - 1.0f) - w) * 0.5f;
        platform::ui::RectTransform::Of(active[i]->GetGameObject()).SetAnchoredPosition({x, 0});
    }
}

void UIMysteryChoicePanel::PlayShow() {
    GetGameObject().SetActive(true);
    motion_ = Motion{true, 0.0f};
    showing_ = true;
    hiding_ = false;
    // The start position and zero alpha are applied at once, so the row is not seen at rest before
    // the first update. With the default slide it starts 40 below its resting height.
    rect_->SetAnchoredPosition({rect_->AnchoredPosition().x, originY_ - slideDist_});
    canvasGroup_->SetAlpha(0.0f);
}

void UIMysteryChoicePanel::PlayHide() {
    motion_ = Motion{false, 0.0f};
    hiding_ = true;
    showing_ = false;
}

// The slots are kept until the motion is over so they can be seen fading out. If the wait is
// cancelled, the last line is not reached and the slots remain until Hide or the next
// ClearButtons.
Task<void> UIMysteryChoicePanel::HideAsync(CancellationToken ct) {
    PlayHide();
    const auto linked = platform::async::CancellationTokenSource::CreateLinkedTokenSource({ct, RoomToken()});
    co_await platform::async::WaitUntil([this] { return !hiding_; }, linked.Token());
    ClearButtons();
}

void UIMysteryChoicePanel::Update() {
    if (!motion_) return;
    motion_->Elapsed += GetWorld().Time().DeltaTime;
    // A duration of zero or less finishes in one step and avoids the division. With the default
    // 0.35 seconds, 0.07 elapsed gives 0.2; the cap stops a long frame from overshooting.
    const float t = duration_ <= 0.0f ? 1.0f : std::min(1.0f, motion_->Elapsed / duration_);
    if (motion_->Show) {
        canvasGroup_->SetAlpha(t);
        rect_->SetAnchoredPosition({rect_->AnchoredPosition().x, originY_ - slideDist_ * (1.0f - rooms::EaseOutCubic(t))});
    } else {
        // Hiding mirrors showing: at 0.2 progress the alpha is 0.8, and the row sinks from its
        // resting height toward the point where a show begins.
        canvasGroup_->SetAlpha(1.0f - t);
        rect_->SetAnchoredPosition({rect_->AnchoredPosition().x, originY_ - slideDist_ * rooms::EaseInCubic(t)});
    }
    if (t >= 1.0f) {
        motion_.reset();
        // Clearing these flags lets HideAsync continue after a hide, and after a show it makes
        // AwaitingPick and AwaitingEnd report true for a pending wait.
        showing_ = hiding_ = false;
    }
}

// ---- what the panel shows

bool UIMysteryChoicePanel::Shown() const { return GetGameObject().ActiveSelf(); }
const std::string& UIMysteryChoicePanel::ExtraDescription() const { return extraDesc_->Text(); }
bool UIMysteryChoicePanel::BackgroundShown() const { return backgroundButton_->ActiveSelf(); }
float UIMysteryChoicePanel::Alpha() const { return canvasGroup_->Alpha(); }
// The row's current height, which differs from originY_ while a slide is running.
float UIMysteryChoicePanel::ContainerY() const { return rect_->AnchoredPosition().y; }

}  // namespace cb::ingame
