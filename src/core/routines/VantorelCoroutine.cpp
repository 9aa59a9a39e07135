#include "core/routines/VantorelCoroutine.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "core/routines/RoutineWaits.h"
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
    if (auto routine = RoutineWaits::ForCondition("VantorelCoroutine", std::move(condition), std::move(callback))) {
        (void)StartCoroutine(std::move(*routine));
    }
}

void VantorelCoroutine::CallWaitForSeconds(float seconds, std::function<void()> callback) {
    if (auto routine = RoutineWaits::ForSeconds("VantorelCoroutine", seconds, std::move(callback))) {
        (void)StartCoroutine(std::move(*routine));
    }
}

CoroutineBehaviour* VantorelCoroutine::Host() { return HostSlot().get(); }

void VantorelCoroutine::ResetForTest() {
    auto host = std::move(HostSlot());
    HostSlot().reset();
    host.reset();
}

}  // namespace cb::core
