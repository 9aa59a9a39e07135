/*
 * Checks how a battle event is sent through an ordered list of handlers: one is awaited before the
 * next is called, and handlers that declined the event are passed over. The bus asks for those
 * answers when it is built, so a test sets what a handler declines first and makes the bus
 * afterwards. The test handlers write to one shared call list, which shows both who ran and in
 * what order. Gates hold a dispatch open, which lets the tests look at it halfway, cancel it, or
 * fill the limit on reactive dispatches. The last tests cover the event values, the event set and
 * the payload forms.
 */
#include "battle/loop/BattleEventBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "battle/table/KeptBattleLists.h"
#include "platform/async/Async.h"
#include "platform/base/Log.h"
#include "tests/battle/loop/KnownEvents.h"

namespace cb::battle {
namespace {

using platform::async::CancellationToken;
using platform::async::CompletionSource;
using platform::async::Task;

using test::kKnownEvents;

// Records each call and, when given one, waits on its gate or does what the test asks.
class StepHandler final : public IBattleEventHandler {
public:
    // Keeps a reference to the caller's list, so that several handlers write into one common
    // order. The list must outlive the handler.
    StepHandler(std::string name, std::vector<std::string>& calls) : name_(std::move(name)), calls_(calls) {}
    // Left empty, the handler completes at once. It is read at each call, so unlike the declines
    // it may be changed after the bus is built.
    std::function<Task<void>(BattleEvent, CancellationToken)> act;
    std::vector<BattleEvent> declined;  // read when a bus is built
    // Accepts whatever is not listed, unknown event values included.
    bool Handles(BattleEvent event) const override {
        return std::find(declined.begin(), declined.end(), event) == declined.end();
    }
    // Writes the call down before it acts, so a handler that waits, fails or cancels still shows
    // in the list. A buddy code in the payload is added after a colon, which lets a test see that
    // the payload arrived.
    Task<void> Handle(BattleEvent event, const BattleEventCtx& ctx, const CancellationToken& ct) override {
        calls_.push_back(name_ + " " + std::string(ToString(event)) + (ctx.BuddyActorCode ? ":" + *ctx.BuddyActorCode : ""));
        if (act) return act(event, ct);
        return Task<void>::CompletedTask();
    }

private:
    std::string name_;
    std::vector<std::string>& calls_;
};

class BusTest : public ::testing::Test {
protected:
    // Builds the bus from the three handlers in their fixed order. Their declined lists must be
    // set by now, because a later change does not reach the routes already built.
    BattleEventBus MakeBus() { return BattleEventBus({&first, &second, &third}); }
    // Declared before the handlers, which hold references to it: members are constructed in this
    // order and destroyed in reverse.
    std::vector<std::string> calls;
    StepHandler first{"first", calls};
    StepHandler second{"second", calls};
    StepHandler third{"third", calls};
};

TEST_F(BusTest, EachHandlerIsAwaitedBeforeTheNextInListOrder) {
    CompletionSource<void> gate;
    first.act = [&](BattleEvent, CancellationToken) { return gate.Task(); };
    BattleEventBus bus = MakeBus();
    // The call returns as soon as the first handler waits, with the rest of the list still to
    // come.
    Task<void> fire = bus.Fire(BattleEvent::TurnStart, BattleEventCtx::None(), {});
    EXPECT_EQ(calls, (std::vector<std::string>{"first TurnStart"}));
    // Opening the gate runs the remaining handlers inside this call, which is why the next line
    // can expect completion without any clock or loop.
    gate.SetResult();
    EXPECT_TRUE(fire.IsCompleted());
    EXPECT_EQ(calls, (std::vector<std::string>{"first TurnStart", "second TurnStart", "third TurnStart"}));
}

TEST_F(BusTest, TheSeventeenthOpenReactiveDispatchIsDroppedAndPhaseEventsStillPass) {
    // Sixteen reactive dispatches held open by the first handler.
    std::vector<CompletionSource<void>> gates(BattleEventBus::MaxReactiveDepth);
    size_t opened = 0;
    first.act = [&](BattleEvent event, CancellationToken) {
        // Phase events, and reactive ones after the gates have run out, complete at once, so the
        // later dispatches in this test do not hang.
        if (!BattleEventBus::IsReactive(event) || opened >= gates.size()) return Task<void>::CompletedTask();
        return gates[opened++].Task();
    };
    BattleEventBus bus = MakeBus();
    std::vector<Task<void>> open;
    for (int32_t i = 0; i < BattleEventBus::MaxReactiveDepth; ++i)
        open.push_back(bus.Fire(BattleEvent::CardPlayed, BattleEventCtx::None(), {}));
    EXPECT_EQ(bus.ReactiveDepth(), 16);

    log::LogCapture capture;
    calls.clear();
    // A dispatch over the limit is not an error for the caller: its task is complete, no handler
    // ran, one error was logged, and the depth did not move.
    Task<void> dropped = bus.Fire(BattleEvent::DamageTaken, BattleEventCtx::None(), {});
    EXPECT_TRUE(dropped.IsCompleted());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(capture.Count(log::Level::Error, "[BattleEventBus] 반응형 재진입 한도(16) 초과 — DamageTaken 발화 중단(무한 연쇄 방어)"), 1);
    EXPECT_EQ(bus.ReactiveDepth(), 16);

    // Phase events are not held to the limit. They still reach each handler with all sixteen
    // places taken.
    Task<void> phase = bus.Fire(BattleEvent::TurnEnd, BattleEventCtx::None(), {});
    EXPECT_TRUE(phase.IsCompleted());
    EXPECT_EQ(calls, (std::vector<std::string>{"first TurnEnd", "second TurnEnd", "third TurnEnd"}));

    // One of the sixteen finishes: the next reactive event is dispatched.
    gates[3].SetResult();
    // The gate that opened belongs to the fourth dispatch, not the newest one. The depth counts
    // open dispatches and does not care in which order they finish.
    EXPECT_EQ(bus.ReactiveDepth(), 15);
    calls.clear();
    Task<void> next = bus.Fire(BattleEvent::ManaSpent, BattleEventCtx::None(), {});
    EXPECT_TRUE(next.IsCompleted());
    EXPECT_EQ(calls, (std::vector<std::string>{"first ManaSpent", "second ManaSpent", "third ManaSpent"}));
    // Back at 15 rather than 16, because this dispatch gave its place back when it completed.
    EXPECT_EQ(bus.ReactiveDepth(), 15);
    // One gate is already open, so the form that tolerates a completed source is used for all of
    // them.
    for (auto& gate : gates) gate.TrySetResult();
    EXPECT_EQ(bus.ReactiveDepth(), 0);
}

TEST_F(BusTest, NestedReactionsStopAtTheLimit) {
    // Each reaction raises the next one from inside its own dispatch.
    BattleEventBus* busRef = nullptr;
    int32_t deepest = 0;
    // Raises the same event again from inside its own dispatch. Without the limit this would
    // recurse until the stack ran out.
    first.act = [&](BattleEvent event, CancellationToken ct) -> Task<void> {
        if (!BattleEventBus::IsReactive(event)) return Task<void>::CompletedTask();
        // The depth read here already includes the dispatch that is calling, so the first call
        // sees 1 and the last one 16.
        deepest = std::max(deepest, busRef->ReactiveDepth());
        return busRef->Fire(BattleEvent::BuffApplied, BattleEventCtx::None(), ct);
    };
    BattleEventBus bus = MakeBus();
    busRef = &bus;
    log::LogCapture capture;
    Task<void> chain = bus.Fire(BattleEvent::BuffApplied, BattleEventCtx::None(), {});
    EXPECT_TRUE(chain.IsCompleted());
    // The seventeenth call is dropped before it reaches a handler and returns a completed task, so
    // the sixteen open dispatches finish one after the other. Only that one call goes over the
    // limit, hence the single log entry.
    EXPECT_EQ(deepest, 16);
    EXPECT_EQ(capture.Count(log::Level::Error, "BuffApplied"), 1);
    EXPECT_EQ(bus.ReactiveDepth(), 0);
}

TEST_F(BusTest, AFailingOrCancelledHandlerEndsTheDispatchAndRestoresTheDepth) {
    struct Case {
        const char* name;
        bool cancel;
    };
    for (const Case& c : {Case{"fails", false}, Case{"cancelled", true}}) {
        SCOPED_TRACE(c.name);
        calls.clear();
        platform::async::CancellationTokenSource source;
        // In the cancelled case the handler itself succeeds and only cancels the token. The bus
        // has to notice that before it calls the next handler. In the other case the failure
        // arrives through the returned task.
        second.act = [&](BattleEvent, CancellationToken) {
            if (c.cancel) {
                source.Cancel();
                return Task<void>::CompletedTask();
            }
            return Task<void>::FromException(std::make_exception_ptr(std::runtime_error("broken buff")));
        };
        BattleEventBus bus = MakeBus();
        Task<void> fire = bus.Fire(BattleEvent::CardDrawn, BattleEventCtx::None(), source.Token());
        ASSERT_TRUE(fire.IsCompleted());
        // Reading the result throws what ended the dispatch, so a failure and a cancellation stay
        // distinct for the caller.
        if (c.cancel) EXPECT_THROW(fire.Result(), platform::async::OperationCanceledException);
        else EXPECT_THROW(fire.Result(), std::runtime_error);
        // The third handler is not reached in either case.
        EXPECT_EQ(calls, (std::vector<std::string>{"first CardDrawn", "second CardDrawn"}));
        // CardDrawn is reactive and counts toward the limit. A place not given back after a
        // failure would be lost for the rest of the bus's life.
        EXPECT_EQ(bus.ReactiveDepth(), 0);
    }
}

// Handlers get the payload and the token by reference, valid during their call only: once one
// waits, the handlers after it must still read what the caller gave, after the caller's own
// arguments are gone (a code too long for a short string, so a dangling read shows).
TEST_F(BusTest, HandlersAfterAWaitReadThePayloadAndTokenTheCallerGave) {
    const std::string code = "a buddy code far longer than any short string buffer";
    struct Case {
        const char* name;
        bool cancelWhileWaiting;
    };
    for (const Case& c : {Case{"gate opens", false}, Case{"token cancelled while waiting", true}}) {
        SCOPED_TRACE(c.name);
        calls.clear();
        CompletionSource<void> gate;
        first.act = [&](BattleEvent, CancellationToken) { return gate.Task(); };
        // Both flags start at the opposite of the value expected below, so a second handler that
        // never ran cannot pass the check.
        bool sameToken = false;
        bool cancelledSeen = true;
        platform::async::CancellationTokenSource source;
        second.act = [&](BattleEvent, CancellationToken ct) {
            sameToken = ct == source.Token();
            cancelledSeen = ct.IsCancellationRequested();
            return Task<void>::CompletedTask();
        };
        BattleEventBus bus = MakeBus();
        // The payload is built from a temporary string and dies at the end of this statement,
        // while the first handler is still waiting. The handlers after it can only read a copy
        // kept by the dispatch.
        Task<void> fire = bus.Fire(BattleEvent::BuddyTurnStart, BattleEventCtx::ForBuddyActor(std::string(code)), source.Token());
        ASSERT_FALSE(fire.IsCompleted());
        if (c.cancelWhileWaiting) source.Cancel();
        gate.SetResult();
        ASSERT_TRUE(fire.IsCompleted());
        if (c.cancelWhileWaiting) {
            // The token is looked at again after the wait, so a cancellation during it stops the
            // dispatch even though the first handler finished normally.
            EXPECT_THROW(fire.Result(), platform::async::OperationCanceledException);
            EXPECT_EQ(calls, (std::vector<std::string>{"first BuddyTurnStart:" + code}));
        } else {
            EXPECT_NO_THROW(fire.Result());
            EXPECT_EQ(calls, (std::vector<std::string>{"first BuddyTurnStart:" + code, "second BuddyTurnStart:" + code,
                                                        "third BuddyTurnStart:" + code}));
            // The second handler receives a token equal to the one the caller passed, not an empty
            // one.
            EXPECT_TRUE(sameToken);
            EXPECT_FALSE(cancelledSeen);
        }
    }
}

TEST_F(BusTest, AHandlerIsNotCalledForTheEventsItDeclines) {
    // Phase, reactive and unknown events; the first handler waits or not (the rest of the list is
    // then walked by the synchronous pass or by the one after the wait).
    second.declined = {BattleEvent::TurnStart, BattleEvent::HandCardSelectPick};
    third.declined = {BattleEvent::BattleStart, BattleEvent::DamageDealt};
    // 50 lies between the phase values and the reactive ones, which start above 99, so it belongs
    // to no known event.
    const auto unknown = static_cast<BattleEvent>(50);
    struct Case {
        BattleEvent event;
        std::vector<std::string> called;
    };
    const Case cases[] = {
        {BattleEvent::TurnStart, {"first TurnStart", "third TurnStart"}},
        {BattleEvent::BattleStart, {"first BattleStart", "second BattleStart"}},
        {BattleEvent::HandCardSelectPick, {"first HandCardSelectPick", "third HandCardSelectPick"}},
        {BattleEvent::DamageDealt, {"first DamageDealt", "second DamageDealt"}},
        {BattleEvent::BattleEnd, {"first BattleEnd", "second BattleEnd", "third BattleEnd"}},
        {BattleEvent::CardPlayed, {"first CardPlayed", "second CardPlayed", "third CardPlayed"}},
        {unknown, {"first ", "second ", "third "}},  // an unknown value has no name
    };
    // Both passes over the list must skip the same handlers, so each case is run once with and
    // once without a wait.
    for (bool firstWaits : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ToString(c.event)) + (firstWaits ? " after a wait" : ""));
            calls.clear();
            CompletionSource<void> gate;
            first.act = [&](BattleEvent, CancellationToken) { return firstWaits ? gate.Task() : Task<void>::CompletedTask(); };
            BattleEventBus bus = MakeBus();
            Task<void> fire = bus.Fire(c.event, BattleEventCtx::None(), {});
            // Without a wait the dispatch is finished before Fire returns; with one it stays open
            // until the gate is set.
            EXPECT_EQ(fire.IsCompleted(), !firstWaits);
            gate.TrySetResult();
            ASSERT_TRUE(fire.IsCompleted());
            EXPECT_NO_THROW(fire.Result());
            EXPECT_EQ(calls, c.called);
            // Holds for phase events, which never count, and for reactive ones, which must have
            // given their place back.
            EXPECT_EQ(bus.ReactiveDepth(), 0);
        }
    }
}

