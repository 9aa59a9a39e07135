#pragma once
// A special card's charge definition: one plain object (no "$type") in the card row's charge
// cell, read when the cell is not empty. Fields, in field order: "trigger" (the battle trigger
// that charges the card, by name), "param" (a card code, or a buff code for BuffApplied; may be
// empty) and "count" (charges needed; not positive means the default of 10).

#include <cstdint>
#include <string>

#include "tables/behavior/BehaviorObject.h"
#include "tables/schema/SheetEnums.h"

namespace cb::domain {

class CardCharge final : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr int32_t DefaultCount = 10;

    CardCharge() = default;

    ::cb::tables::BattleTrigger Trigger() const { return trigger_; }
    void SetTrigger(::cb::tables::BattleTrigger v) { trigger_ = v; }
    const std::string& Param() const { return param_; }
    void SetParam(std::string v) { param_ = std::move(v); }
    // The authored count (may be 0 or negative).
    int32_t Count() const { return count_; }
    void SetCount(int32_t v) { count_ = v; }
    // The count the charge needs: the authored one when positive, else DefaultCount.
    int32_t RequiredCount() const { return count_ > 0 ? count_ : DefaultCount; }

private:
    ::cb::tables::BattleTrigger trigger_ = ::cb::tables::BattleTrigger::None;
    std::string param_;
    int32_t count_ = 0;
};

}  // namespace cb::domain
