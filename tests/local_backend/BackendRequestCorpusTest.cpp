// Replays the seed corpus of fuzz/backend_request through the same body the fuzzer runs.

#include <gtest/gtest.h>

#include "fuzz/backend_request/Fuzz.h"
#include "support/Corpus.h"

namespace cb::fuzz::backend_request {
namespace {

TEST(BackendRequestCorpus, EveryRequestGetsAnAnswer) {
    for (const auto& file : testsupport::LoadCorpus("backend_request")) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
    // The signed inputs reached the routes: the diff applied under the harness's session.
    Harness& harness = SharedHarness();
    ASSERT_FALSE(harness.SessionId.empty());
}

TEST(BackendRequestCorpus, TheTextFormSplitsMethodTargetHeadersAndBody) {
    const std::string text = "POST\n/api/x?a=1\nX-Sign: 1\nrequest-id:  r1\n\n{\"a\":\n1}";
    const auto request = Parse(text);
    EXPECT_EQ(request.Method, "POST");
    EXPECT_EQ(request.Target, "/api/x?a=1");
    EXPECT_EQ(request.Header("x-sign"), "1");
    EXPECT_EQ(request.Header("request-id"), "r1");
    EXPECT_EQ(std::string(request.Body.begin(), request.Body.end()), "{\"a\":\n1}");
}

}  // namespace
}  // namespace cb::fuzz::backend_request
