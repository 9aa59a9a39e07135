#pragma once

#include "platform/device/CallJournal.h"
#include "platform/device/IPackageInfo.h"

namespace cb::platform::device {

// Gives the version code it was set up with (1 by default); records "VersionCode()".
class DesktopPackageInfo final : public IPackageInfo, public CallJournal {
public:
    DesktopPackageInfo() : CallJournal("DesktopPackageInfo") {}
    int32_t VersionCode() override;
    void SetVersionCode(int32_t code) { versionCode_ = code; }

private:
    int32_t versionCode_ = 1;
};

}  // namespace cb::platform::device
