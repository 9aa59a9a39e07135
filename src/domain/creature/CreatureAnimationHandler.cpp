/*
 * Passes a creature's animation, blink and shadow colour requests on to the ports of its view.
 * Initialize keeps plain pointers that this class never frees, so the view's parts must outlive
 * their use here. A port that is null, as each one is before Initialize, turns its request into a
 * no-op.
 */
#include "domain/creature/CreatureAnimationHandler.h"

namespace cb::domain {

void CreatureAnimationHandler::Initialize(Creature& owner, const CreatureView& view, int32_t sortingOrder) {
    _owner = &owner;
    _aniController = view.Controller;
    _blink = view.Blink;
    _shadowSpriteRenderer = view.Shadow;
    _hasShadowAnimator = view.HasShadowAnimator;
    if (_aniController && _aniController->HasRenderer()) _aniController->SetSortingOrder(sortingOrder);
    CaptureShadowOriginalColor();
}

void CreatureAnimationHandler::CaptureShadowOriginalColor() {
    // Only the first capture counts. A later call, or a second Initialize with another view, keeps
    // the colour already held, so a shadow tinted since then is not taken for the original.
    if (_shadowColorCaptured || !_hasShadowAnimator || !_shadowSpriteRenderer) return;
    _shadowOriginalColor = _shadowSpriteRenderer->GetColor();
    _shadowColorCaptured = true;
}

void CreatureAnimationHandler::RestoreShadowColor() {
    if (_shadowColorCaptured && _shadowSpriteRenderer) _shadowSpriteRenderer->SetColor(_shadowOriginalColor);
}

void CreatureAnimationHandler::ApplyOverrideController(std::shared_ptr<void> overrideController,
                                                       std::unique_ptr<IDisposable> handle) {
    if (_aniController) {
        _aniController->SetOverrideController(std::move(overrideController), std::move(handle));
        return;
    }
    // No controller is there to take the handle over, so it is released here instead of being
    // held.
    if (handle) handle->Dispose();
}

void CreatureAnimationHandler::Blink() {
    if (_blink) _blink->Blink();
}

void CreatureAnimationHandler::SetVisualTint(const core::Color& color) {
    if (_blink) _blink->SetBaseColor(color);
}

core::Color CreatureAnimationHandler::GetVisualTint() const { return _blink ? _blink->BaseColor() : core::Color{1, 1, 1, 1}; }

void CreatureAnimationHandler::PlayAnimation(std::string_view animationName, bool loop) {
    if (_aniController) _aniController->Play(animationName, loop, false, 0);
}

}  // namespace cb::domain
