#pragma once
// The installed package as the OS knows it. Calls may throw PlatformError.

#include <cstdint>

namespace cb::platform::device {

class IPackageInfo {
public:
    virtual ~IPackageInfo() = default;
    // The store build number of the installed package.
    virtual int32_t VersionCode() = 0;
};

}  // namespace cb::platform::device
