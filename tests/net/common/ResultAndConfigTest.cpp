/*
 * Checks the value types that carry an outcome or a configuration, without a backend. An ApiResult
 * is filled by hand with a status, a failure and envelope records, then read back through
 * IsSuccess, Settle, ThrowIfError and TryGetErrorData. The configuration tests change one field at
 * a time for IsValid, and follow how InternalClientConfig derives its experiments from
 * SpecVersion. SpecVersion is shared static state, so the test that sets it also resets it.
 */
#include <gtest/gtest.h>

#include "net/common/ApiException.h"
#include "net/common/ApiResultErrorData.h"
#include "net/common/InternalClientConfig.h"
#include "net/common/NetErrors.h"
#include "platform/async/OperationCanceledException.h"
#include "tables/manager/SpecVersion.h"

namespace cb::net {
namespace {

// A sample error record. TryGetErrorData looks for a member named after TypeName, ignoring letter
// case, so "purgeSchedule" in a body matches.
struct PurgeSchedule {
    static constexpr std::string_view TypeName = "PurgeSchedule";
    int64_t ScheduledAt = 0;
    bool operator==(const PurgeSchedule&) const = default;
};
// The JSON library finds this function through the type's namespace, so it must stay beside
// PurgeSchedule. at() throws on a missing member and get() on a wrong type such as "soon";
// TryGetErrorData has to turn both into false.
void from_json(const nlohmann::json& json, PurgeSchedule& out) { out.ScheduledAt = json.at("scheduledAt").get<int64_t>(); }

TEST(ApiResult, SuccessIsA2xxStatusWithoutFailure) {
    ApiResult result;
    result.StatusCode = 204;
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_NO_THROW(result.ThrowIfError());
    result.StatusCode = 200;
    // A good status is not enough: 200 with a recorded failure is no success.
    result.Exception = std::make_exception_ptr(std::runtime_error("boom"));
    EXPECT_FALSE(result.IsSuccess());
    // A default result has neither status nor failure, and must not pass for a success.
    result = ApiResult{};
    EXPECT_FALSE(result.IsSuccess());
}

// Every answer settles into the common vocabulary: a kind a caller can decide on and the
// failure's message as the text, while the answer's own members stay as they were.
TEST(ApiResult, SettlingGivesEachAnswerItsKindAndMessage) {
    // An empty Error means that the text is not compared with a constant.
    struct Case {
        const char* Name;
        int32_t Status;
        std::exception_ptr Failure;
        ErrorKind Kind;
        std::string Error;
    };
    const auto api = [](const char* text, int32_t status) { return std::make_exception_ptr(ApiException(text, status)); };
    // For an ApiException the status picks the kind: 409 gives Conflict, 503 gives Unavailable,
    // and 200, 401 and 500 give Server. With status 0 the type of the exception decides, and with
    // no exception either the kind is Network.
    const Case cases[] = {
        {"a 204", 204, nullptr, ErrorKind::None, ""},
        {"a 2xx business failure", 200, api("Business failure", 200), ErrorKind::Server, "Business failure"},
        {"a 500", 500, api("server broke", 500), ErrorKind::Server, "server broke"},
        {"a 401", 401, api("unauthorised", 401), ErrorKind::Server, "unauthorised"},
        {"a 409", 409, api("NICKNAME_CONFLICT", 409), ErrorKind::Conflict, "NICKNAME_CONFLICT"},
        {"a 503", 503, api("down", 503), ErrorKind::Unavailable, "down"},
        {"the transport", 0, std::make_exception_ptr(HttpRequestError("Connection error: refused")), ErrorKind::Network,
         "Connection error: refused"},
        {"a cancellation", 0, std::make_exception_ptr(platform::async::OperationCanceledException()), ErrorKind::Cancelled,
         "The operation was canceled."},
        {"an argument refused", 0, std::make_exception_ptr(ArgumentNullError("inventoryId")), ErrorKind::InvalidInput, ""},
        {"no session", 0, std::make_exception_ptr(InvalidOperationError("No active session.")), ErrorKind::Unavailable,
         "No active session."},
        {"no status, no failure", 0, nullptr, ErrorKind::Network, "ApiResult failure (StatusCode=0)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ApiResultOf<int> result;
        result.StatusCode = c.Status;
        result.Exception = c.Failure;
        // Settle works in place: it fills Kind and Error from the status and the exception.
        Settle(result);
        EXPECT_EQ(result.Kind, c.Kind);
        EXPECT_EQ(result.Ok(), c.Kind == ErrorKind::None);
        // Ok() reads the settled kind and IsSuccess() the raw members, so the two must agree for
        // each row.
        EXPECT_EQ(result.Ok(), result.IsSuccess());
        EXPECT_EQ(result.StatusCode, c.Status);
        if (!c.Error.empty()) {
            EXPECT_EQ(result.Error, c.Error);
        }
        // Holds for the rows with no expected text too, so a settled Error cannot drift from
        // ErrorMessage().
        EXPECT_EQ(result.Error, result.ErrorMessage());
    }
}

TEST(ApiResult, ThrowIfErrorWithoutFailureNamesTheStatus) {
    ApiResult result;
    result.StatusCode = 0;
    result.ErrorInfo = std::make_shared<const ErrorInfo>(ErrorInfo{"/p", "X", std::nullopt, ""});
    try {
        result.ThrowIfError();
        // FAIL returns from the test and does not throw, so the catch below never sees it.
        FAIL();
    } catch (const ApiException& failure) {
        // With no recorded failure the exception is made from the result itself: the text is built
        // from the status, and the error info is handed on.
        EXPECT_STREQ(failure.what(), "ApiResult failure (StatusCode=0).");
        EXPECT_EQ(failure.StatusCode(), 0);
        ASSERT_NE(failure.ErrorInfo(), nullptr);
        EXPECT_EQ(failure.ErrorInfo()->ErrorType, "X");
    }
}

TEST(ApiResult, ThrowIfErrorFillsButNeverReplacesTheEnvelopeOfTheRecordedFailure) {
    auto own = std::make_shared<const ResponseStatus>(ResponseStatus{401, "own", 0});
    auto other = std::make_shared<const ResponseStatus>(ResponseStatus{500, "other", 0});
    auto info = std::make_shared<const ErrorInfo>(ErrorInfo{"", "SESSION_INVALID", std::nullopt, ""});
    ApiException recorded("recorded", 401);
    // Must be set before make_exception_ptr below, which stores a copy of the exception; a later
    // change to recorded would not reach the result.
    recorded.SetResponseStatus(own);
    ApiResult result;
    result.StatusCode = 401;
    result.Exception = std::make_exception_ptr(recorded);
    result.ResponseStatus = other;
    result.ErrorInfo = info;
    try {
        result.ThrowIfError();
        FAIL();
    } catch (const ApiException& failure) {
        EXPECT_STREQ(failure.what(), "recorded");
        // Shared pointers compare by address, so this shows that the very record set on the
        // failure survived, not the result's 500. The failure had no error info, so the result's
        // is filled in.
        EXPECT_EQ(failure.ResponseStatus(), own);
        EXPECT_EQ(failure.ErrorInfo(), info);
    }
}

TEST(ApiResult, TryGetErrorDataFindsTheRecord) {
    // ScheduledAt is the value expected in the out parameter afterwards, also when nothing is
    // found.
    struct Case {
        std::optional<std::string> Body;
        bool Found;
        int64_t ScheduledAt;
    };
    // A member matching the type name wins; failing that, a lone member besides the status and
    // error info is taken. With x and y there are two candidates and neither is used, although x
    // alone would read.
    const Case cases[] = {
        {R"({"responseStatus":{},"purgeSchedule":{"scheduledAt":5}})", true, 5},           // by name, any case
        {R"({"responseStatus":{},"errorInfo":{},"other":{"scheduledAt":6}})", true, 6},    // the only other member
        {R"({"responseStatus":{},"errorInfo":{},"x":{"scheduledAt":1},"y":{}})", false, 0},  // two candidates
        {R"({"responseStatus":{},"x":null})", false, 0},
        {"not json", false, 0},
        {std::nullopt, false, 0},
        {R"({"purgeSchedule":{"scheduledAt":"soon"}})", false, 0},  // a record that does not read
    };
    for (const auto& c : cases) {
        ApiResult result;
        result.ErrorBody = c.Body;
        // The start value 99 shows that a failed lookup resets the record: the rows not found
        // expect 0, not 99.
        PurgeSchedule data{99};
        EXPECT_EQ(TryGetErrorData(result, data), c.Found) << c.Body.value_or("<none>");
        EXPECT_EQ(data.ScheduledAt, c.ScheduledAt);
    }
}

TEST(NetClientConfig, IsValidNeedsTheThreeTextsAndATimeOutInRange) {
    struct Case {
        const char* Name;
        std::function<void(NetClientConfig&)> Change;
        bool Valid;
    };
    // Both ends of the time-out range are included: 1 and 2147483 pass, while 0 and 2147484 do
    // not. Texts made up of white space count as missing.
    const Case cases[] = {
        {"complete", [](NetClientConfig&) {}, true},
        {"timeout 1", [](NetClientConfig& c) { c.TimeoutSeconds = 1; }, true},
        {"timeout max", [](NetClientConfig& c) { c.TimeoutSeconds = 2147483; }, true},
        {"timeout 0", [](NetClientConfig& c) { c.TimeoutSeconds = 0; }, false},
        {"timeout negative", [](NetClientConfig& c) { c.TimeoutSeconds = -5; }, false},
        {"timeout above max", [](NetClientConfig& c) { c.TimeoutSeconds = 2147484; }, false},
        {"blank base", [](NetClientConfig& c) { c.BaseUrl = " \t"; }, false},
        {"empty version", [](NetClientConfig& c) { c.Version.clear(); }, false},
        {"blank bundle", [](NetClientConfig& c) { c.BundleName = "\n"; }, false},
    };
    for (const auto& c : cases) {
        // Just the three texts are set. The "complete" row passes with the rest untouched, so the
        // default time-out is in range and the other fields are not required.
        NetClientConfig config;
        config.BaseUrl = "https://x";
        config.Version = "1";
        config.BundleName = "b";
        c.Change(config);
        EXPECT_EQ(config.IsValid(), c.Valid) << c.Name;
    }
}

TEST(InternalClientConfig, ExperimentsFollowTheLoadedTablesAndAreCachedWhileEqual) {
    // Clears what an earlier test may have left, since the tables' versions are static.
    tables::SpecVersion::ResetForTesting();
    // The braces keep this a variable; with NetClientConfig() the line would declare a function.
    InternalClientConfig config(NetClientConfig{});
    EXPECT_TRUE(config.Experiments().empty());
    tables::SpecVersion::SetGame(12, tables::SpecExperiment{"k", "v", 0});  // version 0: not valid
    EXPECT_TRUE(config.Experiments().empty());
    // The version number is followed even though the experiment that came with it was dropped.
    EXPECT_EQ(config.SpecVersion(), 12);
    tables::SpecVersion::SetGame(12, tables::SpecExperiment{"k", "v", 2});
    // The address is kept to tell a cached list from a rebuilt one with equal contents.
    const auto* first = &config.Experiments();
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ(first->front().Key, "k");
    EXPECT_EQ(first->front().Version, 2);
    EXPECT_EQ(&config.Experiments(), first);  // the same list while the experiment is equal
    tables::SpecVersion::SetGame(13, tables::SpecExperiment{"k", "w", 2});
    // Read through new calls and not through first, because a changed experiment replaces the
    // cached contents.
    ASSERT_EQ(config.Experiments().size(), 1u);
    EXPECT_EQ(config.Experiments().front().Variant, "w");
    tables::SpecVersion::ResetForTesting();
}

}  // namespace
}  // namespace cb::net
