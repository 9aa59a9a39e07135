#pragma once
// The gate classes of card behaviours and relic damage modifiers:
// - BhCdCardIsCode ("code"): the card of the behaviour or hit has that code (or alias code).
// - BhCdCardType ("type"): the card's execute type is that one.
// - BhCdCardHandOnTurn ("count"): the card has been in the hand for at least that many turns
//   (0: it is in the hand).
// - BhCdTargetHasBuff ("buff"): the target holds that buff.
// - BhCdTargetBuffStackTotal ("buff", "stack"): the target holds at least that many stacks of it.
// - BhCdTargetHasShield: the target's shield is above 0.
// Each is false when what it reads is missing (no card, no target).

#include <cstdint>
#include <string>

#include "domain/card/BehaviorCondition.h"
#include "tables/schema/SheetEnums.h"

namespace cb::domain {

class BhCdCardIsCode final : public BehaviorCondition {
    CB_BEHAVIOR_CLASS()
public:
    bool IsCondition(const BehaviorConditionArgs& args, IBattleContext* battle) const override;
    using BehaviorCondition::IsCondition;
    std::string Code;
};

class BhCdCardType final : public BehaviorCondition {
    CB_BEHAVIOR_CLASS()
public:
    bool IsCondition(const BehaviorConditionArgs& args, IBattleContext* battle) const override;
    using BehaviorCondition::IsCondition;
    ::cb::tables::CardExecuteType Type = ::cb::tables::CardExecuteType::Attack;
};

class BhCdCardHandOnTurn final : public BehaviorCondition {
    CB_BEHAVIOR_CLASS()
public:
    bool IsCondition(const BehaviorConditionArgs& args, IBattleContext* battle) const override;
    using BehaviorCondition::IsCondition;
    int32_t Count = 0;
};

class BhCdTargetHasBuff final : public BehaviorCondition {
    CB_BEHAVIOR_CLASS()
public:
    bool IsCondition(const BehaviorConditionArgs& args, IBattleContext* battle) const override;
    using BehaviorCondition::IsCondition;
    std::string Buff;
};

class BhCdTargetBuffStackTotal final : public BehaviorCondition {
    CB_BEHAVIOR_CLASS()
public:
    bool IsCondition(const BehaviorConditionArgs& args, IBattleContext* battle) const override;
    using BehaviorCondition::IsCondition;
    std::string Buff;
    int32_t Stack = 1;
};

class BhCdTargetHasShield final : public BehaviorCondition {
    CB_BEHAVIOR_CLASS()
public:
    bool IsCondition(const BehaviorConditionArgs& args, IBattleContext* battle) const override;
    using BehaviorCondition::IsCondition;
};

}  // namespace cb::domain
