/*
 * Shows a number or text in a label and switches the whole object on or off with it; SetCount and
 * SetText both go through SetVisible.
 */
#include "lobby/common/CountView.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

namespace cb::lobby {

void CountView::Awake() {
    if (countText_) return;
    platform::engine::GameObject& own = GetGameObject();
    for (int i = 0; i < own.ChildCount() && !countText_; ++i)
        if (own.Child(i)->Name() == "Count") countText_ = own.Child(i)->GetComponent<platform::ui::Label>();
    if (!countText_) countText_ = own.GetComponent<platform::ui::Label>();
}

void CountView::SetCount(int32_t count) {
    // Stored before the hide check, so Count() reports the latest number even while the badge is
    // hidden and its label keeps older text.
    count_ = count;
    if (hideWhenZero && count < 1) {
        SetVisible(false);
        return;
    }
    SetVisible(true);
    if (countText_) countText_->SetText(std::to_string(count));
}

void CountView::SetText(const std::string& text) {
    SetVisible(true);
    if (countText_) countText_->SetText(text);
}

void CountView::SetVisible(bool visible) {
    if (GetGameObject().ActiveSelf() != visible) GetGameObject().SetActive(visible);
}

}  // namespace cb::lobby
