/*
 * Builds the widgets of an event room in code and runs their small state machines. A dialogue box
 * starts a reveal when a new text arrives, and its Update then drives alpha and position until the
 * reveal is over. A slot button keeps two flags from which its state, colours and confirm button
 * are derived, and it hands taps to callbacks without changing itself. The event character
 * forwards texts and animation requests to a dialogue and an animator set from outside, and a
 * lighting mode becomes objects switched on and off.
 */
#include "ingame/rooms/EventRoom.h"

#include <algorithm>
#include <utility>

#include "ingame/rooms/RoomWidgets.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {

using platform::engine::GameObject;

// ---- NpcDialogue

NpcDialogue& NpcDialogue::Create(platform::engine::World& world, GameObject& parent, const char* name, Vector2 size, Vector2 at) {
    GameObject& go = core::UiChild(world, parent, name);
    auto& rect = platform::ui::RectTransform::Of(go);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(at);
    auto& plate = go.AddComponent<platform::ui::Image>();
    plate.SetColor(rooms::kDialoguePlate);
    plate.SetRaycastTarget(false);
    auto& box = go.AddComponent<NpcDialogue>();
    box.group_ = &go.AddComponent<platform::ui::CanvasGroup>();
    box.group_->SetBlocksRaycasts(false);
    box.script_ = &rooms::MakeLabel(world, go, {size.x - 60.0f, size.y - 30.0f}, {0, 0}, 38, platform::ui::TextAnchor::MiddleCenter);
    box.rect_ = &rect;
    // The resting height is stored because Apply and Hide compute from it and not from the current
    // position, so interrupted slides can't add up to a drift.
    box.originY_ = at.y;
    box.group_->SetAlpha(0.0f);
    return box;
}

void NpcDialogue::SetText(const std::string& text) {
    if (script_->Text() == text) return;
    script_->SetText(text);
    PlayReveal();
}

void NpcDialogue::ChangeText(const std::string& text) {
    // elapsed_ is left alone, so a reveal in progress runs on with the new text.
    if (script_->Text() != text) script_->SetText(text);
}

void NpcDialogue::Hide() {
    // A negative elapsed_ means no reveal is running and makes Update return early. The box also
    // goes back to its resting height, as the slide may have been cut off halfway.
    elapsed_ = -1.0f;
    rect_->SetAnchoredPosition({rect_->AnchoredPosition().x, originY_});
    group_->SetAlpha(0.0f);
}

void NpcDialogue::PlayReveal() {
    ++reveals_;
    elapsed_ = 0.0f;
    // The first step is applied at once, so the new text starts transparent and slideDist_ below
    // its rest without waiting for the next Update.
    Apply(0.0f);
}

// Expects t from 0 to 1. Alpha is linear while the slide is eased: at t = 0.2 with a distance of
// 20, alpha is 0.2 and the box is 20 * 0.8^3 = 10.24 below its rest.
void NpcDialogue::Apply(float t) {
    group_->SetAlpha(t);
    rect_->SetAnchoredPosition({rect_->AnchoredPosition().x, originY_ - slideDist_ * (1.0f - rooms::EaseOutCubic(t))});
}

void NpcDialogue::Update() {
    if (elapsed_ < 0.0f) return;
    elapsed_ += GetWorld().Time().DeltaTime;
    // A duration of zero or less finishes in one step and avoids the division. The cap at 1 keeps
    // a long frame from overshooting the end.
    const float t = duration_ <= 0.0f ? 1.0f : std::min(1.0f, elapsed_ / duration_);
    Apply(t);
    if (t >= 1.0f) elapsed_ = -1.0f;
}

const std::string& NpcDialogue::Text() const { return script_->Text(); }
float NpcDialogue::Alpha() const { return group_->Alpha(); }
float NpcDialogue::OffsetY() const { return rect_->AnchoredPosition().y - originY_; }

// ---- EventSlotButton

