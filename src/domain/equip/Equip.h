#pragma once
// The equipment definition over one "Equip" row: what the table lookup caches and hands out
// by code name. Gives the stats of a piece at a grade, grade level, level and promotion tier,
// its grade unlocks and the relic it carries. What the rules read of other tables comes
// through an IEquipSpecSource passed in (null: no tables loaded).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/creature/TextResolver.h"
#include "domain/equip/EquipGradeAttribute.h"
#include "tables/schema/SheetRecords.h"
#include "core/pool/IconSprite.h"
#include "text/tokens/IconRef.h"

namespace cb::domain {
class Relics;
class StatDef;
}  // namespace cb::domain

namespace cb::domain {

class IEquipSpecSource;

// One stat of a piece and its value.
struct EquipStatValue {
    std::shared_ptr<const cb::domain::StatDef> Stat;
    int32_t Value = 0;
};
// Stats in the order they were first added, one entry per stat code.
using EquipStatMap = std::vector<EquipStatValue>;

// The value of that stat code in the map, or none.
std::optional<int32_t> StatValueOf(const EquipStatMap& stats, std::string_view code);

class Equip {
public:
    static constexpr const char* SpecTableName = "Equip";
    static constexpr int32_t ATK_BASE_C = 8;
    static constexpr int32_t HP_BASE_C = 40;

    // Texts resolve through the resolver; an empty one shows the row's own texts.
    explicit Equip(cb::tables::EquipRow row, cb::domain::TextResolver resolver = {});

    int32_t ID() const { return row_.Id; }
    const tables::TableText& CodeName() const { return row_.CodeName; }
    cb::tables::EquipType Type() const { return row_.Type; }
    // "Equip.<code>.DisplayName" in the player's language, else the row's DisplayName.
    std::string DisplayName() const;
    // The "EquipIcon" sprite named by IconKey, or by the code when IconKey is empty.
    text::IconRef Icon() const;
    // That sprite through the icon port; when the atlas lacks it, the sprite of the same name
    // followed by "_0" (pieces whose art exists only per grade); none when neither exists.
    cb::core::IconSpritePtr IconSprite() const;
    std::shared_ptr<const cb::domain::StatDef> HoldStatDef(const IEquipSpecSource* source) const;
    // The GradeAttributes cells parsed in order on first use; cells that do not parse are left out.
    const std::vector<EquipGradeAttribute>& GradeAttributes() const;

    // Attack and HP from the type, grade, level rows and promotion gains, and the hold stat.
    // Empty without tables.
    EquipStatMap GetBaseStats(const IEquipSpecSource* source, text::Grade grade, int32_t gradeLevel, int32_t level,
                              int32_t promotionTier) const;
    // The base stats plus every open stat unlock whose stat resolves, in list order.
    EquipStatMap GetStats(const IEquipSpecSource* source, text::Grade grade, int32_t gradeLevel, int32_t level,
                          int32_t promotionTier) const;
    // The relic of the highest open relic unlock that resolves, else the row's default relic.
    std::shared_ptr<const cb::domain::Relics> GetCurrentRelic(const IEquipSpecSource* source, text::Grade grade,
                                                              int32_t gradeLevel) const;

    const cb::tables::EquipRow& Row() const { return row_; }

private:
    cb::tables::EquipRow row_;
    cb::domain::TextResolver resolver_;
    mutable std::optional<std::vector<EquipGradeAttribute>> gradeAttributes_;
    mutable std::optional<std::optional<std::string>> nameKey_;
};

}  // namespace cb::domain
