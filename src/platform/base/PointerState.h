#pragma once
// The polled pointer: where the mouse and the touch screen are this frame, in the reference
// resolution's pixels (1080x2160, bottom-left origin: the same space as the toolkit's pointer
// events, so a polled position and an event's position compare directly).
//
// The window's shell fills it from its events once per frame before the frame's callbacks run;
// an input service above reads it through `IPointerSource` without knowing the window exists
// (tests serve a `PointerState` of their own). Mouse and touch are kept apart so that the
// reader decides which wins (a finger on the screen wins over the mouse: on a phone the
// "mouse" is the first finger's echo).

#include <cstdint>

#include "platform/base/Vector.h"

namespace cb {

enum class PointerKind : uint8_t { Mouse, Touch };

struct PointerState {
    PointerKind Kind = PointerKind::Mouse;
    // The toolkit's pointer id of this pointer: 0 for the mouse, the finger's own id for a touch.
    int PointerId = 0;
    // The last known position in reference pixels; outside [0,1080]x[0,2160] when the pointer
    // is over the letterbox bars.
    Vector2 Position{};
    // Whether the pointer has been seen at all (the mouse entered the window, a finger touched).
    bool Known = false;
    // Held down now (the mouse's left button, a finger on the screen).
    bool Pressed = false;
    // Went down during this frame (true for one frame, also when it was released again within it).
    bool PressedThisFrame = false;
    // Went up during this frame.
    bool ReleasedThisFrame = false;
    // Whether Position lies inside the reference area (not over a letterbox bar).
    bool InsideReferenceArea = false;
};

// What an input service polls. Both states describe the same frame; `Touch()` is the first
// finger down (the oldest press still held, or the one lifted this frame when none is held);
// its `Known` is false while no finger has touched since the last frame it was lifted.
class IPointerSource {
public:
    virtual ~IPointerSource() = default;
    virtual const PointerState& Mouse() const = 0;
    virtual const PointerState& Touch() const = 0;
};

}  // namespace cb
