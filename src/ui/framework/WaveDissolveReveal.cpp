/*
 * Moves one material float from two triggers, direct calls and animator clip events, which both
 * end in Play. Play can only change something once Awake has found a graphic and stored a
 * material; before that, and again after OnDestroy, it hands back an empty tween. Only one tween
 * is held at a time, because Play kills the active one before it starts the next.
 */
#include "ui/framework/WaveDissolveReveal.h"

#include "platform/anim/Animator.h"
#include "platform/anim/TweenProps.h"
#include "platform/anim/UiMaterial.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"

namespace cb::ui {

void WaveDissolveReveal::Awake() {
    platform::engine::GameObject& go = GetGameObject();
    _graphic = go.GetComponent<platform::ui::Graphic>();
    if (!_graphic) return;
    _mat = go.GetComponent<platform::anim::UiMaterial>();
    if (!_mat) {
        _mat = &go.AddComponent<platform::anim::UiMaterial>(platform::anim::MaterialEffect::WaveDissolve);
        // Set only on this path, so OnDestroy leaves a material that was already on the object in
        // place.
        ownsMaterial_ = true;
    }
    _mat->SetEffect(platform::anim::MaterialEffect::WaveDissolve);
    _mat->SetFloat(ProgressId, startCleared ? 1.0f : 0.0f);
    if (auto* animator = go.GetComponent<platform::anim::Animator>())
        events_ = animator->ClipEvents.Subscribe([this](const platform::anim::AnimationClip&, const platform::anim::ClipEvent& e) {
            if (e.function == "Reveal") Reveal();
            else if (e.function == "Cover") Cover();
        });
}

platform::anim::Tween WaveDissolveReveal::Play(float target) {
    if (_tween.IsActive()) _tween.Kill(false);
    _tween = {};
    if (!_mat) return _tween;
    platform::anim::TweenManager* tweens = tweens_ ? tweens_ : platform::anim::Tweens::Get();
    // A duration of zero or less also jumps: Reveal with duration 0 writes 1 at once and returns
    // an empty tween.
    if (!tweens || duration <= 0.0f) {
        _mat->SetFloat(ProgressId, target);
        return _tween;
    }
    _tween = platform::anim::DOFloat(*_mat, ProgressId, target, duration, tweens);
    _tween.SetEase(ease).SetLink(GetGameObject());
    return _tween;
}

void WaveDissolveReveal::OnDestroy() {
    // The tween goes first because it writes to the material that may be destroyed below.
    if (_tween.IsActive()) _tween.Kill(false);
    _tween = {};
    events_ = {};
    // A material it added goes with it; when the whole object goes, it goes with the object.
    if (ownsMaterial_ && _mat && !GetGameObject().IsDestroyPending()) GetGameObject().GetWorld().Destroy(*_mat);
    _mat = nullptr;
    ownsMaterial_ = false;
}

}  // namespace cb::ui
