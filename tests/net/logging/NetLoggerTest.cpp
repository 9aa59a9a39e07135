/*
 * Checks which log lines get through the logger's switch and severity filter, how they are
 * prefixed, and how credential values are blanked in JSON text. The logger's settings are static,
 * so the fixture sets them before each test and resets them afterwards. A capture object collects
 * what was really written, and the tests compare its entries. The masking test needs no logger and
 * works on strings alone.
 */
#include <gtest/gtest.h>

#include "net/logging/NetLogger.h"
#include "platform/base/Log.h"

namespace cb::net {
namespace {

class NetLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetLogger::SetLogEnabled(true);
        NetLogger::SetFilterLogType(LogType::Log);
    }
    void TearDown() override {
        NetLogger::SetLogEnabled(false);
        NetLogger::SetFilterLogType(LogType::Log);
    }
    // Constructed before SetUp and destroyed after TearDown. Each test gets a new fixture object
    // and so starts with no entries of its own.
    log::LogCapture capture;
};

TEST_F(NetLoggerTest, TheFilterPassesTheTypesAtLeastAsSevereAsIt) {
    struct Case {
        LogType Filter;
        std::vector<LogType> Passing;
    };
    // Exception passes each of these filters, even Error. Assert passes the Warning filter but not
    // the Error filter. No row uses Assert itself as the filter.
    const Case cases[] = {
        {LogType::Log, {LogType::Error, LogType::Assert, LogType::Warning, LogType::Log, LogType::Exception}},
        {LogType::Warning, {LogType::Error, LogType::Assert, LogType::Warning, LogType::Exception}},
        {LogType::Error, {LogType::Error, LogType::Exception}},
        {LogType::Exception, {LogType::Exception}},
    };
    const LogType all[] = {LogType::Error, LogType::Assert, LogType::Warning, LogType::Log, LogType::Exception};
    for (const auto& c : cases) {
        NetLogger::SetFilterLogType(c.Filter);
        for (LogType type : all) {
            // The type is looked up in the row's list, so types that must be held back are checked
            // as well as those that must pass.
            const bool expected = std::find(c.Passing.begin(), c.Passing.end(), type) != c.Passing.end();
            EXPECT_EQ(NetLogger::IsLogTypeAllowed(type), expected)
                << static_cast<int>(c.Filter) << " " << static_cast<int>(type);
        }
    }
}

TEST_F(NetLoggerTest, LinesCarryThePrefixAndTheTag) {
    NetLogger::SetFilterLogType(LogType::Warning);
    // This plain line is below the Warning filter and leaves no entry, which is why the error
    // comes first in the list.
    NetLogger::LogTagged("Tag", "dropped");
    NetLogger::LogError("EnvelopeUnwrapHandler", "Failed to read response body: x");
    // An empty tag leaves out only the tag text; the prefix, the colon and the space are still
    // written.
    NetLogger::WithTag("").LogWarning("no tag");
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Message, "[Net]EnvelopeUnwrapHandler: Failed to read response body: x");
    EXPECT_EQ(entries[0].Severity, log::Level::Error);
    EXPECT_EQ(entries[1].Message, "[Net]: no tag");
}

TEST_F(NetLoggerTest, NothingIsWrittenWhileOffExceptionsIncluded) {
    // The switch comes before the filter: an exception passes the filter set in SetUp, yet nothing
    // is written while logging is off.
    NetLogger::SetLogEnabled(false);
    NetLogger::LogError("T", "x");
    NetLogger::LogException(std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_EQ(NetLogger::GetString(std::nullopt), "Null");
    EXPECT_EQ(NetLogger::GetString(1.5), "1.5");
}

TEST(MaskSecrets, BlanksTheCredentialValuesOnly) {
    struct Case {
        const char* In;
        const char* Out;
    };
    // A value is blanked only when the whole key matches, so "sessionIdx" and a value that happens
    // to read "sessionId" stay. Escaped quotes do not end a value, and spaces around the colon are
    // kept. A value cut off before its closing quote is masked to the end of the text, and a quote
    // is added.
    const Case cases[] = {
        {R"({"sessionId":"abc","uid":1})", R"({"sessionId":"***","uid":1})"},
        {R"({"authPlatformList":[{"authId" : "guest-\"1\"","platform":"guest"}]})",
         R"({"authPlatformList":[{"authId" : "***","platform":"guest"}]})"},
        {R"({"sessionIdx":"keep","note":"sessionId"})", R"({"sessionIdx":"keep","note":"sessionId"})"},
        {R"({"sessionId":"unterminated)", R"({"sessionId":"***")"},
    };
    for (const auto& c : cases) EXPECT_EQ(MaskSecrets(c.In), c.Out) << c.In;
}

}  // namespace
}  // namespace cb::net
