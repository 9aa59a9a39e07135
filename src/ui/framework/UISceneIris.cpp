/*
 * Drives one material float, the radius of the opening, between two computed ends, so closing and
 * opening are the same tween with the ends swapped. Initialize finds the material and rectangle on
 * the bound image; before it has run, Play has no material and finishes at once. Cover and Reveal
 * work out both ends from the current aspect and rim, and Play replaces any running tween and
 * raises the matching event at the end.
 */
#include "ui/framework/UISceneIris.h"

#include <cmath>

#include "platform/anim/TweenProps.h"
#include "platform/anim/UiMaterial.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace cb::ui {

float UISceneIris::AspectOf(Vector2 irisRect, Vector2 screen) {
    if (irisRect.y > 0) return irisRect.x / irisRect.y;
    if (screen.y < 1) return FallbackAspect;
    return screen.x / screen.y;
}

// Half the diagonal of a screen of height 1 and width aspect, widened by the rim and the margin:
// aspect 1.7777 and smooth 0.1 give 0.1 + 1.02 + 0.02, about 1.14.
float UISceneIris::OpenedProgress(float aspect, float smooth) { return smooth + std::sqrt(aspect * aspect + 1.0f) / 2.0f + EDGE_MARGIN; }

// Below zero by the rim's width and the margin: smooth 0.1 gives -0.12.
float UISceneIris::ClosedProgress(float smooth) { return -EDGE_MARGIN - smooth; }

void UISceneIris::Initialize() {
    Bind<platform::ui::Image, ImageE>();
    if (platform::ui::Image* image = Get<platform::ui::Image>(ImageE::Iris)) {
        platform::engine::GameObject& go = image->GetGameObject();
        _material = go.GetComponent<platform::anim::UiMaterial>();
        _irisRect = go.GetComponent<platform::ui::RectTransform>();
    }
    if (_material) {
        _material->SetVector(CenterId, _center);
        _material->SetFloat(AspectId, Aspect());
        // Starts fully open, so the image hides nothing before the first cover.
        _material->SetFloat(ProgressId, OpenedProgress(Aspect(), Smooth()));
    }
    UIPopup::Initialize();
}

float UISceneIris::Aspect() const {
    const Vector2 rect = _irisRect ? _irisRect->Size() : Vector2{};
    Vector2 screen{};
    if (platform::ui::Canvas* canvas = GetGameObject().GetComponent<platform::ui::Canvas>()) screen = canvas->RootCanvas().ScreenSize();
    return AspectOf(rect, screen);
}

float UISceneIris::Smooth() const { return _material && _material->HasFloat(SmoothId) ? _material->GetFloat(SmoothId) : DefaultSmooth; }

void UISceneIris::Cover() {
    if (platform::ui::Canvas* canvas = PopupCanvas() ? PopupCanvas() : GetGameObject().GetComponent<platform::ui::Canvas>())
        canvas->SetSortingOrder(CoverSortingOrder);
    const float aspect = Aspect(), smooth = Smooth();
    Play(OpenedProgress(aspect, smooth), ClosedProgress(smooth), _fadeInDuration, true);
}

void UISceneIris::Reveal() {
    IsCovering_ = false;
    const float aspect = Aspect(), smooth = Smooth();
    Play(ClosedProgress(smooth), OpenedProgress(aspect, smooth), _fadeOutDuration, false);
}

void UISceneIris::Play(float from, float to, float duration, bool covering) {
    if (_activeTween.IsActive()) _activeTween.Kill(false);
    _activeTween = {};
    if (_material) {
        // Written again on every run, since the rectangle or the screen may have changed size
        // since Initialize.
        _material->SetFloat(AspectId, Aspect());
        _material->SetFloat(ProgressId, from);
    }
    auto finish = [this, covering] {
        // The handle is dropped before the event is raised: a listener may call Reveal from
        // OnCovered, and clearing it afterwards would lose the tween that call has just stored.
        _activeTween = {};
        if (covering) {
            IsCovering_ = true;
            covered_.Raise();
        } else {
            revealed_.Raise();
        }
    };
    platform::anim::TweenManager* tweens = tweens_ ? tweens_ : platform::anim::Tweens::Get();
    if (!_material || !tweens || duration <= 0.0f) {
        if (_material) _material->SetFloat(ProgressId, to);
        finish();
        return;
    }
    _activeTween = platform::anim::DOFloat(*_material, ProgressId, to, duration, tweens);
    _activeTween.SetEase(platform::anim::Ease::InOutCubic)
        .SetUpdate(platform::anim::UpdateMode::Unscaled)
        .SetLink(GetGameObject())
        .OnComplete(finish);
}

void UISceneIris::OnDestroy() {
    if (_activeTween.IsActive()) _activeTween.Kill(false);
    _activeTween = {};
    UIPopup::OnDestroy();
}

}  // namespace cb::ui
