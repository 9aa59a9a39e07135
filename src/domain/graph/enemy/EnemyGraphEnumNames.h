#pragma once
// The names the graph documents write the move nodes' enumerations with (CB_GRAPH_ENUM_NAMES
// serves the other graph kinds' enumerations too). Heavy (the behaviour
// field codecs): included only by the node sources that define field tables.

#include <span>

#include "domain/context/CardZoneEnums.h"
#include "domain/graph/enemy/AttackNode.h"
#include "domain/graph/enemy/BuffNode.h"
#include "domain/graph/enemy/ConditionNode.h"
#include "domain/graph/enemy/RandomNode.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::tables {

#define CB_GRAPH_ENUM_NAMES(E, ...)                                                                    \
    template <>                                                                                        \
    struct BehaviorEnumNames<E> {                                                                      \
        static std::span<const SheetEnumMember> Members() {                                            \
            static const SheetEnumMember members[] = {__VA_ARGS__};                                    \
            return members;                                                                            \
        }                                                                                              \
    };

CB_GRAPH_ENUM_NAMES(::cb::domain::CompareOp, {"Less", 0}, {"LessEqual", 1}, {"Greater", 2}, {"GreaterEqual", 3}, {"Equal", 4})
CB_GRAPH_ENUM_NAMES(::cb::domain::DamageTier, {"Weak", 0}, {"Medium", 1}, {"Strong", 2})
CB_GRAPH_ENUM_NAMES(::cb::domain::EnemyBuffTarget, {"Self", 0}, {"LowestHp", 1}, {"All", 2})
CB_GRAPH_ENUM_NAMES(::cb::domain::RepeatRule, {"CanRepeat", 0}, {"CannotRepeat", 1}, {"UseOnlyOnce", 2})
CB_GRAPH_ENUM_NAMES(::cb::domain::CardInsertTarget, {"Hand", 0}, {"Deck", 1}, {"Cemetery", 2})


}  // namespace cb::tables
