/*
 * Runs two kinds of tab strip. PopupTab works on buttons already placed under it: Set collects,
 * names and sizes them, and a click then travels from the button to OnTab, which slides the
 * selector and calls the strip's own OnClick. ModalTabGroup makes its buttons with Build or adopts
 * placed ones with Set, and a tap reaches Select, which marks the button and raises OnChanged.
 * PopupTab's buttons can also be gated by an unlock tag, and a tap on a locked one shows a toast
 * instead of selecting.
 */
#include "lobby/tabs/PopupTab.h"

#include <algorithm>
#include <utility>

#include "managers/sound/ISoundService.h"
#include "platform/anim/TweenProps.h"
#include "platform/async/Awaitables.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::lobby {

// ---- PopupTabButton ----

void PopupTabButton::Initialize() {
    UIButton::Initialize();
    AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { Tap(); }));
    Wire();
}

void PopupTabButton::Construct(ITabUnlocks* unlocks, managers::ISoundService* sound) {
    unlocks_ = unlocks;
    sound_ = sound;
    // The old subscription is dropped first. Wire subscribes only when none is active, so
    // otherwise the button would go on listening to the previous unlock source.
    gateChanged_ = Subscription();
    Wire();
}

void PopupTabButton::OnEnable() {
    UIButton::OnEnable();
    Wire();
}

void PopupTabButton::Wire() {
    // Called from Initialize, Construct and OnEnable, since injection may come before or after the
    // button becomes active. The subscription is made once, by the first call that finds both a
    // source and an active button; the refresh below runs every time, so a change that went
    // unheard still shows.
    if (unlocks_ && !gateChanged_.IsActive() && IsActiveAndEnabled()) {
        gateChanged_ = unlocks_->SubscribeChanged([this] { SetLocked(Locked()); });
    }
    SetLocked(Locked());
}

// A button without an unlock source or without a tag counts as open.
bool PopupTabButton::Locked() const { return unlocks_ && !unlockTag_.empty() && !unlocks_->IsUnlocked(unlockTag_); }

void PopupTabButton::Set(float width, PopupTabData data) {
    data_ = std::move(data);
    Rect().SetSizeWithCurrentAnchors(0, width);
}

void PopupTabButton::SetLocked(bool locked) {
    if (lockStateBinder_) lockStateBinder_->SetState(locked ? "Lock" : "Unlock");
}

void PopupTabButton::PerformClick() {
    // The click made from code plays the sound itself and does not ask for the lock, unlike Tap. A
    // caller that has to respect the lock checks it beforehand.
    if (sound_) sound_->PlaySFX("sfx_click");
    if (OnClick) OnClick(GetGameObject().GetTransform(), data_);
}

void PopupTabButton::Tap() {
    if (Locked()) {
        // Locked() is true only with an unlock source present, so the pointer needs no check here.
        unlocks_->ShowLockedToast(unlockTag_);
        return;
    }
    if (OnClick) OnClick(GetGameObject().GetTransform(), data_);
}

platform::engine::Transform& PopupTabButton::LockScope() const { return GetGameObject().GetTransform(); }

// ---- PopupTabText ----

void PopupTabText::Set(float width, bool isLast) {
    if (auto* rect = platform::ui::RectTransform::Find(GetGameObject())) rect->SetSizeWithCurrentAnchors(0, width);
    // The star acts as a divider between neighbouring texts, so the last one goes without.
    if (starObj_) starObj_->SetActive(!isLast);
}

// ---- PopupTab ----

void PopupTab::SetParts(platform::ui::RectTransform* tabRect, platform::engine::GameObject* buttonsParent, platform::engine::GameObject* textParent,
                        platform::ui::RectTransform* selector, platform::ui::Label* selectorText) {
    tabRect_ = tabRect;
    buttonsParent_ = buttonsParent;
    textParent_ = textParent;
    selector_ = selector;
    selectorText_ = selectorText;
}

float PopupTab::TabWidthFor(int n, float unit, float max) {
    if (n < 1) return 0;
    // Every tab gets the unit width until the strip would pass the maximum, and then they share it
    // evenly. With a unit of 200 and a maximum of 900, three tabs are 200 wide and five are 900 /
    // 5 = 180.
    return std::min(unit * static_cast<float>(n), max) / static_cast<float>(n);
}

