/*
 * Checks how request ids reach the wire and how concurrent callers share one asynchronous run. A
 * recording handler stands at the end of the chain, so the header values after RequestIdHandler
 * can be compared for sends inside and outside nested scopes. The SingleFlight tests hold a run
 * open with a CompletionSource, let callers join it, then finish, fail or abandon it. The slot has
 * to be free before waiters resume, or a waiter that asks again would be handed the finished run
 * instead of a new one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "net/api/core/RequestIdHandler.h"
#include "net/api/core/SingleFlight.h"
#include "platform/async/CompletionSource.h"

namespace cb::net::api {
namespace {

// The innermost handler: records the request ids it is given.
class RecordingHandler final : public HttpMessageHandler {
public:
    std::vector<std::vector<std::string>> Seen;
    platform::async::Task<HttpResponsePtr> SendAsync(HttpRequestMessage& request, platform::async::CancellationToken) override {
        // A request without the header still adds an empty list, so Seen keeps one entry for each
        // send.
        const auto* values = request.Headers.GetValues("request-id");
        Seen.push_back(values ? *values : std::vector<std::string>{});
        auto response = std::make_unique<HttpResponseMessage>();
        response->StatusCode = 200;
        co_return response;
    }
};

TEST(RequestIdHandler, ScopesNestAndRestoreAndPinTheHeader) {
    RecordingHandler inner;
    RequestIdHandler handler;
    handler.SetInnerHandler(&inner);
    auto send = [&] {
        HttpRequestMessage request("POST", "https://h/api/inventory/diff");
        request.Headers.Add("request-id", "client-id");
        // The name differs only in case, so both values land under one header, which Seen shows as
        // client-id, second. A scope has to replace both, not just the first.
        request.Headers.Add("Request-Id", "second");
        auto task = handler.SendAsync(request, {});
        // The request is a local passed by reference, so the send must be finished before this
        // lambda returns.
        EXPECT_TRUE(task.IsCompleted());
    };
    send();
    {
        const auto outer = RequestIdHandler::Scope("outer");
        send();
        {
            // Inside this block the name hides the recording handler. The scope is not const
            // because it is disposed by hand, and its destructor then runs on an already disposed
            // scope.
            auto inner = RequestIdHandler::Scope("inner");
            EXPECT_EQ(RequestIdHandler::Current(), "inner");
            send();
            inner.Dispose();
            inner.Dispose();  // a second dispose changes nothing
            EXPECT_EQ(RequestIdHandler::Current(), "outer");
        }
        send();
    }
    EXPECT_EQ(RequestIdHandler::Current(), "");
    send();
    const std::vector<std::vector<std::string>> expected{
        {"client-id", "second"}, {"outer"}, {"inner"}, {"outer"}, {"client-id", "second"}};
    EXPECT_EQ(inner.Seen, expected);
}

TEST(RequestIdHandler, AScopeInATaskStaysInItsCallChain) {
    platform::async::CompletionSource<int> gate;
    auto flow = [&](std::string id) -> platform::async::Task<std::string> {
        const auto scope = RequestIdHandler::Scope(std::move(id));
        co_await gate.Task();
        co_return RequestIdHandler::Current();
    };
    auto a = flow("a");
    auto b = flow("b");
    // Both flows are suspended at the gate with their scopes still open, yet the caller sees no
    // id.
    EXPECT_EQ(RequestIdHandler::Current(), "");
    gate.SetResult(1);
    EXPECT_EQ(a.Result(), "a");
    EXPECT_EQ(b.Result(), "b");
    EXPECT_EQ(RequestIdHandler::Current(), "");
}

TEST(SingleFlight, WaitersShareOneRunAndTheSlotIsFreeBeforeTheyResume) {
    SingleFlight<int> flight;
    platform::async::CompletionSource<int> operation;
    int starts = 0;
    auto start = [&] {
        ++starts;
        return operation.Task();
    };
    std::vector<platform::async::Task<int>> waiters;
    for (int i = 0; i < 10; ++i) waiters.push_back(flight.GetOrStart(start));
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(flight.IsActive());

    // A waiter that asks again from its continuation starts a fresh run. (The lambda is named:
    // its captures must outlive the suspended coroutine.)
    bool activeWhenResumed = true;
    auto askAgain = [&]() -> platform::async::Task<int> {
        const int first = co_await flight.GetOrStart(start);
        // Read after the first run has delivered its result and before the next request, so it
        // shows the state a resumed waiter finds.
        activeWhenResumed = flight.IsActive();
        (void)flight.GetOrStart(start);
        co_return first;
    };
    auto again = askAgain();
    operation.SetResult(42);
    for (auto& waiter : waiters) EXPECT_EQ(waiter.Result(), 42);
    EXPECT_EQ(again.Result(), 42);
    EXPECT_FALSE(activeWhenResumed);
    EXPECT_EQ(starts, 2);
    // The second run shares the same completed operation, so it has finished and freed its slot.
    EXPECT_FALSE(flight.IsActive());
}

TEST(SingleFlight, ImmediateRunsAndFailuresFreeTheSlot) {
    SingleFlight<int> flight;
    int starts = 0;
    // The task is already complete when the callback returns it, so the slot is free again by the
    // time GetOrStart returns.
    auto done = flight.GetOrStart([&] {
        ++starts;
        return platform::async::Task<int>::FromResult(5);
    });
    EXPECT_FALSE(flight.IsActive());
    EXPECT_EQ(done.Result(), 5);

    platform::async::CompletionSource<int> failing;
    auto first = flight.GetOrStart([&] { return failing.Task(); });
    // This call joins the run of first, so its callback is not invoked and starts stays at the 1
    // counted by the immediate run.
    auto second = flight.GetOrStart([&] {
        ++starts;
        return failing.Task();
    });
    failing.SetException(std::make_exception_ptr(std::runtime_error("down")));
    EXPECT_THROW(first.Result(), std::runtime_error);
    EXPECT_THROW(second.Result(), std::runtime_error);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(flight.IsActive());

    // The lambda is no coroutine, so it throws straight into GetOrStart before a task exists. The
    // error must still arrive through the returned task and must not leave the slot taken.
    auto throwing = flight.GetOrStart([]() -> platform::async::Task<int> { throw std::logic_error("at start"); });
    EXPECT_THROW(throwing.Result(), std::logic_error);
    EXPECT_FALSE(flight.IsActive());
}

TEST(SingleFlight, AFlightDroppedWhileItsRunIsInFlightStillCompletesItsWaiters) {
    platform::async::CompletionSource<int> operation;
    auto flight = std::make_unique<SingleFlight<int>>();
    auto waiter = flight->GetOrStart([&] { return operation.Task(); });
    // The waiter is still pending here, so the completion that follows must not depend on the
    // destroyed object.
    flight.reset();
    operation.SetResult(7);
    EXPECT_EQ(waiter.Result(), 7);
}

}  // namespace
}  // namespace cb::net::api
