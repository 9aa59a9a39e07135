/*
 * Writes a new scale, size or rotation straight onto the rectangle or transform passed in and
 * keeps no state between calls. The string helper for the build path touches no scene object.
 */
#include "core/sceneutils/EngineHelperScene.h"

#include <algorithm>
#include <cmath>

#include "core/helpers/EngineHelper.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace cb::core::EngineHelper {

// The scale is overwritten, not multiplied, and the size delta stays as it was, so repeating the
// call gives the same result. A size of 200 x 100 with maxSize 50 gives a scale of 0.25.
void SetMaxSize(platform::ui::RectTransform& rect, float maxSize) {
    const Vector2 size = rect.SizeDelta();
    const float larger = std::max(size.x, size.y);
    if (larger <= maxSize) return;
    const float s = maxSize / larger;
    rect.SetLocalScale({s, s, 0.0f});
}

void SetIconNativeMaxSize(platform::ui::RectTransform& rect, const platform::ui::Sprite& sprite, float maxSize) {
    const Vector2 native = sprite.size;
    // Also keeps zero out of the divisions below.
    if (native.x <= 0.0f || native.y <= 0.0f) return;
    // The smaller ratio keeps both sides within maxSize: a 200 x 100 sprite with maxSize 50 has
    // ratios 0.25 and 0.5, and becomes 50 x 25.
    const float s = std::min(maxSize / native.x, maxSize / native.y);
    rect.SetSizeWithCurrentAnchors(0, native.x * s);
    rect.SetSizeWithCurrentAnchors(1, native.y * s);
}

void ForceRebuildLayoutImmediate(platform::ui::RectTransform& rect) {
    platform::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rect.GetGameObject());
}

void LookAt_H(platform::engine::Transform& tr, const platform::engine::Transform& target, float addAngle) {
    // The quaternion of the current Euler angles (z, then x, then y, in degrees).
    constexpr double kHalfRadians = 3.14159265358979323846 / 360.0;
    const Vector3 e = tr.LocalEulerAngles();
    const double sx = std::sin(e.x * kHalfRadians), cx = std::cos(e.x * kHalfRadians);
    const double sy = std::sin(e.y * kHalfRadians), cy = std::cos(e.y * kHalfRadians);
    const double sz = std::sin(e.z * kHalfRadians), cz = std::cos(e.z * kHalfRadians);
    const auto qx = static_cast<float>(sx * cy * cz + cx * sy * sz);
    const auto qy = static_cast<float>(cx * sy * cz - sx * cy * sz);
    tr.SetLocalEulerAngles({qx, qy, GetAngle(tr.Position(), target.Position()) + addAngle});
}

std::string GetBuildPath(std::string_view dataPath, std::string_view buildTarget) {
    // Only the last segment is cut: "/work/game/Assets" with "Android" gives
    // "/work/game/Build/Android".
    const size_t slash = dataPath.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view{} : dataPath.substr(0, slash);
    return std::string(folder) + "/Build/" + std::string(buildTarget);
}

}  // namespace cb::core::EngineHelper
