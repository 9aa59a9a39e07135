/*
 * Checks how InputManager merges a touch and a mouse state into one pointer: a known touch is used
 * first, then a known mouse, then a default of origin and not pressed. The tests supply the states
 * through a source whose fields they can edit between calls, which also shows that the manager
 * reads the source anew each time.
 */
#include "managers/input/InputManager.h"

#include <gtest/gtest.h>

#include "platform/base/PointerState.h"

namespace cb::managers {
namespace {

// Hands out references to its public fields, so an edit to `mouse` or `touch` is visible to the
// next read.
class Pointers final : public IPointerSource {
public:
    const PointerState& Mouse() const override { return mouse; }
    const PointerState& Touch() const override { return touch; }
    PointerState mouse{PointerKind::Mouse, 0};
    PointerState touch{PointerKind::Touch, 3};
};

// `known` decides whether a state takes part at all; `pressed` and `downNow` are independent, so a
// held pointer can be past its first frame.
PointerState At(PointerKind kind, float x, float y, bool known, bool pressed, bool downNow) {
    PointerState state;
    state.Kind = kind;
    state.Position = {x, y};
    state.Known = known;
    state.Pressed = pressed;
    state.PressedThisFrame = downNow;
    return state;
}

TEST(InputManagerTest, AKnownTouchWinsOverTheMouseAndTheMouseOverNothing) {
    struct Case {
        const char* name;
        PointerState touch;
        PointerState mouse;
        Vector3 position;
        bool downNow;
        bool held;
    };
    // The choice is made on Known alone and covers all three answers. In the second case the
    // lifted touch hides a pressed mouse, so both flags are false. In the last, both states claim
    // to be pressed at a real position, but neither is known, so all of it is ignored.
    const Case cases[] = {
        {"touch and mouse: the touch", At(PointerKind::Touch, 10, 20, true, true, true), At(PointerKind::Mouse, 500, 600, true, false, false),
         {10, 20, 0}, true, true},
        {"a touch lifted this frame still wins", At(PointerKind::Touch, 11, 21, true, false, false), At(PointerKind::Mouse, 500, 600, true, true, true),
         {11, 21, 0}, false, false},
        {"no finger: the mouse", At(PointerKind::Touch, 0, 0, false, false, false), At(PointerKind::Mouse, 500, 600, true, true, false),
         {500, 600, 0}, false, true},
        {"neither known: nothing", At(PointerKind::Touch, 7, 7, false, true, true), At(PointerKind::Mouse, 8, 8, false, true, true),
         {0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pointers pointers;
        pointers.touch = c.touch;
        pointers.mouse = c.mouse;
        InputManager input(&pointers);
        EXPECT_EQ(input.GetMousePosition(), c.position);
        EXPECT_EQ(input.WasPointerDownThisFrame(), c.downNow);
        EXPECT_EQ(input.IsPointerHeld(), c.held);
    }
}

TEST(InputManagerTest, WithoutASourceNoPointerIsKnownAndTheSourceIsReadEachCall) {
    InputManager input;
    EXPECT_EQ(input.GetMousePosition(), (Vector3{0, 0, 0}));
    EXPECT_FALSE(input.WasPointerDownThisFrame());
    EXPECT_FALSE(input.IsPointerHeld());

    // The manager keeps nothing: the next frame's state is what the next call reads.
    Pointers pointers;
    input.SetSource(&pointers);
    pointers.mouse = At(PointerKind::Mouse, 3, 4, true, true, true);
    EXPECT_TRUE(input.WasPointerDownThisFrame());
    // Only the first-frame flag is cleared, so the press is no longer new but is still held.
    pointers.mouse.PressedThisFrame = false;
    pointers.mouse.Position = {5, 6};
    EXPECT_FALSE(input.WasPointerDownThisFrame());
    EXPECT_TRUE(input.IsPointerHeld());
    EXPECT_EQ(input.GetMousePosition(), (Vector3{5, 6, 0}));
}

}  // namespace
}  // namespace cb::managers
