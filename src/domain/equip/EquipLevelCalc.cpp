/*
 * Answers level questions by reading one sheet row per call and keeping nothing between calls.
 * MaxLevel and the row lookup both treat a null or unloaded source as no data, and the other rules
 * build on those two. NextStepOf combines the gate, maximum and cost rules into one decision. The
 * bulk path picks a target level, collects the cost of each step up to it and then spends a
 * balance along that list.
 */
#include "domain/equip/EquipLevelCalc.h"

#include <algorithm>

#include "profile/currency/Currency.h"
#include "domain/equip/IEquipSpecSource.h"

namespace cb::domain {

namespace {

bool Loaded(const IEquipSpecSource* source) { return source != nullptr && source->IsLoaded(); }

const cb::tables::EquipLevelRow* RowOf(const IEquipSpecSource* source, int32_t level) {
    return Loaded(source) ? source->EquipLevel(level) : nullptr;
}

// Dereferences source unchecked: callers come here only with a row in hand, which already proves
// the source non-null.
std::vector<text::CurrencyValue> CostOf(const IEquipSpecSource* source, const char* currency, int32_t amount) {
    if (amount <= 0 || !source->CurrencyObject(currency)) return {};
    return {text::CurrencyValue(currency, amount)};
}

}  // namespace

int32_t EquipLevelCalc::MaxLevel(const IEquipSpecSource* source) {
    return Loaded(source) ? std::max(0, source->EquipMaxLevel()) : 0;
}

// Without tables the maximum is 0 and no level counts as maximal, hence the max > 0 test.
bool EquipLevelCalc::IsMaxLevel(const IEquipSpecSource* source, int32_t level) {
    const int32_t max = MaxLevel(source);
    return max > 0 && level >= max;
}

bool EquipLevelCalc::IsGate(const IEquipSpecSource* source, int32_t level) {
    const auto* row = RowOf(source, level);
    return row != nullptr && row->AdvanceScroll > 0;
}

// With a gate row at level 20, tier 1 is below 20 / 10 = 2 and a promotion is due; at tier 2 the
// gate is passed.
bool EquipLevelCalc::NeedsPromotion(const IEquipSpecSource* source, int32_t level, int32_t promotionTier) {
    if (IsMaxLevel(source, level)) return false;
    return IsGate(source, level) && promotionTier < level / 10;
}

std::vector<text::CurrencyValue> EquipLevelCalc::EnhanceCost(const IEquipSpecSource* source, int32_t level) {
    const auto* row = RowOf(source, level);
    return row != nullptr ? CostOf(source, ENHANCE_SCROLL, row->EnhanceScroll) : std::vector<text::CurrencyValue>{};
}

std::vector<text::CurrencyValue> EquipLevelCalc::AdvanceCost(const IEquipSpecSource* source, int32_t level) {
    const auto* row = RowOf(source, level);
    return row != nullptr ? CostOf(source, ADVANCE_SCROLL, row->AdvanceScroll) : std::vector<text::CurrencyValue>{};
}

// Promotion is tested first so that a closed gate blocks enhancement. Without tables neither early
// return applies, and the result is an enhancement with an empty cost.
std::optional<EquipLevelCalc::NextStep> EquipLevelCalc::NextStepOf(const IEquipSpecSource* source, int32_t level,
                                                                    int32_t promotionTier) {
    if (NeedsPromotion(source, level, promotionTier)) return NextStep{true, AdvanceCost(source, level)};
    if (IsMaxLevel(source, level)) return std::nullopt;
    return NextStep{false, EnhanceCost(source, level)};
}

int32_t EquipLevelCalc::EnhanceScrollAmount(const IEquipSpecSource* source, int32_t level) {
    const auto* row = RowOf(source, level);
    return row != nullptr ? std::max(0, row->EnhanceScroll) : 0;
}

int32_t EquipLevelCalc::AdvanceScrollAmount(const IEquipSpecSource* source, int32_t level) {
    const auto* row = RowOf(source, level);
    return row != nullptr ? std::max(0, row->AdvanceScroll) : 0;
}

int32_t EquipLevelCalc::BulkTarget(const IEquipSpecSource* source, int32_t level) {
    const int32_t max = MaxLevel(source);
    if (max <= 0) return level;
    // The next multiple of ten strictly above the level (floor division, so negative levels
    // also step up).
    const int32_t floorTen = level >= 0 ? level / 10 : -((-level + 9) / 10);
    // Computed in 64 bits because the step can pass the int32 range: level 2147483647 gives
    // 2147483650 before the cap.
    const int64_t next = static_cast<int64_t>(floorTen) * 10 + 10;
    return static_cast<int32_t>(std::min<int64_t>(next, max));
}

// From level 13 with a maximum of 50 the target is 20, so the costs of rows 13 to 19 are
// collected. At or above the maximum the loop adds nothing and the result is (0, 0).
std::pair<int32_t, int64_t> EquipLevelCalc::AffordableBulk(const IEquipSpecSource* source, int32_t level,
                                                           int64_t balance) {
    if (!Loaded(source)) return {0, 0};
    const int32_t target = BulkTarget(source, level);
    std::vector<int32_t> stepCosts;
    for (int32_t l = level; l < target; ++l) stepCosts.push_back(EnhanceScrollAmount(source, l));
    return AffordableBulk(balance, stepCosts);
}

// Stops at the first step it can't pay, even if a later one is cheaper. Balance 25 with costs 10,
// 10, 10 gives (2, 20).
std::pair<int32_t, int64_t> EquipLevelCalc::AffordableBulk(int64_t balance, std::span<const int32_t> stepCosts) {
    int32_t steps = 0;
    int64_t spent = 0;
    for (const int32_t cost : stepCosts) {
        if (balance < spent + cost) break;
        spent += cost;
        ++steps;
    }
    return {steps, spent};
}

}  // namespace cb::domain
