/*
 * Eases a card's pose from from_ to to_: MoveTo sets the two ends, and Tick advances elapsed_ and
 * recomputes now_ while moving_ is set.
 */
#include "ingame/scene/StageAllyMove.h"

#include <algorithm>

#include "platform/anim/Ease.h"

namespace cb::ingame {

void StageAllyMove::MoveTo(const StagePose& target, bool animated) {
    if (placed_ && target == to_) return;
    to_ = target;
    if (!placed_ || !animated) {
        placed_ = true;
        moving_ = false;
        from_ = now_ = target;
        return;
    }
    // Starting from the pose on show keeps a card redirected in mid-move from jumping; the new
    // move again takes the full SwapSeconds.
    from_ = now_;
    elapsed_ = 0.0f;
    moving_ = true;
}

void StageAllyMove::Tick(float seconds) {
    if (!moving_) return;
    elapsed_ += std::max(0.0f, seconds);
    const float t = std::clamp(elapsed_ / SwapSeconds, 0.0f, 1.0f);
    // The last step assigns the target itself, so no rounding from the blend stays in now_.
    if (t >= 1.0f) {
        now_ = to_;
        moving_ = false;
        return;
    }
    const float eased = platform::anim::Evaluate(platform::anim::Ease::OutQuad, t);
    now_.Position = {from_.Position.x + (to_.Position.x - from_.Position.x) * eased,
                     from_.Position.y + (to_.Position.y - from_.Position.y) * eased};
    now_.Scale = from_.Scale + (to_.Scale - from_.Scale) * eased;
    // The colour by the same eased progress, blended linearly between the two.
    now_.Tint = platform::ui::Color::Lerp(from_.Tint, to_.Tint, eased);
}

}  // namespace cb::ingame
