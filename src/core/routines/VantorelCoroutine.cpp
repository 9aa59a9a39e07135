#include "core/routines/VantorelCoroutine.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "core/routines/RoutineWaits.h"
#include "platform/async/Awaitables.h"
#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"

namespace cb::core {

namespace {
// The host RuntimeInit makes; the point owns it.
using HostPoint = StaticAccessPoint<"VantorelCoroutine.Host", std::unique_ptr<CoroutineBehaviour>>;
}  // namespace

bool VantorelCoroutine::IsValid() { return HostPoint::IsBound() && !HostPoint::Get()->IsDestroyed(); }

void VantorelCoroutine::RuntimeInit() { HostPoint::Bind(std::make_unique<CoroutineBehaviour>()); }

void VantorelCoroutine::StartCoroutine(Routine routine) {
    if (!IsValid()) {
        log::Error("[VantorelCoroutine] No host: the routine was not started (RuntimeInit has not run or the host was destroyed)");
        return;
    }
    (void)HostPoint::Get()->StartCoroutine(std::move(routine));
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

CoroutineBehaviour* VantorelCoroutine::Host() { return HostPoint::Get().get(); }

// The point is empty before the old host is destroyed (a unique_ptr's reset stores first), so
// code the host's destruction runs sees no host.
void VantorelCoroutine::ResetForTest() { HostPoint::Reset(); }

}  // namespace cb::core
