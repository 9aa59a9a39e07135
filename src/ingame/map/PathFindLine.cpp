/*
 * Places a narrow rectangle between two points and fills it with dashes. UISet stores the ends and
 * calls Refresh, which sets position, length and angle; PopulateMesh later works from the
 * rectangle alone. The ends are not watched, so Refresh must be called again after they move.
 */
#include "ingame/map/PathFindLine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/Vector.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

void PathFindLine::UISet(platform::ui::RectTransform* start, platform::ui::RectTransform* end) {
    start_ = start;
    end_ = end;
    Refresh();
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
    // Coinciding ends would divide by zero; they keep a zero direction, and a zero length yields
    // no dashes.
    if (length > 0.00001f) {
        ux = dx / length;
        uy = dy / length;
    }
    rt.SetSizeDelta({Width, length});
    // The length lies on the vertical axis, hence the quarter turn: a line to the right gets 0 +
    // 90 = 90 degrees.
    const float degrees = std::atan2(uy, ux) * 180.0f / std::numbers::pi_v<float> + 90.0f;
    GetGameObject().GetTransform().SetLocalEulerAngles({0, 0, degrees});
    SetVerticesDirty();
}

void PathFindLine::PopulateMesh(platform::ui::UiMesh& mesh) {
    const platform::ui::Rect r = GetRectTransform().GetRect();
    mesh.Use(platform::ui::TextureRef{});
    const platform::ui::Color c = GetColor();
    // A length of 80 gives dashes at 0, 36 and 72, the last cut to 8.
    for (float y = r.y; y < r.y + r.height; y += Dash + Gap)
        mesh.AddRectQuad({r.x, y, r.width, std::min(Dash, r.y + r.height - y)}, c);
}

}  // namespace cb::ingame
