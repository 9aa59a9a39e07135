#pragma once
// The base component of pooled scene objects (projectiles, intent markers, particle sequences,
// floating numbers...). The pool hands an object out by activating it (IsUsing true) and takes
// it back by deactivating it (IsUsing false). An object of the Time kind returns itself when
// its lifetime has run out, counted in GameClock::FixedDeltaTime steps (so it follows the time
// magnification); any object can be returned early with Destroy, which first runs the one-shot
// OnDestroyAction.
//
// Each hand-out returns the object at most once: after Destroy (or PooledAssets::Destroy) a
// further return is ignored with a warning until the pool hands the object out again.
//
// Derived components override Init to reset their own state at each hand-out; one that
// overrides OnEnable or FixedUpdate must call Poolable's.

#include <functional>

#include "core/pool/PoolObjectType.h"
#include "platform/engine/Component.h"

namespace cb::core {

class Poolable : public platform::engine::CloneableComponent<Poolable> {
public:
    Poolable() = default;
    // A copy of a template: its kind and lifetime, nothing of its run-time state.
    Poolable(const Poolable& other);

    // Set on the template.
    PoolObjectType poolObjectType = PoolObjectType::None;
    // Lifetime of a Time object in seconds; set on the template or by SetTime.
    float time = 0.0f;
    // Run once by the next Destroy, then cleared.
    std::function<void()> OnDestroyAction;

    bool IsUsing() const noexcept { return isUsing_; }
    void SetIsUsing(bool value);

    bool _isTimeType() const noexcept { return poolObjectType == PoolObjectType::Time; }

    // Resets the countdown (Time kind: deadline and elapsed time to 0; every kind: stopped).
    virtual void Init();
    // Time kind only: a new lifetime, and the countdown starts again from zero. NaN is a
    // caller fault (std::invalid_argument).
    void SetTime(float seconds);
    // Starts the countdown with the current lifetime, whatever the kind.
    void TimeDestroy();
    // Time kind only: the deadline becomes time / value (the elapsed time is kept); 0 holds the
    // countdown until SetTime, TimeDestroy or the next hand-out restarts it. A negative or NaN
    // factor is refused with a warning and the deadline is kept.
    void TimeScale(float value);
    // Returns the object now: runs and clears OnDestroyAction, then PooledAssets::Destroy.
    void Destroy();

    // Introspection.
    bool IsCountingDown() const noexcept { return _isDestroy; }
    float Deadline() const noexcept { return _destoryTime; }
    bool IsReturned() const noexcept { return returned_; }

protected:
    // Each activation (so each hand-out): Init, then for the Time kind the countdown starts.
    void OnEnable() override;
    // Advances the countdown and returns the object once its deadline is passed.
    void FixedUpdate() override;

private:
    friend class PooledAssets;

    void StartCountdown();

    bool isUsing_ = false;
    bool _isDestroy = false;
    float _destoryTime = 0.0f;
    float _destoryTimer = 0.0f;
    bool returned_ = false;
};

}  // namespace cb::core
