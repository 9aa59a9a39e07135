/*
 * Places, fills and hides one ring object that serves many targets. ShowAt carries the target's
 * corner from its canvas through screen space into the ring's parent, because the two may draw
 * with different cameras. SetProgress then follows the hold until Hide deactivates the object.
 */
#include "ui/framework/LongPressIndicator.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace cb::ui {

namespace {
// The canvas the object draws on: its own or its nearest ancestor's.
platform::ui::Canvas* CanvasOf(platform::engine::GameObject& go) {
    // Starts at the object itself, so a canvas of its own wins over one further up.
    for (platform::engine::GameObject* at = &go; at; at = at->Parent())
        if (auto* c = at->GetComponent<platform::ui::Canvas>()) return c;
    return nullptr;
}
}  // namespace

void LongPressIndicator::Awake() {
    Hide();
}

void LongPressIndicator::ShowAt(platform::ui::RectTransform* target) {
    if (!target) {
        log::Error("LongPressIndicator.ShowAt: target is null");
        return;
    }
    const auto corners = target->GetWorldCorners();
    const platform::ui::Canvas* targetCanvas = CanvasOf(target->GetGameObject());
    const platform::ui::UiCamera* targetCamera = targetCanvas ? targetCanvas->EventCamera() : nullptr;
    const Vector2 screen = platform::ui::EventSystem::WorldToScreenPoint(targetCamera, {corners[2].x, corners[2].y});
    if (platform::engine::GameObject* parent = GetGameObject().Parent()) {
        const platform::ui::Canvas* own = canvas_ ? canvas_ : CanvasOf(GetGameObject());
        Vector2 local{};
        // If the point cannot be converted, the ring keeps its previous position and is still
        // shown.
        if (platform::ui::EventSystem::ScreenPointToLocalPointInRectangle(*parent, screen, own ? own->EventCamera() : nullptr, local))
            platform::ui::RectTransform::Of(GetGameObject()).SetAnchoredPosition(local);
    }
    // Emptied before it becomes visible, so the fill left by an earlier hold does not show.
    SetProgress(0);
    if (canvasGroup_) canvasGroup_->SetAlpha(1);
    GetGameObject().SetActive(true);
}

void LongPressIndicator::SetProgress(float fraction) {
    if (fillImage_) fillImage_->SetFillAmount(std::clamp(fraction, 0.0f, 1.0f));
}

void LongPressIndicator::Hide() {
    if (canvasGroup_) canvasGroup_->SetAlpha(0);
    GetGameObject().SetActive(false);
}

bool LongPressIndicator::IsShown() const {
    // Reads the active flag that ShowAt sets and Hide clears; the group's alpha plays no part.
    return GetGameObject().ActiveSelf();
}

}  // namespace cb::ui
