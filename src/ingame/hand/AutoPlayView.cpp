/*
 * Builds the auto play toggle button in code and keeps its look in step with the battle's
 * controller. Awake, Open, Close and Refresh each go through Build, so whichever runs first
 * creates the objects. ApplyLook sets tint and spin, while Switch shows or hides the button
 * together with its input. The controller is resolved anew at each use; shownController_ serves
 * only for comparison, letting Update repaint an open button when another controller takes over.
 */
#include "ingame/hand/AutoPlayView.h"

#include <cmath>

#include "battle/autodrive/AutoPlayController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {

namespace {
constexpr platform::ui::Color AutoButtonColor = platform::ui::Color::FromRgba(0x3A5E8CFFu);
constexpr platform::ui::Color AutoIconColor = platform::ui::Color::FromRgba(0xF2D49BFFu);

// A graphic's own colour tinted by the state's, as a tint colours a sprite.
platform::ui::Color Tinted(platform::ui::Color base, platform::ui::Color tint) {
    return {base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a};
}

// With bottom-left anchors and a centred pivot, `at` is the element's centre measured from its
// parent's bottom-left corner: {40, 50} is halfway up the 100 high button.
platform::ui::RectTransform& PlaceAuto(platform::engine::GameObject& go, Vector2 at, Vector2 size) {
    platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(go);
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(at);
    return rect;
}
}  // namespace

// The button's click.
class AutoPlayClick final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    explicit AutoPlayClick(AutoPlayView& view) : view_(view) {}
    void OnPointerClick(platform::ui::PointerEventData&) override { view_.OnClick(); }

private:
    AutoPlayView& view_;
};

void AutoPlayView::Awake() { Build(); }

void AutoPlayView::Build() {
    // button_ doubles as the built flag, which makes repeated calls harmless.
    if (button_) return;
    platform::engine::World& world = GetWorld();
    button_ = &world.CreateGameObject("AutoPlayButton", &GetGameObject());
    // At the right edge above the deck button, beside the allies.
    PlaceAuto(*button_, {960, 690}, {200, 100});
    auto& background = button_->AddComponent<platform::ui::Image>();
    background.SetColor(AutoButtonColor);
    button_->AddComponent<AutoPlayClick>(*this);
    group_ = &button_->AddComponent<platform::ui::CanvasGroup>();
    platform::engine::GameObject& icon = world.CreateGameObject("Spin", button_);
    spinTarget_ = &PlaceAuto(icon, {40, 50}, {48, 48});
    auto& iconImage = icon.AddComponent<platform::ui::Image>();
    // Icon and label let the pointer through, so a click lands on the background, whose object
    // carries the click handler.
    iconImage.SetRaycastTarget(false);
    platform::engine::GameObject& text = world.CreateGameObject("Label", button_);
    PlaceAuto(text, {122, 50}, {140, 90});
    auto& label = text.AddComponent<platform::ui::Label>();
    label.SetFontSize(36);
    label.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    label.SetRaycastTarget(false);
    label.SetText(text::ExtensionLocalization::Localize(LabelKey));
    iconImage.SetColor(AutoIconColor);
    dimTargets_ = {&background, &iconImage, &label};
    // Colours are captured after the last SetColor above and before the first ApplyLook, which
    // overwrites them. Tinting from these copies keeps repeated toggles from darkening the button
    // further. Both lists share their indices.
    for (platform::ui::Graphic* graphic : dimTargets_) baseColors_.push_back(graphic->GetColor());
    ApplyLook(false);
    Switch(false);
}

bool AutoPlayView::IsAutoEnabled() const {
    battle::AutoPlayController* controller = ResolveController();
    return controller && controller->Enabled();
}

void AutoPlayView::Open() {
    Build();
    open_ = true;
    shownController_ = ResolveController();
    ApplyLook(IsAutoEnabled());
    Switch(true);
}

void AutoPlayView::Close() {
    Build();
    // Cleared so that Update no longer reacts to a controller change, which could start the spin
    // again on a hidden button. The tint is left as it is, since Open repaints it.
    open_ = false;
    ApplySpin(false);
    Switch(false);
}

void AutoPlayView::Refresh() {
    Build();
    ApplyLook(IsAutoEnabled());
}

void AutoPlayView::OnClick() {
    battle::AutoPlayController* controller = ResolveController();
    if (!controller) return;
    controller->SetEnabled(!controller->Enabled());
    // Reads the state back from the controller, so the button shows what it holds after the call.
    ApplyLook(controller->Enabled());
}

void AutoPlayView::Switch(bool flag) {
    if (!group_) return;
    // Alpha only hides the button; the two flags below keep it from taking clicks while unseen.
    // The objects stay active throughout.
    group_->SetAlpha(flag ? 1.0f : 0.0f);
    group_->SetInteractable(flag);
    group_->SetBlocksRaycasts(flag);
}

void AutoPlayView::ApplyLook(bool on) {
    ApplySpin(on);
    lookColor_ = on ? platform::ui::Color{1, 1, 1, 1} : offColor;
    for (size_t i = 0; i < dimTargets_.size(); ++i)
        if (dimTargets_[i]) dimTargets_[i]->SetColor(Tinted(baseColors_[i], lookColor_));
}

// Each call starts from angle 0, so a Refresh while auto play is on begins the turn anew.
void AutoPlayView::ApplySpin(bool on) {
    spinning_ = false;
    spinAngle_ = 0;
    if (!spinTarget_) return;
    if (!on) {
        spinTarget_->SetLocalEulerAngles({0, 0, 0});
        return;
    }
    spinning_ = true;
}

void AutoPlayView::Update() {
    if (open_) {
        const battle::AutoPlayController* controller = ResolveController();
        if (controller != shownController_) {
            shownController_ = controller;
            ApplyLook(IsAutoEnabled());
        }
    }
    // A spinDuration of zero or less leaves the icon still and keeps the division below defined.
    if (!spinning_ || !spinTarget_ || spinDuration <= 0) return;
    // One turn every spinDuration seconds, clockwise, restarting each turn.
    spinAngle_ -= 360.0f * GetWorld().Time().DeltaTime / spinDuration;
    // fmod keeps the overshoot, so the speed stays even across turns: -370 becomes -10 rather than
    // 0.
    if (spinAngle_ <= -360.0f) spinAngle_ = std::fmod(spinAngle_, 360.0f);
    spinTarget_->SetLocalEulerAngles({0, 0, spinAngle_});
}

}  // namespace cb::ingame