TEST_F(BusTest, ATokenCancelledBeforeADeclinedHandlersPlaceStillEndsTheDispatchCancelled) {
    // The handlers after the first decline the event: the cancellation the first makes must
    // still end the dispatch, as it does when they are called.
    second.declined = {BattleEvent::CardDrawn};
    third.declined = {BattleEvent::CardDrawn};
    for (bool firstWaits : {false, true}) {
        SCOPED_TRACE(firstWaits ? "after a wait" : "at once");
        calls.clear();
        platform::async::CancellationTokenSource source;
        CompletionSource<void> gate;
        // Cancels in one of two ways: from inside the handler before it completes, or from outside
        // while the handler waits on the gate.
        first.act = [&](BattleEvent, CancellationToken) {
            if (firstWaits) return gate.Task();
            source.Cancel();
            return Task<void>::CompletedTask();
        };
        BattleEventBus bus = MakeBus();
        Task<void> fire = bus.Fire(BattleEvent::CardDrawn, BattleEventCtx::None(), source.Token());
        if (firstWaits) {
            source.Cancel();
            gate.SetResult();
        }
        ASSERT_TRUE(fire.IsCompleted());
        // With both later handlers passed over there is no next call to check the token ahead of,
        // yet the result must be cancelled all the same.
        EXPECT_THROW(fire.Result(), platform::async::OperationCanceledException);
        EXPECT_EQ(calls, (std::vector<std::string>{"first CardDrawn"}));
        EXPECT_EQ(bus.ReactiveDepth(), 0);
    }
}

