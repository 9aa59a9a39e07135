#pragma once
// The phone services, as one set of pointers that the program binds at start-up (the desktop
// stand-ins of DesktopDevice here, platform ones on a phone). A null service is one the device
// does not have.

#include "platform/device/IBrowser.h"
#include "platform/device/IMediaCodecList.h"
#include "platform/device/IPlatformSignIn.h"
#include "platform/device/IPackageInfo.h"
#include "platform/device/IScreen.h"
#include "platform/device/ISystemInfo.h"
#include "platform/device/IVibrator.h"

namespace cb::platform::device {

struct DeviceServices {
    IVibrator* Vibrator = nullptr;
    IMediaCodecList* MediaCodecs = nullptr;
    IPackageInfo* Package = nullptr;
    ISystemInfo* System = nullptr;
    IScreen* Screen = nullptr;
    IBrowser* Browser = nullptr;
    IClipboard* Clipboard = nullptr;
    IPlatformSignIn* SignIn = nullptr;
};

}  // namespace cb::platform::device
