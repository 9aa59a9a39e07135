/*
 * Pays an attendance claim by finding the row of the current cycle day, rolling its rewards into
 * items, granting them through the inventory gateway and only then marking the day claimed and
 * saving. The status query reads the same attendance record, so both agree on the day and on
 * whether it is still open.
 */
#include "services/economy/AttendanceService.h"

#include <string>
#include <vector>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/parse/SpecDataParser.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "player/user/UserAttendanceData.h"
#include "services/economy/ClaimScope.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"

namespace cb::services {

namespace {

// The rewards of a cycle day as sheet items; empty for a day without a row or cells.
std::vector<text::ObtainableItem> DayRewards(int32_t day) {
    // No current catalog and no row for the day both end as an empty list, which Claim treats as a
    // day without a grant, not as an error.
    auto* lookup = catalog::SpecCatalog::Current();
    const auto* row = lookup ? lookup->Attendance(day) : nullptr;
    if (!row || row->Rewards.empty()) return {};
    const std::vector<std::string> cells = row->Rewards.ToVector<std::string>();
    return catalog::SpecDataParser::ParseRewards(cells);
}

}  // namespace

AttendanceService::AttendanceService(IServiceHost& host, player::UserAttendanceData& attendance,
                                     IInventoryGateway& inventory, domain::DungeonRewardHelper& rewards)
    : host_(host), attendance_(attendance), inventory_(inventory), rewards_(rewards) {}

Task<AttendanceClaimResponse> AttendanceService::Claim(AttendanceClaimRequest) {
    using Response = AttendanceClaimResponse;
    co_await host_.YieldAsync();
    if (attendance_.IsClaimedToday()) {
        co_return Failed<Response>(ServiceError::ALREADY_CLAIMED, "오늘 이미 출석 보상을 수령했습니다.");
    }
    // Read before Internal_Claim, so a claim on day 3 pays row 3 and reports 3 even though the
    // claim moves the cycle on.
    const int32_t day = attendance_.GetCurrentDay();
    std::vector<text::ObtainableItem> items = rewards_.ResolveRandoms(DayRewards(day));

    // While a first claim waits for its grant the day is still unmarked, so a second one passes
    // the check above and is stopped here. The key is held until the coroutine ends, past the
    // save.
    ClaimScope scope(guard_, ClaimKey);
    if (!scope.Entered()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "수령 처리 중");
    if (!items.empty()) {
        const bool granted = co_await inventory_.ApplyObtainablesAsync(items, std::string(Reason), "", {});
        if (!granted) co_return Failed<Response>(ServiceError::GRANT_FAILED, "출석 보상 지급 실패");
    }
    // Must follow the grant: a refused grant returns earlier and leaves the day open for another
    // try.
    attendance_.Internal_Claim();
    co_await host_.SaveDirtyAsync();

    Response response;
    response.Succeed();
    response.ClaimedDay = day;
    response.Rewards = std::move(items);
    co_return response;
}

Task<AttendanceStatusResponse> AttendanceService::GetStatus(AttendanceStatusRequest) {
    co_await host_.YieldAsync();
    AttendanceStatusResponse response;
    response.Succeed();
    response.CurrentDay = attendance_.GetCurrentDay();
    response.CanClaim = !attendance_.IsClaimedToday();
    response.TotalClaimed = attendance_.GetClaimedCount();
    co_return response;
}

}  // namespace cb::services
