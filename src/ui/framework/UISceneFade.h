#pragma once
// The cover of scene changes: a full-screen black panel whose canvas group fades in to cover
// and out to reveal, on unscaled time so that a paused or slowed game still changes scenes.
// Without a canvas group or a tween manager it jumps to its end at once, so no scene change
// ever waits on a cover that cannot play.

#include "managers/scene/ISceneTransition.h"
#include "platform/anim/Tween.h"
#include "ui/framework/UIPopup.h"

namespace cb::platform::ui {
class CanvasGroup;
}

namespace cb::ui {

class UISceneFade : public UIPopup, public managers::ISceneTransition {
public:
    static constexpr float DefaultFadeDuration = 0.3f;

    Event<>& OnCovered() override { return covered_; }
    Event<>& OnRevealed() override { return revealed_; }
    bool IsCovering() const override { return covering_; }
    // Fades to opaque, then raises OnCovered; a reveal in progress is stopped where it is.
    void Cover() override;
    // Fades to clear, then raises OnRevealed; a cover in progress is stopped where it is.
    void Reveal() override;

    void SetFadeDuration(float seconds) { fadeDuration_ = seconds; }
    // The tween manager the fades run on (none: the bound Tweens manager).
    void SetTweens(platform::anim::TweenManager* tweens) { tweens_ = tweens; }

protected:
    void OnDestroy() override;

private:
    void Fade(float to, Event<>& done);

    Event<> covered_;
    Event<> revealed_;
    bool covering_ = false;
    float fadeDuration_ = DefaultFadeDuration;
    platform::anim::TweenManager* tweens_ = nullptr;
    platform::anim::Tween fade_;
};

}  // namespace cb::ui
