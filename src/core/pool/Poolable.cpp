/*
 * Counts a pooled object's lifetime down in fixed steps and hands it back. OnEnable and SetTime
 * arm the countdown, FixedUpdate advances it, and Destroy passes the object on to PooledAssets.
 * The returned_ flag ties the two classes together: PooledAssets sets it, both test it, and a new
 * hand-out clears it.
 */
#include "core/pool/Poolable.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/clock/GameClock.h"
#include "core/pool/PooledAssets.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"

namespace cb::core {

Poolable::Poolable(const Poolable& other)
    : platform::engine::CloneableComponent<Poolable>(other), poolObjectType(other.poolObjectType), time(other.time) {}

void Poolable::SetIsUsing(bool value) {
    isUsing_ = value;
    if (value) returned_ = false;  // handed out again: it may be returned again
}

void Poolable::Init() {
    if (_isTimeType()) {
        _destoryTime = 0.0f;
        _destoryTimer = 0.0f;
    }
    _isDestroy = false;
}

void Poolable::StartCountdown() {
    _destoryTimer = 0.0f;
    _isDestroy = true;
    _destoryTime = time;
}

void Poolable::OnEnable() {
    returned_ = false;
    Init();
    if (_isTimeType()) StartCountdown();
}

void Poolable::SetTime(float seconds) {
    if (!_isTimeType()) return;
    if (std::isnan(seconds)) throw std::invalid_argument("[Poolable] The lifetime is not a number");
    time = seconds;
    Init();
    StartCountdown();
}

void Poolable::TimeDestroy() { StartCountdown(); }

void Poolable::TimeScale(float value) {
    if (!_isTimeType()) return;
    if (std::isnan(value) || value < 0.0f) {
        log::Warning("[Poolable] \"" + GetGameObject().Name() +
                     "\" was given a time scale that is negative or not a number; its lifetime is kept");
        return;
    }
    // With a time of 3, a value of 2 gives a deadline of 1.5 and 0.5 gives 6. Infinity is never
    // below the timer, so 0 holds the countdown.
    _destoryTime = value == 0.0f ? std::numeric_limits<float>::infinity() : time / value;
}

void Poolable::FixedUpdate() {
    if (!_isDestroy) return;
    _destoryTimer += GameClock::FixedDeltaTime();
    if (_destoryTime < _destoryTimer) {
        // Disarmed before Destroy, so later steps do not try to return the object again.
        _destoryTimer = 0.0f;
        _isDestroy = false;
        Destroy();
    }
}

void Poolable::Destroy() {
    if (returned_) {
        log::Warning("[Poolable] \"" + GetGameObject().Name() + "\" was returned already; the second return is ignored");
        return;
    }
    if (OnDestroyAction) {
        // Cleared before it runs, so an action that itself calls Destroy is not run a second time.
        std::function<void()> action = std::exchange(OnDestroyAction, nullptr);
        action();
    }
    PooledAssets::Destroy(&GetGameObject());
}

}  // namespace cb::core
