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
            EXPECT_FALSE(failed.HasResponse);
            // A documented status whose body holds nothing reads as a null record.
            for (const char* empty : {"", "null"}) {
                const auto nothing = Run(row, Answer(status, empty));
                EXPECT_EQ(nothing.Status, status);
                EXPECT_EQ(nothing.Message, "Response was null which was not expected.") << status;
            }
        }
        // A status the operation does not document; its body is not read.
        for (const int32_t status : {418, row.Success == 200 ? 201 : 200}) {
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

TEST_F(OperationTableTest, WithoutNetworkEveryOperationFailsWithStatusZero) {
    SignIn(manager);
    for (const testapi::OperationRow& row : testapi::AllRows()) {
        SCOPED_TRACE(row.Name);
        const auto cut = Run(row, Answer(200, "{}").WithFault(io::DeliveryFault::CutShort));
        EXPECT_FALSE(cut.Success);
        EXPECT_EQ(cut.Status, 0);
        EXPECT_FALSE(cut.Message.empty());
    }
}

}  // namespace
}  // namespace cb::net::api
