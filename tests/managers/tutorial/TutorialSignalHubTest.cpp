/*
 * Checks TutorialSignalHub, which runs callbacks by signal key, either on each emission through
 * Subscribe or once through Wait. A one-shot wait made in the same frame as an unclaimed emission
 * still gets it, one frame later, and a table of step sequences pins down who may claim it. Other
 * tests cover disposal of handles, signals fed in from ObserverManager, callbacks that throw, and
 * the identity of keys. Frames are stepped on a virtual clock, so what counts as the same frame is
 * under the control of the test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "managers/observer/ObserverManager.h"
#include "managers/tutorial/TutorialSignalHub.h"
#include "platform/base/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"

namespace cb::managers {
namespace {

const SignalKey kPlayer = SignalKey::Turn(TurnPhaseKind::Player);
const SignalKey kEnemy = SignalKey::Turn(TurnPhaseKind::Enemy);

struct Hub {
    // Declared before the clock and the hub, which are built on it, and destroyed after them.
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    TutorialSignalHub hub{loop};
};

// One step of a scenario over virtual frames.
enum class Step { Emit, Wait, SecondWait, NextFrame, DisposeWait };

struct CatchUpCase {
    const char* Name;
    // Run in order with no frame in between unless NextFrame says so; steps next to each other
    // therefore share a frame.
    std::vector<Step> Steps;
    int FirstCalls;   // times the first waiter ran, after one more frame
    int SecondCalls;  // times the second waiter ran
};

TEST(TutorialSignalHubTest, OneShotWaitsAndTheSameFrameCatchUp) {
    using S = Step;
    // An emission can be caught up by one late waiter at most. In Emit, Wait, SecondWait,
    // NextFrame, Emit, the first wait claims the first emission and runs in the next frame, while
    // the second finds it taken, stays registered and runs on the second emission, so the counts
    // are 1 and 1. If a waiter was already there when the emission came, as in Wait, Emit,
    // SecondWait, nothing is left to claim.
    const std::vector<CatchUpCase> cases = {
        {"wait before the emission runs on it, once", {S::Wait, S::Emit, S::NextFrame, S::Emit}, 1, 0},
        {"two waiters before an emission both run", {S::Wait, S::SecondWait, S::Emit}, 1, 1},
        {"wait in the frame of the emission catches up next frame", {S::Emit, S::Wait}, 1, 0},
        {"a second same-frame wait waits for the next emission", {S::Emit, S::Wait, S::SecondWait}, 1, 0},
        {"... and runs on it", {S::Emit, S::Wait, S::SecondWait, S::NextFrame, S::Emit}, 1, 1},
        {"an emission taken by an earlier waiter is not caught up", {S::Wait, S::Emit, S::SecondWait}, 1, 0},
        {"a wait one frame after the emission waits", {S::Emit, S::NextFrame, S::Wait}, 0, 0},
        {"disposing a caught-up wait before the next frame suppresses it", {S::Emit, S::Wait, S::DisposeWait}, 0, 0},
        {"disposing a waiting one removes it", {S::Wait, S::DisposeWait, S::Emit}, 0, 0},
    };
    for (const CatchUpCase& c : cases) {
        Hub h;
        int first = 0;
        int second = 0;
        // Kept outside the step loop so that a later DisposeWait can reach the handle an earlier
        // Wait returned.
        Subscription firstHandle;
        Subscription secondHandle;
        for (Step step : c.Steps) {
            switch (step) {
                case Step::Emit: h.hub.Emit(kPlayer); break;
                // Both kinds of wait use the key that Emit sends, so they compete for the same
                // emission.
                case Step::Wait: firstHandle = h.hub.Wait(kPlayer, [&] { ++first; }); break;
                case Step::SecondWait: secondHandle = h.hub.Wait(kPlayer, [&] { ++second; }); break;
                case Step::NextFrame: h.clock.StepFrame(); break;
                case Step::DisposeWait: firstHandle.Dispose(); break;
            }
        }
        // A claimed emission is delivered on the frame after the wait, so frames must pass before
        // counting, even when the sequence ends on the wait itself.
        h.clock.StepFrames(2);
        EXPECT_EQ(first, c.FirstCalls) << c.Name;
        EXPECT_EQ(second, c.SecondCalls) << c.Name;
    }
}

TEST(TutorialSignalHubTest, ACaughtUpWaitRunsOnTheNextFrameNotAtOnce) {
    Hub h;
    h.hub.Emit(kPlayer);
    int calls = 0;
    auto handle = h.hub.Wait(kPlayer, [&] { ++calls; });
    // Wait may not call back from within itself, so the caller holds the handle before the
    // callback can run and still has time to dispose it.
    EXPECT_EQ(calls, 0);
    h.clock.StepFrame();
    EXPECT_EQ(calls, 1);
}

TEST(TutorialSignalHubTest, SubscriptionsAreKeyedAndDisposingTwiceRemovesOnlyTheirOwn) {
    Hub h;
    std::vector<std::string> heard;
    auto a = h.hub.Subscribe(kPlayer, [&] { heard.push_back("a"); });
    auto b = h.hub.Subscribe(kPlayer, [&] { heard.push_back("b"); });
    auto enemy = h.hub.Subscribe(kEnemy, [&] { heard.push_back("enemy"); });
    h.hub.Emit(kPlayer);
    a.Dispose();
    // The repeated disposal must find nothing of its own to remove; if it took out another entry,
    // b would miss the second emission.
    a.Dispose();
    h.hub.Emit(kPlayer);
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "b"}));
    // A null callback is not registered; the returned handle is inactive from the start.
    EXPECT_FALSE(h.hub.Subscribe(kPlayer, nullptr).IsActive());
    EXPECT_FALSE(h.hub.Wait(kPlayer, nullptr).IsActive());
}

TEST(TutorialSignalHubTest, ObserverTriggersBecomeSignalsOfTheirChannel) {
    Hub h;
    ObserverManager observer;
    h.hub.Initialize(&observer);
    // A doubled subscription would show below as counts of 2.
    h.hub.Initialize(&observer);  // again: still one subscription per stream
    int battle = 0;
    int meta = 0;
    auto b = h.hub.Subscribe(SignalKey::Battle(tables::BattleTrigger::CardExecute), [&] { ++battle; });
    auto m = h.hub.Subscribe(SignalKey::Meta(MetaTrigger::ScreenTap), [&] { ++meta; });
    domain::BattleTriggerEvent event;
    event.Type = tables::BattleTrigger::CardExecute;
    observer.EmitBattleTrigger(event);
    observer.EmitMetaTrigger(MetaTrigger::ScreenTap);
    // A different trigger on the same channel, so the ScreenTap subscriber stays at 1.
    observer.EmitMetaTrigger(MetaTrigger::EnterRobby);
    EXPECT_EQ(battle, 1);
    EXPECT_EQ(meta, 1);
}

TEST(TutorialSignalHubTest, AThrowingCallbackIsLoggedAndTheOthersRun) {
    log::LogCapture capture;
    Hub h;
    int calls = 0;
    // Registered before the good one, so the exception is thrown while another waiter is still to
    // be served.
    auto bad = h.hub.Wait(kPlayer, [] { throw std::runtime_error("step broke"); });
    auto good = h.hub.Wait(kPlayer, [&] { ++calls; });
    h.hub.Emit(kPlayer);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.Count(log::Level::Error, "[TutorialSignalHub]"), 1);
}

TEST(TutorialSignalHubTest, HandlesMayOutliveTheHub) {
    Subscription handle;
    {
        Hub h;
        handle = h.hub.Wait(kPlayer, [] {});
    }
    // The end of the hub does not deactivate the handle; only Dispose does.
    EXPECT_TRUE(handle.IsActive());
    handle.Dispose();  // must not touch the gone hub (the sanitizer build catches it)
    EXPECT_FALSE(handle.IsActive());
}

TEST(TutorialSignalHubTest, KeysCompareByChannelAndValueAndPrintAsChannelColonValue) {
    EXPECT_EQ(SignalKey::Meta(MetaTrigger::EnterRobby).ToString(), "Meta:3");
    // Both keys carry the value 3, so only the channel tells them apart.
    EXPECT_NE(SignalKey::Meta(MetaTrigger::EnterRobby), (SignalKey{TutorialSignalChannel::Battle, 3}));
    // The channel, 2 for TurnPhase, is shifted above the low 16 bits and combined with the value:
    // 1 ^ 131072 = 131073. Equal small values on different channels thus get different hashes.
    EXPECT_EQ((SignalKey{TutorialSignalChannel::TurnPhase, 1}).HashCode(), 1u ^ (2u << 16));
}

}  // namespace
}  // namespace cb::managers
