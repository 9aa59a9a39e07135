#pragma once
// Tweens: a value of up to four float channels driven from where it is when the tween starts to
// an end value over a duration, with an ease, a delay, loops and callbacks; punches that shake a
// value and come back to rest; sequences that place tweens and callbacks on one time line.
//
//   anim::TweenManager tweens;                    // ticked by the frame loop (AttachTo) or Update
//   auto t = anim::DOScale(tr, {2, 2, 1}, 0.3f);  // TweenProps.h: the property helpers
//   t.SetEase(anim::Ease::OutBack).SetDelay(0.1f).OnComplete([] { ... });
//   anim::Sequence s = tweens.CreateSequence();
//   s.Append(a).Join(b).AppendInterval(0.2f).AppendCallback([] { ... });
//
// A `Tween` is a handle: it stays valid to hold after the tween has ended and then does nothing;
// it must not outlive its manager.
// A tween whose linked object is destroyed stops without calling its setter or any callback.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/anim/Ease.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/base/Subscription.h"

namespace cb::platform::loop {
class FrameLoop;
}
namespace cb::platform::engine {
class Object;
}

namespace cb::platform::anim {

class TweenManager;
struct TweenRecord;

// Which time a tween follows: the frame's scaled time, its unscaled time, or a clock of the
// caller's (seconds; the tween advances by the clock's change between two frames).
enum class UpdateMode { Scaled = 0, Unscaled = 1, Clock = 2 };
enum class LoopType { Restart = 0, Yoyo = 1 };

// Channels of a tweened value; a getter fills `out`, a setter reads `in` (both of the tween's
// channel count).
using ValueGetter = std::function<void(float* out)>;
using ValueSetter = std::function<void(const float* in)>;

class Tween {
public:
    Tween() = default;

    // Still running (not completed, not killed).
    bool IsActive() const;
    bool IsComplete() const;
    float Duration() const;
    // Seconds advanced so far, the delay included.
    float Elapsed() const;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops < 0: forever. The total time of a tween is delay + duration x loops.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(UpdateMode mode);
    // Follows the given clock (UpdateMode::Clock).
    Tween& SetClock(std::function<double()> clock);
    // The key of TweenManager::KillTarget.
    Tween& SetTarget(const void* target);
    // Ends the tween, silently, once the object is destroyed.
    Tween& SetLink(const engine::Object& object);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);
    Tween& Pause();
    Tween& Play();

    // Ends it; with complete, first jumps to its end (setter and OnComplete run).
    void Kill(bool complete = false);

    friend bool operator==(const Tween&, const Tween&) = default;

protected:
    friend class TweenManager;
    friend class Sequence;
    Tween(TweenManager* manager, uint32_t slot, uint32_t generation) : manager_(manager), slot_(slot), generation_(generation) {}
    TweenRecord* Record() const;

    TweenManager* manager_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

// A tween made of tweens and callbacks at positions on its own time line. A tween added to a
// sequence is driven by it from then on. Items are placed before the sequence starts.
class Sequence : public Tween {
public:
    Sequence() = default;
    // After everything so far.
    Sequence& Append(const Tween& tween);
    // At the start of the last appended item.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float position, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float position, std::function<void()> callback);

private:
    friend class TweenManager;
    Sequence(TweenManager* manager, uint32_t slot, uint32_t generation) : Tween(manager, slot, generation) {}
};

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Ticks this manager in the loop's Update phase while the subscription lives.
    [[nodiscard]] Subscription AttachTo(loop::FrameLoop& loop);
    // Advances every running tween by its time's delta. Tweens made during an update start
    // with the next one.
    void Update(float deltaTime, float unscaledDeltaTime);

    Tween To(ValueGetter get, ValueSetter set, int channels, const float* end, float duration);
    Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
    // Shakes the value by up to `punch` and brings it back to where it started: `vibrato`
    // swings over the duration, the swings against the punch scaled by `elasticity`.
    Tween Punch(ValueGetter get, ValueSetter set, int channels, const float* punch, float duration, int vibrato = 10,
                float elasticity = 0.5f);
    Sequence CreateSequence();
    // A callback after a delay.
    Tween DelayedCall(float delay, std::function<void()> callback, UpdateMode mode = UpdateMode::Scaled);

    // Kills the tweens with this target (set by SetTarget, or the object a helper tweens); gives
    // how many.
    int KillTarget(const void* target, bool complete = false);
    void KillAll();
    // Running top-level tweens and sequences (their inner tweens not counted).
    int RunningCount() const;

private:
    friend class Tween;
    friend class Sequence;
    uint32_t NewRecord();
    TweenRecord* Lookup(uint32_t slot, uint32_t generation) const;
    void Advance(TweenRecord& r, double delta);
    void Goto(TweenRecord& r, double position);
    void GotoSequence(TweenRecord& r, double from, double to);
    void ApplyValue(TweenRecord& r, double position);
    void Finish(TweenRecord& r, bool runKill);
    void SortItems(TweenRecord& r);

    std::vector<std::unique_ptr<TweenRecord>> records_;
    std::vector<uint32_t> running_;
    std::vector<uint32_t> pending_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> pendingFree_;
    bool updating_ = false;
};

// The manager that the property helpers and UI code use: bound at start-up (and by tests).
class Tweens : public StaticAccessPoint<"Tweens", TweenManager*> {};

}  // namespace cb::platform::anim
