/*
 * Answers questions about the player's progress by reading the records behind one data source.
 * Each query fetches its record when called and keeps no copy, so answers follow the current
 * state. A missing source or record reads as no progress, 0 or false, which spares callers their
 * own null checks.
 */
#include "player/progress/UserProgressReader.h"

#include <algorithm>

#include "domain/equip/IReadOnlyUserEquipData.h"
#include "domain/equip/UserEquip.h"
#include "profile/records/IUserDataSource.h"
#include "player/user/IReadOnlyUserCurrencyData.h"
#include "player/user/TrainingCalc.h"
#include "player/user/UserBuddyData.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCardData.h"
#include "player/user/UserDungeonData.h"
#include "player/user/UserGuideQuestData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "player/user/UserTrainingData.h"

namespace cb::player {

// Without a source the context keeps its defaults. Currencies is passed on as the source returns
// it, with no check here, so whoever uses the context has to allow for its absence.
ConditionContext UserProgressReader::ConditionContextOf(const profile::IUserDataSource* source) {
    ConditionContext context;
    if (source == nullptr) return context;
    if (const auto* dungeons = source->UserDungeonData()) context.ClearedChapterCount = dungeons->GetClearedChapterCount();
    context.Currencies = source->UserCurrencyData();
    return context;
}

bool UserProgressReader::IsCampaignCompleted(std::string_view campaignCode) const {
    const auto* campaigns = source_ ? source_->UserCampaignData() : nullptr;
    return campaigns != nullptr && campaigns->IsCompleted(campaignCode);
}

int32_t UserProgressReader::GetHighestRow(std::string_view campaignCode, int32_t chapter) const {
    auto* campaigns = source_ ? source_->UserCampaignData() : nullptr;
    // A missing record gives 0, the same answer as no row reached. Written rows start at 1, so 0
    // stands for none without clashing with a real row.
    return campaigns != nullptr ? campaigns->GetHighestRow(campaignCode, chapter) : 0;
}

int32_t UserProgressReader::GetClearedFloor(std::string_view lobbyDungeonCode) const {
    const auto* dungeons = source_ ? source_->UserLobbyDungeonData() : nullptr;
    return dungeons != nullptr ? dungeons->GetClearedFloor(lobbyDungeonCode) : 0;
}

int32_t UserProgressReader::HighestCompletedCampaignOrder() const {
    const auto* campaigns = source_ ? source_->UserCampaignData() : nullptr;
    // This is a position in the campaign order, not a number of completed campaigns.
    return campaigns != nullptr ? campaigns->GetMaxClearedOrderIndex() : 0;
}

int32_t UserProgressReader::TrainingRankId() const {
    const auto* training = source_ ? source_->UserTrainingData() : nullptr;
    if (training == nullptr) return 0;
    // The attack and health levels are first combined into one tier, and the rank is derived from
    // that tier.
    return TrainingCalc::RankId(TrainingCalc::Tier(training->AtkLevel(), training->HpLevel()));
}

int32_t UserProgressReader::CardsAtLeastLevel(int32_t level) const {
    const auto* cards = source_ ? source_->UserCardData() : nullptr;
    if (cards == nullptr) return 0;
    int32_t count = 0;
    for (const auto& card : cards->Datas()) {
        // A locked card is left out whatever its level. For level 10, unlocked cards at 9 and 10
        // and a locked one at 12 give a count of 1.
        if (card && card->IsUnlocked && card->Level >= level) ++count;
    }
    return count;
}

int32_t UserProgressReader::EquipsAtLeastLevel(int32_t level) const {
    const auto* equips = source_ ? source_->UserEquipData() : nullptr;
    if (equips == nullptr) return 0;
    int32_t count = 0;
    for (const domain::UserEquip* piece : equips->Datas()) {
        // Pieces are counted one by one, so two of the same kind at the required level count as 2.
        if (piece != nullptr && piece->Level() >= level) ++count;
    }
    return count;
}

int32_t UserProgressReader::EventCount(std::string_view taskCode) const {
    const auto* quests = source_ ? source_->UserGuideQuestData() : nullptr;
    return quests != nullptr ? quests->GetCounter(taskCode) : 0;
}

int32_t UserProgressReader::LobbyDungeonClearedFloor(std::string_view dungeonCode) const {
    // Shares the lookup used by the clear conditions, so both give the same floor for a dungeon.
    return GetClearedFloor(dungeonCode);
}

int32_t UserProgressReader::HighestUnlockedBuddyLevel() const {
    const auto* buddies = source_ ? source_->UserBuddyData() : nullptr;
    if (buddies == nullptr) return 0;
    int32_t best = 0;
    for (const auto& buddy : buddies->Datas()) {
        // Locked buddies are ignored: with unlocked ones at 7 and 9 and a locked one at 12 the
        // result is 9. If none is unlocked it stays 0.
        if (buddy.IsUnlocked) best = std::max(best, buddy.Level);
    }
    return best;
}

int32_t UserProgressReader::CurrentStep() const {
    const auto* quests = source_ ? source_->UserGuideQuestData() : nullptr;
    // Without a quest record the step is 0, so a caller cannot tell that case from a stored step
    // of 0.
    return quests != nullptr ? quests->CurrentStep() : 0;
}

bool UserProgressReader::IsTaskClaimed(std::string_view taskCode) const {
    const auto* quests = source_ ? source_->UserGuideQuestData() : nullptr;
    return quests != nullptr && quests->IsTaskClaimed(taskCode);
}

bool UserProgressReader::IsStepRewardClaimed(int32_t step) const {
    const auto* quests = source_ ? source_->UserGuideQuestData() : nullptr;
    return quests != nullptr && quests->IsStepClaimed(step);
}

}  // namespace cb::player
