#pragma once
// One damage request: attacker, target, the card that deals it (or null), the battle and the
// raw value (a percentage of the attacker's attack). Card conditions and relic damage
// modifiers receive it to decide whether their multiplier applies.

namespace cb::domain {

class Creature;
class IDamageCard;
class IBattleContext;

struct DamageContext {
    Creature* Attacker = nullptr;
    Creature* Target = nullptr;
    const IDamageCard* Card = nullptr;
    IBattleContext* Ctx = nullptr;
    float DamageValue = 0;
};

}  // namespace cb::domain
