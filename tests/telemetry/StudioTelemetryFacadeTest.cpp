// The desktop telemetry entry point: starting records the crash reporter before the analytics
// back-end, says each in the log at the information level (what --verbose shows), and a second
// start adds nothing.

#include "telemetry/StudioTelemetryFacade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace cb::telemetry {
namespace {

TEST(StudioTelemetryFacade, StartRecordsTheCrashReporterBeforeAnalyticsAndLogsEach) {
    log::LogCapture capture;
    StudioTelemetryFacade facade;
    EXPECT_FALSE(facade.IsStarted());
    EXPECT_TRUE(facade.Recorded().empty());

    facade.Start();
    EXPECT_TRUE(facade.IsStarted());
    const std::vector<std::string> expected{StudioTelemetryFacade::CrashReporterStep, StudioTelemetryFacade::AnalyticsStep};
    EXPECT_EQ(facade.Recorded(), expected);
    const std::vector<log::Entry> lines = capture.Entries();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Severity, log::Level::Info);
    EXPECT_EQ(lines[0].Message, std::string("[StudioTelemetryFacade] ") + StudioTelemetryFacade::CrashReporterStep);
    EXPECT_EQ(lines[1].Message, std::string("[StudioTelemetryFacade] ") + StudioTelemetryFacade::AnalyticsStep);
    // A stand-in that no warning level shows without --verbose.
    EXPECT_EQ(capture.Count(log::Level::Warning), 0);
    EXPECT_EQ(capture.Count(log::Level::Error), 0);
}

TEST(StudioTelemetryFacade, ASecondStartDoesNothing) {
    StudioTelemetryFacade facade;
    facade.Start();
    log::LogCapture capture;
    facade.Start();
    EXPECT_EQ(facade.Recorded().size(), 2u);
    EXPECT_TRUE(capture.Entries().empty());
}

}  // namespace
}  // namespace cb::telemetry
