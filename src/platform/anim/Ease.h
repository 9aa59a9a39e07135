#pragma once
// Easing curves of tweens: a normalized time 0..1 to an eased progress (0 at 0, 1 at 1; the
// Back curves overshoot).

#include <optional>
#include <string_view>

namespace cb::platform::anim {

enum class Ease {
    Linear = 0,
    InQuad = 1,
    OutQuad = 2,
    InCubic = 3,
    OutCubic = 4,
    InOutCubic = 5,
    InBack = 6,
    OutBack = 7,
    InOutSine = 8,
    InOutQuint = 9,
};

// The default ease of every tween.
inline constexpr Ease DefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace cb::platform::anim
