#pragma once
// Engine helpers on scene objects: fitting UI rectangles to a size, the layout rebuild, turning a
// transform towards another on the x-y plane, and the build output path.

#include <string>
#include <string_view>

namespace cb::platform::engine {
class Transform;
}
namespace cb::platform::ui {
class RectTransform;
struct Sprite;
}  // namespace cb::platform::ui

namespace cb::core::EngineHelper {

// When the larger size offset exceeds maxSize, scales the rectangle to (s, s, 0) with
// s = maxSize / that size; otherwise the scale stays. (z is 0, as the game has always set it.)
void SetMaxSize(platform::ui::RectTransform& rect, float maxSize);
// Sizes the rectangle to the sprite's pixel size scaled so its larger side is maxSize (small
// sprites grow), along both axes with the current anchors; a sprite without size changes nothing.
void SetIconNativeMaxSize(platform::ui::RectTransform& rect, const platform::ui::Sprite& sprite, float maxSize);
void ForceRebuildLayoutImmediate(platform::ui::RectTransform& rect);
// The local rotation's z becomes the angle from tr to target (GetAngle) plus addAngle; x and y
// take the x and y components of the current local rotation's quaternion (0 for a turn about z).
void LookAt_H(platform::engine::Transform& tr, const platform::engine::Transform& target, float addAngle);
// dataPath up to its last "/", then "/Build/", then buildTarget.
std::string GetBuildPath(std::string_view dataPath, std::string_view buildTarget);

}  // namespace cb::core::EngineHelper
