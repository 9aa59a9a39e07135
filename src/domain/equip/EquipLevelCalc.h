#pragma once
// Level rules of equipment over the "EquipLevel" sheet: the maximum level, the promotion
// gates (levels whose row asks for advance scrolls), the scroll costs of a level-up and of a
// promotion, and the bulk level-up to the next multiple of ten. Stateless; a null source or
// one without tables answers as an empty sheet.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "text/tokens/CurrencyValue.h"

namespace cb::domain {

class IEquipSpecSource;

class EquipLevelCalc {
public:
    // The next growth step of a piece and what it costs (the cost may be empty: no row, no
    // amount or no currency).
    struct NextStep {
        bool promote = false;
        std::vector<text::CurrencyValue> cost;
    };

    static constexpr const char* ENHANCE_SCROLL = "EnhanceScroll";
    static constexpr const char* ADVANCE_SCROLL = "AdvanceScroll";

    static int32_t MaxLevel(const IEquipSpecSource* source);
    static bool IsMaxLevel(const IEquipSpecSource* source, int32_t level);
    static bool IsGate(const IEquipSpecSource* source, int32_t level);
    // False at the maximum level; else a gate whose promotion tier is below level / 10.
    static bool NeedsPromotion(const IEquipSpecSource* source, int32_t level, int32_t promotionTier);
    // One element (scroll currency, amount) when the row exists, the amount is above 0 and the
    // currency exists; empty otherwise.
    static std::vector<text::CurrencyValue> EnhanceCost(const IEquipSpecSource* source, int32_t level);
    static std::vector<text::CurrencyValue> AdvanceCost(const IEquipSpecSource* source, int32_t level);
    // A promotion at a gate that needs one, else an enhancement below the maximum level; none at
    // the maximum.
    static std::optional<NextStep> NextStepOf(const IEquipSpecSource* source, int32_t level, int32_t promotionTier);
    // The row's amount, negative read as 0; 0 without a row.
    static int32_t EnhanceScrollAmount(const IEquipSpecSource* source, int32_t level);
    static int32_t AdvanceScrollAmount(const IEquipSpecSource* source, int32_t level);
    // The next multiple of 10 strictly above level, capped at the maximum; level itself
    // without a maximum.
    static int32_t BulkTarget(const IEquipSpecSource* source, int32_t level);
    // (levels gained, scrolls spent) of a bulk level-up from level towards BulkTarget.
    static std::pair<int32_t, int64_t> AffordableBulk(const IEquipSpecSource* source, int32_t level, int64_t balance);
    // Walks the step costs in order while the balance covers the spent total plus the next cost.
    static std::pair<int32_t, int64_t> AffordableBulk(int64_t balance, std::span<const int32_t> stepCosts);
};

}  // namespace cb::domain
