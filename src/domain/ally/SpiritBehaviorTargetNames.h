#pragma once
// The member names of the spirit target enumerations for the behaviour JSON. Included only by
// the sources that build the spirit behaviour classes (it brings in nlohmann/json).

#include <span>
#include <vector>

#include "domain/ally/SpiritBehaviorTargets.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::tables {

template <>
struct BehaviorEnumNames<::cb::domain::SpiritBuffTarget> {
    static std::span<const SheetEnumMember> Members() {
        static const SheetEnumMember members[] = {{"Player", 0}, {"Self", 1}, {"LowestHpRatioAlly", 2}};
        return members;
    }
};
template <>
struct BehaviorEnumNames<::cb::domain::SpiritDamageTarget> {
    static std::span<const SheetEnumMember> Members() {
        static const SheetEnumMember members[] = {{"LowestHp", 0}, {"AllEnemies", 1}};
        return members;
    }
};
template <>
struct BehaviorEnumNames<::cb::domain::SpiritDebuffTarget> {
    static std::span<const SheetEnumMember> Members() {
        static const SheetEnumMember members[] = {{"MaxStack", 0}, {"LowestHp", 1}, {"AllEnemies", 2}};
        return members;
    }
};
template <>
struct BehaviorEnumNames<::cb::domain::SpiritHealTarget> {
    static std::span<const SheetEnumMember> Members() {
        static const SheetEnumMember members[] = {{"Player", 0}, {"LowestHpRatioAlly", 1}};
        return members;
    }
};

}  // namespace cb::tables
