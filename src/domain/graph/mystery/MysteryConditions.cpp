/*
 * Conditions that decide whether a mystery option is open, by reading the player's HP, the run's
 * gold, or the relics and cards it holds. The two numeric gates fetch a value with a static helper
 * and pass it to CompareOpHelper with the node's operator and threshold. The two possession gates
 * share one search over a list of item pointers. None of them changes the run.
 */
#include "domain/graph/mystery/MysteryConditions.h"

#include <algorithm>
#include <limits>

#include "domain/card/Card.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/graph/mystery/MysteryNodeFields.h"
#include "domain/graph/mystery/MysteryRunAccess.h"

namespace cb::domain {

namespace tb = ::cb::tables;

const tb::BehaviorClassInfo& MRIfHpPercentNode::StaticClass() {
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishCondition(MysteryNodeClass<MRIfHpPercentNode>("MRIfHpPercentNode")
                                                                                     .Field("Compare", &MRIfHpPercentNode::Compare)
                                                                                     .Field("Threshold", &MRIfHpPercentNode::Threshold));
    return info;
}

float MRIfHpPercentNode::PlayerHpPercent(const BattleSidesFacet* context) {
    const Creature* player = context ? context->Player() : nullptr;
    // The maximum is checked so that a player without a valid one counts as unhurt. With the
    // default gate, at most 50, the fallback of 100 keeps the option closed.
    if (!player || player->MaxHp() <= 0) return 100.0f;
    return player->HpValue();
}

bool MRIfHpPercentNode::Evaluate(IBattleContext* context) const { return CompareOpHelper::Compare(PlayerHpPercent(context), Compare, Threshold); }

const tb::BehaviorClassInfo& MRIfGoldNode::StaticClass() {
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishCondition(
        MysteryNodeClass<MRIfGoldNode>("MRIfGoldNode").Field("Compare", &MRIfGoldNode::Compare).Field("Threshold", &MRIfGoldNode::Threshold));
    return info;
}

int64_t MRIfGoldNode::RunGold(const BattleRunDataFacet* context) {
    const IRunData* run = context ? context->GameUserData() : nullptr;
    return run ? run->GetCurrencyCount("Gold") : 0;
}

bool MRIfGoldNode::Evaluate(IBattleContext* context) const {
    // Held amounts beyond the 32-bit range compare as its largest value.
    const int64_t gold = std::min<int64_t>(RunGold(context), std::numeric_limits<int32_t>::max());
    return CompareOpHelper::Compare(static_cast<int32_t>(gold), Compare, Threshold);
}

namespace {

// ShouldHave when some item's code is the code, its opposite otherwise; false for an empty code.
template <class Items, class CodeOf>
bool HoldsAsWanted(const std::string& code, bool shouldHave, const Items& items, CodeOf codeOf) {
    // Checked first, since an unset code would otherwise match nothing and open every gate that
    // has ShouldHave cleared.
    if (code.empty()) return false;
    // The first match settles the answer, so further copies make no difference. For a run holding
    // A and B, code B gives true with ShouldHave set and false with it cleared.
    for (const auto* item : items)
        if (item && codeOf(*item) == code) return shouldHave;
    // Reached when nothing matched, including for an empty list: code C in the same run gives
    // false with ShouldHave set and true with it cleared.
    return !shouldHave;
}

}  // namespace

const tb::BehaviorClassInfo& MRIfHasRelicNode::StaticClass() {
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishCondition(MysteryNodeClass<MRIfHasRelicNode>("MRIfHasRelicNode")
                                                                                     .Field("RelicCode", &MRIfHasRelicNode::RelicCode)
                                                                                     .Field("ShouldHave", &MRIfHasRelicNode::ShouldHave));
    return info;
}

bool MRIfHasRelicNode::Evaluate(IBattleContext* context) const {
    const IRunData* run = MysteryRunAccess::RunData(context);
    // Kept apart from the search, because a missing run treated as an empty list would pass
    // whenever ShouldHave is cleared.
    if (!run) return false;
    return HoldsAsWanted(RelicCode, ShouldHave, run->Relics(), [](const IRelicHooks& relic) { return relic.RelicCodeName(); });
}

const tb::BehaviorClassInfo& MRIfHasCardNode::StaticClass() {
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishCondition(MysteryNodeClass<MRIfHasCardNode>("MRIfHasCardNode")
                                                                                     .Field("CardCode", &MRIfHasCardNode::CardCode)
                                                                                     .Field("ShouldHave", &MRIfHasCardNode::ShouldHave));
    return info;
}

bool MRIfHasCardNode::Evaluate(IBattleContext* context) const {
    const IRunData* run = MysteryRunAccess::RunData(context);
    if (!run) return false;
    // Compares code names, so any copy of the card in the deck counts.
    return HoldsAsWanted(CardCode, ShouldHave, run->Cards(), [](const Card& card) { return card.CodeName().view(); });
}

}  // namespace cb::domain
