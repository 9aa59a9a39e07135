/*
 * Pairs each gate class with a table of its JSON fields and with the test it makes. The tables tie
 * authored keys to public members, and IsCondition then weighs those members against the
 * arguments. Card gates look at SourceCard and target gates at Target, through CardBattleState;
 * only the hand-turn gate needs the battle.
 */
#include "domain/card/BehaviorConditions.h"

#include "domain/card/Card.h"
#include "domain/card/CardBattleState.h"
#include "domain/creature/IBattleContext.h"
#include "domain/context/IBattleQueue.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

using ::cb::tables::BehaviorClassBuilder;
using ::cb::tables::BehaviorClassInfo;

// Built on the first call and kept for the program's run, so the returned reference stays valid.
// The quoted field name is the key behaviour JSON uses: the member can be renamed freely, the key
// cannot without changing the data.
const BehaviorClassInfo& BhCdCardIsCode::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<BhCdCardIsCode>("BhCdCardIsCode", "cb::domain::BhCdCardIsCode")
                                              .Root(BehaviorCondition::StaticRoot())
                                              .Field("code", &BhCdCardIsCode::Code)
                                              .Build();
    return info;
}
const BehaviorClassInfo& BhCdCardType::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<BhCdCardType>("BhCdCardType", "cb::domain::BhCdCardType")
                                              .Root(BehaviorCondition::StaticRoot())
                                              .Field("type", &BhCdCardType::Type)
                                              .Build();
    return info;
}
const BehaviorClassInfo& BhCdCardHandOnTurn::StaticClass() {
    static const BehaviorClassInfo info =
        BehaviorClassBuilder<BhCdCardHandOnTurn>("BhCdCardHandOnTurn", "cb::domain::BhCdCardHandOnTurn")
            .Root(BehaviorCondition::StaticRoot())
            .Field("count", &BhCdCardHandOnTurn::Count)
            .Build();
    return info;
}
const BehaviorClassInfo& BhCdTargetHasBuff::StaticClass() {
    static const BehaviorClassInfo info =
        BehaviorClassBuilder<BhCdTargetHasBuff>("BhCdTargetHasBuff", "cb::domain::BhCdTargetHasBuff")
            .Root(BehaviorCondition::StaticRoot())
            .Field("buff", &BhCdTargetHasBuff::Buff)
            .Build();
    return info;
}
const BehaviorClassInfo& BhCdTargetBuffStackTotal::StaticClass() {
    static const BehaviorClassInfo info =
        BehaviorClassBuilder<BhCdTargetBuffStackTotal>("BhCdTargetBuffStackTotal", "cb::domain::BhCdTargetBuffStackTotal")
            .Root(BehaviorCondition::StaticRoot())
            .Field("buff", &BhCdTargetBuffStackTotal::Buff)
            .Field("stack", &BhCdTargetBuffStackTotal::Stack)
            .Build();
    return info;
}
const BehaviorClassInfo& BhCdTargetHasShield::StaticClass() {
    static const BehaviorClassInfo info =
        BehaviorClassBuilder<BhCdTargetHasShield>("BhCdTargetHasShield", "cb::domain::BhCdTargetHasShield")
            .Root(BehaviorCondition::StaticRoot())
            .Build();
    return info;
}

bool BhCdCardIsCode::IsCondition(const BehaviorConditionArgs& args, IBattleContext*) const {
    // An empty Code cannot match a card through an empty alias, as IsCode skips the alias then.
    return args.SourceCard && args.SourceCard->IsCode(Code);
}

bool BhCdCardType::IsCondition(const BehaviorConditionArgs& args, IBattleContext*) const {
    // Type starts as Attack, so a gate whose type was never set asks for attack cards.
    return args.SourceCard && args.SourceCard->ExecuteType() == Type;
}

bool BhCdCardHandOnTurn::IsCondition(const BehaviorConditionArgs& args, IBattleContext* battle) const {
    // HandTurn is optional and is dereferenced below, so this test must come first.
    // Card::OnAddHand sets it and OnBattleEnd clears it.
    if (!args.SourceCard || !args.SourceCard->HandTurn()) return false;
    IBattleQueue* queue = battle ? battle->BattleHandler() : nullptr;
    if (!queue) return false;
    // With Count 2, a card added on turn 3 fails on turn 4 (4 - 3 = 1) and passes from turn 5.
    return queue->TurnCount() - *args.SourceCard->HandTurn() >= Count;
}

bool BhCdTargetHasBuff::IsCondition(const BehaviorConditionArgs& args, IBattleContext*) const {
    // The null test must stay first, since the target is dereferenced for the call.
    return args.Target && CardBattleState::HasBuff(*args.Target, Buff);
}

bool BhCdTargetBuffStackTotal::IsCondition(const BehaviorConditionArgs& args, IBattleContext*) const {
    // The bound is inclusive: with Stack 3, three stacks pass and two do not.
    return args.Target && CardBattleState::BuffStack(*args.Target, Buff) >= Stack;
}

bool BhCdTargetHasShield::IsCondition(const BehaviorConditionArgs& args, IBattleContext*) const {
    return args.Target && CardBattleState::Shield(*args.Target) > 0;
}

}  // namespace cb::domain
