/*
 * Checks how an answer's JSON envelope is read and how its parts are kept for the call they belong
 * to. EnvelopeParser turns bytes into one root object, and its other functions take the status
 * record, the data bytes or the presence of extra error data from that root. EnvelopeContext holds
 * a box per call: Begin opens it, the setters write into it and End hands it back. The last test
 * interleaves two coroutines to show that their boxes stay apart.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "net/envelope/EnvelopeContext.h"
#include "net/envelope/EnvelopeParser.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Task.h"

namespace cb::net {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(EnvelopeRecords, ReadStatusAndErrorInfo) {
    // The unknown member x is ignored, so a server may add members without breaking the reading.
    const auto status = ResponseStatus::FromJson(nlohmann::ordered_json::parse(R"({"code":200,"message":"OK","timestamp":1767225600,"x":1})"));
    EXPECT_EQ(status.Code, 200);
    EXPECT_EQ(status.Message, "OK");
    EXPECT_EQ(status.Timestamp, 1767225600);

    const auto zero = ResponseStatus::FromJson(nlohmann::ordered_json::parse(R"({"code":0})"));
    ASSERT_TRUE(zero.Code.has_value());  // a present 0, which is no success
    EXPECT_FALSE(EnvelopeParser::IsSuccessCode(zero.Code));

    // A null code reads as no value and a null message as empty text. The absent timestamp reads
    // as 0, though a null one is refused in the next test.
    const auto empty = ResponseStatus::FromJson(nlohmann::ordered_json::parse(R"({"code":null,"message":null})"));
    EXPECT_FALSE(empty.Code.has_value());
    EXPECT_EQ(empty.Message, "");
    EXPECT_EQ(empty.Timestamp, 0);

    // Unset members are left out of the JSON, not written as null or empty.
    EXPECT_EQ(ErrorInfo{}.ToJson().dump(), "{}");
    const auto info = ErrorInfo::FromJson(
        nlohmann::ordered_json::parse(R"({"path":"/api/x","errorType":"SESSION_INVALID","numericCode":1305,"exception":null})"));
    EXPECT_EQ(info.Path, "/api/x");
    EXPECT_EQ(info.ErrorType, "SESSION_INVALID");
    EXPECT_EQ(info.NumericCode, 1305);
    EXPECT_EQ(info.Exception, "");
}

TEST(EnvelopeRecords, AMemberOfTheWrongTypeFailsTheConversion) {
    // Nothing is converted on the way: "200" is not taken as a number, 1.5 is not cut to 1, and
    // 2147483648 is one more than a 32-bit signed code can hold.
    const char* statuses[] = {R"({"timestamp":null})", R"({"code":"200"})", R"({"code":2147483648})",
                              R"({"message":5})", R"({"timestamp":1.5})"};
    for (const char* text : statuses) {
        EXPECT_THROW(ResponseStatus::FromJson(nlohmann::ordered_json::parse(text)), EnvelopeFormatError) << text;
    }
    EXPECT_THROW(ErrorInfo::FromJson(nlohmann::ordered_json::parse(R"({"numericCode":"x"})")), EnvelopeFormatError);
}

TEST(EnvelopeParser, TryParseAcceptsOneObjectWithAnEnvelopeMember) {
    struct Case {
        const char* Body;
        bool Parsed;
    };
    // Having an envelope member is enough, whatever its value, so null data passes. Well-formed
    // JSON is still refused if it is not an object or lacks such a member.
    const Case cases[] = {
        {R"({"responseStatus":{"code":200}})", true},
        {R"({"data":null})", true},
        {R"({"errorInfo":{}})", true},
        {"\xEF\xBB\xBF{\"data\":1}", true},       // byte-order mark skipped
        {"  {\"data\":1}  \n", true},              // white space around
        {R"({"data":1} {"data":2})", false},      // text after the object
        {R"({"data":1} x)", false},
        {R"([{"data":1}])", false},               // an array
        {R"("data")", false},
        {R"({"other":1})", false},                // no envelope member
        {R"({"data":)", false},                   // malformed
        {"", false},
    };
    for (const auto& c : cases) {
        nlohmann::ordered_json root;
        EXPECT_EQ(EnvelopeParser::TryParse(Bytes(c.Body), root), c.Parsed) << c.Body;
        if (!c.Parsed) {
            // The caller's root must stay null on refusal, also for {"other":1}, which is valid
            // JSON and could have been left there.
            EXPECT_TRUE(root.is_null());
        }
    }
}

TEST(EnvelopeParser, RefusesNestingDeeperThanTheLimitInsteadOfRecursing) {
    // The brackets are balanced, so the text is well-formed JSON and the depth is the one reason
    // to refuse it.
    std::string deep = "{\"data\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    nlohmann::ordered_json root;
    EXPECT_FALSE(EnvelopeParser::TryParse(Bytes(deep), root));
    // Brackets inside strings do not count.
    std::string quoted = "{\"data\":\"" + std::string(1000, '[') + "\"}";
    EXPECT_TRUE(EnvelopeParser::TryParse(Bytes(quoted), root));
}

TEST(EnvelopeParser, ExtractsRecordsOnlyFromObjectMembers) {
    // TryParse accepts each body, since a known member is present, but the status is absent or not
    // an object. The answer is then a null pointer, not an exception.
    const char* bodies[] = {R"({"responseStatus":null})", R"({"responseStatus":"x"})", R"({"responseStatus":[1]})",
                            R"({"responseStatus":5})", R"({"data":1})"};
    for (const char* body : bodies) {
        nlohmann::ordered_json root;
        ASSERT_TRUE(EnvelopeParser::TryParse(Bytes(body), root)) << body;
        EXPECT_EQ(EnvelopeParser::ExtractResponseStatus(root), nullptr) << body;
    }
}

TEST(EnvelopeParser, DataBytesAreCompactAndKeepMemberOrder) {
    nlohmann::ordered_json root;
    ASSERT_TRUE(EnvelopeParser::TryParse(Bytes(R"({"data": {"z": 1, "a": [1, 2], "m": "\u00e9"}})"), root));
    EXPECT_EQ(EnvelopeParser::ExtractDataBytes(root, 0), Bytes("{\"z\":1,\"a\":[1,2],\"m\":\"\xC3\xA9\"}"));
    ASSERT_TRUE(EnvelopeParser::TryParse(Bytes(R"({"data":null})"), root));
    // Null data and missing data both give an empty object, so a reader of these bytes gets valid
    // JSON either way.
    EXPECT_EQ(EnvelopeParser::ExtractDataBytes(root, 10), Bytes("{}"));
    ASSERT_TRUE(EnvelopeParser::TryParse(Bytes(R"({"responseStatus":{}})"), root));
    EXPECT_EQ(EnvelopeParser::ExtractDataBytes(root, 10), Bytes("{}"));
}

TEST(EnvelopeParser, ExtraErrorDataIsANonNullMemberBeyondStatusAndErrorInfo) {
    struct Case {
        const char* Body;
        bool Extra;
    };
    // An empty object still counts as extra data; null does not.
    const Case cases[] = {
        {R"({"responseStatus":{},"errorInfo":{},"data":null})", false},
        {R"({"responseStatus":{},"errorInfo":{},"data":{}})", true},
        {R"({"RESPONSESTATUS":{},"ErrorInfo":{}})", false},  // any letter case
        {R"({"responseStatus":{},"purgeSchedule":{"scheduledAt":1}})", true},
    };
    for (const auto& c : cases) {
        // Parsed directly, so the check is tried apart from TryParse's own conditions.
        nlohmann::ordered_json root = nlohmann::ordered_json::parse(c.Body);
        EXPECT_EQ(EnvelopeParser::HasExtraErrorData(root), c.Extra) << c.Body;
    }
}

TEST(EnvelopeContext, WritersDoNothingWithoutABox) {
    // Begin has not been called, so there is no box. The writers must neither fail nor create one,
    // which the null End confirms.
    EnvelopeContext::Set(std::make_shared<const ResponseStatus>(), nullptr);
    EnvelopeContext::SetStatus(500);
    EnvelopeContext::SetErrorBody("x");
    EXPECT_EQ(EnvelopeContext::End(), nullptr);
}

// Two calls run at once, each with its own box: what one call's chain writes never reaches the
// other's, however their waits interleave.
TEST(EnvelopeContext, ConcurrentCallsKeepTheirOwnBoxes) {
    platform::async::CompletionSource<void> gateA;
    platform::async::CompletionSource<void> gateB;
    // The lambda captures nothing and takes its gate by value, so the suspended coroutine does not
    // depend on the lambda object. The copied gate shares its completion with the original.
    auto call = [](platform::async::CompletionSource<void> gate, int32_t status) -> platform::async::Task<std::shared_ptr<EnvelopeBox>> {
        EnvelopeContext::Begin();
        platform::async::Task<void> wait = gate.Task();
        co_await std::move(wait);
        // Runs after the wait, so the call's own box must be current again once the coroutine
        // resumes.
        EnvelopeContext::SetStatus(status);
        co_return EnvelopeContext::End();
    };
    auto a = call(gateA, 201);
    auto b = call(gateB, 404);
    EXPECT_EQ(EnvelopeContext::Current(), nullptr);  // nothing leaked back to the caller
    // Released in the opposite order to the start: with one shared box, or a stack of them, a
    // status would land in the wrong call.
    gateB.SetResult();
    gateA.SetResult();
    // No scheduler is pumped here; the calls run to their end inside SetResult.
    ASSERT_TRUE(a.IsCompleted() && b.IsCompleted());
    EXPECT_EQ(a.Result()->StatusCode, 201);
    EXPECT_EQ(b.Result()->StatusCode, 404);
}

}  // namespace
}  // namespace cb::net