float PopupTab::LabelScale(const std::vector<float>& preferredWidths, float tabWidth, float padding, float minScale) {
    // One scale serves all labels, set by the widest, so the tabs keep the same text size. With
    // 160 of room, widths of 120 and 200 give 160 / 200 = 0.8. The minimum wins over the fit: with
    // a minimum of 0.85 the result is 0.85 and the wide label stays too wide. It also catches a
    // room of zero or less.
    const float room = tabWidth - padding;
    float scale = 1;
    for (float preferred : preferredWidths)
        if (preferred > room && preferred > 0) scale = std::min(scale, room / preferred);
    return std::max(scale, minScale);
}

platform::async::Task<void> PopupTab::Set() {
    // Everything is collected afresh from the children, so Set can run again after they change.
    buttons_.clear();
    texts_.clear();
    names_.clear();
    for (int i = 0; buttonsParent_ && i < buttonsParent_->ChildCount(); ++i)
        if (auto* button = buttonsParent_->Child(i)->GetComponent<PopupTabButton>()) buttons_.push_back(button);
    for (int i = 0; textParent_ && i < textParent_->ChildCount(); ++i)
        if (auto* text = textParent_->Child(i)->GetComponent<PopupTabText>()) texts_.push_back(text);
    if (buttons_.empty()) {
        log::Warning("[PopupTab] 베이크된 탭 버튼이 없습니다 — 인스펙터에서 'Bake Tabs' 실행 필요.");
        co_return;
    }
    // A mismatch is logged but does not stop the set-up: texts beyond the definitions get an empty
    // name, and surplus definitions are ignored.
    if (tabDefs_.size() != texts_.size()) {
        log::Error("[PopupTab] 탭 정의 " + std::to_string(tabDefs_.size()) + "개와 베이크된 텍스트 " + std::to_string(texts_.size()) +
                   "개가 다릅니다 — 'Bake Tabs' 재실행 필요.");
    }
    for (size_t i = 0; i < texts_.size(); ++i) {
        names_.push_back(i < tabDefs_.size() ? text::ExtensionLocalization::Localize(tabDefs_[i].LabelKey) : std::string());
        if (platform::ui::Label* label = texts_[i]->Text()) label->SetText(names_.back());
    }
    const auto n = static_cast<int>(buttons_.size());
    tabWidth_ = TabWidthFor(n, unitWidth, maxWidth);
    if (tabRect_) tabRect_->SetSizeWithCurrentAnchors(0, tabWidth_ * static_cast<float>(n));
    if (selector_) selector_->SetSizeWithCurrentAnchors(0, tabWidth_);
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // Assigned rather than added, so a repeated Set does not make one click count twice.
        buttons_[i]->OnClick = [this](platform::engine::Transform& tab, const PopupTabData& data) { OnTab(tab, data); };
        buttons_[i]->Set(tabWidth_, PopupTabData{static_cast<int32_t>(i), i < names_.size() ? names_[i] : std::string()});
    }
    for (size_t i = 0; i < texts_.size(); ++i) texts_[i]->Set(tabWidth_, i + 1 == texts_.size());
    // Only the selector's text and width are set here; its place comes from SelectInstant or a
    // click.
    if (selectorText_ && !names_.empty()) selectorText_->SetText(names_.front());
    FitLabels();
    // An awaiting caller resumes a frame after the resize. That matters for SelectInstant, which
    // reads the tabs' positions. OnDestroy cancels the token, which ends the wait.
    co_await platform::async::NextFrame(destroyed_.Token());
}

void PopupTab::FitLabels() {
    // The base sizes are read once, before any scaling. Read again on a later Set, a size of 40
    // already scaled by 0.8 to 32 would become the new base, and the text would shrink further
    // each time.
    if (baseFontSize_ <= 0) {
        if (!texts_.empty() && texts_.front()->Text()) baseFontSize_ = texts_.front()->Text()->FontSize();
        if (selectorText_) baseSelectorFontSize_ = selectorText_->FontSize();
    }
    std::vector<float> preferred;
    for (PopupTabText* text : texts_) {
        platform::ui::Label* label = text->Text();
        if (!label || label->Text().empty()) continue;
        // Back to the base size before measuring, because the preferred width follows the font
        // size.
        label->SetFontSize(baseFontSize_);
        preferred.push_back(label->PreferredWidth());
    }
    const float scale = LabelScale(preferred, tabWidth_, labelPadding, minLabelScale);
    for (PopupTabText* text : texts_)
        if (platform::ui::Label* label = text->Text()) label->SetFontSize(scale * baseFontSize_);
    if (selectorText_) selectorText_->SetFontSize(scale * baseSelectorFontSize_);
}

