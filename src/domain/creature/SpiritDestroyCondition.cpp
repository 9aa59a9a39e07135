/*
 * Describes the spirit end conditions to the behaviour JSON reader and builds their display texts.
 * Each class record is built once, on first use, and refers to the common root record, so all four
 * kinds can stand in one list. Only the configured limits are registered as fields; the counters
 * and flags get their starting values from OnSummon.
 */
#include "domain/creature/SpiritDestroyCondition.h"

#include "tables/behavior/BehaviorClassBuilder.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

using ::cb::tables::BehaviorClassBuilder;
using ::cb::tables::BehaviorClassInfo;

const ::cb::tables::BehaviorRootInfo& SpiritDestroyCondition::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"SpiritDestroyCondition", false};
    return root;
}

// The quoted field name is separate from the C++ member name, so the member can be renamed without
// touching the data, but the string cannot.
const BehaviorClassInfo& SpiritDcActionCount::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<SpiritDcActionCount>("SpiritDcActionCount", "cb::domain::SpiritDcActionCount")
                                              .Root(SpiritDestroyCondition::StaticRoot())
                                              .Field("_maxActionCount", &SpiritDcActionCount::maxActionCount)
                                              .Build();
    return info;
}

// With lifeTurns 5, OnSummon sets the counter to 5 and the fifth turn end brings it to 0, which
// makes ShouldDestroy true. Before OnSummon the counter is already 0, so the summon must come
// first.
const BehaviorClassInfo& SpiritDcTurnCount::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<SpiritDcTurnCount>("SpiritDcTurnCount", "cb::domain::SpiritDcTurnCount")
                                              .Root(SpiritDestroyCondition::StaticRoot())
                                              .Field("_lifeTurns", &SpiritDcTurnCount::lifeTurns)
                                              .Build();
    return info;
}

const BehaviorClassInfo& SpiritDcBattleEnd::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<SpiritDcBattleEnd>("SpiritDcBattleEnd", "cb::domain::SpiritDcBattleEnd")
                                              .Root(SpiritDestroyCondition::StaticRoot())
                                              .Build();
    return info;
}

const BehaviorClassInfo& SpiritDcDungeonEnd::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<SpiritDcDungeonEnd>("SpiritDcDungeonEnd", "cb::domain::SpiritDcDungeonEnd")
                                              .Root(SpiritDestroyCondition::StaticRoot())
                                              .Build();
    return info;
}

// Shows the configured limit, not what remains: with a limit of 3 the text still says 3 after one
// action.
std::string SpiritDcActionCount::GetDisplayText() const { return cb::text::LocalizeFormat(TEXT_KEY, maxActionCount); }

std::string SpiritDcTurnCount::GetDisplayText() const { return cb::text::LocalizeFormat(TEXT_KEY, lifeTurns); }

std::string SpiritDcBattleEnd::GetDisplayText() const { return cb::text::Localize(TEXT_KEY); }

}  // namespace cb::domain
