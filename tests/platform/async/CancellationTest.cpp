#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"

namespace cb::platform::async::test {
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

// A source's state lives in storage reused per thread: a token that outlives its source keeps
// that state (cancelled or not), and the next sources, linked ones included, get states of their
// own. Linking through a braced list and through a vector alike follows every parent.
TEST(CancellationTest, ATokenOutlivingItsSourceKeepsItsOwnStateWhileNewSourcesComeAndGo) {
    std::optional<CancellationToken> cancelled, open;
    {
        CancellationTokenSource a, b;
        cancelled = a.Token();
        open = b.Token();
        a.Cancel();
    }
    CancellationTokenSource parent, other;
    auto braced = CancellationTokenSource::CreateLinkedTokenSource({CancellationToken::None(), parent.Token(), other.Token()});
    auto listed = CancellationTokenSource::CreateLinkedTokenSource(std::vector<CancellationToken>{other.Token(), parent.Token()});
    EXPECT_TRUE(cancelled->IsCancellationRequested());
    EXPECT_FALSE(open->IsCancellationRequested());
    EXPECT_FALSE(braced.IsCancellationRequested());
    other.Cancel();
    EXPECT_TRUE(braced.IsCancellationRequested());
    EXPECT_TRUE(listed.IsCancellationRequested());
    EXPECT_FALSE(parent.IsCancellationRequested());
    EXPECT_FALSE(open->IsCancellationRequested()) << "a new source must not share a freed source's state";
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

// What a token and its source show after a sequence of takes, cancels and moves: a source may
// be cancelled before any token is taken, moved before or after, or linked to tokens that are
// cancelled before its own token is taken.
struct SourceCase {
    const char* Name;
    // Runs the steps; the token is the one observed, `count` the callback to register on it
    // (once, where the steps say), `sourceCancelled` what the source in hand reports at the end.
    std::function<void(CancellationToken& token, const std::function<void()>& count, bool& sourceCancelled,
                       std::vector<CancellationRegistration>& keep)>
        Steps;
    bool CanBeCanceled;
    bool Cancelled;
    int Runs;
    bool SourceCancelled;
};

TEST(CancellationTest, SourceStatesThroughTakesCancelsAndMoves) {
    using Token = CancellationToken;
    using Keep = std::vector<CancellationRegistration>;
    using Count = std::function<void()>;
    const SourceCase cases[] = {
        {"cancelled before the first token",
         [](Token& t, const Count& count, bool& cancelled, Keep& keep) {
             CancellationTokenSource s;
             s.Cancel();
             t = s.Token();
             keep.push_back(t.Register(count));
             cancelled = s.IsCancellationRequested();
         },
         true, true, 1, true},
        {"cancelled twice after the token",
         [](Token& t, const Count& count, bool& cancelled, Keep& keep) {
             CancellationTokenSource s;
             t = s.Token();
             keep.push_back(t.Register(count));
             s.Cancel();
             s.Cancel();
             cancelled = s.IsCancellationRequested() && s.Token() == t;
         },
         true, true, 1, true},
        {"never cancelled",
         [](Token& t, const Count& count, bool& cancelled, Keep& keep) {
             CancellationTokenSource s;
             t = s.Token();
             keep.push_back(s.Token().Register(count));
             cancelled = s.IsCancellationRequested() || !(s.Token() == t);
         },
         true, false, 0, false},
        {"cancelled with no token taken",
         [](Token&, const Count&, bool& cancelled, Keep&) {
             CancellationTokenSource s;
             s.Cancel();
             cancelled = s.IsCancellationRequested();
         },
         false, false, 0, true},
        {"moved after the token, cancelled by the new owner",
         [](Token& t, const Count& count, bool& cancelled, Keep& keep) {
             CancellationTokenSource a;
             t = a.Token();
             keep.push_back(t.Register(count));
             CancellationTokenSource b(std::move(a));
             b.Cancel();
             cancelled = b.IsCancellationRequested() && !a.IsCancellationRequested();
         },
         true, true, 1, true},
        {"cancelled before any token, then moved",
         [](Token& t, const Count& count, bool& cancelled, Keep& keep) {
             CancellationTokenSource a;
             a.Cancel();
             CancellationTokenSource b(std::move(a));
             t = b.Token();
             keep.push_back(t.Register(count));
             cancelled = b.IsCancellationRequested() && !a.IsCancellationRequested();
         },
         true, true, 1, true},
        {"a moved-from source gives the none token",
         [](Token& t, const Count& count, bool& cancelled, Keep& keep) {
             CancellationTokenSource a;
             CancellationTokenSource b(std::move(a));
             t = a.Token();
             keep.push_back(t.Register(count));
             a.Cancel();
             cancelled = a.IsCancellationRequested() || b.IsCancellationRequested();
         },
         false, false, 0, false},
        {"move-assigned over a source that has a token",
         [](Token& t, const Count& count, bool& cancelled, Keep& keep) {
             CancellationTokenSource a;
             CancellationTokenSource b;
             Token old = b.Token();
             t = a.Token();
             keep.push_back(t.Register(count));
             b = std::move(a);
             b.Cancel();
             cancelled = b.IsCancellationRequested() && !old.IsCancellationRequested();
         },
         true, true, 1, true},
        {"copies and moves of a token share its source",
         [](Token& t, const Count& count, bool& cancelled, Keep& keep) {
             CancellationTokenSource s;
             Token copy = s.Token();
             Token moved = std::move(copy);
             keep.push_back(moved.Register(count));
             t = moved;
             s.Cancel();
             cancelled = s.IsCancellationRequested();
         },
         true, true, 1, true},
        {"linked to the none token only",
         [](Token& t, const Count& count, bool& cancelled, Keep& keep) {
             auto linked = CancellationTokenSource::CreateLinkedTokenSource({Token::None()});
             t = linked.Token();
             keep.push_back(t.Register(count));
             cancelled = linked.IsCancellationRequested();
         },
         true, false, 0, false},
        {"linked, its parent cancelled before its token is taken",
         [](Token& t, const Count& count, bool& cancelled, Keep& keep) {
             CancellationTokenSource parent;
             auto linked = CancellationTokenSource::CreateLinkedTokenSource({Token::None(), parent.Token()});
             parent.Cancel();
             t = linked.Token();
             keep.push_back(t.Register(count));
             cancelled = linked.IsCancellationRequested();
         },
         true, true, 1, true},
        {"linked, cancelled itself before its token is taken",
         [](Token& t, const Count& count, bool& cancelled, Keep& keep) {
             CancellationTokenSource parent;
             auto linked = CancellationTokenSource::CreateLinkedTokenSource({parent.Token()});
             linked.Cancel();
             t = linked.Token();
             keep.push_back(t.Register(count));
             parent.Cancel();  // the link already ran: no second run
             cancelled = linked.IsCancellationRequested();
         },
         true, true, 1, true},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int runs = 0;
        CancellationToken token;
        bool sourceCancelled = false;
        Keep keep;
        c.Steps(token, [&] { ++runs; }, sourceCancelled, keep);
        EXPECT_EQ(token.CanBeCanceled(), c.CanBeCanceled);
        EXPECT_EQ(token.IsCancellationRequested(), c.Cancelled);
        EXPECT_EQ(runs, c.Runs);
        EXPECT_EQ(sourceCancelled, c.SourceCancelled);
    }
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
}  // namespace cb::platform::async::test
