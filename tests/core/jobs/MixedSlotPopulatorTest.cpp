/*
 * Tests a populator that brings a row of views in line with a list of wanted kinds, keeping a view
 * whose slot already has the right kind and replacing it otherwise. Spawn, destroy and apply are
 * callbacks, and the fixture writes each call to a journal so that tests can compare exact
 * sequences. With Manual set, spawns stay pending until a test completes them, which opens a
 * window for a newer reconcile, DestroyAll, a failure or a cancellation. A reconcile's task gives
 * true when it ran to its end and false when it was overtaken or its slots were taken away.
 */
#include "core/jobs/MixedSlotPopulator.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/Async.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"

namespace cb::core {
namespace {

using platform::async::CancellationToken;
using platform::async::CompletionSource;
using platform::async::Task;

struct View {
    std::string Kind;
    int Id = 0;
};
using ViewPtr = std::shared_ptr<View>;
using Populator = MixedSlotPopulator<std::string, ViewPtr>;

// Spawns either at once or, while Manual is set, when the test completes the pending spawn.
struct Fixture {
    bool Manual = false;
    int NextId = 1;
    std::vector<std::string> Journal;  // "spawn K@i", "destroy K#id", "apply i K#id new|kept"
    std::deque<std::pair<CompletionSource<ViewPtr>, std::string>> Pending;
    std::vector<CancellationToken> Tokens;

    // The callbacks capture this fixture, so it must outlive the populator; the tests declare it
    // first for that reason.
    Populator Make() {
        return Populator(
            [this](const std::string& kind, int32_t slot, CancellationToken ct) -> Task<ViewPtr> {
                Journal.push_back("spawn " + kind + "@" + std::to_string(slot));
                Tokens.push_back(ct);
                if (!Manual) return Task<ViewPtr>::FromResult(NewView(kind));
                CompletionSource<ViewPtr> source;
                // The stored copy of the source controls the same task that is returned, so
                // completing it later wakes the waiting reconcile.
                Pending.emplace_back(source, kind);
                return source.Task();
            },
            [this](const ViewPtr& view) { Journal.push_back("destroy " + view->Kind + "#" + std::to_string(view->Id)); });
    }
    // Ids are given out when a view is made, not when its spawn is requested, so with Manual set
    // they follow the order of completion.
    ViewPtr NewView(const std::string& kind) { return std::make_shared<View>(View{kind, NextId++}); }
    // Completing the source resumes the waiting reconcile inside this call, and that may append
    // the next spawn to Pending. The entry is therefore copied and taken off the queue first.
    void CompleteNext() {
        auto [source, kind] = Pending.front();
        Pending.pop_front();
        source.TrySetResult(NewView(kind));
    }
    Populator::ApplyFunction Apply() {
        return [this](int32_t slot, const ViewPtr& view, bool isNew) {
            Journal.push_back("apply " + std::to_string(slot) + " " + view->Kind + "#" + std::to_string(view->Id) +
                              (isNew ? " new" : " kept"));
        };
    }
};

// An empty slot appears as a dash, which keeps a slot without a view distinct from a slot that
// does not exist.
std::vector<std::string> KindsOf(const Populator& populator) {
    std::vector<std::string> out;
    for (const auto& view : populator.Views()) out.push_back(view ? view->Kind : "-");
    return out;
}

TEST(MixedSlotPopulator, MissingOperationsAreCallerFaultsNamingThem) {
    auto destroy = [](const ViewPtr&) {};
    auto spawn = [](const std::string&, int32_t, CancellationToken) { return Task<ViewPtr>::FromResult(nullptr); };
    try {
        Populator(nullptr, destroy);
        // Reached only if the constructor did not throw.
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "spawn");
    }
    try {
        Populator(spawn, nullptr);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "destroy");
    }
}

TEST(MixedSlotPopulator, KeepsMatchingViewsReplacesOthersAndTrimsSurplus) {
    Fixture f;
    Populator populator = f.Make();
    ASSERT_TRUE(populator.ReconcileAsync({"A", "B", "C"}).Result());  // views #1 #2 #3
    f.Journal.clear();
    ASSERT_TRUE(populator.ReconcileAsync({"A", "C"}, f.Apply()).Result());
    // Surplus slots go first, then slots are handled from the front. Matching is by position
    // alone: C#3 is destroyed with slot 2 although slot 1 wants a C, which is then spawned afresh
    // as C#4. In a replaced slot the old view goes before the new one is spawned.
    EXPECT_EQ(f.Journal, (std::vector<std::string>{"destroy C#3", "apply 0 A#1 kept", "destroy B#2", "spawn C@1",
                                                   "apply 1 C#4 new"}));
    EXPECT_EQ(KindsOf(populator), (std::vector<std::string>{"A", "C"}));
}

