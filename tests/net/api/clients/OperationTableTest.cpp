// Every operation against scripted answers: the request it sends (method, path and query,
// body, Accept, request id) and what each answer gives (the success status, every documented
// status with its text, an undocumented status, a JSON-null body, a body that is not JSON).

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "OperationRows.h"
#include "fixtures/net/NetFixture.h"
#include "net/api/records/NetJsonSettings.h"
#include "net/common/NetErrors.h"

namespace cb::net::api {
namespace {

using testnet::Answer;
using testnet::Envelope;
using testnet::Seen;

class OperationTableTest : public ::testing::Test, public testnet::NetFixture {
protected:
    void SetUp() override {
        NetJsonLenientRequired::Install();
        manager.Startup(Config());
        clients = std::make_unique<testapi::Clients>(*manager.InternalConfig());
    }
    void TearDown() override {
        clients.reset();
        manager.Shutdown();
    }

    testapi::Outcome Run(const testapi::OperationRow& row, Answer answer) {
        backend.On(row.Route, [answer](const Seen&) { return answer; });
        return RunTask(row.Invoke(*clients));
    }

    testnet::TestManager manager;
    std::unique_ptr<testapi::Clients> clients;
};

std::string ErrorEnvelope(int32_t status) {
    return Envelope(status, "null", R"({"path":"/p","errorType":"E_)" + std::to_string(status) + R"(","exception":"x"})");
}

TEST_F(OperationTableTest, EveryOperationSendsItsRequestAndReadsEveryStatus) {
    SignIn(manager);
    for (const testapi::OperationRow& row : testapi::AllRows()) {
        SCOPED_TRACE(row.Name);
        // Success: the request as the backend sees it.
        const std::size_t before = backend.Requests().size();
        const auto success = Run(row, Answer(row.Success, Envelope(200, row.SuccessData ? row.SuccessData : R"({"x":1})")));
        EXPECT_TRUE(success.Success) << success.Message;
        EXPECT_EQ(success.Status, row.Success);
        EXPECT_EQ(success.HasResponse, row.SuccessData != nullptr);
        ASSERT_EQ(backend.Requests().size(), before + 1);
        const Seen& seen = backend.Requests().back();
        EXPECT_EQ(seen.Raw.Method, row.Method);
        EXPECT_EQ(seen.Raw.Url, "https://backend.test/" + row.Target);
        EXPECT_EQ(seen.Header("Accept"), row.SuccessData ? "application/json" : "");
        EXPECT_EQ(seen.Secured, row.Secured);
        if (row.Body) {
            EXPECT_EQ(seen.PlainBody, *row.Body);
        } else {
            EXPECT_TRUE(seen.PlainBody.empty());
            if (!row.Secured) {
                EXPECT_FALSE(seen.Raw.Body && !seen.Raw.Body->empty());
            }
        }
        if (!row.Secured && row.ContentType) {
            EXPECT_EQ(seen.Raw.ContentType, row.ContentType);
        }
        if (row.RequestId.empty()) {
            EXPECT_EQ(seen.Header("request-id").size(), 26u);
        } else {
            EXPECT_EQ(seen.Header("request-id"), row.RequestId);
        }

        // Every documented status: its text, its status and the envelope's error info.
        for (const auto& [status, text] : row.Errors) {
            const auto failed = Run(row, Answer(status, ErrorEnvelope(status)));
            EXPECT_FALSE(failed.Success) << status;
            EXPECT_EQ(failed.Status, status);
            EXPECT_EQ(failed.Message, text) << status;
            EXPECT_EQ(failed.ErrorType, "E_" + std::to_string(status)) << status;
            EXPECT_EQ(failed.ExceptionErrorType, "E_" + std::to_string(status)) << status;
            EXPECT_FALSE(failed.HasResponse);
            // A documented status whose body holds nothing reads as a null record.
            for (const char* empty : {"", "null"}) {
                const auto nothing = Run(row, Answer(status, empty));
                EXPECT_EQ(nothing.Status, status);
                EXPECT_EQ(nothing.Message, "Response was null which was not expected.") << status;
            }
        }
        // A status the operation does not document; its body is not read.
        for (const int32_t status : {204, 418, row.Success == 200 ? 201 : 200}) {
            const auto unexpected = Run(row, Answer(status, "not json"));
            EXPECT_FALSE(unexpected.Success);
            EXPECT_EQ(unexpected.Status, status);
            EXPECT_EQ(unexpected.Message,
                      "The HTTP status code of the response was not expected (" + std::to_string(status) + ").");
        }
        // The success status with a JSON-null body or a body that is not JSON.
        const auto null = Run(row, Answer(row.Success, "null"));
        const auto garbage = Run(row, Answer(row.Success, "<html>"));
        if (row.SuccessData) {
            EXPECT_FALSE(null.Success);
            EXPECT_EQ(null.Status, row.Success);
            EXPECT_EQ(null.Message, "Response was null which was not expected.");
            EXPECT_FALSE(garbage.Success);
            EXPECT_EQ(garbage.Status, row.Success);
            EXPECT_EQ(garbage.Message, "Could not deserialize the response body stream as " + row.DataName + ".");
        } else {
            EXPECT_TRUE(null.Success) << null.Message;
            EXPECT_TRUE(garbage.Success) << garbage.Message;
        }
        // A documented status whose body is not JSON fails in the read of the error body.
        if (!row.Errors.empty()) {
            const int32_t status = row.Errors.front().first;
            const auto broken = Run(row, Answer(status, "<html>"));
            EXPECT_EQ(broken.Status, status);
            EXPECT_EQ(broken.Message.rfind("Could not deserialize the response body stream as ", 0), 0u) << broken.Message;
        }
    }
}

// The bad answers of the shared client, through every operation: the client's failure, with its
// status, no record and the session untouched.
TEST_F(OperationTableTest, BadAnswersFailEveryOperationCleanly) {
    SignIn(manager);
    for (const testapi::OperationRow& row : testapi::AllRows()) {
        SCOPED_TRACE(row.Name);
        const int32_t ok = row.Success;
        const bool reads = row.SuccessData != nullptr;
        const std::string notRead = "Could not deserialize the response body stream as " + row.DataName + ".";
        struct Case {
            const char* Name;
            Answer Reply;
            std::string Message;  // empty: the operation reads nothing and succeeds
            int32_t Status;
            bool SecuredOnly = false;
        };
        Answer unsigned2xx(ok, Envelope(200, "{}"), false);
        Answer wrongSignature(ok, Envelope(200, "{}"));
        wrongSignature.SignatureOverride = std::string(64, 'a');
        // A record, a list or a map cannot be read from an array of numbers; a free value can.
        const bool arrayReads = !reads || row.DataName == "JsonValue";
        const Case cases[] = {
            {"malformed JSON", Answer(ok, R"({"responseStatus":)"), reads ? notRead : "", ok},
            {"text after the object", Answer(ok, Envelope(200, "{}") + " trailing"), reads ? notRead : "", ok},
            {"code as a string", Answer(ok, R"({"responseStatus":{"code":"200"},"data":{}})"),
             R"([ResponseStatus] "code" is not an integer.)", 0},
            {"data of the wrong type", Answer(ok, Envelope(200, "[1,2]")), arrayReads ? "" : notRead, ok},
            {"a body cut half-way", Answer(ok, Envelope(200, "{}")).WithFault(platform::io::DeliveryFault::CutShort),
             "Connection error: Transferred a partial file: the connection closed half-way through the body", 0},
            {"an unsigned 2xx", unsigned2xx, "Success response is not signed.", ok, true},
            {"a wrongly signed 2xx", wrongSignature, "Response HMAC verification failed.", ok, true},
            {"a 2xx business failure", Answer(ok, Envelope(4001, R"({"x":1})")),
             "Business failure on 2xx envelope (" + row.Route + ", code=4001).", ok},
        };
        for (const auto& c : cases) {
            if (c.SecuredOnly && !row.Secured) continue;
            const auto outcome = Run(row, c.Reply);
            EXPECT_EQ(outcome.Success, c.Message.empty()) << c.Name << ": " << outcome.Message;
            EXPECT_EQ(outcome.Message, c.Message) << c.Name;
            if (!c.Message.empty()) {
                EXPECT_EQ(outcome.Status, c.Status) << c.Name;
                EXPECT_FALSE(outcome.HasResponse) << c.Name;
            }
            ASSERT_NE(manager.Session(), nullptr);
            EXPECT_EQ(manager.Session()->SessionId(), testnet::SessionA) << c.Name;
        }
    }
}

// The core exchange sets the error body's status and error info on its failure, except for a
// body read as UserInactiveResponse, which is only tested for presence.
TEST_F(OperationTableTest, OnlyAStandardErrorBodyGoesOntoTheCoresFailure) {
    SignIn(manager);
    backend.On("/api/auth/authenticate", [](const Seen&) { return Answer(400, ErrorEnvelope(400)); });
    backend.On("/api/auth/restore", [](const Seen&) { return Answer(400, ErrorEnvelope(400)); });
    auto failureOf = [this](auto task) -> std::shared_ptr<const ErrorInfo> {
        try {
            RunTask(std::move(task));
        } catch (const ApiException& error) {
            EXPECT_EQ(error.StatusCode(), 400);
            return error.ErrorInfo() ? error.ErrorInfo() : std::make_shared<const ErrorInfo>();
        }
        ADD_FAILURE() << "the core exchange must fail";
        return nullptr;
    };
    AuthenticateRequest login = testapi::GuestCredentials<AuthenticateRequest>();
    RestoreRequest restore = testapi::GuestCredentials<RestoreRequest>();
    const auto inactive = failureOf(clients->Auth.AuthenticateCoreAsync(&login));
    const auto standard = failureOf(clients->Auth.RestoreCoreAsync(&restore));
    ASSERT_TRUE(inactive && standard);
    EXPECT_EQ(inactive->ErrorType, "");
    EXPECT_EQ(standard->ErrorType, "E_400");
}

// An absent argument fails before anything is sent, naming the argument, with status 0.
TEST_F(OperationTableTest, AbsentArgumentsFailBeforeSending) {
    SignIn(manager);
    const std::size_t before = backend.Requests().size();
    const std::pair<std::string, std::function<platform::async::Task<testapi::Outcome>(testapi::Clients&)>> cases[] = {
        {"body", testapi::Invoke([](testapi::Clients& c) { return c.Auth.AuthenticateAsync(nullptr); })},
        {"body", testapi::Invoke([](testapi::Clients& c) { return c.Auth.RestoreAsync(nullptr); })},
        {"body", testapi::Invoke([](testapi::Clients& c) { return c.Auth.CreateAsync(nullptr); })},
        {"body", testapi::Invoke([](testapi::Clients& c) { return c.Player.PatchAsync(nullptr); })},
        {"body", testapi::Invoke([](testapi::Clients& c) { return c.PlayerData.SetAsync(nullptr); })},
        {"body", testapi::Invoke([](testapi::Clients& c) { return c.Shop.PurchaseAsync(nullptr); })},
        {"body", testapi::Invoke([](testapi::Clients& c) { return c.Analyze.LogAsync(nullptr); })},
        {"request", testapi::Invoke([](testapi::Clients& c) { return c.Spec.GetSpecDataAsync(nullptr); })},
        {"request", testapi::Invoke([](testapi::Clients& c) { return c.Player.ListAsync(nullptr); })},
        {"request", testapi::Invoke([](testapi::Clients& c) { return c.Shop.ListPurchaseHistoryAsync(nullptr); })},
        {"playerId", testapi::Invoke([](testapi::Clients& c) { return c.Player.GetAsync(std::nullopt); })},
        {"category", testapi::Invoke([](testapi::Clients& c) { return c.PlayerData.GetAsync(std::nullopt); })},
    };
    for (const auto& [name, call] : cases) {
        const auto outcome = RunTask(call(*clients));
        EXPECT_FALSE(outcome.Success) << name;
        EXPECT_EQ(outcome.Status, 0) << name;
        EXPECT_EQ(outcome.Message, "Value cannot be null. (Parameter '" + name + "')");
    }
    EXPECT_EQ(backend.Requests().size(), before);
}

// A record keeps the request id it was first sent with; operations without a record draw a
// fresh one every time.
TEST_F(OperationTableTest, ARecordSentAgainCarriesTheSameRequestId) {
    SignIn(manager);
    backend.On("/api/player-data/set", [](const Seen&) { return Answer(500, ErrorEnvelope(500)); });
    backend.On("/api/auth/list", [](const Seen&) { return Answer(200, Envelope(200, "[]")); });
    PlayerDataSetRequest save;
    save.PlayerDatas->Set("user_currency", "{}");
    EXPECT_FALSE(RunTask(clients->PlayerData.SetAsync(&save)).IsSuccess());
    EXPECT_FALSE(RunTask(clients->PlayerData.SetAsync(&save)).IsSuccess());
    EXPECT_TRUE(RunTask(clients->Auth.ListAsync()).Ok());
    EXPECT_TRUE(RunTask(clients->Auth.ListAsync()).Ok());
    PlayerDataSetRequest pinned;
    pinned.SetRequestId("ledger-entry-1");
    // Only the request id it was sent with matters here, not how the backend answered it.
    static_cast<void>(RunTask(clients->PlayerData.SetAsync(&pinned)));
    const auto& seen = backend.Requests();
    const std::size_t n = seen.size();
    ASSERT_EQ(save.RequestId().size(), 26u);
    EXPECT_EQ(seen[n - 5].Header("request-id"), save.RequestId());
    EXPECT_EQ(seen[n - 4].Header("request-id"), save.RequestId());
    EXPECT_NE(seen[n - 3].Header("request-id"), seen[n - 2].Header("request-id"));
    EXPECT_NE(seen[n - 3].Header("request-id"), save.RequestId());
    EXPECT_EQ(seen[n - 1].Header("request-id"), "ledger-entry-1");
    EXPECT_EQ(pinned.RequestId(), "ledger-entry-1");
}

TEST_F(OperationTableTest, WithoutNetworkEveryOperationFailsWithStatusZero) {
    SignIn(manager);
    for (const testapi::OperationRow& row : testapi::AllRows()) {
        SCOPED_TRACE(row.Name);
        const auto cut = Run(row, Answer(200, "{}").WithFault(platform::io::DeliveryFault::CutShort));
        EXPECT_FALSE(cut.Success);
        EXPECT_EQ(cut.Status, 0);
        EXPECT_FALSE(cut.Message.empty());
    }
}

}  // namespace
}  // namespace cb::net::api
