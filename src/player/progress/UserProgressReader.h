#pragma once
// The player's records as the progress ports read them: growth fund clear conditions
// (campaign and lobby dungeon records), guide quest tasks (campaign, training, card,
// equipment, lobby dungeon, buddy and guide quest records) and the content conditions
// (dungeon and currency records).

#include <cstdint>
#include <string_view>

#include "player/content/ConditionSpecs.h"
#include "player/fund/DungeonClear.h"
#include "profile/quest/GuideQuestCalc.h"

namespace cb::profile {
class IUserDataSource;
}  // namespace cb::profile
namespace cb::player {


class UserProgressReader final : public IClearProgress, public profile::IGuideQuestProgress {
public:
    // Reads the records of the source at each call; a null source answers as empty.
    explicit UserProgressReader(const profile::IUserDataSource* source) : source_(source) {}

    // The content conditions' view of the source: the dungeon record's cleared chapter count
    // and the currency record (none without a source).
    static ConditionContext ConditionContextOf(const profile::IUserDataSource* source);

    // IClearProgress
    bool IsCampaignCompleted(std::string_view campaignCode) const override;
    int32_t GetHighestRow(std::string_view campaignCode, int32_t chapter) const override;
    int32_t GetClearedFloor(std::string_view lobbyDungeonCode) const override;

    // IGuideQuestProgress
    // The highest order index among the completed campaigns (needs the campaign tables).
    int32_t HighestCompletedCampaignOrder() const override;
    // The rank of the training tier reached by the attack and HP levels.
    int32_t TrainingRankId() const override;
    // The unlocked cards (those that can be grown) at that level or above.
    int32_t CardsAtLeastLevel(int32_t level) const override;
    // The owned equipment pieces at that level or above.
    int32_t EquipsAtLeastLevel(int32_t level) const override;
    int32_t EventCount(std::string_view taskCode) const override;
    int32_t LobbyDungeonClearedFloor(std::string_view dungeonCode) const override;
    // The highest level among the unlocked buddies; 0 with none.
    int32_t HighestUnlockedBuddyLevel() const override;
    int32_t CurrentStep() const override;
    bool IsTaskClaimed(std::string_view taskCode) const override;
    bool IsStepRewardClaimed(int32_t step) const override;

private:
    const profile::IUserDataSource* source_;
};

}  // namespace cb::player
