/*
 * Runs routines and delayed callbacks on one shared host object held in a function-local static.
 * RuntimeInit must create the host before anything can wait; the two CallWait functions skip it
 * when there is nothing to wait for and call back directly. Otherwise they wrap the wait in a
 * routine and pass it to StartCoroutine, which logs an error and drops it when no live host
 * exists.
 */
#include "core/async/VantorelCoroutine.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "platform/async/Awaitables.h"
#include "platform/base/Log.h"

namespace cb::core {

namespace {
std::unique_ptr<CoroutineBehaviour>& HostSlot() {
    static std::unique_ptr<CoroutineBehaviour> host;
    return host;
}
}  // namespace

bool VantorelCoroutine::IsValid() { return HostSlot() && !HostSlot()->IsDestroyed(); }

void VantorelCoroutine::RuntimeInit() { HostSlot() = std::make_unique<CoroutineBehaviour>(); }

void VantorelCoroutine::StartCoroutine(Routine routine) {
    if (!IsValid()) {
        log::Error("[VantorelCoroutine] No host: the routine was not started (RuntimeInit has not run or the host was destroyed)");
        return;
    }
    (void)HostSlot()->StartCoroutine(std::move(routine));
}

void VantorelCoroutine::CallWaitForCondition(std::function<bool()> condition, std::function<void()> callback) {
    if (!condition) throw std::invalid_argument("[VantorelCoroutine] The condition is missing");
    // A condition that already holds runs the callback before this function returns, even without
    // a host.
    if (condition()) {
        if (callback) callback();
        return;
    }
    StartCoroutine([condition = std::move(condition), callback = std::move(callback)](async::CancellationToken token) -> async::Task<void> {
        while (!condition()) co_await async::NextFrame(token);
        if (callback) callback();
    });
}

void VantorelCoroutine::CallWaitForSeconds(float seconds, std::function<void()> callback) {
    // NaN needs its own check, because it compares false with 0 and would otherwise reach the
    // delay.
    if (std::isnan(seconds)) throw std::invalid_argument("[VantorelCoroutine] The seconds are not a number");
    if (seconds <= 0.0f) {
        if (callback) callback();
        return;
    }
    StartCoroutine([seconds, callback = std::move(callback)](async::CancellationToken token) -> async::Task<void> {
        co_await async::Delay(seconds, async::DelayType::Scaled, token);
        if (callback) callback();
    });
}

CoroutineBehaviour* VantorelCoroutine::Host() { return HostSlot().get(); }

void VantorelCoroutine::ResetForTest() {
    // The slot is emptied before the host is destroyed, so IsValid already answers false while its
    // destructor runs.
    auto host = std::move(HostSlot());
    HostSlot().reset();
    host.reset();
}

}  // namespace cb::core
