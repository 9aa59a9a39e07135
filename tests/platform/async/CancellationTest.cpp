#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"

namespace cb::async::test {
namespace {

TEST(CancellationTest, NoneTokenCanNeverBeCancelled) {
    CancellationToken none = CancellationToken::None();
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    bool ran = false;
    auto registration = none.Register([&] { ran = true; });
    EXPECT_FALSE(registration.Dispose());
    EXPECT_NO_THROW(none.ThrowIfCancellationRequested());
    EXPECT_FALSE(ran);
}

TEST(CancellationTest, CallbacksRunOnceInRegistrationOrder) {
    CancellationTokenSource source;
    std::vector<int> order;
    auto a = source.Token().Register([&] { order.push_back(1); });
    auto b = source.Token().Register([&] { order.push_back(2); });
    auto c = source.Token().Register([&] { order.push_back(3); });
    EXPECT_TRUE(b.Dispose());
    source.Cancel();
    source.Cancel();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_FALSE(a.Dispose()) << "already ran";
    EXPECT_TRUE(source.Token().IsCancellationRequested());
    EXPECT_THROW(source.Token().ThrowIfCancellationRequested(), OperationCanceledException);
}

// Registrations made after others ended reuse their storage: the order stays that of
// registration, and what an ended callback held is released when it ends, not later.
TEST(CancellationTest, EndedRegistrationsReleaseTheirCallbackAtOnceAndLaterOnesKeepTheirOrder) {
    for (int round = 0; round < 3; ++round) {
        CancellationTokenSource source;
        const auto held = std::make_shared<int>(0);
        std::vector<int> order;
        auto withdrawn = source.Token().Register([held] { FAIL() << "withdrawn"; });
        EXPECT_EQ(held.use_count(), 2);
        EXPECT_TRUE(withdrawn.Dispose());
        EXPECT_EQ(held.use_count(), 1) << "round " << round << ": a withdrawn callback is released at once";
        std::vector<CancellationRegistration> registrations;
        for (int id = 0; id < 5; ++id) registrations.push_back(source.Token().Register([&order, id, held] { order.push_back(id); }));
        EXPECT_TRUE(registrations[3].Dispose());
        EXPECT_EQ(held.use_count(), 5);
        source.Cancel();
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 4})) << "round " << round;
        EXPECT_EQ(held.use_count(), 1) << "round " << round << ": callbacks that ran are released";
    }
}

TEST(CancellationTest, RegisteringOnACancelledTokenRunsAtOnce) {
    CancellationTokenSource source;
    source.Cancel();
    int runs = 0;
    auto registration = source.Token().Register([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST(CancellationTest, DroppingTheRegistrationWithdrawsTheCallback) {
    CancellationTokenSource source;
    int runs = 0;
    { auto registration = source.Token().Register([&] { ++runs; }); }
    source.Cancel();
    EXPECT_EQ(runs, 0);
}

TEST(CancellationTest, CallbackMayWithdrawALaterOneOrAddAnother) {
    CancellationTokenSource source;
    std::vector<std::string> order;
    std::optional<CancellationRegistration> later;
    std::optional<CancellationRegistration> added;
    auto first = source.Token().Register([&] {
        order.push_back("first");
        later->Dispose();
        added = source.Token().Register([&] { order.push_back("added"); });
    });
    later = source.Token().Register([&] { order.push_back("later"); });
    source.Cancel();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "added"}));
}

TEST(CancellationTest, AFailingCallbackIsLoggedAndTheOthersStillRun) {
    log::LogCapture capture;
    CancellationTokenSource source;
    int runs = 0;
    auto a = source.Token().Register([] { throw std::runtime_error("callback broke"); });
    auto b = source.Token().Register([&] { ++runs; });
    source.Cancel();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(capture.Count(log::Level::Error, "[CancellationTokenSource] A cancellation callback failed: std::runtime_error: callback broke"), 1);
}

TEST(CancellationTest, LinkedSourceFollowsAnyParentButNotTheOtherWay) {
    CancellationTokenSource parentA;
    CancellationTokenSource parentB;
    auto linked = CancellationTokenSource::CreateLinkedTokenSource({parentA.Token(), parentB.Token()});
    int runs = 0;
    auto registration = linked.Token().Register([&] { ++runs; });
    linked.Cancel();
    EXPECT_FALSE(parentA.IsCancellationRequested());
    EXPECT_EQ(runs, 1);

    auto second = CancellationTokenSource::CreateLinkedTokenSource({parentA.Token(), parentB.Token()});
    parentB.Cancel();
    EXPECT_TRUE(second.IsCancellationRequested());
    EXPECT_FALSE(parentA.IsCancellationRequested());
}

TEST(CancellationTest, LinkingToAnAlreadyCancelledTokenCancelsAtOnce) {
    CancellationTokenSource parent;
    parent.Cancel();
    auto linked = CancellationTokenSource::CreateLinkedTokenSource({CancellationToken::None(), parent.Token()});
    EXPECT_TRUE(linked.IsCancellationRequested());
}

TEST(CancellationTest, ADestroyedLinkedSourceLeavesItsParentsClean) {
    CancellationTokenSource parent;
    CancellationToken childToken;
    {
        auto linked = CancellationTokenSource::CreateLinkedTokenSource({parent.Token()});
        childToken = linked.Token();
    }
    parent.Cancel();  // must not touch the destroyed source
    EXPECT_FALSE(childToken.IsCancellationRequested());
}

TEST(CancellationTest, TokensOutliveTheirSource) {
    CancellationToken token;
    {
        CancellationTokenSource source;
        token = source.Token();
        source.Cancel();
    }
    EXPECT_TRUE(token.IsCancellationRequested());
    OperationCanceledException error(token);
    EXPECT_TRUE(error.Token() == token);
    EXPECT_STREQ(error.what(), "The operation was canceled.");
}

TEST(CancellationTest, IsCancellationRecognisesDerivedFailures) {
    struct TimedOut : OperationCanceledException {};
    EXPECT_TRUE(IsCancellation(std::make_exception_ptr(TimedOut{})));
    EXPECT_TRUE(IsCancellation(std::make_exception_ptr(OperationCanceledException())));
    EXPECT_FALSE(IsCancellation(std::make_exception_ptr(std::runtime_error("x"))));
    EXPECT_FALSE(IsCancellation(std::make_exception_ptr(42)));
    EXPECT_FALSE(IsCancellation(nullptr));
}

}  // namespace
}  // namespace cb::async::test
