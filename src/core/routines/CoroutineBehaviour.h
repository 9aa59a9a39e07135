#pragma once
// The host of routines that do not belong to a scene object: routines started on it run on
// the frame loop's scheduler until they end, are stopped, or the host is destroyed (then they
// end at their next step and run nothing more).
//
// It stands in for the hidden, persistent scene object that carries the routines (named
// "CoroutineBehaviour"); the libraries that use it create it and never destroy it themselves.

#include <string>

#include "core/routines/RoutineHandle.h"
#include "platform/async/CancellationTokenSource.h"

namespace cb::core {

class CoroutineBehaviour {
public:
    static constexpr const char* kObjectName = "CoroutineBehaviour";

    CoroutineBehaviour() = default;
    ~CoroutineBehaviour() { Destroy(); }
    CoroutineBehaviour(const CoroutineBehaviour&) = delete;
    CoroutineBehaviour& operator=(const CoroutineBehaviour&) = delete;

    const char* Name() const noexcept { return kObjectName; }
    bool IsDestroyed() const noexcept { return destroyed_.IsCancellationRequested(); }
    // Ends every routine running on this host.
    void Destroy() { destroyed_.Cancel(); }
    platform::async::CancellationToken DestroyToken() const { return destroyed_.Token(); }

    // Starts the routine (its first step runs now). A missing routine, or a host already
    // destroyed, starts nothing and gives a handle that is not running. A routine that fails
    // is logged as "[CoroutineBehaviour] A routine failed: ..."; one that is cancelled ends
    // quietly.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle) { handle.Stop(); }

private:
    platform::async::CancellationTokenSource destroyed_;
};

}  // namespace cb::core
