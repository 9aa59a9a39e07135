#include "domain/dungeon/RelicStatBonusSnapshot.h"

#include <algorithm>

namespace cb::domain::RelicStatBonusSnapshot {
namespace {

template <typename StatPtr>
StatPtr Find(std::span<StatPtr const> stats, std::string_view code) {
    for (StatPtr s : stats) {
        if (s != nullptr && s->CodeName() == code) return s;
    }
    return nullptr;
}

bool IsRelicKey(const std::string& key) {
    return key.starts_with(StatBonusPrefix) || key.starts_with(ManaPrefix) || key == RestoreKey;
}

}  // namespace

void Capture(std::span<const cb::core::Stat* const> stats, ProceduralMapSaveData* record) {
    if (record == nullptr) return;
    record->RelicStatBonusCodes.clear();
    record->RelicStatBonusValues.clear();
    record->RelicStatBonusKeys.clear();
    for (const cb::core::Stat* stat : stats) {
        if (stat == nullptr) continue;
        for (const auto& [key, amounts] : stat->BonusValuesByKey()) {
            const std::string* text = key.Text();
            if (text == nullptr || !IsRelicKey(*text)) continue;
            const float value = stat->GetBonusValue(key);
            if (value == 0.0f) continue;
            record->RelicStatBonusCodes.push_back(stat->CodeName());
            record->RelicStatBonusValues.push_back(value);
            record->RelicStatBonusKeys.push_back(*text);
        }
    }
}

void Apply(std::span<cb::core::Stat* const> stats, const ProceduralMapSaveData* record) {
    if (record == nullptr) return;
    const size_t n = std::min(record->RelicStatBonusCodes.size(), record->RelicStatBonusValues.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string& code = record->RelicStatBonusCodes[i];
        if (code.empty()) continue;
        cb::core::Stat* stat = Find<cb::core::Stat*>(stats, code);
        if (stat == nullptr) continue;
        const bool keyed = i < record->RelicStatBonusKeys.size() && IsRelicKey(record->RelicStatBonusKeys[i]);
        const std::string key = keyed ? record->RelicStatBonusKeys[i] : std::string(RestoreKey);
        stat->SetBonusValue(cb::core::StatKey(key), record->RelicStatBonusValues[i]);
    }
}

void CaptureDefaults(std::span<const cb::core::Stat* const> stats, ProceduralMapSaveData* record) {
    if (record == nullptr) return;
    record->StatDefaultCodes.clear();
    record->StatDefaultValues.clear();
    // Taken at every save: the lists are sized once, not grown stat by stat.
    record->StatDefaultCodes.reserve(stats.size());
    record->StatDefaultValues.reserve(stats.size());
    for (const cb::core::Stat* stat : stats) {
        if (stat == nullptr) continue;
        record->StatDefaultCodes.push_back(stat->CodeName());
        record->StatDefaultValues.push_back(stat->DefaultValue());
    }
}

void ApplyDefaults(std::span<cb::core::Stat* const> stats, const ProceduralMapSaveData* record) {
    if (record == nullptr) return;
    const size_t n = std::min(record->StatDefaultCodes.size(), record->StatDefaultValues.size());
    for (size_t i = 0; i < n; ++i) {
        if (cb::core::Stat* stat = Find<cb::core::Stat*>(stats, record->StatDefaultCodes[i])) {
            stat->SetDefaultValue(record->StatDefaultValues[i]);
        }
    }
}

}  // namespace cb::domain::RelicStatBonusSnapshot
