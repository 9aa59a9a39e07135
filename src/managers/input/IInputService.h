#pragma once
// One pointer for touch and desktop alike, as the hand of cards, its selection and the auto-play
// driver (which pauses while the user touches the screen) read it.

#include "platform/base/Vector.h"

namespace cb::managers {

class IInputService {
public:
    virtual ~IInputService() = default;
    // (x, y, 0) in the pointer's screen pixels; (0, 0, 0) while no pointer is known.
    virtual Vector3 GetMousePosition() const = 0;
    // The pointer went down during the current frame.
    virtual bool WasPointerDownThisFrame() const = 0;
    // The pointer is held down now.
    virtual bool IsPointerHeld() const = 0;
};

}  // namespace cb::managers
