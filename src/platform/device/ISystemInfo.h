#pragma once
// The device's OS level and memory. Calls may throw PlatformError.

#include <cstdint>

namespace cb::platform::device {

class ISystemInfo {
public:
    virtual ~ISystemInfo() = default;
    // The OS API level (Android's SDK_INT); 0 off Android.
    virtual int32_t ApiLevel() = 0;
    // The system memory in megabytes.
    virtual int32_t SystemMemoryMb() = 0;
};

}  // namespace cb::platform::device