TEST(MixedSlotPopulator, AnUnchangedListKeepsEverySlotAndSpawnsNothing) {
    Fixture f;
    Populator populator = f.Make();
    // Two equal kinds in the list are two separate slots with views of their own, #1 and #2, and
    // neither is mistaken for the other on the second run.
    ASSERT_TRUE(populator.ReconcileAsync({"A", "A", "B"}).Result());
    f.Journal.clear();
    ASSERT_TRUE(populator.ReconcileAsync({"A", "A", "B"}, f.Apply()).Result());
    EXPECT_EQ(f.Journal, (std::vector<std::string>{"apply 0 A#1 kept", "apply 1 A#2 kept", "apply 2 B#3 kept"}));
}

TEST(MixedSlotPopulator, AnEmptyListDestroysEveryViewAndLeavesNoSlots) {
    Fixture f;
    Populator populator = f.Make();
    ASSERT_TRUE(populator.ReconcileAsync({"A", "B"}).Result());
    f.Journal.clear();
    EXPECT_TRUE(populator.ReconcileAsync({}, f.Apply()).Result());
    // Views are removed from the last slot to the first, and apply is not called since no slot is
    // left.
    EXPECT_EQ(f.Journal, (std::vector<std::string>{"destroy B#2", "destroy A#1"}));
    EXPECT_TRUE(populator.Views().empty());
}

TEST(MixedSlotPopulator, SpawnsOneAtATimeInSlotOrderOnTheFrameLoop) {
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    std::vector<std::string> journal;
    int nextId = 1;
    Populator populator(
        [&](const std::string& kind, int32_t slot, CancellationToken ct) -> Task<ViewPtr> {
            journal.push_back("start " + std::to_string(slot));
            co_await platform::async::Delay(0.25, ct);
            journal.push_back("end " + std::to_string(slot));
            co_return std::make_shared<View>(View{kind, nextId++});
        },
        [](const ViewPtr&) {});
    Task<bool> task = populator.ReconcileAsync({"A", "B", "C"});
    EXPECT_EQ(journal, (std::vector<std::string>{"start 0"}));
    // The row takes its full length before the first spawn is done, so Views can hold null entries
    // while a reconcile is under way.
    EXPECT_EQ(KindsOf(populator), (std::vector<std::string>{"-", "-", "-"}));
    clock.RunUntilIdle();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.Result());
    EXPECT_EQ(journal, (std::vector<std::string>{"start 0", "end 0", "start 1", "end 1", "start 2", "end 2"}));
    // Three spawns of 0.25 s in turn take 0.75 s; side by side they would take 0.25 s. The
    // tolerance is a little more than one frame at 60 frames per second.
    EXPECT_NEAR(loop.Time().Time, 0.75, 0.02);
}

TEST(MixedSlotPopulator, ANewerReconcileSupersedesOneThatStillWaits) {
    Fixture f;
    f.Manual = true;
    Populator populator = f.Make();
    Task<bool> first = populator.ReconcileAsync({"A", "B"});
    // Slot 0 is still empty at this point, so the newer reconcile asks for a view of its own
    // instead of sharing the pending one.
    Task<bool> second = populator.ReconcileAsync({"A", "B"});
    ASSERT_EQ(f.Pending.size(), 2u);  // each waits for its slot 0
    f.CompleteNext();                 // the first one's view arrives late
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_FALSE(first.Result());
    // The overtaken reconcile owns the view it was waiting for. It destroys it instead of storing
    // it, so the view does not leak and the slot stays free for the newer run.
    EXPECT_EQ(f.Journal.back(), "destroy A#1");
    EXPECT_EQ(KindsOf(populator), (std::vector<std::string>{"-", "-"}));
    // The first call fills slot 0 with #2, upon which the reconcile requests slot 1; the second
    // call fills that with #3.
    f.CompleteNext();
    f.CompleteNext();
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_TRUE(second.Result());
    EXPECT_EQ(KindsOf(populator), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(populator.Views()[0]->Id, 2);
}

TEST(MixedSlotPopulator, DestroyAllDuringAReconcileStopsItWithoutTouchingTheGoneSlots) {
    Fixture f;
    f.Manual = true;
    Populator populator = f.Make();
    Task<bool> task = populator.ReconcileAsync({"A", "B"});
    // Nothing has been stored yet, so this destroys no view but removes the slots the waiting
    // reconcile was going to fill.
    populator.DestroyAll();
    EXPECT_TRUE(populator.Views().empty());
    f.CompleteNext();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.Result());
    EXPECT_TRUE(populator.Views().empty());
    // The view that arrives after DestroyAll is destroyed exactly once, by the reconcile that
    // asked for it.
    EXPECT_EQ(f.Journal, (std::vector<std::string>{"spawn A@0", "destroy A#1"}));
    EXPECT_TRUE(f.Pending.empty());  // it did not go on to spawn slot 1
}

