#pragma once
// A second routine host, created once at start-up before the first scene loads (RuntimeInit),
// with the two waits of CoroutineUtils (same rules, without the argument variants). It creates
// no host on demand: starting a routine before RuntimeInit, or after its host was destroyed,
// starts nothing and logs "[VantorelCoroutine] ..." as an error.

#include <functional>

#include "core/routines/CoroutineBehaviour.h"
#include "core/routines/RoutineHandle.h"

namespace cb::core {

class VantorelCoroutine {
public:
    static bool IsValid();
    static void RuntimeInit();
    static void StartCoroutine(Routine routine);
    static void CallWaitForCondition(std::function<bool()> condition, std::function<void()> callback);
    static void CallWaitForSeconds(float seconds, std::function<void()> callback);

    static CoroutineBehaviour* Host();
    // Destroys the host and forgets it (tests and the start-up reset).
    static void ResetForTest();
};

}  // namespace cb::core
