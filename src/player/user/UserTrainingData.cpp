#include "player/user/UserTrainingData.h"

#include "profile/records/RecordJson.h"
#include "player/user/TrainingCalc.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::profile {

std::vector<UserStatBonus> UserTrainingData::GetStats() const {
    std::vector<UserStatBonus> stats;
    auto* lookup = cb::tables::SpecCatalog::IsLoaded() ? cb::tables::SpecCatalog::Current() : nullptr;
    if (!lookup) return stats;
    const auto [hp, atk] = TrainingCalc::ComputeTotalStats(atkLevel_, hpLevel_, lookup);
    const std::string key(Category());
    if (atk != 0) stats.push_back({key + ":Atk", "Atk", atk});
    if (hp != 0) stats.push_back({key + ":Hp", "Hp", hp});
    return stats;
}

void UserTrainingData::Internal_SetLevels(int32_t atkLevel, int32_t hpLevel) {
    atkLevel_ = atkLevel;
    hpLevel_ = hpLevel;
    MarkDirty();
    OnChanged.Raise();
}

std::string UserTrainingData::ToJson() const {
    RecordJson::Out state = RecordJson::Out::object();
    state["AtkLevel"] = atkLevel_;
    state["HpLevel"] = hpLevel_;
    return RecordJson::Write(state, true);
}

void UserTrainingData::ReadState(std::string_view json) {
    const auto root = RecordJson::ParseObject(json);
    RecordJson::Read(root, "AtkLevel", atkLevel_);
    RecordJson::Read(root, "HpLevel", hpLevel_);
}

}  // namespace cb::profile
