#include "managers/observer/ObserverManager.h"

#include <string>

#include "platform/async/ExceptionText.h"
#include "platform/base/Log.h"

namespace cb::managers {

namespace detail {
void LogSubscriberFailure(std::string_view stream, std::exception_ptr failure) noexcept {
    try {
        log::Error("[ObserverManager] " + std::string(stream) + " 구독자 실패: " + platform::async::DescribeException(failure));
    } catch (...) {
        // Logging must never turn one subscriber's failure into the emitter's.
    }
}
}  // namespace detail

void ObserverManager::EmitMetaTrigger(MetaTrigger type, MetaPayload payload) {
    const MetaTriggerEvent event{type, std::move(payload)};
    meta_.Emit(event);
}

void ObserverManager::EmitOneShotMetaTrigger(MetaTrigger type, MetaPayload payload) {
    const MetaTriggerEvent event{type, payload};
    meta_.Emit(event);
    oneShot_.Buffer(type, std::move(payload));
}

}  // namespace cb::managers
