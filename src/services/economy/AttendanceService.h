#pragma once
// The seven-day attendance cycle: one claim per calendar day of the game clock (UTC days on the
// server-synchronised time), paid from the attendance sheet's row of the cycle day through the
// ledger. Missed days do not break the cycle; only a claim moves it on.

#include <string_view>

#include "services/contracts/EconomyServices.h"
#include "text/tokens/ClaimGuard.h"

namespace cb::player {
class UserAttendanceData;
}

namespace cb::domain {
class DungeonRewardHelper;
}

namespace cb::services {

class IInventoryGateway;
class IServiceHost;

class AttendanceService final : public IAttendanceService {
public:
    static constexpr std::string_view Reason = "reward_attendance";
    static constexpr std::string_view ClaimKey = "attendance";

    // `rewards` rolls the random-pool entries of a day's rewards into concrete items.
    AttendanceService(IServiceHost& host, player::UserAttendanceData& attendance, IInventoryGateway& inventory,
                      domain::DungeonRewardHelper& rewards);

    Task<AttendanceClaimResponse> Claim(AttendanceClaimRequest request) override;
    Task<AttendanceStatusResponse> GetStatus(AttendanceStatusRequest request) override;

private:
    IServiceHost& host_;
    player::UserAttendanceData& attendance_;
    IInventoryGateway& inventory_;
    domain::DungeonRewardHelper& rewards_;
    text::ClaimGuard guard_;
};

}  // namespace cb::services