TEST_F(BusTest, ATokenCancelledBeforeFireCallsNoHandler) {
    platform::async::CancellationTokenSource source;
    source.Cancel();
    BattleEventBus bus = MakeBus();
    // The token is checked ahead of the first handler too, so a dispatch that is already cancelled
    // calls nobody.
    Task<void> fire = bus.Fire(BattleEvent::BattleStart, BattleEventCtx::None(), source.Token());
    ASSERT_TRUE(fire.IsCompleted());
    EXPECT_THROW(fire.Result(), platform::async::OperationCanceledException);
    EXPECT_TRUE(calls.empty());
}

TEST_F(BusTest, ATokenCancelledBeforeFireEndsTheDispatchCancelledWhenEveryHandlerDeclines) {
    // Assigns one list to all three, which leaves the event with no handler to call.
    first.declined = second.declined = third.declined = {BattleEvent::ManaSpent};
    platform::async::CancellationTokenSource source;
    source.Cancel();
    BattleEventBus bus = MakeBus();
    Task<void> fire = bus.Fire(BattleEvent::ManaSpent, BattleEventCtx::None(), source.Token());
    ASSERT_TRUE(fire.IsCompleted());
    // The caller learns of the cancellation even when there was nothing to do. The depth is
    // unchanged as well, although ManaSpent is a reactive event.
    EXPECT_THROW(fire.Result(), platform::async::OperationCanceledException);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(bus.ReactiveDepth(), 0);
    // Without the cancellation the same dispatch simply completes.
    Task<void> quiet = bus.Fire(BattleEvent::ManaSpent, BattleEventCtx::None(), {});
    ASSERT_TRUE(quiet.IsCompleted());
    EXPECT_NO_THROW(quiet.Result());
}

