#pragma once

#include <optional>

#include "platform/device/CallJournal.h"
#include "platform/device/IScreen.h"

namespace cb::platform::device {

// A 1080 x 1920 portrait screen whose safe area is the whole screen unless set; records
// "Width()", "Height()", "SafeArea()".
class DesktopScreen final : public IScreen, public CallJournal {
public:
    DesktopScreen() : CallJournal("DesktopScreen") {}
    int32_t Width() override;
    int32_t Height() override;
    ScreenRect SafeArea() override;
    void SetSize(int32_t width, int32_t height) {
        width_ = width;
        height_ = height;
    }
    void SetSafeArea(std::optional<ScreenRect> area) { safeArea_ = area; }

private:
    int32_t width_ = 1080;
    int32_t height_ = 1920;
    std::optional<ScreenRect> safeArea_;
};

}  // namespace cb::platform::device
