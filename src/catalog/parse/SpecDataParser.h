#pragma once
// Turns single token cells (and lists of them) into domain values, resolving codes through
// the lookup bound in SpecCatalog at the moment of the call. Stateless.
//
// No parser raises for bad cell text. A cell that does not parse or names a code the tables
// do not know gives none and, where the cell was not blank, one warning naming the cell
// (costs, the integer of a pity rule and threshold cells fail quietly). List parsers drop the
// failed cells and keep the order of the rest. Optional numbers of reward cells, and the amount
// of a currency reward, that are not numbers read as the field's default without a message.
// Main thread only.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/BBNumber.h"
#include "profile/gacha/GachaData.h"
#include "profile/gacha/PityRule.h"
#include "catalog/parse/ThresholdRewardData.h"
#include "text/tokens/CurrencyValue.h"
#include "text/tokens/ObtainableItem.h"
#include "text/tokens/Vector2Token.h"

namespace cb::catalog {

class SpecDataParser {
public:
    // One "reward" cell: Currency, Equip, Card, Buddy or Random, its code known to the tables.
    static std::optional<cb::text::ObtainableItem> ParseObtainItem(std::string_view raw);
    static std::vector<cb::text::ObtainableItem> ParseRewards(std::span<const std::string> rewards);
    // Multiplies the amount of every currency item in place (nothing for none or 1). A product
    // beyond the 32-bit range stops at its limit.
    static void ApplyRowMultiplier(std::vector<cb::text::ObtainableItem>* rewards, int32_t multiplier);

    // One "cost" cell: a known currency and a 32-bit integer amount.
    static std::optional<cb::text::CurrencyValue> ParseCost(std::string_view raw);
    static std::vector<cb::text::CurrencyValue> ParseCosts(std::span<const std::string> costs);

    // One "pity" cell: «Grade,id,at,grade», «Card,id,at,category», «Buddy,id,at,grade».
    static std::optional<cb::profile::PityRule> ParsePityRule(std::string_view raw);
    // One "gachaPool" cell: a reward without its optional numbers, then a 32-bit weight.
    static std::optional<cb::profile::GachaData> ParseGachaPoolEntry(std::string_view raw);
    // One "vector2" cell; (0, 0) for a blank or invalid cell.
    static cb::text::Vector2Token ParseVector2(std::string_view raw);

    static std::optional<ThresholdRewardData> ParseThresholdReward(std::string_view raw);
    static std::vector<ThresholdRewardData> ParseThresholdRewards(std::span<const std::string> rewards);

    // Trimmed, without one leading "[" and then one trailing "]" (no second trim).
    static std::string StripBrackets(std::string_view s);
    static cb::core::BBNumber ToBBNumber(float value);
};

}  // namespace cb::catalog
