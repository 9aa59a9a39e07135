#pragma once
// The rules of one draw: the pity rule due on this draw, the fixed reward at a draw number,
// the weighted pick (among the pity rule's candidates when one is due), the counting of the
// draw and the reset of the counters the result satisfies, and the pick-up selection tickets.
// Stateless: they change the player's entry through its operations and never save.
//
// A drawn item is the caller's own copy: changing its amount (a multiplier, a doubling)
// changes neither the pool nor any later draw.

#include <cstdint>
#include <optional>
#include <vector>

#include "profile/gacha/GachaData.h"
#include "profile/gacha/IGachaRandom.h"
#include "profile/gacha/PityRule.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::profile {

class Gacha;
class IGachaSpecSource;
class UserGacha;

class GachaDrawRules {
public:
    using Entries = std::vector<const GachaData*>;

    // One draw. source tells how the item came (Random, Pity or Fixed). fixedReward, when
    // given, is a scripted result that takes precedence over the sheet's fixed reward. None
    // (and nothing counted) without a table or entry, or when the pool gives nothing.
    static std::optional<text::ObtainableItem> DrawOnce(const IGachaSpecSource* spec, const Gacha* gacha,
                                                        UserGacha* userGacha, IGachaRandom* random,
                                                        GachaDrawSource* source, const text::ObtainableItem* fixedReward,
                                                        bool excludeSpecial);

    // The rule due on the coming draw (counter + 1 reaches PityAt), the largest PityAt winning
    // and the earlier of equal ones; creates missing counters at 0. Null when none is due.
    static const PityRule* GetTriggeredPityRule(const IGachaSpecSource* spec, const Gacha* gacha,
                                                UserGacha* userGacha);
    // The sheet's fixed reward when the coming draw is its FixedRewardAt-th; else none.
    static std::optional<text::ObtainableItem> SheetFixedReward(const IGachaSpecSource* spec, const Gacha* gacha,
                                                                const UserGacha* userGacha);
    // Picks among the triggered rule's candidates (pityConsumed true) or, without any, among
    // all entries (pityConsumed false, with a warning when a rule was due).
    static const GachaData* DrawByRuleOrNormal(const IGachaSpecSource* spec, const Gacha* gacha,
                                               const PityRule* triggered, IGachaRandom* random, bool excludeSpecial,
                                               bool* pityConsumed);
    // Resets the counter of every rule the item satisfies.
    static void ResetCountersByResultItem(const IGachaSpecSource* spec, const Gacha* gacha, UserGacha* userGacha,
                                          const text::ObtainableItem& item);
    // Counts one draw towards a pick-up selection ticket; true (and the count back at 0) when
    // it earned one. False and nothing counted when the table has no threshold.
    static bool AccrualPickupSelect(const Gacha* gacha, UserGacha* userGacha);
    // The pool without Special cards; the whole pool (with a warning) when that leaves nothing.
    static Entries WithoutSpecial(const IGachaSpecSource* spec, const Gacha* gacha);
    static Entries FilterByPity(const IGachaSpecSource* spec, const Entries& entries, const PityRule& rule);
    // A weighted pick; all weights treated as 1 when none is positive; null for no entries.
    static const GachaData* Pick(const Entries& entries, IGachaRandom* random);
};

}  // namespace cb::profile