// Fixed events through the declared form; counts how often the bus asks for them.
class DeclaredHandler final : public DeclaredEventsHandler {
public:
    // Hands its events to the base class, which answers Handles from that set, so no answer is
    // written here.
    DeclaredHandler(std::string name, std::vector<std::string>& calls, BattleEventSet events)
        : DeclaredEventsHandler(events), name_(std::move(name)), calls_(calls) {}
    Task<void> Handle(BattleEvent event, const BattleEventCtx&, const CancellationToken&) override {
        calls_.push_back(name_ + " " + std::string(ToString(event)));
        return Task<void>::CompletedTask();
    }

private:
    std::string name_;
    std::vector<std::string>& calls_;
};

// Answers yes for TurnEnd alone and counts how often it is asked. It leaves HandledEvents at its
// default, so the bus gets its answers through Handles.
class CountedAnswers final : public IBattleEventHandler {
public:
    explicit CountedAnswers(std::vector<std::string>& calls) : calls_(calls) {}
    Task<void> Handle(BattleEvent event, const BattleEventCtx&, const CancellationToken&) override {
        calls_.push_back("counted " + std::string(ToString(event)));
        return Task<void>::CompletedTask();
    }
    bool Handles(BattleEvent event) const override {
        ++asked;
        return event == BattleEvent::TurnEnd;
    }
    // Mutable because the const Handles has to count.
    mutable int32_t asked = 0;

private:
    std::vector<std::string>& calls_;
};

