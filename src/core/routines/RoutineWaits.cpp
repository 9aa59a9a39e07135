/*
 * Rejects a bad argument, runs the callback at once when the wait is already over, and otherwise
 * moves it into a coroutine lambda that is returned unstarted, so a caller that drops the routine
 * drops the callback too.
 */
#include "core/routines/RoutineWaits.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/async/Awaitables.h"

namespace cb::core::RoutineWaits {

std::optional<Routine> ForCondition(std::string_view owner, std::function<bool()> condition,
                                    std::function<void()> callback) {
    if (!condition) throw std::invalid_argument("[" + std::string(owner) + "] The condition is missing");
    if (condition()) {
        if (callback) callback();
        return std::nullopt;
    }
    // The captures live in the closure, not in the coroutine frame, so the Routine must outlive
    // the task it returns.
    return Routine([condition = std::move(condition), callback = std::move(callback)](
                       platform::async::CancellationToken token) -> platform::async::Task<void> {
        while (!condition()) co_await platform::async::NextFrame(token);
        if (callback) callback();
    });
}

std::optional<Routine> ForSeconds(std::string_view owner, float seconds, std::function<void()> callback) {
    // NaN <= 0 is false, so without this test NaN would reach Delay.
    if (std::isnan(seconds)) throw std::invalid_argument("[" + std::string(owner) + "] The seconds are not a number");
    if (seconds <= 0.0f) {
        if (callback) callback();
        return std::nullopt;
    }
    return Routine([seconds, callback = std::move(callback)](platform::async::CancellationToken token) -> platform::async::Task<void> {
        co_await platform::async::Delay(seconds, platform::async::DelayType::Scaled, token);
        if (callback) callback();
    });
}

}  // namespace cb::core::RoutineWaits
