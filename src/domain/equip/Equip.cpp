/*
 * Computes what a piece of equipment is worth and shows from its table row and the tables behind
 * the source. GetBaseStats builds attack, HP and the hold stat, and GetStats adds the open unlocks
 * from the parsed grade attributes. GetCurrentRelic walks the same attributes to choose a relic.
 * The parsed attributes and the name key are worked out on first use and then kept in the object,
 * while stats are computed anew on each call.
 */
#include "domain/equip/Equip.h"

#include <cmath>
#include <utility>

#include "core/pool/IconAtlas.h"
#include "domain/creature/StatDef.h"
#include "domain/relic/Relics.h"
#include "domain/equip/IEquipSpecSource.h"

namespace cb::domain {

namespace {

// floor(v + 0.5) in single precision, as an integer.
int32_t R(float v) { return static_cast<int32_t>(std::floor(v + 0.5f)); }

// Merges by code name rather than by pointer, so two definition objects with the same code still
// share one entry and their values add up. A stat that did not resolve is dropped, which is why
// callers can pass a lookup result unchecked; later code can then rely on entry.Stat being set.
void AddStat(EquipStatMap& stats, std::shared_ptr<const cb::domain::StatDef> def, int32_t value) {
    if (!def) return;
    const std::string code = def->CodeName();
    for (auto& entry : stats) {
        if (entry.Stat->CodeName() == code) {
            entry.Value += value;
            return;
        }
    }
    stats.push_back({std::move(def), value});
}

}  // namespace

std::optional<int32_t> StatValueOf(const EquipStatMap& stats, std::string_view code) {
    for (const auto& entry : stats) {
        if (entry.Stat && entry.Stat->CodeName() == code) return entry.Value;
    }
    return std::nullopt;
}

Equip::Equip(cb::tables::EquipRow row, cb::domain::TextResolver resolver)
    : row_(std::move(row)), resolver_(std::move(resolver)) {}

std::string Equip::DisplayName() const {
    // The outer optional tells whether the key was worked out yet, the inner one whether there is
    // a key at all, so a missing key is remembered too. The text itself is resolved on each call.
    if (!nameKey_) nameKey_ = cb::domain::SheetTextKey(SpecTableName, row_.CodeName, "DisplayName");
    return cb::domain::ResolveText(resolver_, *nameKey_, row_.DisplayName);
}

text::IconRef Equip::Icon() const { return text::IconRef{"EquipIcon", row_.IconKey.empty() ? row_.CodeName : row_.IconKey}; }

cb::core::IconSpritePtr Equip::IconSprite() const {
    const text::IconRef icon = Icon();
    if (auto sprite = cb::core::IconAtlas::Get(icon.Atlas, icon.Name)) return sprite;
    return cb::core::IconAtlas::Get(icon.Atlas, icon.Name + "_0");
}

std::shared_ptr<const cb::domain::StatDef> Equip::HoldStatDef(const IEquipSpecSource* source) const {
    return source != nullptr && !row_.HoldStatCode.empty() ? source->StatDef(row_.HoldStatCode) : nullptr;
}

const std::vector<EquipGradeAttribute>& Equip::GradeAttributes() const {
    if (!gradeAttributes_) {
        std::vector<EquipGradeAttribute> list;
        for (const auto& cell : row_.GradeAttributes) {
            if (auto attribute = EquipGradeAttribute::Parse(cell)) list.push_back(std::move(*attribute));
        }
        gradeAttributes_ = std::move(list);
    }
    return *gradeAttributes_;
}

EquipStatMap Equip::GetBaseStats(const IEquipSpecSource* source, text::Grade grade, int32_t gradeLevel, int32_t level,
                                 int32_t promotionTier) const {
    EquipStatMap stats;
    if (source == nullptr || !source->IsLoaded()) return stats;
    const float gradeMul = source->ConfigFloat("Equip_Grade_StatMul", 0.25f);
    const float levelMul = source->ConfigFloat("Equip_GradeLevel_StatMul", 0.05f);
    float atkScale = 0.0f;
    float hpScale = 0.0f;
    switch (row_.Type) {
        case cb::tables::EquipType::Weapon: atkScale = 1.0f; break;
        case cb::tables::EquipType::Armor: hpScale = 1.0f; break;
        case cb::tables::EquipType::Accessory:
            atkScale = 0.5f;
            hpScale = 0.5f;
            break;
        default: break;  // a type outside the enumeration has no attack or HP
    }
    const float gradeValue = static_cast<float>(static_cast<int32_t>(grade));
    // With the fallback factors 0.25 and 0.05, grade value 2 and grade level 3 give 0.5 + 1 + 0.15
    // = 1.65. A weapon then starts at 8 * 1.65 = 13.2, rounded to 13 attack, and an accessory at 4
    // * 1.65 = 6.6, rounded to 7.
    const float m = (gradeMul * gradeValue + 1.0f) + levelMul * static_cast<float>(gradeLevel);
    int32_t atk = R(m * (atkScale * static_cast<float>(ATK_BASE_C)));
    int32_t hp = R(m * (hpScale * static_cast<float>(HP_BASE_C)));
    // A row holds the gain for leaving its level, so level 5 sums rows 1 to 4 and level 1 adds
    // nothing. Each row is rounded on its own: four rows of 1 at a multiplier of 1.25 add 4, not
    // the 5 that rounding the sum would give.
    for (int32_t l = 1; l <= level - 1; ++l) {
        const auto* row = source->EquipLevel(l);
        if (row == nullptr) continue;
        atk += R(m * (atkScale * static_cast<float>(row->AtkInc)));
        hp += R(m * (hpScale * static_cast<float>(row->HpInc)));
    }
    // Promotion gains sit on each tenth level row: tier 2 reads rows 10 and 20, whatever the
    // piece's level is.
    for (int32_t i = 1; i <= promotionTier; ++i) {
        const auto* row = source->EquipLevel(10 * i);
        if (row == nullptr) continue;
        atk += R(m * (atkScale * static_cast<float>(row->AtkPromote)));
        hp += R(m * (hpScale * static_cast<float>(row->HpPromote)));
    }
    if (atk != 0) AddStat(stats, source->StatDef("Atk"), atk);
    if (hp != 0) AddStat(stats, source->StatDef("Hp"), hp);
    if (row_.HoldStatValue != 0.0f) {
        // The hold stat scales with the grade alone, not with m: a value of 3 at grade value 2
        // gives 3 * 3 = 9. If its code is already in the map, it adds to that entry.
        AddStat(stats, HoldStatDef(source), R(row_.HoldStatValue * (gradeValue + 1.0f)));
    }
    return stats;
}

EquipStatMap Equip::GetStats(const IEquipSpecSource* source, text::Grade grade, int32_t gradeLevel, int32_t level,
                             int32_t promotionTier) const {
    EquipStatMap stats = GetBaseStats(source, grade, gradeLevel, level, promotionTier);
    if (source == nullptr || !source->IsLoaded()) return stats;
    for (const auto& attribute : GradeAttributes()) {
        const auto* unlock = attribute.As<StatUnlock>();
        if (unlock == nullptr || attribute.IsLock(grade, gradeLevel)) continue;
        // Unlock values are added as written, without the grade multiplier.
        AddStat(stats, unlock->Stat(source), unlock->StatValue);
    }
    return stats;
}

std::shared_ptr<const cb::domain::Relics> Equip::GetCurrentRelic(const IEquipSpecSource* source, text::Grade grade,
                                                                 int32_t gradeLevel) const {
    if (source == nullptr) return nullptr;
    // Points into the cached attribute list, which is not rebuilt once made, so the pointer still
    // holds after the loop.
    const RelicUnlock* best = nullptr;
    for (const auto& attribute : GradeAttributes()) {
        const auto* unlock = attribute.As<RelicUnlock>();
        if (unlock == nullptr || attribute.IsLock(grade, gradeLevel)) continue;
        if (best == nullptr || IsGradeAbove(unlock->Grade, unlock->GradeLevel, best->Grade, best->GradeLevel)) {
            best = unlock;
        }
    }
    if (best != nullptr) {
        if (auto relic = best->Relic(source)) return relic;
    }
    return row_.Relic.empty() ? nullptr : source->RelicsObject(row_.Relic);
}

}  // namespace cb::domain
