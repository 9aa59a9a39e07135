#pragma once
// Where speech bubbles go beside an anchor, in screen pixels: the first side in the given order
// that has room for the whole stack (else the side with the most room), the stack centred on
// the anchor's middle for the horizontal sides, every bubble kept inside the bounds (the safe
// area less its margin). Pure arithmetic: the bubble views measure and move their bodies.

#include <span>
#include <vector>

#include "platform/base/Vector.h"

namespace cb::ui {

enum class SpeachDirection : int { Up = 0, Down = 1, Right = 2, Left = 3 };

struct ScreenRect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    float Width() const { return xMax - xMin; }
    float Height() const { return yMax - yMin; }
};

struct BubblePlacement {
    SpeachDirection side = SpeachDirection::Up;
    Vector2 centre{};
};

class SpeachPlacement {
public:
    static constexpr SpeachDirection DefaultPriority[] = {SpeachDirection::Up, SpeachDirection::Down, SpeachDirection::Right,
                                                          SpeachDirection::Left};
    static constexpr SpeachDirection HandCard[] = {SpeachDirection::Right, SpeachDirection::Left};
    static constexpr SpeachDirection Popup[] = {SpeachDirection::Down, SpeachDirection::Up};
    static constexpr SpeachDirection MysteryRoom[] = {SpeachDirection::Up};

    // One bubble of size (w, h): before is the height of the stacked bubbles nearer the anchor,
    // total the whole stack's height (0 or less: the bubble's own). An empty order takes
    // DefaultPriority.
    static BubblePlacement Place(const ScreenRect& anchor, Vector2 size, const ScreenRect& bounds, float gap, float before,
                                 float total, std::span<const SpeachDirection> order);
    // A stack: the first bubble chooses the side for all, the others follow it outwards.
    static std::vector<BubblePlacement> Stack(const ScreenRect& anchor, std::span<const Vector2> sizes, const ScreenRect& bounds,
                                              float gap, std::span<const SpeachDirection> order);
};

}  // namespace cb::ui
