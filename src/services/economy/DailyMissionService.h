#pragma once
// The daily mission board over the daily mission record: missions make progress from events
// (its DailyTracker), a claimed mission pays its score, and score milestones (of the day or of the
// week) pay items through the ledger. Resets follow the record's UTC day and Monday week.

#include <cstdint>
#include <string>
#include <string_view>

#include "services/contracts/EconomyServices.h"
#include "services/economy/IQuestReporter.h"
#include "services/economy/MissionTrackers.h"
#include "text/tokens/ClaimGuard.h"

namespace cb::player {
class UserDailyMissionData;
}

namespace cb::domain {
class DungeonRewardHelper;
}

namespace cb::tables {
struct DailyMissionRow;
}

namespace cb::services {

class IInventoryGateway;
class IServiceHost;

class DailyMissionService final : public IDailyMissionService {
public:
    static constexpr std::string_view Reason = "reward_daily_quest";

    // Subscribes its tracker at once; Dispose (or destruction) ends it.
    DailyMissionService(IServiceHost& host, player::UserDailyMissionData& record, IInventoryGateway& inventory,
                        domain::DungeonRewardHelper& rewards, IQuestReporter& reporter);
    ~DailyMissionService() override;

    Task<GetDailyMissionInfoResponse> GetInfo(GetDailyMissionInfoRequest request) override;
    // Claims every claimable milestone in ascending required score; the first refused grant ends
    // the walk, and what was granted before it stays claimed and is saved.
    Task<ClaimDailyMilestoneResponse> ClaimMilestones(ClaimDailyMilestoneRequest request) override;
    // A mission that is not completed yet answers REQUIREMENT_NOT_MET and pays nothing; one
    // already claimed answers a failure without an error.
    Task<ClaimDailyMissionResponse> ClaimMission(ClaimDailyMissionRequest request) override;
    void Dispose();

    // The localized description of a row, its Description column as the fallback.
    static std::string DescriptionOf(const tables::DailyMissionRow& row);
    // Every "{0}" replaced by the target value.
    static std::string FormatDescription(std::string text, int32_t targetValue);

private:
    IServiceHost& host_;
    player::UserDailyMissionData& record_;
    IInventoryGateway& inventory_;
    domain::DungeonRewardHelper& rewards_;
    IQuestReporter& reporter_;
    DailyTracker tracker_;
    text::ClaimGuard guard_;
};

}  // namespace cb::services
