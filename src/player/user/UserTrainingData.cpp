/*
 * Keeps two training levels and turns them into stat bonuses through the loaded tables. GetStats
 * computes from the current levels on every call and stores nothing, so a new level shows in the
 * next result; without loaded tables it gives no bonuses.
 */
#include "player/user/UserTrainingData.h"

#include "profile/records/RecordJson.h"
#include "player/user/TrainingCalc.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::player {

std::vector<profile::UserStatBonus> UserTrainingData::GetStats() const {
    std::vector<profile::UserStatBonus> stats;
    auto* lookup = cb::catalog::SpecCatalog::IsLoaded() ? cb::catalog::SpecCatalog::Current() : nullptr;
    if (!lookup) return stats;
    // The arguments go attack first but the result unpacks HP first. Both levels have the same
    // type, so swapped arguments would still compile.
    const auto [hp, atk] = TrainingCalc::ComputeTotalStats(atkLevel_, hpLevel_, lookup);
    const std::string key(Category());
    if (atk != 0) stats.push_back({key + ":Atk", "Atk", atk});
    if (hp != 0) stats.push_back({key + ":Hp", "Hp", hp});
    return stats;
}

// Handlers run last and so read both new levels. Setting equal levels also marks the record dirty
// and raises the event.
void UserTrainingData::Internal_SetLevels(int32_t atkLevel, int32_t hpLevel) {
    atkLevel_ = atkLevel;
    hpLevel_ = hpLevel;
    MarkDirty();
    OnChanged.Raise();
}

std::string UserTrainingData::ToJson() const {
    profile::RecordJson::Out state = profile::RecordJson::Out::object();
    state["AtkLevel"] = atkLevel_;
    state["HpLevel"] = hpLevel_;
    return profile::RecordJson::Write(state, true);
}

void UserTrainingData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    profile::RecordJson::Read(root, "AtkLevel", atkLevel_);
    profile::RecordJson::Read(root, "HpLevel", hpLevel_);
}

}  // namespace cb::player
