#pragma once
// Reading clips and controllers from their JSON documents (format in README.md). A failure
// names the file and the JSON path of what is wrong ("Popup.json: /layers/0/states/1/clip:
// no clip \"Opne\"").

#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/AnimationClip.h"
#include "platform/base/Result.h"

namespace cb::platform::anim {

Result<std::shared_ptr<AnimationClip>> ParseClip(std::string_view json, std::string_view file);
Result<std::shared_ptr<AnimatorController>> ParseController(std::string_view json, std::string_view file);
struct TimelineAsset;
// A timeline document (format in README.md): tracks of timed items, markers with a payload.
Result<std::shared_ptr<TimelineAsset>> ParseTimeline(std::string_view json, std::string_view file);
// Reads the file first; its path is the name in a failure.
Result<std::shared_ptr<AnimatorController>> LoadController(const std::string& path);

}  // namespace cb::platform::anim