TEST_F(BusTest, DeclaredEventsRouteTheDispatchAndEachHandlerAnswersOnlyWhenTheBusIsBuilt) {
    DeclaredHandler declared("declared", calls, {BattleEvent::TurnEnd, BattleEvent::CardPlayed});
    CountedAnswers counted(calls);
    const auto unknown = static_cast<BattleEvent>(50);
    // A missing slot is passed by for every event, the unknown one included.
    BattleEventBus bus({&declared, nullptr, &counted, &first});
    // Taken right after construction and compared again at the end, to separate the questions
    // asked while building from any asked by Fire.
    const int32_t askedAtBuild = counted.asked;
    // One question for each known event, and none for unknown values.
    EXPECT_EQ(askedAtBuild, static_cast<int32_t>(BattleEventSet::kKnown));
    struct Case {
        BattleEvent event;
        std::vector<std::string> called;
    };
    // The unknown value reaches the declared and the counting handler although both would answer
    // no to it: the answers are gathered for known events only, and other values go to every
    // handler present.
    const Case cases[] = {
        {BattleEvent::TurnEnd, {"declared TurnEnd", "counted TurnEnd", "first TurnEnd"}},
        {BattleEvent::CardPlayed, {"declared CardPlayed", "first CardPlayed"}},
        {BattleEvent::TurnStart, {"first TurnStart"}},
        {BattleEvent::HandCardSelectPick, {"first HandCardSelectPick"}},
        {unknown, {"declared ", "counted ", "first "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.event));
        calls.clear();
        Task<void> fire = bus.Fire(c.event, BattleEventCtx::None(), {});
        ASSERT_TRUE(fire.IsCompleted());
        EXPECT_NO_THROW(fire.Result());
        EXPECT_EQ(calls, c.called);
    }
    // The dispatches above asked nothing further, so the routes were fixed when the bus was built.
    EXPECT_EQ(counted.asked, askedAtBuild);
    EXPECT_TRUE(declared.Handles(BattleEvent::CardPlayed));
    EXPECT_FALSE(declared.Handles(BattleEvent::CardDrawn));
    EXPECT_FALSE(declared.Handles(unknown));
}

