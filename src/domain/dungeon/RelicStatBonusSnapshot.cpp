#include "domain/dungeon/RelicStatBonusSnapshot.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cb::domain::RelicStatBonusSnapshot {
namespace {

// The stats' codes, read once: each read is a call through the definition, and a restore looks
// up every saved code among all the stats.
class StatCodes {
public:
    explicit StatCodes(std::span<cb::core::Stat* const> stats) : stats_(stats) {
        codes_.reserve(stats.size());
        for (const cb::core::Stat* s : stats) codes_.push_back(s != nullptr ? s->CodeNameView() : std::string_view());
    }
    // The first stat of that code (null entries never match).
    cb::core::Stat* Find(std::string_view code) const {
        for (size_t i = 0; i < stats_.size(); ++i) {
            if (stats_[i] != nullptr && codes_[i] == code) return stats_[i];
        }
        return nullptr;
    }

private:
    std::span<cb::core::Stat* const> stats_;
    std::vector<std::string_view> codes_;
};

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
        // Most of the hero's stats never had a bonus.
        if (stat == nullptr || !stat->AnyAmountFiled()) continue;
        for (const auto& [key, amounts] : stat->BonusValuesByKey()) {
            const std::string* text = key.Text();
            if (text == nullptr || !IsRelicKey(*text)) continue;
            const float value = stat->GetBonusValue(key);
            if (value == 0.0f) continue;
            record->RelicStatBonusCodes.emplace_back(stat->CodeNameView());
            record->RelicStatBonusValues.push_back(value);
            record->RelicStatBonusKeys.push_back(*text);
        }
    }
}

void Apply(std::span<cb::core::Stat* const> stats, const ProceduralMapSaveData* record) {
    if (record == nullptr) return;
    const size_t n = std::min(record->RelicStatBonusCodes.size(), record->RelicStatBonusValues.size());
    if (n == 0) return;
    const StatCodes codes(stats);
    for (size_t i = 0; i < n; ++i) {
        const std::string& code = record->RelicStatBonusCodes[i];
        if (code.empty()) continue;
        cb::core::Stat* stat = codes.Find(code);
        if (stat == nullptr) continue;
        const bool keyed = i < record->RelicStatBonusKeys.size() && IsRelicKey(record->RelicStatBonusKeys[i]);
        const std::string key = keyed ? record->RelicStatBonusKeys[i] : std::string(RestoreKey);
        stat->SetBonusValue(cb::core::StatKey(key), record->RelicStatBonusValues[i]);
    }
}

// Whether the record's stat defaults are already those of the stats: the same definitions in
// the same order (so the same codes) and bit for bit the same values.
bool DefaultsStand(std::span<const cb::core::Stat* const> stats, const ProceduralMapSaveData& record) {
    const auto& defs = record.CapturedFrom.StatDefaultDefs;
    const size_t held = defs.size();
    if (record.StatDefaultCodes.size() != held || record.StatDefaultValues.size() != held) return false;
    size_t i = 0;
    for (const cb::core::Stat* stat : stats) {
        if (stat == nullptr) continue;
        if (i == held || stat->Def() != defs[i].get() ||
            std::bit_cast<uint32_t>(stat->DefaultValue()) != std::bit_cast<uint32_t>(record.StatDefaultValues[i]))
            return false;
        ++i;
    }
    return i == held;
}

void CaptureDefaults(std::span<const cb::core::Stat* const> stats, ProceduralMapSaveData* record) {
    if (record == nullptr) return;
    // Taken at every save, and the hero's stats and their defaults seldom change: a record
    // filled again keeps what it holds when that is what would be written.
    if (DefaultsStand(stats, *record)) return;
    auto& defs = record->CapturedFrom.StatDefaultDefs;
    record->StatDefaultCodes.clear();
    record->StatDefaultValues.clear();
    defs.clear();
    // The lists are sized once, not grown stat by stat.
    record->StatDefaultCodes.reserve(stats.size());
    record->StatDefaultValues.reserve(stats.size());
    defs.reserve(stats.size());
    for (const cb::core::Stat* stat : stats) {
        if (stat == nullptr) continue;
        record->StatDefaultCodes.emplace_back(stat->CodeNameView());
        record->StatDefaultValues.push_back(stat->DefaultValue());
        defs.push_back(stat->SharedDef());
    }
}

void ApplyDefaults(std::span<cb::core::Stat* const> stats, const ProceduralMapSaveData* record) {
    if (record == nullptr) return;
    const size_t n = std::min(record->StatDefaultCodes.size(), record->StatDefaultValues.size());
    if (n == 0) return;
    const StatCodes codes(stats);
    for (size_t i = 0; i < n; ++i) {
        if (cb::core::Stat* stat = codes.Find(record->StatDefaultCodes[i])) {
            stat->SetDefaultValue(record->StatDefaultValues[i]);
        }
    }
}

}  // namespace cb::domain::RelicStatBonusSnapshot
