#pragma once
// The one value a relic hands to every behaviour of a trigger list; its shape is fixed per list
// (see Relics' slot table): nothing, a card, a creature, a number, or one of the records below.

#include <cstdint>
#include <variant>

namespace cb::domain {

class Buff;
class Card;
class Creature;

// The player's hit has been applied.
struct RelicDamageDealt {
    Creature* TakeCreature = nullptr;
    float DamageValue = 0;
};

// The player has taken damage.
struct RelicDamageTaken {
    Creature* ApplyCreature = nullptr;
    int32_t Damage = 0;
};

// One buff application: the buff, who applied it, who received it.
struct RelicBuffEvent {
    Buff* AppliedBuff = nullptr;
    Creature* UseCreature = nullptr;
    Creature* TakeCreature = nullptr;
};

using RelicTriggerPayload = std::variant<std::monostate, Card*, Creature*, float, RelicDamageDealt, RelicDamageTaken, RelicBuffEvent>;

// The card of a card payload, or null.
inline Card* PayloadCard(const RelicTriggerPayload& payload) {
    const auto* card = std::get_if<Card*>(&payload);
    return card ? *card : nullptr;
}

}  // namespace cb::domain