TEST_F(BusTest, TheDefaultAnswerHoldsEveryKnownEventTheHandlerDoesNotDecline) {
    first.declined = {BattleEvent::BattleStart, BattleEvent::BattleEnd, BattleEvent::DamageDealt, BattleEvent::HandCardSelectPick};
    // The handler does not override this, so the set is worked out from its Handles.
    const BattleEventSet handled = first.HandledEvents();
    for (const BattleEvent event : kKnownEvents) {
        SCOPED_TRACE(ToString(event));
        const bool declined = std::find(first.declined.begin(), first.declined.end(), event) != first.declined.end();
        EXPECT_EQ(handled.Contains(event), !declined);
    }
    // A handler that declines nothing gives the full set. Building from all one bits equals it
    // because bits beyond the known events are dropped.
    EXPECT_EQ(second.HandledEvents(), BattleEventSet::FromBits(~uint32_t{0}));
}

// A bus is made per battle: its lists go back to the thread when it goes, and the next bus
// builds its routes anew in that storage, with nothing of the earlier bus's handlers or
// declines. Run on a thread of its own, whose kept lists start empty.
TEST_F(BusTest, ANextBusTakesTheListsAnEarlierBusKeptAndRoutesOnlyItsOwnHandlers) {
    // The results are gathered in plain lists and checked after the thread has been joined.
    std::vector<size_t> kept;
    std::vector<std::string> firstCalls, secondCalls;
    std::vector<bool> done;
    std::thread([&] {
        // Packs two counts into one number: the tens are the kept uint32_t lists, the ones the
        // kept handler lists. So 11 means one of each.
        const auto count = [&] { kept.push_back(KeptBattleLists<uint32_t>::KeptCount() * 10 + KeptBattleLists<IBattleEventHandler*>::KeptCount()); };
        count();
        {
            second.declined = {BattleEvent::TurnStart};
            BattleEventBus bus = MakeBus();
            count();
            done.push_back(bus.Fire(BattleEvent::TurnStart, BattleEventCtx::None(), {}).IsCompletedSuccessfully());
            // Copied out here because the shared list is cleared before the second bus runs.
            firstCalls = calls;
        }
        count();
        calls.clear();
        {
            // Fewer handlers, other declines: a route left from the earlier bus would call the
            // third handler or pass over the second.
            second.declined = {};
            first.declined = {BattleEvent::TurnStart};
            BattleEventBus bus({&second, &first});
            count();
            done.push_back(bus.Fire(BattleEvent::TurnStart, BattleEventCtx::None(), {}).IsCompletedSuccessfully());
            done.push_back(bus.Fire(BattleEvent::BattleEnd, BattleEventCtx::None(), {}).IsCompletedSuccessfully());
            secondCalls = calls;
        }
        count();
    }).join();
    // Nothing is kept before the first bus or while it lives, and one list of each kind after it.
    // While the second bus lives the uint32_t list is in use again and one handler list stays
    // kept, which reads as 1. After it there are one and two, which reads as 12.
    EXPECT_EQ(kept, (std::vector<size_t>{0, 0, 11, 1, 12}));
    EXPECT_EQ(done, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(firstCalls, (std::vector<std::string>{"first TurnStart", "third TurnStart"}));
    EXPECT_EQ(secondCalls, (std::vector<std::string>{"second TurnStart", "second BattleEnd", "first BattleEnd"}));
}

// Buses built one after another on one thread route by their own handlers' answers alone: the
// same number of handlers with one answer changed, a missing slot where a handler declining
// every known event stood (that one is still called for an unknown value, a missing one never),
// and a set seen before after another one.
TEST_F(BusTest, EachBusOfASequenceRoutesByItsOwnAnswers) {
    // Stands in the middle slot for the handler that declines all known events. Its own name in
    // the calls shows that it is present, where a null slot would leave no trace.
    StepHandler none{"none", calls};
    none.declined.assign(std::begin(kKnownEvents), std::end(kKnownEvents));
    const auto unknown = static_cast<BattleEvent>(50);
    struct Case {
        const char* name;
        std::vector<BattleEvent> secondDeclines;
        bool secondMissing;
        bool secondDeclinesAll;
        std::vector<std::string> called;  // for TurnStart, then BattleEnd, then the unknown value
    };
    // Neighbouring rows differ by little on purpose: the first set returns after another one, and
    // the null slot stands on both sides of the handler that declines everything. Routes reused
    // from the wrong earlier bus would show up as a wrong name in the calls.
    const Case cases[] = {
        {"all", {}, false, false,
         {"first TurnStart", "second TurnStart", "third TurnStart", "first BattleEnd", "second BattleEnd", "third BattleEnd", "first ",
          "second ", "third "}},
        {"second declines TurnStart", {BattleEvent::TurnStart}, false, false,
         {"first TurnStart", "third TurnStart", "first BattleEnd", "second BattleEnd", "third BattleEnd", "first ", "second ", "third "}},
        {"all again", {}, false, false,
         {"first TurnStart", "second TurnStart", "third TurnStart", "first BattleEnd", "second BattleEnd", "third BattleEnd", "first ",
          "second ", "third "}},
        {"second missing", {}, true, false, {"first TurnStart", "third TurnStart", "first BattleEnd", "third BattleEnd", "first ", "third "}},
        {"second declines every known event", {}, false, true,
         {"first TurnStart", "third TurnStart", "first BattleEnd", "third BattleEnd", "first ", "none ", "third "}},
        {"second missing again", {}, true, false, {"first TurnStart", "third TurnStart", "first BattleEnd", "third BattleEnd", "first ", "third "}},
        {"second declines BattleEnd", {BattleEvent::BattleEnd}, false, false,
         {"first TurnStart", "second TurnStart", "third TurnStart", "first BattleEnd", "third BattleEnd", "first ", "second ", "third "}},
    };
    std::vector<std::vector<std::string>> seen;
    // A thread of its own makes the buses follow one another with no lists kept by earlier tests.
    std::thread([&] {
        for (const Case& c : cases) {
            // Has to come before the bus is built, which is when the answers are read.
            second.declined = c.secondDeclines;
            IBattleEventHandler* middle = c.secondMissing ? nullptr : c.secondDeclinesAll ? static_cast<IBattleEventHandler*>(&none) : &second;
            BattleEventBus bus({&first, middle, &third});
            calls.clear();
            for (BattleEvent event : {BattleEvent::TurnStart, BattleEvent::BattleEnd, unknown})
                EXPECT_TRUE(bus.Fire(event, BattleEventCtx::None(), {}).IsCompletedSuccessfully());
            seen.push_back(calls);
        }
    }).join();
    // Ends the test if a case is missing, since the loop below indexes both lists together.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(seen[i], cases[i].called);
    }
}

