#pragma once
// The telemetry entry point of the root scope: made and started once when the root scope is built,
// disposed with it. On a phone it installs the crash reporter and starts the analytics back-end;
// this desktop build has neither service, so starting records each step it would take and writes
// it to the log (seen with --verbose). Nothing goes to a network.

#include <string>
#include <vector>

namespace cb::telemetry {

class StudioTelemetryFacade {
public:
    static constexpr const char* CrashReporterStep = "crash reporter installed (desktop: log only)";
    static constexpr const char* AnalyticsStep = "analytics back-end initialised (desktop: log only, no network)";

    // The crash reporter first, so that a failure while analytics starts is already reported.
    // A second start does nothing: the container starts its entry point once.
    void Start();
    bool IsStarted() const { return started_; }
    // What the start did, in order.
    const std::vector<std::string>& Recorded() const { return recorded_; }

private:
    void Record(std::string step);

    bool started_ = false;
    std::vector<std::string> recorded_;
};

}  // namespace cb::telemetry
