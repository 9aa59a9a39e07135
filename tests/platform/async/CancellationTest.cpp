#include <gtest/gtest.h>

#include <array>
#include <cstddef>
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

// A registration handed on by a move is withdrawn by its new holder only: the one it left holds
// nothing, and one assigned over withdraws what it held first.
TEST(CancellationTest, AMovedRegistrationIsWithdrawnByItsLastHolderOnly) {
    CancellationTokenSource source;
    std::vector<std::string> ran;
    auto first = source.Token().Register([&] { ran.push_back("first"); });
    CancellationRegistration moved(std::move(first));
    EXPECT_FALSE(first.Dispose()) << "a moved-from registration holds nothing";
    auto second = source.Token().Register([&] { ran.push_back("second"); });
    auto third = source.Token().Register([&] { ran.push_back("third"); });
    second = std::move(third);  // withdraws "second", takes over "third"
    EXPECT_FALSE(third.Dispose());
    {
        CancellationRegistration dropped(std::move(moved));  // withdraws "first" as it goes
    }
    EXPECT_FALSE(moved.Dispose());
    auto kept = source.Token().Register([&] { ran.push_back("kept"); });
    source.Cancel();
    EXPECT_EQ(ran, (std::vector<std::string>{"third", "kept"}));
    EXPECT_FALSE(second.Dispose()) << "already ran";

    // One that outlives its source withdraws nothing and returns false.
    CancellationRegistration orphan;
    {
        CancellationTokenSource gone;
        orphan = gone.Token().Register([&] { ran.push_back("orphan"); });
    }
    EXPECT_FALSE(orphan.Dispose());
    EXPECT_EQ(ran.size(), 2u);
}

// Registrations stay linked where they live: moved one by one into a list that grows (each growth
// moves the earlier ones again), any of them, first, inner or last, is withdrawn without losing
// its neighbours, one made afterwards comes last, and the rest run in registration order.
TEST(CancellationTest, RegistrationsMovedAboutKeepTheirOrderWhicheverOfThemIsWithdrawn) {
    constexpr std::size_t kCount = 5;
    for (std::size_t withdrawn = 0; withdrawn < kCount; ++withdrawn) {
        CancellationTokenSource source;
        std::vector<std::size_t> order;
        std::array<CancellationRegistration, kCount> made;
        for (std::size_t i = 0; i < kCount; ++i) made[i] = source.Token().Register([&order, i] { order.push_back(i); });
        std::vector<CancellationRegistration> moved;
        for (auto& registration : made) moved.push_back(std::move(registration));
        for (auto& registration : made) EXPECT_FALSE(registration.Dispose()) << "moved from";
        EXPECT_TRUE(moved[withdrawn].Dispose()) << withdrawn;
        auto after = source.Token().Register([&order] { order.push_back(99); });
        source.Cancel();
        std::vector<std::size_t> expected;
        for (std::size_t i = 0; i < kCount; ++i)
            if (i != withdrawn) expected.push_back(i);
        expected.push_back(99);
        EXPECT_EQ(order, expected) << "withdrawn " << withdrawn;
        for (auto& registration : moved) EXPECT_FALSE(registration.Dispose()) << "ran or withdrawn";
    }
}

