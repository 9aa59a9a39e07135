#pragma once
// The names the graph documents write the mystery enumerations with. Heavy (the behaviour field
// codecs): included only by the sources that define field tables.

#include <span>

#include "domain/graph/enemy/EnemyGraphEnumNames.h"
#include "domain/graph/mystery/MysteryEnums.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::tables {

CB_GRAPH_ENUM_NAMES(::cb::domain::EventNpcAniName, {"Default", 0}, {"Slot_01", 1}, {"Slot_02", 2}, {"Slot_03", 3})
CB_GRAPH_ENUM_NAMES(::cb::domain::MapEnvMode, {"LightsOn", 0}, {"LightsOff", 1})
CB_GRAPH_ENUM_NAMES(::cb::domain::MysteryRoomMode, {"Default", 0}, {"Expand", 1}, {"Exclusive", 2}, {"Rest", 3}, {"Treasure", 4})
CB_GRAPH_ENUM_NAMES(::cb::domain::MRCardCostMode, {"Decrease", 0}, {"Increase", 1})
CB_GRAPH_ENUM_NAMES(::cb::domain::MRCardKeywordMode, {"Add", 0}, {"Remove", 1})
CB_GRAPH_ENUM_NAMES(::cb::domain::MRCardRewardTier, {"Normal", 0}, {"EliteBoss", 1})
CB_GRAPH_ENUM_NAMES(::cb::domain::MRKeywordKind, {"Volatile", 0}, {"Vanguard", 1}, {"Unavailable", 2}, {"Split", 3},
                    {"RoyalPalanquin", 4}, {"Restrict", 5}, {"Preservation", 6}, {"Extinction", 8}, {"Dispose", 9})

}  // namespace cb::tables
