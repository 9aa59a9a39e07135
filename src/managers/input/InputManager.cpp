/*
 * Answers the pointer queries from a single source per call, a known touch before a known mouse,
 * and gives zero or false when there is neither.
 */
#include "managers/input/InputManager.h"

#include "platform/base/PointerState.h"

namespace cb::managers {

const PointerState* InputManager::Chosen() const {
    if (!source_) return nullptr;
    // A known touch wins even when it is not pressed, so the mouse is then ignored.
    if (const PointerState& touch = source_->Touch(); touch.Known) return &touch;
    if (const PointerState& mouse = source_->Mouse(); mouse.Known) return &mouse;
    return nullptr;
}

Vector3 InputManager::GetMousePosition() const {
    const PointerState* pointer = Chosen();
    return pointer ? Vector3{pointer->Position.x, pointer->Position.y, 0.0f} : Vector3{};
}

bool InputManager::WasPointerDownThisFrame() const {
    const PointerState* pointer = Chosen();
    return pointer && pointer->PressedThisFrame;
}

bool InputManager::IsPointerHeld() const {
    const PointerState* pointer = Chosen();
    return pointer && pointer->Pressed;
}

}  // namespace cb::managers
