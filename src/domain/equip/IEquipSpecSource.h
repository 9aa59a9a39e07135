#pragma once
// What the equipment rules read of the loaded game tables: the equipment and level rows, the
// grade-up rows, the configuration and the objects the rows name. The table lookup serves it
// (catalog/obtain, SpecEquipSource); tests may fake it. Rules ask it at every call and keep
// nothing, so after a table reload they see the reloaded rows. A null source reads as "no
// tables loaded".

#include <cstdint>
#include <memory>
#include <string_view>

#include "tables/schema/SheetRecords.h"

namespace cb::domain {
class Relics;
class StatDef;
}  // namespace cb::domain

namespace cb::profile {
class Currency;
}  // namespace cb::profile
namespace cb::domain {

class Equip;

class IEquipSpecSource {
public:
    virtual ~IEquipSpecSource() = default;

    // Whether game tables are loaded at all.
    virtual bool IsLoaded() const = 0;
    // The configuration value as a float, the default when it is missing or does not parse.
    virtual float ConfigFloat(std::string_view key, float defaultValue) const = 0;
    // The "EquipLevel" row of that level, or null.
    virtual const cb::tables::EquipLevelRow* EquipLevel(int32_t level) const = 0;
    // The largest level of the "EquipLevel" sheet; 0 without rows.
    virtual int32_t EquipMaxLevel() const = 0;
    // The "Equip_GradeUp" row of (grade, grade level), or null.
    virtual const cb::tables::Equip_GradeUpRow* EquipGradeUp(cb::tables::Grade fromGrade, int32_t fromGradeLevel) const = 0;

    // The lookup's cached objects; null for an empty or unknown code.
    virtual std::shared_ptr<const Equip> EquipObject(std::string_view code) const = 0;
    virtual std::shared_ptr<const cb::domain::StatDef> StatDef(std::string_view code) const = 0;
    virtual std::shared_ptr<const cb::domain::Relics> RelicsObject(std::string_view code) const = 0;
    virtual std::shared_ptr<const profile::Currency> CurrencyObject(std::string_view code) const = 0;
};

}  // namespace cb::domain
