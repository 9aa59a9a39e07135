/*
 * Each setter stores its value and recomputes visibility from both flags, so calls may come in any
 * order and a newly set arrow takes the current state immediately.
 */
#include "ingame/card/CardTutorialArrowSlot.h"

#include "platform/engine/GameObject.h"

namespace cb::ingame {

void CardTutorialArrowSlot::SetArrow(platform::engine::GameObject* arrow) {
    arrow_ = arrow;
    Refresh();
}

void CardTutorialArrowSlot::SetFocused(bool focused) {
    focused_ = focused;
    Refresh();
}

void CardTutorialArrowSlot::SetDragging(bool dragging) {
    dragging_ = dragging;
    Refresh();
}

void CardTutorialArrowSlot::Refresh() {
    if (arrow_) arrow_->SetActive(focused_ && !dragging_);
}

}  // namespace cb::ingame
