// An enemy's move-graph state: one object per node and state type, made on first use, kept
// until cleared.

#include <gtest/gtest.h>

#include "domain/creature/MoveRuntimeState.h"

namespace cb::domain {
namespace {

// Two state types of the same layout and default: only their type tells them apart.
struct CountState {
    int Value = 0;
};
struct CursorLikeState {
    int Value = 0;
};

// Stand-ins for two graph nodes: only their addresses are read.
const int kNodes[2] = {};
const void* const kNodeA = &kNodes[0];
const void* const kNodeB = &kNodes[1];

TEST(MoveRuntimeState, EachNodeAndTypeHasItsOwnState) {
    MoveRuntimeState state;
    // Written in this order, each to its own value; a later write must not reach an earlier one.
    state.Get<CountState>(kNodeA).Value = 1;
    state.Get<CursorLikeState>(kNodeA).Value = 2;
    state.Get<CountState>(kNodeB).Value = 3;
    state.Get<CursorLikeState>(kNodeB).Value = 4;
    struct Case {
        const char* Name;
        int Read;
        int Expected;
    } cases[] = {
        {"node A, first type", state.Get<CountState>(kNodeA).Value, 1},
        {"node A, second type", state.Get<CursorLikeState>(kNodeA).Value, 2},
        {"node B, first type", state.Get<CountState>(kNodeB).Value, 3},
        {"node B, second type", state.Get<CursorLikeState>(kNodeB).Value, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Read, c.Expected) << c.Name;
}

TEST(MoveRuntimeState, GetGivesTheSameObjectUntilCleared) {
    MoveRuntimeState state;
    EXPECT_TRUE(state.Empty());
    EXPECT_FALSE(state.Has<CountState>(kNodeA));
    CountState& first = state.Get<CountState>(kNodeA);
    first.Value = 7;
    EXPECT_EQ(&state.Get<CountState>(kNodeA), &first);
    EXPECT_TRUE(state.Has<CountState>(kNodeA));
    EXPECT_FALSE(state.Has<CursorLikeState>(kNodeA)) << "another type of the same node was never asked for";
    EXPECT_FALSE(state.Has<CountState>(kNodeB)) << "the same type of another node was never asked for";
    state.Clear();
    EXPECT_TRUE(state.Empty());
    EXPECT_FALSE(state.Has<CountState>(kNodeA));
    EXPECT_EQ(state.Get<CountState>(kNodeA).Value, 0) << "a cleared state starts from its default again";
}

TEST(MoveRuntimeState, StatesPastTheFirstRoomKeepTheirObjectsAndValues) {
    // More (node, type) states than an enemy usually keeps: the entries' storage grows, and
    // every state must stay the same object with its own value (a node holds its state's
    // reference while a walk below it makes new ones).
    constexpr int kCount = 9;
    const int nodes[kCount] = {};
    MoveRuntimeState state;
    CountState& firstCount = state.Get<CountState>(&nodes[0]);
    CursorLikeState& firstCursor = state.Get<CursorLikeState>(&nodes[0]);
    for (int i = 0; i < kCount; ++i) {
        state.Get<CountState>(&nodes[i]).Value = 10 + i;
        state.Get<CursorLikeState>(&nodes[i]).Value = 100 + i;
    }
    EXPECT_EQ(&state.Get<CountState>(&nodes[0]), &firstCount);
    EXPECT_EQ(&state.Get<CursorLikeState>(&nodes[0]), &firstCursor);
    EXPECT_EQ(firstCount.Value, 10);
    EXPECT_EQ(firstCursor.Value, 100);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_TRUE(state.Has<CountState>(&nodes[i])) << "node " << i;
        EXPECT_EQ(state.Get<CountState>(&nodes[i]).Value, 10 + i) << "node " << i;
        EXPECT_EQ(state.Get<CursorLikeState>(&nodes[i]).Value, 100 + i) << "node " << i;
    }
    EXPECT_FALSE(state.Has<CountState>(kNodeA)) << "a node never asked for has no state among many";
    state.Clear();
    EXPECT_TRUE(state.Empty());
    EXPECT_EQ(state.Get<CountState>(&nodes[kCount - 1]).Value, 0) << "cleared: every state starts again";
}

}  // namespace
}  // namespace cb::domain
