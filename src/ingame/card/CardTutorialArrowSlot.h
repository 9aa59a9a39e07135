#pragma once
// The arrow onboarding shows over a card it points at: visible exactly while the card is
// focused and not being dragged. Hidden when the component starts.

#include "platform/engine/Component.h"

namespace cb::platform::engine {
class GameObject;
}

namespace cb::ingame {

class CardTutorialArrowSlot : public platform::engine::Component {
public:
    void SetArrow(platform::engine::GameObject* arrow);
    void SetFocused(bool focused);
    void SetDragging(bool dragging);
    bool Focused() const { return focused_; }
    bool Dragging() const { return dragging_; }

private:
    void Refresh();

    platform::engine::GameObject* arrow_ = nullptr;
    bool focused_ = false;
    bool dragging_ = false;
};

}  // namespace cb::ingame
