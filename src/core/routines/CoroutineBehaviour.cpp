/*
 * Runs each routine as a detached task under a cancellation source linked to the host's, so
 * destroying the host cancels them all.
 */
#include "core/routines/CoroutineBehaviour.h"

#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"

namespace cb::core {

namespace {

// Both parameters are taken by value so that they live in the coroutine frame: a routine's
// captures must survive its suspensions, even when the caller has dropped the handle.
platform::async::Task<void> RunRoutine(std::shared_ptr<detail::RoutineState> state, Routine routine) {
    try {
        co_await routine(state->Source.Token());
    } catch (const platform::async::OperationCanceledException&) {
        // stopped, or the host went away
    } catch (...) {
        log::Error("[CoroutineBehaviour] A routine failed: " + platform::async::DescribeException(std::current_exception()));
    }
    // Reached after a normal end, a cancellation and a failure alike, because the handlers above
    // swallow the exception.
    state->Running = false;
}

}  // namespace

RoutineHandle CoroutineBehaviour::StartCoroutine(Routine routine) {
    auto state = std::make_shared<detail::RoutineState>(
        platform::async::CancellationTokenSource::CreateLinkedTokenSource({destroyed_.Token()}));
    if (!routine || IsDestroyed()) {
        state->Running = false;
        return RoutineHandle(std::move(state));
    }
    RunRoutine(state, std::move(routine)).Forget();
    return RoutineHandle(std::move(state));
}

}  // namespace cb::core