TEST(MixedSlotPopulator, CallbacksThatEmptyTheSlotsStopTheReconcile) {
    Fixture f;
    Populator populator = f.Make();
    ASSERT_TRUE(populator.ReconcileAsync({"A", "B"}).Result());
    bool destroyedAll = false;
    // Slot 0 already holds an A, so apply runs for it first and empties the row from inside the
    // reconcile. Had the run gone on to C or D, apply would be called again and the kind check
    // would fail.
    Task<bool> task = populator.ReconcileAsync({"A", "C", "D"}, [&](int32_t, const ViewPtr& view, bool) {
        EXPECT_EQ(view->Kind, "A");  // the handle given to apply stays valid
        if (!destroyedAll) {
            destroyedAll = true;
            populator.DestroyAll();
            EXPECT_EQ(view->Kind, "A");
        }
    });
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.Result());
    EXPECT_TRUE(populator.Views().empty());
}

TEST(MixedSlotPopulator, AFailedSpawnEndsTheReconcileAndALaterOneFillsTheGaps) {
    Fixture f;
    f.Manual = true;
    Populator populator = f.Make();
    Task<bool> task = populator.ReconcileAsync({"A", "B"});
    // The spawn's exception becomes the reconcile's own: its task faults and slot 1 is not tried.
    f.Pending.front().first.TrySetException(std::make_exception_ptr(std::runtime_error("template missing")));
    f.Pending.pop_front();
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::runtime_error);
    EXPECT_EQ(KindsOf(populator), (std::vector<std::string>{"-", "-"}));
    f.Manual = false;
    // The failed run left two empty slots. An empty slot matches no kind, so the next reconcile
    // spawns into both.
    EXPECT_TRUE(populator.ReconcileAsync({"A", "B"}).Result());
    EXPECT_EQ(KindsOf(populator), (std::vector<std::string>{"A", "B"}));
}

TEST(MixedSlotPopulator, TheTokenGoesToSpawnAndItsCancellationEndsTheReconcile) {
    Fixture f;
    f.Manual = true;
    Populator populator = f.Make();
    platform::async::CancellationTokenSource source;
    // The apply callback is optional, so an empty one is passed here to reach the token parameter.
    Task<bool> task = populator.ReconcileAsync({"A"}, {}, source.Token());
    ASSERT_EQ(f.Tokens.size(), 1u);
    EXPECT_TRUE(f.Tokens[0] == source.Token());
    // Only the pending spawn is cancelled, not the token source, so the cancelled state of the
    // reconcile comes from the spawn's task.
    f.Pending.front().first.TrySetCanceled(source.Token());
    EXPECT_TRUE(task.IsCanceled());
    (void)task.Exception();
}

TEST(MixedSlotPopulator, ASpawnThatGivesNoViewIsAFailure) {
    Populator populator([](const std::string&, int32_t, CancellationToken) { return Task<ViewPtr>::FromResult(nullptr); },
                        [](const ViewPtr&) {});
    Task<bool> task = populator.ReconcileAsync({"A"});
    // A null view is reported as an error through the task, because a stored null would look the
    // same as a slot not yet filled.
    EXPECT_THROW(task.Result(), std::logic_error);
    // The slot itself remains, still empty, as after a spawn that throws.
    EXPECT_EQ(populator.Views().size(), 1u);
    EXPECT_EQ(populator.Views()[0], nullptr);
}

}  // namespace
}  // namespace cb::core
