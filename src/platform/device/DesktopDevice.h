#pragma once
// Every desktop stand-in, owned together; Services() hands them out as DeviceServices.

#include "platform/device/DesktopBrowser.h"
#include "platform/device/DesktopMediaCodecList.h"
#include "platform/device/DesktopPackageInfo.h"
#include "platform/device/DesktopPlatformSignIn.h"
#include "platform/device/DesktopScreen.h"
#include "platform/device/DesktopSystemInfo.h"
#include "platform/device/DesktopVibrator.h"
#include "platform/device/DeviceServices.h"

namespace cb::platform::device {

class DesktopDevice {
public:
    DesktopVibrator Vibrator;
    DesktopMediaCodecList MediaCodecs;
    DesktopPackageInfo Package;
    DesktopSystemInfo System;
    DesktopScreen Screen;
    DesktopBrowser Browser;
    DesktopClipboard Clipboard;
    DesktopPlatformSignIn SignIn;
    // Whether the device has a vibrator service at all.
    bool HasVibrator = true;

    DeviceServices Services() {
        return {HasVibrator ? &Vibrator : nullptr, &MediaCodecs, &Package, &System, &Screen, &Browser, &Clipboard, &SignIn};
    }
};

}  // namespace cb::platform::device
