#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "platform/async/Async.h"
#include "platform/base/Log.h"

namespace cb::platform::async::test {
namespace {

TEST(CompletionSourceTest, SetResultResumesEveryAwaiterInOrderInsideTheCall) {
    CompletionSource<int> source;
    std::vector<std::string> trace;
    auto wait = [&](std::string name) -> Task<int> {
        const int value = co_await source.Task();
        trace.push_back(name + "=" + std::to_string(value));
        co_return value;
    };
    auto a = wait("a");
    auto b = wait("b");
    EXPECT_FALSE(a.IsCompleted());
    EXPECT_TRUE(source.TrySetResult(4));
    trace.push_back("after set");
    EXPECT_EQ(trace, (std::vector<std::string>{"a=4", "b=4", "after set"}));
    EXPECT_EQ(a.Result() + b.Result(), 8);
}

// However many wait (the first is held apart from the rest), each is resumed once, in the order
// it began to wait, and a completion reused by Reset starts with none.
TEST(CompletionSourceTest, AwaitersOfEveryCountResumeOnceInTheOrderTheyBeganToWait) {
    for (const bool cancel : {false, true}) {
        CompletionSource<int> source;
        for (const int count : {1, 2, 3, 5}) {
            SCOPED_TRACE(std::to_string(count) + (cancel ? " cancelled" : ""));
            std::vector<int> resumed;
            auto wait = [&](int index) -> Task<void> {
                try {
                    (void)co_await source.Task();
                } catch (const OperationCanceledException&) {
                }
                resumed.push_back(index);
            };
            std::vector<Task<void>> waits;
            for (int i = 0; i < count; ++i) waits.push_back(wait(i));
            EXPECT_TRUE(resumed.empty());
            if (cancel) EXPECT_TRUE(source.TrySetCanceled());
            else EXPECT_TRUE(source.TrySetResult(count));
            std::vector<int> expected(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) expected[static_cast<size_t>(i)] = i;
            EXPECT_EQ(resumed, expected);
            source.Reset();
        }
    }
}

TEST(CompletionSourceTest, SecondCompletionIsRefused) {
    CompletionSource<std::string> source;
    EXPECT_TRUE(source.TrySetResult("first"));
    EXPECT_FALSE(source.TrySetResult("second"));
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_FALSE(source.TrySetException(std::make_exception_ptr(std::runtime_error("late"))));
    EXPECT_THROW(source.SetResult("third"), std::logic_error);
    EXPECT_THROW(source.SetCanceled(), std::logic_error);
    auto task = source.Task();
    EXPECT_EQ(task.Result(), "first");
    EXPECT_EQ(source.Status(), TaskStatus::Succeeded);
}

TEST(CompletionSourceTest, ExceptionAndCancellationReachTheAwaiters) {
    CompletionSource<void> failing;
    CompletionSource<void> cancelling;
    auto waitFail = [&]() -> Task<std::string> {
        try {
            co_await failing.Task();
        } catch (const std::invalid_argument& e) {
            co_return e.what();
        }
        co_return "no failure";
    };
    auto waitCancel = [&]() -> Task<void> { co_await cancelling.Task(); };
    auto a = waitFail();
    auto b = waitCancel();
    EXPECT_TRUE(failing.TrySetException(std::make_exception_ptr(std::invalid_argument("broken"))));
    CancellationTokenSource reason;
    EXPECT_TRUE(cancelling.TrySetCanceled(reason.Token()));
    EXPECT_EQ(a.Result(), "broken");
    EXPECT_TRUE(b.IsCanceled());
    EXPECT_EQ(failing.Status(), TaskStatus::Faulted);
    EXPECT_EQ(cancelling.Status(), TaskStatus::Canceled);
    EXPECT_THROW(failing.TrySetException(nullptr), std::invalid_argument);
}

// What a catcher reads off a cancelled completion, whether it awaited before the end or took
// the completion's task after it: the exact cancellation type, the token it was cancelled
// with and the default text, in every failure made (they share that text, never each other's).
TEST(CompletionSourceTest, ACancelledCompletionEndsItsAwaitersWithTheTokenAndTheDefaultText) {
    struct Read {
        bool exact = false;
        bool sameToken = false;
        std::string text;
    };
    CancellationTokenSource reasons[2];
    auto readFailure = [](const std::exception_ptr& failure, const CancellationToken& token) {
        Read read;
        try {
            std::rethrow_exception(failure);
        } catch (const OperationCanceledException& e) {
            read.exact = typeid(e) == typeid(OperationCanceledException);
            read.sameToken = e.Token() == token;
            read.text = e.what();
        } catch (...) {
        }
        return read;
    };
    for (int late = 0; late < 2; ++late) {
        SCOPED_TRACE(late ? "task taken after the end" : "awaiting before the end");
        std::vector<CompletionSource<int>> sources(2);
        std::vector<Task<int>> waits;
        if (!late)
            for (auto& source : sources) waits.push_back(source.Task());
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(sources[i].TrySetCanceled(reasons[i].Token()));
        if (late)
            for (auto& source : sources) waits.push_back(source.Task());
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(sources[i].Status(), TaskStatus::Canceled);
            ASSERT_TRUE(waits[i].IsCanceled());
            EXPECT_TRUE(IsCancellation(waits[i].Exception()));
            const Read read = readFailure(waits[i].Exception(), reasons[i].Token());
            EXPECT_TRUE(read.exact);
            EXPECT_TRUE(read.sameToken);
            EXPECT_EQ(read.text, "The operation was canceled.");
        }
    }
    // A message given is kept: only the default text is shared.
    EXPECT_STREQ(OperationCanceledException("The connection ended.").what(), "The connection ended.");
    EXPECT_STREQ(OperationCanceledException().what(), "The operation was canceled.");
}

TEST(CompletionSourceTest, TaskOfACompletedSourceIsReadyAtOnce) {
    CompletionSource<void> source;
    source.SetResult();
    auto task = source.Task();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

// A settled wait is resumed however the completion ends, in its place among the waiters that
// take the outcome, and rethrows nothing: its task ends as it chooses after reading the status.
// On a completion already ended it does not suspend.
TEST(CompletionSourceTest, ASettledWaitResumesInItsPlaceHoweverTheCompletionEnds) {
    enum class End { Result, Failure, Cancel };
    struct Case {
        const char* name;
        End end;
        const char* status;
        const char* taken;  // what the waiters that take the outcome see
    };
    const Case cases[] = {{"result", End::Result, "Succeeded", "ok"},
                          {"failure", End::Failure, "Faulted", "failed"},
                          {"cancel", End::Cancel, "Canceled", "cancelled"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log::LogCapture capture;
        std::vector<std::string> trace;
        CompletionSource<void> source;
        auto taking = [&](std::string name) -> Task<void> {
            try {
                co_await source.Task();
                trace.push_back(name + " ok");
            } catch (const OperationCanceledException&) {
                trace.push_back(name + " cancelled");
                throw;
            } catch (const std::exception&) {
                trace.push_back(name + " failed");
            }
        };
        auto settled = [&]() -> Task<void> {
            co_await source.Settled();
            trace.push_back("settled " + std::string(TaskStatusName(source.Status())));
        };
        auto first = taking("first");
        auto second = settled();
        auto third = taking("third");
        EXPECT_TRUE(trace.empty());
        EXPECT_FALSE(second.IsCompleted());
        switch (c.end) {
            case End::Result: source.TrySetResult(); break;
            case End::Failure: source.TrySetException(std::make_exception_ptr(std::runtime_error("broken"))); break;
            case End::Cancel: source.TrySetCanceled(); break;
        }
        const std::string taken = c.taken;
        EXPECT_EQ(trace, (std::vector<std::string>{"first " + taken, std::string("settled ") + c.status, "third " + taken}));
        EXPECT_TRUE(second.IsCompletedSuccessfully());
        trace.clear();
        auto after = settled();
        EXPECT_TRUE(after.IsCompletedSuccessfully()) << "an ended completion is not waited for";
        EXPECT_EQ(trace, (std::vector<std::string>{std::string("settled ") + c.status}));
        EXPECT_TRUE(capture.Entries().empty());
    }
}

// The last copy gone, a settled wait still pending is resumed with the abandonment.
TEST(CompletionSourceTest, AnAbandonedSourceResumesItsSettledWaits) {
    std::optional<CompletionSource<int>> source(std::in_place);
    bool resumed = false;
    auto settled = [&](detail::CompletionSettledAwaiter<int> wait) -> Task<void> {
        co_await wait;
        resumed = wait.State->Status == TaskStatus::Canceled;
    };
    auto task = settled(source->Settled());
    EXPECT_FALSE(task.IsCompleted());
    source.reset();
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST(CompletionSourceTest, AbandonedSourceCancelsItsWaiters) {
    log::LogCapture capture;
    Task<int> task;
    {
        CompletionSource<int> source;
        auto copy = source;
        task = copy.Task();
    }
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_TRUE(capture.Entries().empty());
}

// A completion's storage goes back to its thread when the completion goes and serves the next:
// the next starts pending with nothing of the earlier one's value, failure or waiters, and a
// task that outlived its source keeps its own end. Run on a thread of its own.
TEST(CompletionSourceTest, ACompletionMadeWhereAnEarlierOneWentStartsPendingWithNothingOfIt) {
    enum class Old { Succeeded, Faulted, Abandoned };
    for (Old old : {Old::Succeeded, Old::Faulted, Old::Abandoned}) {
        SCOPED_TRACE(static_cast<int>(old));
        std::vector<std::string> seen;
        std::thread([&] {
            log::LogCapture capture;
            Task<std::string> outlived;
            for (int round = 0; round < 3; ++round) {
                CompletionSource<std::string> source;
                seen.push_back(source.IsCompleted() ? "completed" : "pending");
                Task<std::string> waiting = source.Task();
                seen.push_back(waiting.IsCompleted() ? "ready" : "waits");
                if (round == 2) {
                    source.SetResult("fresh");
                    seen.push_back(waiting.Result());
                } else if (old == Old::Succeeded) {
                    source.SetResult("an earlier value, long enough to be held apart");
                } else if (old == Old::Faulted) {
                    source.SetException(std::make_exception_ptr(std::runtime_error("earlier")));
                }
                if (round == 0) outlived = std::move(waiting);
            }
            switch (old) {
                case Old::Succeeded: seen.push_back(outlived.Result()); break;
                case Old::Faulted: seen.push_back(outlived.IsFaulted() ? "faulted" : "not faulted"); break;
                case Old::Abandoned: seen.push_back(outlived.IsCanceled() ? "cancelled" : "not cancelled"); break;
            }
        }).join();
        const std::string earlier = old == Old::Succeeded ? "an earlier value, long enough to be held apart"
                                    : old == Old::Faulted ? "faulted"
                                                          : "cancelled";
        EXPECT_EQ(seen, (std::vector<std::string>{"pending", "waits", "pending", "waits", "pending", "waits", "fresh", earlier}));
    }
}

TEST(CompletionSourceTest, CopiesShareOneCompletion) {
    CompletionSource<int> source;
    auto copy = source;
    auto task = source.Task();
    EXPECT_TRUE(copy.TrySetResult(9));
    EXPECT_FALSE(source.TrySetResult(1));
    EXPECT_EQ(task.Result(), 9);
}

// Reset gives a new pending completion whatever the old one was; the old one's holders and
// tasks keep what it gave them.
TEST(CompletionSourceTest, ResetStartsOverAndLeavesTheOldCompletionToItsHolders) {
    enum class Old { Succeeded, Faulted, Pending, SucceededAndCopied };
    for (Old old : {Old::Succeeded, Old::Faulted, Old::Pending, Old::SucceededAndCopied}) {
        SCOPED_TRACE(static_cast<int>(old));
        CompletionSource<int> source;
        std::optional<CompletionSource<int>> copy;
        if (old == Old::SucceededAndCopied) copy = source;
        if (old == Old::Succeeded || old == Old::SucceededAndCopied) source.SetResult(1);
        if (old == Old::Faulted) source.SetException(std::make_exception_ptr(std::runtime_error("old")));
        Task<int> before = source.Task();
        source.Reset();
        EXPECT_FALSE(source.IsCompleted());
        Task<int> after = source.Task();
        EXPECT_FALSE(after.IsCompleted());
        EXPECT_TRUE(source.TrySetResult(2));
        EXPECT_EQ(after.Result(), 2);
        switch (old) {
            case Old::Succeeded: EXPECT_EQ(before.Result(), 1); break;
            case Old::Faulted: EXPECT_TRUE(before.IsFaulted()); break;
            case Old::Pending: EXPECT_TRUE(before.IsCanceled()) << "a pending one is abandoned"; break;
            case Old::SucceededAndCopied:
                EXPECT_EQ(copy->Status(), TaskStatus::Succeeded);
                EXPECT_FALSE(copy->TrySetResult(3));
                EXPECT_EQ(copy->Task().Result(), 1);
                break;
        }
    }
}

}  // namespace
}  // namespace cb::platform::async::test
