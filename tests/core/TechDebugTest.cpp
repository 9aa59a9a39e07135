// The gate as library code compiled with TECH_DEBUG sees it.
#define TECH_DEBUG 1
#include "core/debug/TechDebug.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/base/Log.h"

namespace cb::core {
namespace {

TEST(TechDebug, WithTheFlagEveryOperationReachesTheLogAtItsLevel) {
    cb::log::LogCapture capture;
    int evaluated = 0;
    auto message = [&] {
        ++evaluated;
        return std::string("[Host] info");
    };
    // The only call that counts evaluations: the macro must expand its argument exactly once, or
    // evaluated would pass 1 below.
    TECH_LOG(message());
    TECH_LOG_WARNING("[Host] warn");
    TECH_LOG_ERROR("[Host] error");
    TECH_LOG_FORMAT("[Host] {0} of {1}", 1.5, 3);
    // A level as the first argument selects the level; without one, as in the call above, the
    // entry is Info.
    TECH_LOG_FORMAT(cb::log::Level::Warning, "[Host] typed {0}", "w");
    TECH_LOG_WARNING_FORMAT("[Host] warn {0}", 2);
    TECH_LOG_ERROR_FORMAT("[Host] error {0}", true);
    // An exception is logged at Error with its what() text alone, without a type name.
    TECH_LOG_EXCEPTION(std::runtime_error("[Host] failed"));
    EXPECT_EQ(evaluated, 1);
    using L = cb::log::Level;
    const auto entries = capture.Entries();
    // Fatal on purpose: the loop below indexes expected by the entry count, so a ninth entry would
    // read past the array.
    ASSERT_EQ(entries.size(), 8u);
    // Same order as the calls above. A bool is formatted as "True" with a capital letter.
    const std::pair<L, std::string> expected[] = {
        {L::Info, "[Host] info"},           {L::Warning, "[Host] warn"},      {L::Error, "[Host] error"},
        {L::Info, "[Host] 1.5 of 3"},       {L::Warning, "[Host] typed w"},   {L::Warning, "[Host] warn 2"},
        {L::Error, "[Host] error True"},    {L::Error, "[Host] failed"},
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].Severity, expected[i].first) << i;
        EXPECT_EQ(entries[i].Message, expected[i].second) << i;
    }
}

}  // namespace
}  // namespace cb::core
