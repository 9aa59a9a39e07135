#pragma once
// How one boot ended. The numbers are stable: analytics and the title read them.

#include <cstdint>
#include <string_view>

namespace cb::app {

enum class BootstrapResult : int32_t {
    Success = 0,
    VersionForceUpdate = 1,
    VersionMaintenance = 2,
    NetworkError = 3,
    AuthFailed = 4,
    SpecSyncFailed = 5,
    PlayerDataSyncFailed = 6,
    GenericError = 7,
    Banned = 8,
    Superseded = 9,
    AccountGone = 10,
    ClockSkew = 11,
    InactivePending = 12,
};

// The enumerator's name ("VersionMaintenance"); a value outside the enumeration gives "Unknown".
std::string_view BootstrapResultName(BootstrapResult result);

}  // namespace cb::app
