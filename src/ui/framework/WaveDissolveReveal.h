#pragma once
// A dissolve on a UI graphic whose cover and reveal authored animations start: "_Progress" of
// a wave-dissolve material goes to 1 (the graphic dissolved away, what lies behind revealed) on
// Reveal and to 0 (the graphic whole) on Cover, over `duration` with `ease`, each answering its
// tween. A clip event named "Reveal" or "Cover" of an animator on the same object starts it.
//
// The graphic's material is the object's own UiMaterial (nothing else draws with it), made a
// wave dissolve when the component wakes; when the object has none, the component adds one and
// removes it again when it is destroyed. Without a graphic it does nothing.

#include <string_view>

#include "platform/anim/Ease.h"
#include "platform/anim/Tween.h"
#include "platform/base/Event.h"
#include "platform/engine/Component.h"

namespace cb::platform::anim {
class UiMaterial;
}
namespace cb::platform::ui {
class Graphic;
}

namespace cb::ui {

class WaveDissolveReveal : public platform::engine::Component {
public:
    static constexpr float DefaultDuration = 0.8f;
    static constexpr std::string_view ProgressId = "_Progress";

    // Must be set before the component wakes to take effect on its first picture.
    void SetStartCleared(bool cleared) { startCleared = cleared; }
    bool StartCleared() const { return startCleared; }
    void SetDuration(float seconds) { duration = seconds; }
    void SetEase(platform::anim::Ease e) { ease = e; }
    // The tween manager it plays on (none: the bound Tweens manager).
    void SetTweens(platform::anim::TweenManager* tweens) { tweens_ = tweens; }

    platform::anim::Tween Reveal() { return Play(1.0f); }
    platform::anim::Tween Cover() { return Play(0.0f); }
    // Stops the running tween and tweens "_Progress" to target; the tween is remembered and
    // returned (an empty one without a material or a tween manager, after jumping there).
    platform::anim::Tween Play(float target);

    platform::anim::UiMaterial* Material() const { return _mat; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float duration = DefaultDuration;
    platform::anim::Ease ease = platform::anim::Ease::InOutSine;
    bool startCleared = false;
    platform::ui::Graphic* _graphic = nullptr;
    platform::anim::UiMaterial* _mat = nullptr;
    bool ownsMaterial_ = false;
    platform::anim::Tween _tween;
    platform::anim::TweenManager* tweens_ = nullptr;
    Subscription events_;
};

}  // namespace cb::ui
