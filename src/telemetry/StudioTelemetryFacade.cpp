/*
 * Runs the fixed start steps once and in order, passing each to Record, which logs it before
 * moving it into the list.
 */
#include "telemetry/StudioTelemetryFacade.h"

#include <utility>

#include "platform/base/Log.h"

namespace cb::telemetry {

void StudioTelemetryFacade::Start() {
    if (started_) return;
    started_ = true;
    Record(CrashReporterStep);
    Record(AnalyticsStep);
}

void StudioTelemetryFacade::Record(std::string step) {
    log::Info("[StudioTelemetryFacade] " + step);
    recorded_.push_back(std::move(step));
}

}  // namespace cb::telemetry
