/*
 * Computes eased progress with one closed formula per curve and converts between curves and their
 * names. Evaluate does not clamp its input, so callers keep the time within 0 to 1 if they need
 * the curve's usual range.
 */
#include "platform/anim/Ease.h"

#include <array>
#include <cmath>

namespace cb::platform::anim {

namespace {
constexpr float kBack = 1.70158f;
constexpr float kEasePi = 3.14159265358979f;
// Indexed by the enum's value in both directions, so the order here must match Ease, and a new
// curve needs its name at the same position.
constexpr std::array<std::string_view, 10> kEaseNames = {"Linear", "InQuad", "OutQuad",  "InCubic",   "OutCubic",
                                                         "InOutCubic", "InBack", "OutBack", "InOutSine", "InOutQuint"};
}  // namespace

float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            // The halves meet at 0.5: 4 * 0.125 = 0.5 here, and u = -1 below gives -0.5 + 1 = 0.5.
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        // Dips below zero first: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
        case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
        }
        case Ease::InOutSine: return 0.5f - 0.5f * std::cos(kEasePi * t);
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = 2.0f - 2.0f * t;
            return 1.0f - 0.5f * u * u * u * u * u;
        }
    }
    // Reached only by a value outside the enum, which then acts as linear.
    return t;
}

std::string_view EaseName(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    return i < kEaseNames.size() ? kEaseNames[i] : std::string_view{};
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (size_t i = 0; i < kEaseNames.size(); ++i)
        if (kEaseNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace cb::platform::anim
