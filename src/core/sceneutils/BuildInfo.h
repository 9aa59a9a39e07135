#pragma once
// The installed package's version code as decimal text ("10423"), from the device's package
// service. A failing platform call reaches the caller (device::PlatformError).

#include <string>

#include "platform/base/StaticAccessPoint.h"

namespace cb::platform::device {
class IPackageInfo;
}

namespace cb::core {

class BuildInfo {
public:
    // Bound at start-up; unbound, GetVersionCode is a caller fault (std::logic_error).
    static void Bind(platform::device::IPackageInfo* package);
    static std::string GetVersionCode();

private:
    using Point = StaticAccessPoint<"BuildInfo", platform::device::IPackageInfo*>;
};

}  // namespace cb::core
