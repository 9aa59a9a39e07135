#pragma once
// Every known battle event: the phase events, then the reactive ones, each in value order.

#include "battle/loop/BattleEvent.h"

namespace cb::battle::test {

inline constexpr BattleEvent kKnownEvents[] = {
    BattleEvent::BattleStart,     BattleEvent::TurnStart,     BattleEvent::PlayerTurnStart, BattleEvent::PlayerTurnEnd,
    BattleEvent::SpiritTurnStart, BattleEvent::SpiritTurnEnd, BattleEvent::BuddyTurnStart,  BattleEvent::BuddyTurnEnd,
    BattleEvent::EnemyTurnStart,  BattleEvent::EnemyTurnEnd,  BattleEvent::TurnEnd,         BattleEvent::BattleEnd,
    BattleEvent::DamageDealt,     BattleEvent::DamageTaken,   BattleEvent::CardPlayed,      BattleEvent::CardDrawn,
    BattleEvent::CardDiscarded,   BattleEvent::ManaSpent,     BattleEvent::BuffApplied,     BattleEvent::HandCardSelectStart,
    BattleEvent::HandCardSelectPick};

}  // namespace cb::battle::test
