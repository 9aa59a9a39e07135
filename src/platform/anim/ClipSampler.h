#pragma once
// Puts a clip's pose at one time onto an object and its children (what the animator and the
// timeline's transform tracks show). A weight below 1 blends from the current values; discrete
// properties (sprite, active) switch at 0.5 and above. Named floats go to the UiMaterial of
// the curve's object when it has that float, else into `floats` when given.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace cb::platform::engine {
class GameObject;
}

namespace cb::platform::anim {

void SampleClip(engine::GameObject& root, const AnimationClip& clip, float time, float weight,
                std::vector<std::pair<std::string, float>>* floats);
// The object at a path of child names ("" the root itself), or nullptr.
engine::GameObject* FindChildPath(engine::GameObject& root, std::string_view path);

}  // namespace cb::platform::anim
