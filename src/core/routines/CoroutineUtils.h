#pragma once
// Deferred callbacks for code that is not a scene object, on a routine host created on first
// use (static; main thread only):
//
// - CallNextFrame queues a callback for the next frame. One pump routine serves the queue
//   first in first out: each frame it runs the callbacks that were queued when the frame
//   began (what they queue runs a frame later). After WAIT_THRESHOLD (3600) idle frames in a
//   row the pump ends; the next CallNextFrame starts a new one.
// - CallWaitForCondition calls back once a condition holds (checked at once, then inside the
//   start of its routine, then once per frame); CallWaitForSeconds after that many seconds of
//   scaled game time (at once for 0 or less). A wait that never completes runs until its host
//   is destroyed; its callback is then never invoked.
// - A missing callback is skipped without error; a missing condition is a caller fault.
//
// Failures never stop the queue: a failing callback is removed before it runs, logged as
// "[CoroutineUtils] A next-frame callback failed: ...", and the rest of the queue is served as
// usual. When the pump ends for any reason other than idling (its host destroyed) while
// callbacks wait, a new pump starts on a new host at once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "core/routines/CoroutineBehaviour.h"
#include "core/routines/RoutineHandle.h"

namespace cb::core {

class CoroutineUtils {
public:
    // Idle frames after which the pump ends.
    static constexpr int32_t WAIT_THRESHOLD = 3600;

    // The host exists and has not been destroyed.
    static bool IsValid();
    // Creates a new host (an existing one is left as it is, its routines running on).
    static void Init();
    static RoutineHandle StartCoroutine(Routine routine);
    static void StopCoroutine(const RoutineHandle& handle);

    static void CallNextFrame(std::function<void()> callback);

    static void CallWaitForCondition(std::function<bool()> condition, std::function<void()> callback);
    template <class T>
    static void CallWaitForCondition(std::function<bool()> condition, std::function<void(T)> callback, T argument) {
        CallWaitForCondition(std::move(condition), Bind(std::move(callback), std::move(argument)));
    }

    // NaN seconds are a caller fault.
    static void CallWaitForSeconds(float seconds, std::function<void()> callback);
    template <class T>
    static void CallWaitForSeconds(float seconds, std::function<void(T)> callback, T argument) {
        CallWaitForSeconds(seconds, Bind(std::move(callback), std::move(argument)));
    }

    // Forgets host, queue and pump (the start-up reset of the static state). The host that was
    // forgotten is destroyed, so that its routines end.
    static void ReloadDomain();

    // Introspection for tests and diagnostics.
    static CoroutineBehaviour* Host();
    static std::size_t QueuedCount();
    static bool IsPumpRunning();

private:
    template <class T>
    static std::function<void()> Bind(std::function<void(T)> callback, T argument) {
        if (!callback) return {};
        return [callback = std::move(callback), argument = std::move(argument)] { callback(argument); };
    }
};

}  // namespace cb::core
