#pragma once
// The device's screen: its size in pixels and the safe area (the part not covered by notches,
// rounded corners or system bars), in pixels from the bottom-left corner.

#include <cstdint>

namespace cb::platform::device {

struct ScreenRect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class IScreen {
public:
    virtual ~IScreen() = default;
    virtual int32_t Width() = 0;
    virtual int32_t Height() = 0;
    virtual ScreenRect SafeArea() = 0;
};

}  // namespace cb::platform::device