// A token's state that goes before its registrations (its source and tokens all gone) lets go of
// their callbacks with it; the registrations are left empty, moved or not.
TEST(CancellationTest, RegistrationsOutlivingTheirTokenLetGoOfTheirCallbacksWithIt) {
    const auto held = std::make_shared<int>(0);
    CancellationRegistration first;
    CancellationRegistration second;
    {
        CancellationTokenSource source;
        first = source.Token().Register([held] {});
        second = source.Token().Register([held] {});
        EXPECT_EQ(held.use_count(), 3);
    }
    EXPECT_EQ(held.use_count(), 1) << "the callbacks ended with the state";
    CancellationRegistration moved(std::move(first));
    EXPECT_FALSE(moved.Dispose());
    EXPECT_FALSE(second.Dispose());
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

// Callbacks are kept inside the registration up to a size and on the heap past it: small, at
// the limit and large ones alike run once, in registration order, keep what a mutable one
// changed while it runs, and let go of what they hold once withdrawn or run.
template <std::size_t Padding>
struct PaddedCallback {
    std::vector<std::size_t>* Order;
    std::shared_ptr<int> Held;
    std::array<unsigned char, Padding> Pad{};
    int Runs = 0;
    void operator()() {
        ++Runs;
        Order->push_back(Padding * 10 + static_cast<std::size_t>(Runs));
    }
};

TEST(CancellationTest, CallbacksOfEverySizeRunOnceInOrderAndLetGoOfWhatTheyHold) {
    for (const bool withdrawFirst : {false, true}) {
        CancellationTokenSource source;
        std::vector<std::size_t> order;
        const auto held = std::make_shared<int>(0);
        std::vector<CancellationRegistration> registrations;
        registrations.push_back(source.Token().Register(PaddedCallback<1>{&order, held}));
        registrations.push_back(source.Token().Register(PaddedCallback<16>{&order, held}));
        registrations.push_back(source.Token().Register(PaddedCallback<200>{&order, held}));
        const std::function<void()> wrapped = PaddedCallback<2>{&order, held};
        registrations.push_back(source.Token().Register(wrapped));
        EXPECT_EQ(held.use_count(), 6) << "each registration holds its own copy";
        if (withdrawFirst) {
            EXPECT_TRUE(registrations[0].Dispose());
            EXPECT_TRUE(registrations[2].Dispose());
            EXPECT_EQ(held.use_count(), 4) << "a withdrawn callback, in place or on the heap, is released at once";
        }
        source.Cancel();
        const std::vector<std::size_t> expected = withdrawFirst ? std::vector<std::size_t>{161, 21} : std::vector<std::size_t>{11, 161, 2001, 21};
        EXPECT_EQ(order, expected) << "withdrawn first: " << withdrawFirst;
        EXPECT_EQ(held.use_count(), 2) << "run callbacks are released; only the wrapped original is left";
    }
    EXPECT_FALSE(CancellationTokenSource().Token().Register(std::function<void()>()).Dispose()) << "an empty callback registers nothing";
}

// A linked source holds its first links in place and the rest apart: whichever parent is
// cancelled cancels it, moved or not, and a source assigned over withdraws the links it had.
TEST(CancellationTest, LinkedSourcesOfEveryWidthFollowEachParentThroughMovesAndAssignments) {
    for (std::size_t width : {1u, 2u, 3u, 5u}) {
        for (std::size_t cancelled = 0; cancelled < width; ++cancelled) {
            std::vector<CancellationTokenSource> parents(width);
            std::vector<CancellationToken> tokens;
            for (const auto& parent : parents) tokens.push_back(parent.Token());
            auto linked = CancellationTokenSource::CreateLinkedTokenSource(tokens);
            CancellationTokenSource moved(std::move(linked));
            CancellationTokenSource other;
            auto overwritten = CancellationTokenSource::CreateLinkedTokenSource(tokens);
            overwritten = CancellationTokenSource::CreateLinkedTokenSource({other.Token()});
            parents[cancelled].Cancel();
            EXPECT_TRUE(moved.IsCancellationRequested()) << width << " links, parent " << cancelled;
            EXPECT_FALSE(overwritten.IsCancellationRequested()) << width << " links, parent " << cancelled << ": the old links were withdrawn";
            for (std::size_t i = 0; i < width; ++i)
                EXPECT_EQ(parents[i].IsCancellationRequested(), i == cancelled) << "a link never cancels its parent";
            other.Cancel();
            EXPECT_TRUE(overwritten.IsCancellationRequested()) << width << " links: the new link holds";
        }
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
