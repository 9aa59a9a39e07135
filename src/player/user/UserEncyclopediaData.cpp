/*
 * Holds the code names of claimed milestones and derives stat bonuses from them. Only the names
 * are saved; GetStats works the bonuses out from the loaded catalog at each call, so they follow
 * the catalog's present rewards.
 */
#include "player/user/UserEncyclopediaData.h"

#include <algorithm>

#include "profile/records/RecordJson.h"
#include "player/user/EncyclopediaReward.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::player {

bool UserEncyclopediaData::IsClaimed(std::string_view codeName) const {
    return !codeName.empty() && std::find(claimed_.begin(), claimed_.end(), codeName) != claimed_.end();
}

// Claiming twice or with an empty name does nothing, so it neither marks the record nor raises
// OnChanged.
void UserEncyclopediaData::Internal_Claim(std::string_view codeName) {
    if (codeName.empty() || IsClaimed(codeName)) return;
    claimed_.emplace_back(codeName);
    MarkDirty();
    OnChanged.Raise();
}

std::vector<profile::UserStatBonus> UserEncyclopediaData::GetStats() const {
    std::vector<profile::UserStatBonus> stats;
    auto* lookup = cb::catalog::SpecCatalog::IsLoaded() ? cb::catalog::SpecCatalog::Current() : nullptr;
    if (!lookup) return stats;
    for (const auto* milestone : lookup->AllSpecialEncyMilestones()) {
        // The loop runs over the catalog, so a claimed name that the catalog lacks simply gives no
        // bonus.
        if (!milestone || !IsClaimed(milestone->CodeName)) continue;
        for (size_t i = 0; i < milestone->Rewards.size(); ++i) {
            const auto reward = EncyclopediaRewardParser::Parse(milestone->Rewards[i]);
            if (reward.Kind != EncyclopediaRewardKind::Stat || !reward.Code || reward.Code->empty()) continue;
            // The index counts skipped rewards too. For a stat, a non-stat and a stat, the keys
            // end in :0 and :2.
            stats.push_back({std::string(Category()) + ":" + milestone->CodeName + ":" + std::to_string(i),
                             *reward.Code, reward.Value});
        }
    }
    return stats;
}

std::string UserEncyclopediaData::ToJson() const {
    profile::RecordJson::Out state = profile::RecordJson::Out::object();
    state["ClaimedCodeNames"] = claimed_;
    return profile::RecordJson::Write(state);
}

void UserEncyclopediaData::ReadState(std::string_view json) {
    profile::RecordJson::Read(profile::RecordJson::ParseObject(json), "ClaimedCodeNames", claimed_);
}

}  // namespace cb::player