TEST_F(BusTest, AnEmptyBusCompletesAtOnce) {
    // A bus made without handlers is valid, and firing on it does nothing.
    BattleEventBus bus;
    EXPECT_TRUE(bus.Fire(BattleEvent::BattleEnd, BattleEventCtx::None(), {}).IsCompleted());
}

TEST(BattleEventTest, OnlyValuesAbove99AreReactive) {
    EXPECT_FALSE(BattleEventBus::IsReactive(BattleEvent::BattleEnd));
    // 99 is the highest value that is not reactive. The test is on the number alone, so it also
    // gives an answer for values that name no event.
    EXPECT_FALSE(BattleEventBus::IsReactive(static_cast<BattleEvent>(99)));
    EXPECT_TRUE(BattleEventBus::IsReactive(BattleEvent::DamageDealt));
    EXPECT_EQ(BattleEventFromName("HandCardSelectPick"), BattleEvent::HandCardSelectPick);
    EXPECT_EQ(ToString(BattleEvent::SpiritTurnEnd), "SpiritTurnEnd");
    // An unknown name gives no value instead of a default event.
    EXPECT_EQ(BattleEventFromName("Nothing"), std::nullopt);
}

TEST(BattleEventTest, AnEventSetPlacesEachKnownEventOnceAndHoldsNoOtherValue) {
    std::vector<bool> taken(BattleEventSet::kKnown, false);
    for (const BattleEvent event : kKnownEvents) {
        SCOPED_TRACE(ToString(event));
        const size_t place = BattleEventSet::PlaceOf(event);
        // Must stop the test on failure, because the place is used as an index into the list right
        // after.
        ASSERT_LT(place, BattleEventSet::kKnown);
        // No two events may share a place: one bit would then stand for both, and a handler
        // declining one would lose the other.
        EXPECT_FALSE(taken[place]);
        taken[place] = true;
        EXPECT_EQ(BattleEventSet::EventAt(place), event);
        const BattleEventSet alone{event};
        EXPECT_TRUE(alone.HasPlace(place));
        // Each single-event set is tried against all known events, so a bit set in the wrong place
        // is caught.
        for (const BattleEvent other : kKnownEvents) EXPECT_EQ(alone.Contains(other), other == event);
    }
    // The places run on without a gap: the last phase event has 11 and the first reactive one 12,
    // although their values lie far apart. This keeps the whole set within 32 bits.
    EXPECT_EQ(BattleEventSet::PlaceOf(BattleEvent::BattleEnd), 11u);
    EXPECT_EQ(BattleEventSet::PlaceOf(BattleEvent::DamageDealt), 12u);
    // Values next to and far from the known ranges.
    const BattleEventSet every = BattleEventSet::FromBits(~uint32_t{0});
    for (const int32_t value : {-1, 12, 50, 99, 109, 1000}) {
        SCOPED_TRACE(value);
        const auto event = static_cast<BattleEvent>(value);
        // kKnown is one past the last place and serves as the answer for no place, so it must be
        // ruled out before it is used as an index or a shift.
        EXPECT_EQ(BattleEventSet::PlaceOf(event), BattleEventSet::kKnown);
        EXPECT_FALSE(every.Contains(event));
        // Making a set from an unknown value leaves it empty and sets no stray bit.
        EXPECT_EQ((BattleEventSet{event}), BattleEventSet{});
    }
    // Shifting 1 by n and taking 1 away sets the lowest n bits; for n = 3 that is 7. The set built
    // from all ones therefore keeps the known places and nothing above them.
    EXPECT_EQ(every.Bits(), (uint32_t{1} << BattleEventSet::kKnown) - 1);
}

