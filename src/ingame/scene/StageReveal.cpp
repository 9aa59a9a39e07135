#include "ingame/scene/StageReveal.h"

#include <algorithm>

#include "platform/anim/Ease.h"

namespace cb::ingame {

void StageReveal::Hide(float wait) {
    state_ = State::Waiting;
    wait_ = std::max(0.0f, wait);
    elapsed_ = 0.0f;
}

bool StageReveal::Tick(float seconds) {
    seconds = std::max(0.0f, seconds);
    if (state_ == State::Waiting) {
        // Frames' times summed in floats land a hair off the wait: that is the wait reached.
        if (seconds < wait_ - 1e-5f) {
            wait_ -= seconds;
            return false;
        }
        // The time past the wait already counts towards the fade.
        elapsed_ = std::max(0.0f, seconds - wait_);
        wait_ = 0.0f;
        state_ = elapsed_ >= FadeSeconds ? State::Shown : State::Fading;
        return true;
    }
    if (state_ == State::Fading) {
        elapsed_ += seconds;
        if (elapsed_ >= FadeSeconds) state_ = State::Shown;
    }
    return false;
}

float StageReveal::Alpha() const {
    switch (state_) {
        case State::Waiting: return 0.0f;
        case State::Fading: return platform::anim::Evaluate(platform::anim::Ease::OutQuad, std::clamp(elapsed_ / FadeSeconds, 0.0f, 1.0f));
        case State::Shown: return 1.0f;
    }
    return 1.0f;
}

}  // namespace cb::ingame
