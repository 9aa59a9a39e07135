#include "platform/device/DesktopSystemInfo.h"

namespace cb::device {

int32_t DesktopSystemInfo::ApiLevel() {
    Record("ApiLevel()");
    return apiLevel_;
}

int32_t DesktopSystemInfo::SystemMemoryMb() {
    Record("SystemMemoryMb()");
    return memoryMb_;
}

}  // namespace cb::device
