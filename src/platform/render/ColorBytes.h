#pragma once
// A colour channel 0..1 as the byte SDL takes.

#include <algorithm>
#include <cstdint>

namespace cb::platform::render {

inline uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace cb::platform::render