EventSlotButton& EventSlotButton::Create(platform::engine::World& world, GameObject& parent, const std::string& name) {
    GameObject& go = core::UiChild(world, parent, name.c_str());
    platform::ui::RectTransform::Of(go).SetSizeDelta({Width, Height});
    auto& slot = go.AddComponent<EventSlotButton>();
    slot.plate_ = &go.AddComponent<platform::ui::Image>();
    // The tap holds a reference to the slot, which sits on the same object.
    go.AddComponent<rooms::Tap>([&slot] { slot.OnBodyClicked(); });
    // With Height 470 the title is centred at 155 and the confirm button at -170, with the
    // description between them.
    slot.title_ = &rooms::MakeLabel(world, go, {Width - 30.0f, 120}, {0, Height * 0.5f - 80.0f}, 40, platform::ui::TextAnchor::MiddleCenter);
    slot.title_->SetBold(true);
    slot.title_->SetColor(rooms::kTitleText);
    slot.description_ = &rooms::MakeLabel(world, go, {Width - 40.0f, 210}, {0, -10}, 30, platform::ui::TextAnchor::UpperCenter);
    slot.description_->SetColor(rooms::kBodyText);
    GameObject& confirm = core::UiChild(world, go, "Select");
    auto& confirmRect = platform::ui::RectTransform::Of(confirm);
    confirmRect.SetSizeDelta({Width - 60.0f, 90});
    confirmRect.SetAnchoredPosition({0, -Height * 0.5f + 65.0f});
    confirm.AddComponent<platform::ui::Image>().SetColor(rooms::kButtonPlate);
    confirm.AddComponent<rooms::Tap>([&slot] { slot.OnSelectButtonClicked(); });
    rooms::MakeLabel(world, confirm, {Width - 70.0f, 80}, {0, 0}, 36, platform::ui::TextAnchor::MiddleCenter)
        .SetText(text::Localize(rooms::kSelectKey));
    slot.confirm_ = &confirm;
    // This comes last because ApplyState uses the plate, both labels and the confirm button.
    slot.ApplyState();
    return slot;
}

EventSlotButton::SlotState EventSlotButton::State() const {
    // Dimmed wins over selected, but selected_ is kept, so lifting the dimming brings a selected
    // slot back to Select.
    if (dimmed_) return SlotState::Disable;
    return selected_ ? SlotState::Select : SlotState::Normal;
}

void EventSlotButton::ApplyState() {
    const SlotState state = State();
    plate_->SetColor(state == SlotState::Disable  ? rooms::kDimmedPlate
                     : state == SlotState::Select ? rooms::kSelectedPlate
                                                  : rooms::kSlotPlate);
    title_->SetColor(state == SlotState::Disable ? rooms::kDimmedText : rooms::kTitleText);
    description_->SetColor(state == SlotState::Disable ? rooms::kDimmedText : rooms::kBodyText);
    confirm_->SetActive(state == SlotState::Select);
}

void EventSlotButton::BindWithText(const std::string& title, const std::string& description) {
    title_->SetText(title);
    description_->SetText(description);
    // A slot bound again starts neutral: both flags are cleared before the redraw, which also
    // hides the confirm button.
    selected_ = false;
    dimmed_ = false;
    ApplyState();
}

void EventSlotButton::SetSelected(bool selected) {
    selected_ = selected;
    ApplyState();
}

void EventSlotButton::SetDimmed(bool dimmed) {
    dimmed_ = dimmed;
    ApplyState();
}

void EventSlotButton::OnBodyClicked() {
    // The slot doesn't select itself; it passes itself to the callback, and the look changes only
    // through SetSelected. An empty callback is skipped.
    if (OnSelectRequested) OnSelectRequested(*this);
}

void EventSlotButton::OnSelectButtonClicked() {
    if (OnConfirmed) OnConfirmed();
}

const std::string& EventSlotButton::Title() const { return title_->Text(); }
const std::string& EventSlotButton::Description() const { return description_->Text(); }

// ---- EventNPC

const char* EventNPC::StateName(domain::EventNpcAniName name) {
    switch (name) {
        case domain::EventNpcAniName::Default: return "Default";
        case domain::EventNpcAniName::Slot_01: return "Slot_01";
        case domain::EventNpcAniName::Slot_02: return "Slot_02";
        case domain::EventNpcAniName::Slot_03: return "Slot_03";
    }
    return "Default";
}

void EventNPC::PlayAnimation(domain::EventNpcAniName name, bool keepDefault) {
    if (!animator_) return;
    if (keepDefault) {
        // The weight is raised along with the play call so that the override layer's state counts
        // in full over the default animation.
        animator_->SetLayerWeight(overrideLayer_, 1.0f);
        animator_->Play(StateName(name), overrideLayer_);
    } else {
        animator_->Play(StateName(name), 0);
    }
}

void EventNPC::ShowDialogue(const std::string& text) {
    if (!dialogue_) return;
    if (text.empty()) {
        dialogue_->Hide();
        return;
    }
    dialogue_->SetText(text);
}

void EventNPC::ChangeDialogue(const std::string& text) {
    // Unlike ShowDialogue, this starts no reveal and doesn't hide the bubble on an empty text.
    if (dialogue_ && !text.empty()) dialogue_->ChangeText(text);
}

void EventNPC::HideDialogue() {
    if (dialogue_) dialogue_->Hide();
}

// ---- MapEnvironment

void MapEnvironment::Apply(domain::MapEnvMode mode) {
    const auto profile = std::find_if(profiles_.begin(), profiles_.end(), [mode](const ModeProfile& p) { return p.Mode == mode; });
    if (profile == profiles_.end()) return;
    for (GameObject* go : profile->Activates)
        if (go) go->SetActive(true);
    // Deactivation runs second, so an object found in both lists ends up off.
    for (GameObject* go : profile->Deactivates)
        if (go) go->SetActive(false);
}

}  // namespace cb::ingame
