#pragma once
// The input service over the engine's polled pointer: a finger on the screen wins over the
// mouse (on a phone the mouse is the first finger's echo), the mouse over nothing. The manager
// keeps no state of its own; what it reads is the frame the shell polled last.

#include "managers/input/IInputService.h"

namespace cb {
class IPointerSource;
struct PointerState;
}  // namespace cb

namespace cb::managers {

class InputManager final : public IInputService {
public:
    // No source (a headless run, a test without pointer): no pointer is ever known.
    InputManager() = default;
    explicit InputManager(const IPointerSource* source) : source_(source) {}

    // Replaces the source (none: no pointer); the source must outlive its use here.
    void SetSource(const IPointerSource* source) { source_ = source; }
    const IPointerSource* Source() const { return source_; }

    Vector3 GetMousePosition() const override;
    bool WasPointerDownThisFrame() const override;
    bool IsPointerHeld() const override;

private:
    // The touch when a finger is known, else the mouse when it is known, else none.
    const PointerState* Chosen() const;

    const IPointerSource* source_ = nullptr;
};

}  // namespace cb::managers
