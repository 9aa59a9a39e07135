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
Canvas* CanvasOf(engine::GameObject& go) {
    for (engine::GameObject* at = &go; at; at = at->Parent())
        if (auto* c = at->GetComponent<Canvas>()) return c;
    return nullptr;
}
}  // namespace

void LongPressIndicator::Awake() {
    Hide();
}

void LongPressIndicator::ShowAt(RectTransform* target) {
    if (!target) {
        log::Error("LongPressIndicator.ShowAt: target is null");
        return;
    }
    const auto corners = target->GetWorldCorners();
    const Canvas* targetCanvas = CanvasOf(target->GetGameObject());
    const UiCamera* targetCamera = targetCanvas ? targetCanvas->EventCamera() : nullptr;
    const Vector2 screen = EventSystem::WorldToScreenPoint(targetCamera, {corners[2].x, corners[2].y});
    if (engine::GameObject* parent = GetGameObject().Parent()) {
        const Canvas* own = canvas_ ? canvas_ : CanvasOf(GetGameObject());
        Vector2 local{};
        if (EventSystem::ScreenPointToLocalPointInRectangle(*parent, screen, own ? own->EventCamera() : nullptr, local))
            RectTransform::Of(GetGameObject()).SetAnchoredPosition(local);
    }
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
    return GetGameObject().ActiveSelf();
}

}  // namespace cb::ui
