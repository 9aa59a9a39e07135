#pragma once
// For the sources that define a relic behaviour's field table (it brings in nlohmann/json): the
// names of the relic enumerations and the base's authored fields, which every class appends
// after its own.

#include "domain/card/BehaviorCondition.h"
#include "domain/relic/RelicsBehavior.h"
#include "domain/relic/RelicsEnums.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::tables {

template <>
struct BehaviorEnumNames<::cb::domain::RelicsBhEndTiming> {
    static std::span<const SheetEnumMember> Members() {
        static constexpr SheetEnumMember members[] = {
            {"None", 0}, {"TurnStart", 1}, {"TurnEnd", 2}, {"BattleStart", 3}, {"BattleEnd", 4}};
        return members;
    }
};

template <>
struct BehaviorEnumNames<::cb::domain::RelicsTarget> {
    static std::span<const SheetEnumMember> Members() {
        static constexpr SheetEnumMember members[] = {{"Player", 0}, {"AllEnemy", 1}, {"AllAllies", 2}};
        return members;
    }
};

}  // namespace cb::tables

namespace cb::domain {

struct RelicsBehaviorFieldTable {
    // The base's fields in their order, after the class's own.
    template <class Builder>
    static ::cb::tables::BehaviorClassInfo Finish(Builder&& builder) {
        return builder.Field("_endTiming", &RelicsBehavior::endTiming_)
            .Field("_conditions", &RelicsBehavior::conditions_)
            .Field("_hasTriggeredOnce", &RelicsBehavior::hasTriggeredOnce_)
            .Field("_usesPerTurn", &RelicsBehavior::usesPerTurn_)
            .Field("_usesPerBattle", &RelicsBehavior::usesPerBattle_)
            .Build();
    }
};

// The builder of a relic behaviour class: its name and root; add the own fields, then Finish.
template <class C>
::cb::tables::BehaviorClassBuilder<C> RelicsClass(const char* name) {
    return std::move(::cb::tables::BehaviorClassBuilder<C>(name, std::string("cb::domain::") + name).Root(RelicsBehavior::StaticRoot()));
}

}  // namespace cb::domain