TEST(BattleEventTest, EachFormSetsOnlyItsFields) {
    // The four addresses are made up and never followed. They only need to differ, so that two
    // swapped fields would make the comparison fail.
    auto* a = reinterpret_cast<domain::Creature*>(0x10);
    auto* b = reinterpret_cast<domain::Creature*>(0x20);
    auto* card = reinterpret_cast<domain::Card*>(0x30);
    auto* buff = reinterpret_cast<domain::Buff*>(0x40);
    struct Case {
        const char* name;
        BattleEventCtx made;
        BattleEventCtx expected;
    };
    // The expected values list the fields in their declared order. Damage and mana share the
    // amount field, and the target stays null for mana. An empty buddy code is still a code: it
    // must compare equal to an empty string and not to an absent one.
    const Case cases[] = {
        {"none", BattleEventCtx::None(), BattleEventCtx{}},
        {"damage", BattleEventCtx::Damage(a, b, 7), BattleEventCtx{a, b, 7, nullptr, nullptr, std::nullopt, {}}},
        {"card", BattleEventCtx::ForCard(card, a), BattleEventCtx{a, nullptr, 0, card, nullptr, std::nullopt, {}}},
        {"buff", BattleEventCtx::ForBuff(buff, a, b), BattleEventCtx{a, b, 0, nullptr, buff, std::nullopt, {}}},
        {"mana", BattleEventCtx::Mana(a, 3), BattleEventCtx{a, nullptr, 3, nullptr, nullptr, std::nullopt, {}}},
        {"buddy", BattleEventCtx::ForBuddyActor("Ann"), BattleEventCtx{nullptr, nullptr, 0, nullptr, nullptr, "Ann", {}}},
        {"empty buddy code", BattleEventCtx::ForBuddyActor(""), BattleEventCtx{nullptr, nullptr, 0, nullptr, nullptr, "", {}}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.made, c.expected) << c.name;
}

}  // namespace
}  // namespace cb::battle
