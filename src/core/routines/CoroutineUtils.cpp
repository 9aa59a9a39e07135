/*
 * Gives callers a shared host for routines, created on demand, and a queue of callbacks that run
 * on a later frame. CallNextFrame queues a callback and makes sure that a pump routine is running;
 * the pump drains the queue frame by frame and ends itself after a run of empty frames. A
 * generation number tells the current pump from one that ReloadDomain has retired. The state is
 * static and unlocked, so calls must come from one thread.
 */
#include "core/routines/CoroutineUtils.h"

#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/routines/RoutineWaits.h"
#include "platform/async/Awaitables.h"
#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"

namespace cb::core {

namespace {

struct State {
    std::unique_ptr<CoroutineBehaviour> Host;
    // Hosts replaced by Init while still valid: their routines run on.
    std::vector<std::unique_ptr<CoroutineBehaviour>> Replaced;
    std::deque<std::function<void()>> Actions;
    std::optional<RoutineHandle> PumpHandle;
    // Raised for each new pump and by ReloadDomain; a pump whose number no longer matches stops
    // draining and leaves the state alone.
    uint64_t PumpGeneration = 0;
};

State& Static() {
    static State state;
    return state;
}

void EnsurePump();

platform::async::Task<void> Pump(uint64_t generation, platform::async::CancellationToken token) {
    int32_t waitCount = 0;
    bool idled = false;
    try {
        // Waiting first keeps a callback from running in the frame that queued it, and keeps the
        // pump from ending before EnsurePump has stored its handle.
        co_await platform::async::NextFrame(token);
        while (Static().PumpGeneration == generation) {
            auto& actions = Static().Actions;
            // The count is fixed before the callbacks run: if two are queued and the first queues
            // a third, the third waits for the next frame. The empty check covers a callback that
            // clears the queue through ReloadDomain.
            const std::size_t count = actions.size();
            if (count >= 1) {
                for (std::size_t i = 0; i < count && !actions.empty(); ++i) {
                    // Taken off the queue before it runs, so a failure cannot leave it in front.
                    std::function<void()> action = std::move(actions.front());
                    actions.pop_front();
                    if (!action) continue;
                    try {
                        action();
                    } catch (...) {
                        log::Error("[CoroutineUtils] A next-frame callback failed: " +
                                   platform::async::DescribeException(std::current_exception()));
                    }
                }
                waitCount = 0;
            } else if (++waitCount > CoroutineUtils::WAIT_THRESHOLD) {
                idled = true;
                break;
            }
            co_await platform::async::NextFrame(token);
        }
    } catch (const platform::async::OperationCanceledException&) {
        // the host went away (or the pump was stopped)
    }
    State& state = Static();
    if (state.PumpGeneration != generation) co_return;  // forgotten by ReloadDomain
    state.PumpHandle.reset();
    // A cancelled pump can leave callbacks behind, so a new one takes over, on a fresh host if the
    // old one was destroyed. An idle pump ends with an empty queue, and the next CallNextFrame
    // starts another.
    if (!idled && !state.Actions.empty()) EnsurePump();
}

void EnsurePump() {
    State& state = Static();
    if (state.PumpHandle) return;
    const uint64_t generation = ++state.PumpGeneration;
    RoutineHandle handle = CoroutineUtils::StartCoroutine(
        [generation](platform::async::CancellationToken token) { return Pump(generation, std::move(token)); });
    // A pump that could not even start (no frame loop bound) must not block the next try.
    if (handle.IsRunning() && state.PumpGeneration == generation) state.PumpHandle = std::move(handle);
}

}  // namespace

bool CoroutineUtils::IsValid() {
    const auto& host = Static().Host;
    return host && !host->IsDestroyed();
}

void CoroutineUtils::Init() {
    State& state = Static();
    // Destroying a valid host would cancel its routines, so it is kept until ReloadDomain.
    if (state.Host && !state.Host->IsDestroyed()) state.Replaced.push_back(std::move(state.Host));
    state.Host = std::make_unique<CoroutineBehaviour>();
}

RoutineHandle CoroutineUtils::StartCoroutine(Routine routine) {
    if (!IsValid()) Init();
    return Static().Host->StartCoroutine(std::move(routine));
}

// The host only forwards to the handle, so routines started on a replaced host can be stopped here
// too.
void CoroutineUtils::StopCoroutine(const RoutineHandle& handle) {
    if (!IsValid()) Init();
    Static().Host->StopCoroutine(handle);
}

void CoroutineUtils::CallNextFrame(std::function<void()> callback) {
    Static().Actions.push_back(std::move(callback));
    EnsurePump();
}

void CoroutineUtils::CallWaitForCondition(std::function<bool()> condition, std::function<void()> callback) {
    // Nothing is started when RoutineWaits gives no routine.
    if (auto routine = RoutineWaits::ForCondition("CoroutineUtils", std::move(condition), std::move(callback))) {
        (void)StartCoroutine(std::move(*routine));
    }
}

void CoroutineUtils::CallWaitForSeconds(float seconds, std::function<void()> callback) {
    if (auto routine = RoutineWaits::ForSeconds("CoroutineUtils", seconds, std::move(callback))) {
        (void)StartCoroutine(std::move(*routine));
    }
}

void CoroutineUtils::ReloadDomain() {
    State& state = Static();
    // Raised before the hosts are destroyed, so the old pump finds a different number when it ends
    // and neither resets the new handle nor starts another pump.
    ++state.PumpGeneration;
    state.PumpHandle.reset();
    state.Actions.clear();
    // Destroyed after the state is cleared: a routine ending now sees the new state.
    auto host = std::move(state.Host);
    auto replaced = std::move(state.Replaced);
    state.Host.reset();
    state.Replaced.clear();
    host.reset();
    replaced.clear();
}

CoroutineBehaviour* CoroutineUtils::Host() { return Static().Host.get(); }
std::size_t CoroutineUtils::QueuedCount() { return Static().Actions.size(); }
bool CoroutineUtils::IsPumpRunning() { return Static().PumpHandle.has_value(); }

}  // namespace cb::core