float PopupTab::SelectorTargetX(const platform::engine::Transform& tab) const {
    // The tab's horizontal place in the selector's own anchored terms.
    const float offset = tab.Position().x - selector_->GetGameObject().GetTransform().Position().x;
    // Tab and selector may have different parents, so the distance is taken between their
    // positions and added to the anchored x. A selector at anchored 100 and position 300 with a
    // tab at 500 goes to 100 + 200 = 300. Callers check selector_ first.
    return selector_->AnchoredPosition().x + offset;
}

void PopupTab::SelectInstant(int32_t index) {
    PopupTabButton* button = GetButton(index);
    if (!button || !selector_) return;
    // A slide still running would overwrite the new place on its next step. This path does not
    // call OnClick, so it suits an initial choice.
    selectorTween_.Kill(false);
    selector_->SetAnchoredPosition({SelectorTargetX(button->GetGameObject().GetTransform()), selector_->AnchoredPosition().y});
    if (selectorText_ && static_cast<size_t>(index) < names_.size()) selectorText_->SetText(names_[static_cast<size_t>(index)]);
}

void PopupTab::OnTab(platform::engine::Transform& tab, const PopupTabData& data) {
    if (selector_) {
        // A second tap during a slide stops the first tween, so that two do not drive the same x;
        // the new one starts from where the selector stands.
        selectorTween_.Kill(false);
        const float to = SelectorTargetX(tab);
        platform::anim::TweenManager* tweens = tweens_ ? tweens_ : platform::anim::Tweens::Get();
        platform::ui::RectTransform* selector = selector_;
        if (tweens) {
            selectorTween_ = tweens->To([selector] { return selector->AnchoredPosition().x; },
                                        [selector](float x) { selector->SetAnchoredPosition({x, selector->AnchoredPosition().y}); }, to, 0.3f);
            // The link ties the tween to the selector's object, which both of its lambdas use
            // through a plain pointer.
            selectorTween_.SetEase(platform::anim::Ease::OutCubic).SetLink(selector->GetGameObject());
        } else {
            // Without a tween manager the selector jumps straight to the tab.
            selector->SetAnchoredPosition({to, selector->AnchoredPosition().y});
        }
    }
    if (selectorText_) selectorText_->SetText(data.Name);
    // Called with or without a selector, and also when the tab tapped is already the chosen one.
    if (OnClick) OnClick(data.Index);
}

void PopupTab::TabClick(int32_t index) {
    // Goes through the button, so a selection from code plays the sound and ends in OnTab as a tap
    // does. An index out of range does nothing.
    if (PopupTabButton* button = GetButton(index)) button->PerformClick();
}

PopupTabButton* PopupTab::GetButton(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < buttons_.size() ? buttons_[static_cast<size_t>(index)] : nullptr;
}

void PopupTab::OnDestroy() {
    destroyed_.Cancel();
    selectorTween_.Kill(false);
}

// ---- ModalTabButton ----

void ModalTabButton::Initialize() {
    UIButton::Initialize();
    // A binder that was set beforehand is kept; only a missing one is looked up on the button's
    // own object.
    if (!stateBinder_) stateBinder_ = GetGameObject().GetComponent<ui::UIStateBinder>();
    AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { Tap(); }));
}

void ModalTabButton::Tap() {
    if (OnClick) OnClick(index_);
}

void ModalTabButton::SetSelected(bool selected) {
    if (stateBinder_) stateBinder_->SetState(selected ? "On" : "Off");
}

void ModalTabButton::SetText(const std::string& text) {
    if (!text_) return;
    text_->SetText(text);
    ClampLabelWidth();
}

void ModalTabButton::SetIcon(const std::optional<platform::ui::Sprite>& sprite) {
    if (!icon_) return;
    icon_->SetSprite(sprite.value_or(platform::ui::Sprite{}));
    // No sprite and an empty sprite both hide the icon, and the clamp that follows gives its room
    // back to the label.
    icon_->GetGameObject().SetActive(sprite.has_value() && !sprite->Empty());
    ClampLabelWidth();
}

void ModalTabButton::SetIconVisible(bool visible) {
    if (icon_) icon_->GetGameObject().SetActive(visible);
    ClampLabelWidth();
}

float ModalTabButton::LabelRoom(float buttonWidth, float labelX, bool iconShown, float iconX, float iconWidth) {
    float margin = 8;
    // The label is taken to grow evenly from its centre, so its room is twice the smaller side.
    // For a button 300 wide with the label at 0 and an icon at -30, 40 wide, the margin is 30 + 20
    // = 50, the sides are 100 and 150, and the room is 200. Without the icon the margin is 8 and
    // the room 284.
    if (iconShown) margin = std::max(8.0f, -(iconX - iconWidth / 2));
    const float half = buttonWidth / 2;
    return 2 * std::min(half + labelX - margin, half - labelX);
}

