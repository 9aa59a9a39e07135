/*
 * Answers the version query with the configured code, after journaling it.
 */
#include "platform/device/DesktopPackageInfo.h"

namespace cb::platform::device {

int32_t DesktopPackageInfo::VersionCode() {
    Record("VersionCode()");
    return versionCode_;
}

}  // namespace cb::platform::device
