// Replays the seed corpus of fuzz/backend_request through the same body the fuzzer runs.

#include <gtest/gtest.h>

#include "fuzz/backend_request/Fuzz.h"
#include "support/Corpus.h"

namespace cb::fuzz::backend_request {
namespace {

TEST(BackendRequestCorpus, EveryRequestGetsAnAnswer) {
    int signedInputs = 0;
    for (const auto& file : testsupport::LoadCorpus("backend_request")) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
        // A signed input reached the routes under a session the harness logged in for it.
        const std::string text(file.Bytes.begin(), file.Bytes.end());
        if (Parse(text).Header("x-sign") != "1") continue;
        ++signedInputs;
        EXPECT_FALSE(SharedHarness().SessionId.empty());
        EXPECT_NE(SharedHarness().LastAnswer.Status, 401) << SharedHarness().LastAnswer.BodyText();
    }
    EXPECT_GT(signedInputs, 0);
}

int FuzzText(const std::string& text) { return FuzzOne(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }

// Every input starts from an empty store and test-control log: what one input left is not
// there for the next, so the fuzzer's state does not grow and a finding replays on its own.
TEST(BackendRequestCorpus, NoInputSeesWhatAnEarlierInputLeft) {
    const std::string login = "POST\n/api/auth/authenticate\n\n{\"authPlatformList\":[{\"authId\":\"a\",\"platform\":\"guest\"}]}";
    const std::string mail = "POST\n/_test/mail\n\n{\"playerId\":\"P1\",\"rewards\":[{\"itemId\":1,\"count\":5}]}";
    const std::string log = "GET\n/_test/log\n\n";
    ASSERT_EQ(FuzzText(login), 0);
    ASSERT_EQ(SharedHarness().LastAnswer.Status, 200) << SharedHarness().LastAnswer.BodyText();
    ASSERT_EQ(FuzzText(mail), 0);
    ASSERT_EQ(FuzzText(log), 0);
    ASSERT_EQ(SharedHarness().LastAnswer.Status, 200);
    EXPECT_EQ(SharedHarness().LastAnswer.BodyText().find("authenticate"), std::string::npos) << SharedHarness().LastAnswer.BodyText();
    EXPECT_TRUE(SharedHarness().Store->KeysWithPrefix("").empty());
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
