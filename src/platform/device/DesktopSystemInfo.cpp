/*
 * Answers both queries from configured values; a failing journal throws before either is returned.
 */
#include "platform/device/DesktopSystemInfo.h"

namespace cb::platform::device {

int32_t DesktopSystemInfo::ApiLevel() {
    Record("ApiLevel()");
    return apiLevel_;
}

int32_t DesktopSystemInfo::SystemMemoryMb() {
    Record("SystemMemoryMb()");
    return memoryMb_;
}

}  // namespace cb::platform::device
