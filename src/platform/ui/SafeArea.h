#pragma once
// Rectangles that follow the device's safe area (the screen minus notches, rounded corners and
// system bars): SafeArea fits a full-screen rectangle into it on the chosen sides when it is
// created (a later change is not followed); SafeAreaTopFill stretches a child of such a
// rectangle up to the top of the screen (a header's background behind the notch) when it starts.

#include "platform/engine/Component.h"
#include "platform/device/IScreen.h"

namespace cb::platform::ui {

class SafeArea final : public engine::CloneableComponent<SafeArea> {
public:
    // The screen read when the component wakes (none: nothing happens).
    explicit SafeArea(device::IScreen* screen = nullptr) : screen_(screen) {}
    void SetScreen(device::IScreen* screen) { screen_ = screen; }
    bool applyTop = true, applyBottom = true, applyLeft = true, applyRight = true;
    // Fits the rectangle now; nothing for a screen without width or height.
    void ApplySafeArea();

protected:
    void Awake() override { ApplySafeArea(); }

private:
    device::IScreen* screen_;
};

class SafeAreaTopFill final : public engine::CloneableComponent<SafeAreaTopFill> {
public:
    void Apply();

protected:
    void Start() override { Apply(); }
};

}  // namespace cb::platform::ui
