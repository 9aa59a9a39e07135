// The gate as library code compiled without TECH_DEBUG sees it.
#undef TECH_DEBUG
#include "core/debug/TechDebug.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"

namespace cb::core {
namespace {

TEST(TechDebugGated, WithoutTheFlagCallsVanishWithTheirArguments) {
    cb::log::LogCapture capture;
    int evaluated = 0;
    auto message = [&] {
        ++evaluated;
        return std::string("[Host] info");
    };
    const int onlyLogged = 3;  // used by gated calls only: must not warn as unused
    TECH_LOG(message());
    TECH_LOG_WARNING(message());
    TECH_LOG_ERROR(message());
    TECH_LOG_FORMAT("[Host] {0}", onlyLogged);
    TECH_LOG_FORMAT(cb::log::Level::Error, "[Host] {0}", message());
    TECH_LOG_WARNING_FORMAT("[Host] {0}", message());
    TECH_LOG_ERROR_FORMAT("[Host] {0}", message());
    TECH_LOG_EXCEPTION(std::runtime_error(message()));
    EXPECT_EQ(evaluated, 0);
    EXPECT_TRUE(capture.Entries().empty());
}

}  // namespace
}  // namespace cb::core
