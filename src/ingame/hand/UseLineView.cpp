/*
 * Fades a canvas group between 0 and 1 as the card table reports drags. OnDragChanged only sets up
 * a fade; Update carries it forward each frame and hides the object when a fade-out is done.
 * Initialize and Release both cut a running fade short and set the alpha to 0 directly.
 */
#include "ingame/hand/UseLineView.h"

#include <algorithm>
#include <stdexcept>

#include "battle/table/UICardHands.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

UseLineView::UseLineView(platform::engine::GameObject* line, platform::ui::RectTransform* lineRect, float thresholdHeight)
    : line_(line), lineRect_(lineRect), thresholdHeight_(thresholdHeight) {}

UseLineView::~UseLineView() = default;

platform::ui::CanvasGroup* UseLineView::Group() {
    // The group is looked up or added once and then kept; without a line object the answer stays
    // null and no fade starts.
    if (group_ || !line_) return group_;
    group_ = line_->GetComponent<platform::ui::CanvasGroup>();
    if (!group_) group_ = &line_->AddComponent<platform::ui::CanvasGroup>();
    return group_;
}

float UseLineView::Alpha() const { return group_ ? group_->Alpha() : 0.0f; }

void UseLineView::SetShown(bool shown) {
    if (line_ && line_->ActiveSelf() != shown) line_->SetActive(shown);
}

void UseLineView::Initialize(battle::UICardHands* hands) {
    if (!hands) throw std::logic_error("[UseLineView] Initialize: hands is null");
    hands_ = hands;
    // A fade left running would overwrite the zero alpha at the next Update.
    running_ = false;
    if (platform::ui::CanvasGroup* group = Group()) group->SetAlpha(0);
    SetShown(false);
    // Has to follow the assignment of hands_, since ApplyHeight does nothing without a table.
    ApplyHeight();
    dragSub_ = Subscription();
    dragSub_ = hands_->OnAnyCardDragChanged().Subscribe([this](bool dragging) { OnDragChanged(dragging); });
}

void UseLineView::Release() {
    dragSub_ = Subscription();
    hands_ = nullptr;
    running_ = false;
    if (platform::ui::CanvasGroup* group = Group()) group->SetAlpha(0);
    SetShown(false);
}

void UseLineView::ApplyHeight() {
    if (!lineRect_ || !hands_) return;
    lineRect_->SetSizeDelta({lineRect_->SizeDelta().x, thresholdHeight_});
}

float UseLineView::GetThresholdMouseY() const {
    if (!lineRect_) return 0;
    // The top-left corner.
    return lineRect_->GetWorldCorners()[1].y;
}

void UseLineView::OnDragChanged(bool dragging) {
    platform::ui::CanvasGroup* group = Group();
    if (!group) return;
    ++fades_;
    // Starting from the present alpha avoids a jump when a fade is interrupted: a drag that ends
    // at 0.4 fades from 0.4 to 0, passing 0.2 at half the duration.
    from_ = group->Alpha();
    to_ = dragging ? 1.0f : 0.0f;
    elapsed_ = 0;
    running_ = true;
    if (dragging) SetShown(true);
    // With no duration, Update takes the fade as complete and finishes it within this call.
    if (fadeDuration <= 0) Update();
}

void UseLineView::Update() {
    if (!running_ || !group_) return;
    elapsed_ += GetWorld().Time().DeltaTime;
    const float k = fadeDuration > 0 ? std::min(1.0f, elapsed_ / fadeDuration) : 1.0f;
    group_->SetAlpha(from_ + (to_ - from_) * k);
    if (k < 1.0f) return;
    running_ = false;
    if (to_ <= 0) SetShown(false);
}

}  // namespace cb::ingame
