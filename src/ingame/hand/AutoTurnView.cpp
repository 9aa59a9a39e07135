/*
 * Cross-fades a banner against the turn-end button, driven by polling the card table. Update runs
 * Follow first, which resolves the wanted display and calls Show or Hide only when it changed,
 * then steps both fades, so a fade begun this frame already moves in it. Show and Hide meet in
 * CrossFade, which restarts in_ and out_ from the current alphas. Build must have run before text_
 * or group_ is used, so Show and ResetImmediate call it themselves.
 */
#include "ingame/hand/AutoTurnView.h"

#include <algorithm>
#include <utility>

#include "battle/autoplay/AutoPlayPlanner.h"
#include "battle/table/UICardHands.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {

namespace {
constexpr platform::ui::Color BannerColor = platform::ui::Color::FromRgba(0x1B2436E0u);
}  // namespace

void AutoTurnView::Awake() { Build(); }

void AutoTurnView::Build() {
    // group_ doubles as the built mark, so Awake, Show and ResetImmediate can come in any order
    // and still make one banner.
    if (group_) return;
    platform::engine::GameObject& self = GetGameObject();
    platform::engine::GameObject& banner = GetWorld().CreateGameObject("AutoTurnBanner", &self);
    platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(banner);
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({620, 110});
    // Where the turn-end button stands, reaching over the hand's left half.
    rect.SetAnchoredPosition({350, 520});
    auto& image = banner.AddComponent<platform::ui::Image>();
    image.SetColor(BannerColor);
    image.SetRaycastTarget(false);
    group_ = &banner.AddComponent<platform::ui::CanvasGroup>();
    group_->SetAlpha(0);
    group_->SetBlocksRaycasts(false);
    platform::engine::GameObject& label = GetWorld().CreateGameObject("Text", &banner);
    platform::ui::RectTransform& labelRect = platform::ui::RectTransform::Of(label);
    labelRect.SetAnchors({0, 0}, {0, 0});
    labelRect.SetPivot({0.5f, 0.5f});
    labelRect.SetSizeDelta({600, 110});
    // Half of the banner's 620 by 110, measured from its bottom-left corner, which centres the
    // text.
    labelRect.SetAnchoredPosition({310, 55});
    text_ = &label.AddComponent<platform::ui::Label>();
    text_->SetFontSize(40);
    text_->SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    text_->SetRaycastTarget(false);
    // Without a button buttonGroup_ stays null: the fades skip it and ButtonAlpha reports 1.
    if (turnEndButton_) {
        buttonGroup_ = turnEndButton_->GetComponent<platform::ui::CanvasGroup>();
        if (!buttonGroup_) buttonGroup_ = &turnEndButton_->AddComponent<platform::ui::CanvasGroup>();
    }
}

const std::string& AutoTurnView::Text() const { return text_->Text(); }
float AutoTurnView::BannerAlpha() const { return group_ ? group_->Alpha() : 0.0f; }
float AutoTurnView::ButtonAlpha() const { return buttonGroup_ ? buttonGroup_->Alpha() : 1.0f; }

void AutoTurnView::Show(std::string text) {
    Build();
    text_->SetText(std::move(text));
    if (shown_) return;
    shown_ = true;
    CrossFade(group_, buttonGroup_);
}

void AutoTurnView::Hide() {
    // A banner never shown also ends here, so CrossFade is reached only after a Show has built it.
    if (!shown_) return;
    shown_ = false;
    CrossFade(buttonGroup_, group_);
}

void AutoTurnView::ResetImmediate() {
    Build();
    KillTweens();
    shown_ = false;
    group_->SetAlpha(0);
    if (buttonGroup_) buttonGroup_->SetAlpha(1);
}

void AutoTurnView::KillTweens() {
    in_.running = false;
    out_.running = false;
}

void AutoTurnView::CrossFade(platform::ui::CanvasGroup* fadeIn, platform::ui::CanvasGroup* fadeOut) {
    KillTweens();
    ++crossFades_;
    Start(in_, fadeIn, 1);
    Start(out_, fadeOut, 0);
}

void AutoTurnView::Start(Fade& fade, platform::ui::CanvasGroup* group, float to) {
    fade.group = group;
    fade.running = group != nullptr;
    if (!group) return;
    // Starting from the present alpha keeps a reversal smooth: a banner hidden at 0.6 goes from
    // 0.6 to 0, still over the full FadeSeconds.
    fade.from = group->Alpha();
    fade.to = to;
    fade.elapsed = 0;
}

void AutoTurnView::Step(Fade& fade, float dt) {
    if (!fade.running) return;
    fade.elapsed += dt;
    // Clamped so a long frame stops at the target. Fading from 0.6 to 0, 0.125 s gives k = 0.5 and
    // an alpha of 0.3.
    const float k = std::min(1.0f, fade.elapsed / FadeSeconds);
    fade.group->SetAlpha(fade.from + (fade.to - fade.from) * k);
    if (k >= 1.0f) fade.running = false;
}

void AutoTurnView::Update() {
    Follow();
    const float dt = GetWorld().Time().UnscaledDeltaTime;
    Step(in_, dt);
    Step(out_, dt);
}

// What the table's phase and the auto-play state give, shown when it changes.
void AutoTurnView::Follow() {
    battle::UICardHands* table = tableSource_ ? tableSource_() : nullptr;
    if (table != table_) {
        table_ = table;
        // -1 marks that nothing was resolved for this table yet; the old table's display must not
        // suppress the new one's first.
        shownDisplay_ = -1;
        ResetImmediate();
    }
    // While the flag is off nothing is resolved, and the banner keeps its last state.
    if (!table_ || !table_->IsSwitchFlag()) return;
    const bool autoDriving = table_->Host() && table_->Host()->IsAutoActive();
    const battle::AutoTurnDisplay display = battle::AutoTurnGate::Resolve(table_->CurrentAutoTurnPhase(), autoDriving);
    const int key = static_cast<int>(display);
    if (key == shownDisplay_) return;
    shownDisplay_ = key;
    switch (display) {
        case battle::AutoTurnDisplay::AutoProgress:
            Show(text::ExtensionLocalization::Localize(PlayerKey));
            break;
        case battle::AutoTurnDisplay::BuddyProgress:
            Show(text::ExtensionLocalization::LocalizeFormat(BuddyKey, table_->AutoTurnBuddyName()));
            break;
        // Right after a reset shown_ is false, so Hide returns at once and no fade starts.
        default:
            Hide();
            break;
    }
}

}  // namespace cb::ingame
