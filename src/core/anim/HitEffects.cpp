/*
 * Both blink components work as a small timer: Blink paints the flash colour and raises a flag,
 * and FixedUpdate counts fixed steps until it puts the resting colour back. OnEnable resets the
 * flag, timer and colour, so a blink cut short by disabling does not linger. The glint runs as a
 * detached task instead, steered by a cancellation source that Play replaces and Stop or OnDestroy
 * cancels.
 */
#include "core/anim/HitEffects.h"

#include "core/clock/GameClock.h"
#include "platform/anim/GradientFilter.h"
#include "platform/anim/Skeleton.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/async/Async.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"

namespace cb::core {

// ---- SpriteBlink ---------------------------------------------------------------------------

void SpriteBlink::Awake() {
    // The two lists are filled in step, so index i names a renderer and its own resting colour.
    // Sprites added to the object later are not tracked.
    for (platform::anim::SpriteRenderer* r : GetGameObject().GetComponentsInChildren<platform::anim::SpriteRenderer>(true)) {
        renderers_.emplace_back(r);
        originalColors_.push_back(r->GetColor());
    }
}

void SpriteBlink::OnEnable() {
    blinkTimer_ = 0;
    isBlink_ = false;
    RestoreColors();
}

// Calling this during a blink restarts the timer, so the flash is prolonged rather than stacked.
void SpriteBlink::Blink() {
    SetBlinkColor();
    blinkTimer_ = 0;
    isBlink_ = true;
}

// Answers with the first sprite's colour for the whole object, or white when no sprite was
// collected.
platform::ui::Color SpriteBlink::BaseColor() const { return originalColors_.empty() ? platform::ui::Color::White() : originalColors_.front(); }

void SpriteBlink::SetBaseColor(platform::ui::Color color) {
    for (auto& c : originalColors_) c = color;
    // During a blink only the stored colours change; the new base shows when FixedUpdate ends the
    // flash.
    if (!isBlink_) RestoreColors();
}

void SpriteBlink::SetBlinkColor() {
    // Renderers are held weakly, so a sprite destroyed since Awake is skipped.
    for (auto& r : renderers_)
        if (platform::anim::SpriteRenderer* s = r.Get()) s->SetColor(BlinkColor);
}

void SpriteBlink::RestoreColors() {
    for (size_t i = 0; i < renderers_.size() && i < originalColors_.size(); ++i)
        if (platform::anim::SpriteRenderer* s = renderers_[i].Get()) s->SetColor(originalColors_[i]);
}

void SpriteBlink::FixedUpdate() {
    if (!isBlink_) return;
    blinkTimer_ += GameClock::FixedDeltaTime();
    // The comparison is strict and runs once per fixed step: with a blink time of 0.06 and a step
    // of 0.025 the timer reads 0.025, 0.05, 0.075, and the colour returns on the third step.
    if (blinkTime_ < blinkTimer_) {
        isBlink_ = false;
        RestoreColors();
    }
}

// ---- SkeletonMaterialBlink -----------------------------------------------------------------

void SkeletonMaterialBlink::Awake() { sa_ = GetGameObject().GetComponent<platform::anim::SkeletonAnimation>(); }

void SkeletonMaterialBlink::OnEnable() {
    blinkTimer_ = 0;
    isBlink_ = false;
    SetBlack({0, 0, 0, 0});
}

void SkeletonMaterialBlink::Blink() {
    SetBlack(darkBlinkColor_);
    blinkTimer_ = 0;
    isBlink_ = true;
}

void SkeletonMaterialBlink::SetBlack(platform::ui::Color color) {
    if (sa_) sa_->SetMaterialColor(meterialBlockBlackID_, color);
}

void SkeletonMaterialBlink::SetColor(platform::ui::Color color) {
    if (sa_) sa_->SetMaterialColor(meterialBlockColorID_, color);
}

void SkeletonMaterialBlink::FixedUpdate() {
    if (!isBlink_) return;
    blinkTimer_ += GameClock::FixedDeltaTime();
    if (blinkTime_ < blinkTimer_) {
        isBlink_ = false;
        SetBlack({0, 0, 0, 0});
    }
}

// ---- GlintController -----------------------------------------------------------------------

namespace {

// The filter is looked up again on each lap, because it may be destroyed during the delay. Without
// loop the task only waits, since Play has already reset the scroll.
platform::async::Task<void> Sweep(platform::engine::Ref<platform::anim::GradientFilter> filter, float duration, bool loop, platform::async::CancellationToken token) {
    if (!loop) {
        co_await platform::async::Delay(duration, platform::async::DelayType::Scaled, token);
        co_return;
    }
    while (!token.IsCancellationRequested()) {
        platform::anim::GradientFilter* f = filter.Get();
        if (!f) co_return;
        f->ResetScroll();
        co_await platform::async::Delay(duration, platform::async::DelayType::Scaled, token);
    }
}

}  // namespace

void GlintController::Awake() {
    EnsureFilter();
    if (glintFilter_) glintFilter_->SetEnabled(false);
}

void GlintController::EnsureFilter() {
    if (!glintFilter_) glintFilter_ = GetGameObject().GetComponent<platform::anim::GradientFilter>();
}

void GlintController::Play() {
    // Activation comes before the filter is enabled, since Awake switches the filter off.
    if (!GetGameObject().ActiveSelf()) GetGameObject().SetActive(true);
    EnsureFilter();
    if (playCts_) {
        playCts_->Cancel();
        playCts_.reset();
    }
    // Linked to destroyed_, so the sweep ends on Stop, on the next Play or when the component is
    // destroyed. Duration and loop are passed by value below, so changing them affects the next
    // Play only.
    playCts_ = std::make_unique<platform::async::CancellationTokenSource>(
        platform::async::CancellationTokenSource::CreateLinkedTokenSource({destroyed_.Token()}));
    if (!glintFilter_) return;
    glintFilter_->SetEnabled(true);
    glintFilter_->ResetScroll();
    // A cancelled sweep ends quietly; anything else is logged.
    auto task = Sweep(platform::engine::Ref<platform::anim::GradientFilter>(glintFilter_), duration_, loop_, playCts_->Token());
    std::move(task).Forget([](std::exception_ptr e) {
        if (!platform::async::IsCancellation(e)) log::Error("[GlintController] sweep failed: " + platform::async::DescribeException(e));
    });
}

void GlintController::Stop() {
    if (playCts_) {
        playCts_->Cancel();
        playCts_.reset();
    }
    EnsureFilter();
    if (glintFilter_) glintFilter_->SetEnabled(false);
}

void GlintController::OnDestroy() {
    destroyed_.Cancel();
    if (playCts_) {
        playCts_->Cancel();
        playCts_.reset();
    }
}

}  // namespace cb::core
