/*
 * Both directions share one routine that first stops any fade in progress, so the latest request
 * decides where the panel ends and which event is raised.
 */
#include "ui/framework/UISceneFade.h"

#include "platform/anim/TweenProps.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace cb::ui {

void UISceneFade::Cover() {
    // Set before the fade starts, so IsCovering is already true while the panel darkens; it turns
    // false when a reveal finishes.
    covering_ = true;
    Fade(1.0f, covered_);
}

void UISceneFade::Reveal() { Fade(0.0f, revealed_); }

void UISceneFade::Fade(float to, Event<>& done) {
    if (fade_.IsActive()) fade_.Kill(false);
    platform::ui::CanvasGroup* group = GetGameObject().GetComponent<platform::ui::CanvasGroup>();
    platform::anim::TweenManager* tweens = tweens_ ? tweens_ : platform::anim::Tweens::Get();
    const bool revealing = to <= 0.0f;
    // done is one of the popup's two member events, so the captured reference outlives this call.
    auto finish = [this, revealing, &done] {
        if (revealing) covering_ = false;
        done.Raise();
    };
    if (!group || !tweens || fadeDuration_ <= 0.0f) {
        if (group) group->SetAlpha(to);
        finish();
        return;
    }
    fade_ = platform::anim::DOFade(*group, to, fadeDuration_, tweens);
    fade_.SetUpdate(platform::anim::UpdateMode::Unscaled).SetLink(GetGameObject()).OnComplete(finish);
}

void UISceneFade::OnDestroy() {
    if (fade_.IsActive()) fade_.Kill(false);
    UIPopup::OnDestroy();
}

}  // namespace cb::ui