void ModalTabButton::ClampLabelWidth() {
    if (!text_) return;
    auto* fitter = text_->GetGameObject().GetComponent<platform::ui::ContentSizeFitter>();
    // Only a label that sizes itself to its content can outgrow the button, so one without an
    // active fitter is left alone.
    if (!fitter || !fitter->Enabled()) return;
    auto* iconRect = icon_ ? platform::ui::RectTransform::Find(icon_->GetGameObject()) : nullptr;
    const bool iconShown = icon_ && icon_->GetGameObject().ActiveSelf() && iconRect;
    auto* labelRect = platform::ui::RectTransform::Find(text_->GetGameObject());
    const float room = LabelRoom(Rect().GetRect().width, labelRect ? labelRect->AnchoredPosition().x : 0, iconShown,
                                 iconShown ? iconRect->AnchoredPosition().x : 0, iconShown ? iconRect->GetRect().width : 0);
    // A button whose rect has no width yet gives a negative room, and clamping to that would wreck
    // the label's width.
    if (room <= 0) return;
    auto* element = text_->GetGameObject().GetComponent<platform::ui::LayoutElement>();
    if (!element) element = &text_->GetGameObject().AddComponent<platform::ui::LayoutElement>();
    // A short text keeps its own width; a longer one is cut back to the room.
    element->preferredWidth = std::min(text_->PreferredWidth(), room);
    element->SetDirty();
}

// ---- ModalTabGroup ----

void ModalTabGroup::Hook(ModalTabButton& button) {
    // The index is the count before the button is added, so it matches the button's place in
    // buttons_, which Apply relies on.
    button.Set(static_cast<int32_t>(buttons_.size()));
    button.OnClick = [this](int32_t index) { Select(index); };
    buttons_.push_back(&button);
}

void ModalTabGroup::Build(int32_t count, const Configure& configureEach, int32_t initialIndex) {
    if (!buttonPrefab_) {
        log::Error("[ModalTabGroup] _buttonPrefab 미배선 — Build 불가.");
        return;
    }
    platform::engine::GameObject& own = GetGameObject();
    // Runs backwards, because detaching a child shifts the ones after it. Children that are not
    // tab buttons stay.
    for (int i = own.ChildCount() - 1; i >= 0; --i) {
        platform::engine::GameObject* child = own.Child(i);
        if (!child->GetComponent<ModalTabButton>()) continue;
        // Detached before it is destroyed, so the old button no longer counts among the children
        // while the new ones are made.
        child->SetParent(nullptr);
        GetWorld().Destroy(*child);
    }
    buttons_.clear();
    for (int32_t i = 0; i < count; ++i) {
        platform::engine::GameObject* made = buttonPrefab_(own);
        ModalTabButton* button = made ? made->GetComponent<ModalTabButton>() : nullptr;
        if (!button) continue;
        if (configureEach) configureEach(i, *button);
        // Hooked after configureEach, so the group's index and click handler replace whatever that
        // callback set.
        Hook(*button);
    }
    // Forgets the old choice, then applies the first one without raising OnChanged. The index is
    // clamped, so 5 among three buttons selects 2. The check for an empty list has to stay, as
    // std::clamp requires its upper bound not to be below the lower.
    currentIndex_ = -1;
    if (!buttons_.empty()) Apply(std::clamp(initialIndex, 0, Count() - 1));
}

void ModalTabGroup::Set(int32_t initialIndex) {
    buttons_.clear();
    platform::engine::GameObject& own = GetGameObject();
    for (int i = 0; i < own.ChildCount(); ++i)
        if (auto* button = own.Child(i)->GetComponent<ModalTabButton>()) Hook(*button);
    if (buttons_.empty()) {
        log::Warning("[ModalTabGroup] 자식에 ModalTabButton이 없습니다 — 탭 버튼 배치 확인.");
        return;
    }
    currentIndex_ = -1;
    Apply(std::clamp(initialIndex, 0, Count() - 1));
}

void ModalTabGroup::Select(int32_t index) {
    // A tap on the current tab stops here, so OnChanged is raised for real changes only.
    if (index < 0 || index == currentIndex_ || index >= Count()) return;
    // Applied before the event, so listeners already find the new index and button states.
    Apply(index);
    OnChanged.Raise(index);
}

void ModalTabGroup::Apply(int32_t index) {
    currentIndex_ = index;
    // Sets every button, not just the two that change, which also gives newly hooked ones a
    // definite state.
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->SetSelected(static_cast<int32_t>(i) == index);
}

}  // namespace cb::lobby
