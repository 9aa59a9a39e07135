#pragma once
// A creature's animators, hit blink and shadow colour, over the ports of its view.

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/helpers/Color.h"
#include "domain/creature/CreatureView.h"

namespace cb::domain {

class Creature;

class CreatureAnimationHandler {
public:
    // Remembers the owner, takes the view's controller (null without one), sets the renderer's
    // sorting order and captures the shadow colour.
    void Initialize(Creature& owner, const CreatureView& view, int32_t sortingOrder);

    IAnimatorAniController* AniController() const { return _aniController; }

    void CaptureShadowOriginalColor();
    void RestoreShadowColor();
    // With a controller the override is installed (taking over the handle); without one the
    // handle is disposed at once.
    void ApplyOverrideController(std::shared_ptr<void> overrideController, std::unique_ptr<IDisposable> handle);
    void Blink();
    void SetVisualTint(const core::Color& color);
    // The blink's base colour; white without a blink component.
    core::Color GetVisualTint() const;
    void PlayAnimation(std::string_view animationName, bool loop);

private:
    Creature* _owner = nullptr;
    IAnimatorAniController* _aniController = nullptr;
    ISpriteBlink* _blink = nullptr;
    IShadowRenderer* _shadowSpriteRenderer = nullptr;
    bool _hasShadowAnimator = false;
    core::Color _shadowOriginalColor{1, 1, 1, 1};
    bool _shadowColorCaptured = false;
};

}  // namespace cb::domain
