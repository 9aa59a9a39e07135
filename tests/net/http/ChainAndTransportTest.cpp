/*
 * Checks the HTTP layer in two parts: how HttpClientProvider builds its chain of handlers, and how
 * the transport at the end of the chain turns requests into exchanges. Requests go to NetFixture's
 * in-process backend, whose answers can be delayed or damaged and whose clock the fixture drives.
 * The chain tests read the order of the handlers from the provider and from a log that Recorder
 * handlers write. The transport tests call the handler directly, so statuses and faults are seen
 * before any other handler has judged them.
 */
#include <gtest/gtest.h>

#include "fixtures/net/NetFixture.h"
#include "net/common/NetErrors.h"
#include "net/http/EngineWebRequestHttpMessageHandler.h"
#include "net/http/Handlers.h"
#include "net/http/HttpClientProvider.h"
#include "net/session/InMemorySessionStore.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/io/Base64.h"

namespace cb::net {
namespace {

using testnet::Answer;
using testnet::Bytes;
using testnet::Envelope;
using testnet::Seen;

// Writes its name on the way in, then passes the request on.
class Recorder final : public OrderedDelegatingHandler {
public:
    // The log is held by reference, so the vector must outlive the handler and any provider that
    // keeps it.
    Recorder(std::string name, int32_t order, std::vector<std::string>& log) : name_(std::move(name)), order_(order), log_(log) {}
    int32_t Order() const override { return order_; }
    platform::async::Task<HttpResponsePtr> SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) override {
        // Written before the request is passed on, so the log shows the order in which handlers
        // are entered.
        log_.push_back(name_);
        return DelegatingHandler::SendAsync(request, std::move(token));
    }

private:
    std::string name_;
    int32_t order_;
    std::vector<std::string>& log_;
};

class ChainTest : public ::testing::Test, public testnet::NetFixture {
protected:
    // Builds an internal configuration the provider accepts. The session store is added here
    // because Get refuses to build without one, as a test below shows by removing it.
    std::shared_ptr<InternalClientConfig> Internal(NetClientConfig config) {
        auto internal = std::make_shared<InternalClientConfig>(std::move(config));
        internal->SessionStore = std::make_unique<InMemorySessionStore>();
        return internal;
    }
};

TEST_F(ChainTest, BuiltInHandlersAreOrderedWithExtrasAtSixtyInTheirOrder) {
    std::vector<std::string> log;
    NetClientConfig config = Config();
    // The Orders 0 and 999 are there to be ignored: extra handlers go in at 60, in list order. The
    // null entry is skipped.
    config.Handlers = {std::make_shared<Recorder>("first", 0, log), nullptr, std::make_shared<Recorder>("second", 999, log)};
    HttpClientProvider provider(Internal(config));
    (void)provider.Get();
    // Nine built-in handlers and two extras make eleven entries; the null one leaves no gap.
    EXPECT_EQ(provider.ChainOrders(), (std::vector<int32_t>{50, 60, 60, 100, 200, 300, 350, 380, 385, 390, 400}));
}

TEST_F(ChainTest, AnInterceptorsSequenceIsSortedByOrderStably) {
    std::vector<std::string> log;
    auto internal = Internal(Config());
    internal->HandlersInterceptor = [&](const HandlerSequence& builtIn) {
        // The built-in handlers are handed back in reverse, so an ascending chain can only come
        // from sorting the returned sequence.
        auto replaced = std::make_shared<HandlerSequence>(builtIn.rbegin(), builtIn.rend());
        replaced->push_back(std::make_shared<Recorder>("late fifty", 50, log));
        // Put at the front with Order 10, while "late fifty" was appended at the end and ties with
        // a built-in handler at 50.
        replaced->insert(replaced->begin(), std::make_shared<Recorder>("early", 10, log));
        return replaced;
    };
    // Set through the reference before the provider exists, so the extra handler is present when
    // the chain is built.
    NetClientConfig& config = internal->ClientConfig();
    config.Handlers = {std::make_shared<Recorder>("extra", 0, log)};
    HttpClientProvider provider(internal);
    auto client = provider.Get();
    // The extra handler appears at 60 although the interceptor did not return it, so extras are
    // added apart from the intercepted sequence.
    EXPECT_EQ(provider.ChainOrders(), (std::vector<int32_t>{10, 50, 50, 60, 100, 200, 300, 350, 380, 385, 390, 400}));
    // The intercepted handler of Order 50 came after the status capture in the sequence
    // (reversed), so it runs after it; the extra handler runs at 60.
    backend.On("/api/lobby/check-version", [](const Seen&) { return Answer(200, Envelope(200)); });
    HttpRequestMessage request("POST", "api/lobby/check-version");
    RunTask(client->SendAsync(request));
    // Confirms by an actual request that handlers run in the order the provider reports.
    EXPECT_EQ(log, (std::vector<std::string>{"early", "late fifty", "extra"}));
}

TEST_F(ChainTest, ProviderFailuresAndDisposal) {
    {
        auto internal = Internal(Config());
        // An interceptor that returns a null sequence makes the build fail.
        internal->HandlersInterceptor = [](const HandlerSequence&) { return std::shared_ptr<HandlerSequence>(); };
        HttpClientProvider provider(internal);
        EXPECT_THROW((void)provider.Get(), InvalidOperationError);
        internal->HandlersInterceptor = nullptr;
        EXPECT_NE(provider.Get(), nullptr);  // a failed build keeps nothing; the next Get builds
    }
    {
        NetClientConfig config = Config();
        config.BaseUrl.clear();
        // Construction succeeds with a blank base URL; the configuration is first checked by Get.
        HttpClientProvider provider(Internal(config));
        try {
            (void)provider.Get();
            FAIL();
        } catch (const ArgumentError& failure) {
            EXPECT_STREQ(failure.what(), "BaseUrl must be configured.");
            EXPECT_EQ(failure.ParamName(), "config");
        }
    }
    {
        auto internal = Internal(Config());
        internal->SessionStore.reset();
        HttpClientProvider provider(internal);
        EXPECT_THROW((void)provider.Get(), ArgumentError);
    }
    // A null configuration is the exception: it is refused by the constructor already.
    EXPECT_THROW(HttpClientProvider(nullptr), ArgumentNullError);

    HttpClientProvider provider(Internal(Config()));
    auto kept = provider.Get();
    // After the first build, Get returns the same client.
    EXPECT_EQ(provider.Get(), kept);
    provider.Dispose();
    // A second Dispose must be harmless.
    provider.Dispose();
    EXPECT_THROW((void)provider.Get(), ObjectDisposedError);
    HttpRequestMessage request("GET", "api/x");
    // The disposed client does not throw from the call. It returns a faulted task, and the error
    // comes out when Result is read.
    auto sending = kept->SendAsync(request);
    ASSERT_TRUE(sending.IsFaulted());
    EXPECT_THROW(sending.Result(), ObjectDisposedError);
    // The refusal happens before anything is sent.
    EXPECT_TRUE(backend.Requests().empty());
}

// The transport alone, over the in-process facility.
class TransportTest : public ::testing::Test, public testnet::NetFixture {
protected:
    // The second argument is the time-out in seconds, which shows up in the messages expected
    // below. Web() comes from the base class, which is built before this member.
    EngineWebRequestHttpMessageHandler transport{Web(), 10};
};

TEST_F(TransportTest, CarriesMethodHeadersAndBody) {
    backend.On("/get", [](const Seen&) { return Answer(200, "ok", false); });
    HttpRequestMessage get("GET", "https://backend.test/get");
    get.Headers.Add("x-multi", "a");
    get.Headers.Add("x-multi", "b");
    HttpResponsePtr response = RunTask(transport.SendAsync(get, {}));
    ASSERT_EQ(backend.Requests().size(), 1u);
    const Seen& seen = backend.Requests()[0];
    EXPECT_FALSE(seen.Raw.Body.has_value());  // no upload handler, no content type
    EXPECT_TRUE(seen.Raw.ContentType.empty());
    // Two values added under one name travel as one header, joined by a comma.
    EXPECT_EQ(seen.Header("x-multi"), "a,b");
    EXPECT_EQ(response->StatusCode, 200);
    EXPECT_EQ(response->Content->Text(), "ok");
    EXPECT_EQ(response->Content->ContentType(), "application/json");  // a content header
    EXPECT_FALSE(response->Headers.Contains("Content-Type"));

    HttpRequestMessage post("POST", "https://backend.test/get");
    // No content type is given here, and the transport is expected to send
    // application/octet-stream.
    post.Content = std::make_unique<HttpContent>(Bytes("raw"));
    post.Content->Headers.Add("Content-Language", "ko");
    RunTask(transport.SendAsync(post, {}));
    EXPECT_EQ(backend.Requests()[1].Raw.ContentType, "application/octet-stream");
    // Headers set on the content are sent along with the request's own.
    EXPECT_EQ(backend.Requests()[1].Header("Content-Language"), "ko");
    EXPECT_EQ(*backend.Requests()[1].Raw.Body, Bytes("raw"));
}

TEST_F(TransportTest, ErrorStatusesAreResponsesAndEmptyBodiesAreEmptyContent) {
    backend.On("/fail", [](const Seen&) { return Answer(500, R"({"e":1})", false); });
    backend.On("/none", [](const Seen&) { return Answer(204, "", false); });
    HttpRequestMessage fail("GET", "https://backend.test/fail");
    HttpResponsePtr failed = RunTask(transport.SendAsync(fail, {}));
    // The transport throws for failed exchanges, not for statuses: a 500 is an ordinary response,
    // and its body stays readable.
    EXPECT_EQ(failed->StatusCode, 500);
    EXPECT_EQ(failed->Content->Text(), R"({"e":1})");
    HttpRequestMessage none("GET", "https://backend.test/none");
    HttpResponsePtr empty = RunTask(transport.SendAsync(none, {}));
    EXPECT_EQ(empty->StatusCode, 204);
    // Content exists even for a 204, so code after the transport can read it without a null check.
    ASSERT_NE(empty->Content, nullptr);
    EXPECT_TRUE(empty->Content->Bytes.empty());
}

TEST_F(TransportTest, DeliveryFaultsEndAsConnectionErrorsOnTheVirtualClock) {
    struct Case {
        const char* Name;
        platform::io::DeliveryFault Fault;
        double Delay;
        std::string Message;
        // How many requests the backend should have seen. It separates a request lost on the way
        // from an answer lost on the way back.
        std::size_t Delivered;
    };
    const Case cases[] = {
        {"held past the time-out", platform::io::DeliveryFault::HeldPastTimeout, 0.0, "Connection error: Operation timed out after 10 seconds", 1},
        {"late beyond the time-out", platform::io::DeliveryFault::None, 11.0, "Connection error: Operation timed out after 10 seconds", 1},
        {"dropped", platform::io::DeliveryFault::Dropped, 0.0, "Connection error: Operation timed out after 10 seconds", 0},
        {"cut short", platform::io::DeliveryFault::CutShort, 0.0,
         "Connection error: Transferred a partial file: the connection closed half-way through the body", 1},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so that its clock, recorded requests and injected faults
        // start clean. The handler below must use this fixture's Web(), not that of the test
        // class.
        NetFixture fixture;
        EngineWebRequestHttpMessageHandler own(fixture.Web(), 10);
        // A dropped request never reaches the backend: the facility drops it before delivery.
        if (c.Fault == platform::io::DeliveryFault::Dropped) fixture.Web().InjectFault(c.Fault);
        // The other faults are attached to the answer instead; for a dropped request the answer is
        // left plain.
        const platform::io::DeliveryFault answered = c.Fault == platform::io::DeliveryFault::Dropped ? platform::io::DeliveryFault::None : c.Fault;
        fixture.backend.On("/x", [&](const Seen&) { return Answer(200, "{}", false).WithFault(answered).WithDelay(c.Delay); });
        HttpRequestMessage request("GET", "https://backend.test/x");
        const double started = fixture.clock.MonotonicSeconds();
        try {
            fixture.RunTask(own.SendAsync(request, {}));
            ADD_FAILURE() << c.Name;
        } catch (const HttpRequestError& failure) {
            // what() is compared with a std::string, so the text is matched and not the pointers.
            EXPECT_EQ(failure.what(), c.Message) << c.Name;
        }
        EXPECT_EQ(fixture.backend.Requests().size(), c.Delivered) << c.Name;
        // A cut body is noticed as soon as the connection closes, so that case does not have to
        // use up the 10 seconds.
        if (c.Fault != platform::io::DeliveryFault::CutShort) {
            EXPECT_GE(fixture.clock.MonotonicSeconds() - started, 10.0) << c.Name;
        }
    }
}

TEST_F(TransportTest, ADuplicateDeliveryReachesTheBackendTwiceAndAnswersOnce) {
    Web().InjectFault(platform::io::DeliveryFault::DeliveredTwice);
    // Counts the runs of the backend's handler. The first run answers "1" and the second "2"; the
    // caller gets "1", although the effect happened twice.
    int applied = 0;
    backend.On("/x", [&](const Seen&) { return Answer(200, std::to_string(++applied), false); });
    HttpRequestMessage request("POST", "https://backend.test/x");
    HttpResponsePtr response = RunTask(transport.SendAsync(request, {}));
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(response->Content->Text(), "1");
}

TEST_F(TransportTest, ABodyAboveTheLimitIsAConnectionError) {
    // 64 << 20 is 67108864 bytes, and the one added byte puts the body just above the limit. The
    // status 200 does not save it.
    backend.On("/big", [](const Seen&) { return Answer(200, std::string((64 << 20) + 1, 'x'), false); });
    HttpRequestMessage request("GET", "https://backend.test/big");
    EXPECT_THROW(RunTask(transport.SendAsync(request, {})), HttpRequestError);
}

TEST_F(TransportTest, CancellingAbortsTheExchangeWithACancellation) {
    // The 5-second delay is below the 10-second time-out, so the exchange can end early only
    // through the cancellation.
    backend.On("/slow", [](const Seen&) { return Answer(200, "{}", false).WithDelay(5.0); });
    platform::async::CancellationTokenSource source;
    HttpRequestMessage request("GET", "https://backend.test/slow");
    auto sending = transport.SendAsync(request, source.Token());
    // Two frames get the exchange under way, so that the cancel meets a running request and not
    // one still waiting to start.
    Frame();
    Frame();
    EXPECT_FALSE(sending.IsCompleted());
    source.Cancel();
    // No frame runs between Cancel and this check: the task is cancelled within the call.
    EXPECT_TRUE(sending.IsCanceled());
    EXPECT_FALSE(Web().HasRunning());  // aborted, not left running

    platform::async::CancellationTokenSource before;
    before.Cancel();
    HttpRequestMessage second("GET", "https://backend.test/slow");
    // With a token cancelled beforehand the task comes back already cancelled, without a frame
    // being run.
    auto refused = transport.SendAsync(second, before.Token());
    EXPECT_TRUE(refused.IsCanceled());
}

}  // namespace
}  // namespace cb::net
