#pragma once

#include "platform/device/CallJournal.h"
#include "platform/device/ISystemInfo.h"

namespace cb::platform::device {

// API level 0 (not Android) and 8192 MB unless set; records "ApiLevel()" / "SystemMemoryMb()".
class DesktopSystemInfo final : public ISystemInfo, public CallJournal {
public:
    DesktopSystemInfo() : CallJournal("DesktopSystemInfo") {}
    int32_t ApiLevel() override;
    int32_t SystemMemoryMb() override;
    void SetApiLevel(int32_t level) { apiLevel_ = level; }
    void SetSystemMemoryMb(int32_t mb) { memoryMb_ = mb; }

private:
    int32_t apiLevel_ = 0;
    int32_t memoryMb_ = 8192;
};

}  // namespace cb::platform::device
