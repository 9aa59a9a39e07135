#include "ingame/map/PathFindLine.h"

#include <cmath>
#include <numbers>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/base/Vector.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

void PathFindLine::UISet(platform::ui::RectTransform* start, platform::ui::RectTransform* end) {
    start_ = start;
    end_ = end;
    if (!image_) {
        image_ = GetGameObject().GetComponent<platform::ui::Image>();
        if (!image_) image_ = &GetGameObject().AddComponent<platform::ui::Image>();
        image_->SetRaycastTarget(false);
    }
    Refresh();
}

void PathFindLine::SetColor(platform::ui::Color color) {
    if (image_) image_->SetColor(color);
}

void PathFindLine::Refresh() {
    if (!start_ || !end_) return;
    const Vector2 a = start_->AnchoredPosition();
    const Vector2 b = end_->AnchoredPosition();
    auto& rt = platform::ui::RectTransform::Of(GetGameObject());
    rt.SetAnchoredPosition({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f});
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    float ux = 0, uy = 0;
    if (length > 0.00001f) {
        ux = dx / length;
        uy = dy / length;
    }
    rt.SetSizeDelta({Width, length});
    const float degrees = std::atan2(uy, ux) * 180.0f / std::numbers::pi_v<float> + 90.0f;
    GetGameObject().GetTransform().SetLocalEulerAngles({0, 0, degrees});
}

}  // namespace cb::ingame
