#pragma once
// A colour with float channels in [0, 1] (red, green, blue, alpha), as the engine's renderers
// and labels take it.

namespace cb::core {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace cb::core
