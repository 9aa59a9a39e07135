#pragma once
// The guide quest over its record: the tasks of the current step are judged by the guide quest
// rules on the player's progress, each claimed task pays its reward, and a step whose tasks are
// all claimed pays its clear reward and moves the chain to the next step. Counted tasks get
// their counters from the GuideQuestTracker the service owns, from construction to Dispose.

#include <cstdint>
#include <string>
#include <vector>

#include "services/contracts/EconomyServices.h"
#include "services/economy/IQuestReporter.h"
#include "services/economy/MissionTrackers.h"
#include "text/tokens/ClaimGuard.h"

namespace cb::profile {
class IGuideQuestProgress;
class IGuideQuestTables;
}

namespace cb::domain {
class DungeonRewardHelper;
}

namespace cb::tables {
struct GuideQuest_TaskRow;
}

namespace cb::services {

class IInventoryGateway;
class IServiceHost;

class GuideQuestService final : public IGuideQuestService {
public:
    static constexpr std::string_view TaskReason = "reward_guide_quest";
    static constexpr std::string_view StepReason = "guide_lv_up";

    GuideQuestService(IServiceHost& host, player::UserGuideQuestData& record, const profile::IGuideQuestProgress& progress,
                      const profile::IGuideQuestTables& tables, IInventoryGateway& inventory,
                      domain::DungeonRewardHelper& rewards, IQuestReporter& reporter);
    ~GuideQuestService() override;

    Task<GetGuideQuestInfoResponse> GetInfo(GetGuideQuestInfoRequest request) override;
    // A task of a locked guide quest is refused (REQUIREMENT_NOT_MET) like one not completed.
    Task<ClaimGuideQuestTaskResponse> ClaimTask(ClaimGuideQuestTaskRequest request) override;
    Task<ClaimGuideQuestStepResponse> ClaimStep(ClaimGuideQuestStepRequest request) override;
    void Dispose();

    // Unlocked once the first chapter task of step 1 is completed; always without one.
    bool IsUnlocked() const;
    // The task's text: "Code.GuideQuest.<ConditionType>" with {0} the parameter's display
    // name and {1} the row's target value.
    static std::string Describe(const tables::GuideQuest_TaskRow& task);

private:
    std::vector<text::ObtainableItem> ResolveRewards(const std::vector<std::string>& cells);

    IServiceHost& host_;
    player::UserGuideQuestData& record_;
    const profile::IGuideQuestProgress& progress_;
    const profile::IGuideQuestTables& tables_;
    IInventoryGateway& inventory_;
    domain::DungeonRewardHelper& rewards_;
    IQuestReporter& reporter_;
    GuideQuestTracker tracker_;
    text::ClaimGuard guard_;
};

}  // namespace cb::services
