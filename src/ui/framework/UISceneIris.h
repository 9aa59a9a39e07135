#pragma once
// The cover of room changes inside a run: a full-screen image whose iris material closes a
// circular opening to cover and opens it again to reveal, on unscaled time so that a paused or
// slowed game still changes rooms. The opening is centred on a point of the screen; fully
// open it clears the screen's corners, fully closed it leaves no gap even with its soft rim.
// The image is a hit target over the whole screen, so nothing behind it can be pressed while
// the cover is up (the scene service hides the popup once it has revealed).
//
// IsCovering is true only between the end of a cover and the start of the next reveal. A
// cover asked for while revealing starts again from fully open, a reveal asked for while
// covering from fully closed. Without a material or a tween manager it jumps to its end at
// once, so no room change ever waits on a cover that cannot play.

#include <string_view>

#include "managers/scene/ISceneTransition.h"
#include "platform/anim/Tween.h"
#include "platform/base/Vector.h"
#include "ui/framework/UIPopup.h"

namespace cb::platform::anim {
class UiMaterial;
}
namespace cb::platform::ui {
class Image;
class RectTransform;
}  // namespace cb::platform::ui

namespace cb::ui {

class UISceneIris : public UIPopup, public managers::ISceneTransition {
public:
    static constexpr float DefaultFadeInDuration = 1.3f;   // closing
    static constexpr float DefaultFadeOutDuration = 1.3f;  // opening
    static constexpr float EDGE_MARGIN = 0.02f;
    static constexpr float DefaultSmooth = 0.1f;
    static constexpr float FallbackAspect = 1.7777f;
    static constexpr int CoverSortingOrder = 10000;
    static constexpr std::string_view ProgressId = "_Progress";
    static constexpr std::string_view CenterId = "_Center";
    static constexpr std::string_view AspectId = "_Aspect";
    static constexpr std::string_view SmoothId = "_Smooth";

    // The opening's width-to-height ratio: the iris rectangle's when its height is positive,
    // else the screen's, else (a screen lower than a pixel) 1.7777.
    static float AspectOf(Vector2 irisRect, Vector2 screen);
    // The radius that clears the corners of a screen of that aspect, and the one that leaves
    // no gap, both past the soft rim by EDGE_MARGIN.
    static float OpenedProgress(float aspect, float smooth);
    static float ClosedProgress(float smooth);

    Event<>& OnCovered() override { return covered_; }
    Event<>& OnRevealed() override { return revealed_; }
    bool IsCovering() const override { return IsCovering_; }
    // Closes the iris from fully open, then sets IsCovering and raises OnCovered.
    void Cover() override;
    // Clears IsCovering at once and opens the iris from fully closed, then raises OnRevealed.
    void Reveal() override;

    void SetFadeInDuration(float seconds) { _fadeInDuration = seconds; }
    void SetFadeOutDuration(float seconds) { _fadeOutDuration = seconds; }
    // The opening's centre in normalized screen units (0..1 from the lower left); read when the
    // popup is set up.
    void SetCenter(Vector2 center) { _center = center; }
    // The tween manager the iris runs on (none: the bound Tweens manager).
    void SetTweens(platform::anim::TweenManager* tweens) { tweens_ = tweens; }

    // The running tween, if any (its progress is the material's "_Progress").
    bool HasActiveTween() const { return _activeTween.IsActive(); }
    platform::anim::UiMaterial* Material() const { return _material; }
    // The material's "_Smooth", DefaultSmooth without a material.
    float Smooth() const;

    void Initialize() override;

protected:
    void OnDestroy() override;

private:
    enum class ImageE { Iris };
    friend constexpr auto BindingNames(ImageE) { return std::to_array<std::string_view>({"Iris"}); }

    float Aspect() const;
    void Play(float from, float to, float duration, bool covering);

    float _fadeInDuration = DefaultFadeInDuration;
    float _fadeOutDuration = DefaultFadeOutDuration;
    Vector2 _center{0.5f, 0.5f};
    platform::anim::UiMaterial* _material = nullptr;
    platform::ui::RectTransform* _irisRect = nullptr;
    platform::anim::Tween _activeTween;
    bool IsCovering_ = false;
    Event<> covered_;
    Event<> revealed_;
    platform::anim::TweenManager* tweens_ = nullptr;
};

}  // namespace cb::ui
