#include "platform/device/DesktopPackageInfo.h"

namespace cb::device {

int32_t DesktopPackageInfo::VersionCode() {
    Record("VersionCode()");
    return versionCode_;
}

}  // namespace cb::device
