#pragma once
// The vocabulary of one battle's event bus: the events (the loop's twelve phase events and the
// reactive events, values of 100 and above, reserved for reactions raised inside a dispatch),
// the payload every handler reads, and the handler interface.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {
class Buff;
class Card;
class Creature;
}  // namespace cb::domain

namespace cb::battle {

enum class BattleEvent : int32_t {
    BattleStart = 0,
    TurnStart = 1,
    PlayerTurnStart = 2,
    PlayerTurnEnd = 3,
    SpiritTurnStart = 4,
    SpiritTurnEnd = 5,
    BuddyTurnStart = 6,
    BuddyTurnEnd = 7,
    EnemyTurnStart = 8,
    EnemyTurnEnd = 9,
    TurnEnd = 10,
    BattleEnd = 11,
    DamageDealt = 100,
    DamageTaken = 101,
    CardPlayed = 102,
    CardDrawn = 103,
    CardDiscarded = 104,
    ManaSpent = 105,
    BuffApplied = 106,
    HandCardSelectStart = 107,
    HandCardSelectPick = 108,
};

std::string_view ToString(BattleEvent event);
std::optional<BattleEvent> BattleEventFromName(std::string_view name);

// What one event concerns. Handed on read-only: no handler can change what the next one sees.
struct BattleEventCtx {
    domain::Creature* Source = nullptr;
    domain::Creature* Target = nullptr;
    int32_t Amount = 0;
    domain::Card* Card = nullptr;
    domain::Buff* Buff = nullptr;
    // The buddy whose turn the event concerns; none for every other event.
    std::optional<std::string> BuddyActorCode;

    static BattleEventCtx None() { return {}; }
    static BattleEventCtx Damage(domain::Creature* source, domain::Creature* target, int32_t amount) {
        return {source, target, amount, nullptr, nullptr, std::nullopt};
    }
    static BattleEventCtx ForCard(domain::Card* card, domain::Creature* source) {
        return {source, nullptr, 0, card, nullptr, std::nullopt};
    }
    static BattleEventCtx ForBuff(domain::Buff* buff, domain::Creature* source, domain::Creature* target) {
        return {source, target, 0, nullptr, buff, std::nullopt};
    }
    static BattleEventCtx Mana(domain::Creature* source, int32_t amount) {
        return {source, nullptr, amount, nullptr, nullptr, std::nullopt};
    }
    static BattleEventCtx ForBuddyActor(std::string buddyCode) {
        return {nullptr, nullptr, 0, nullptr, nullptr, std::move(buddyCode)};
    }
    bool operator==(const BattleEventCtx&) const = default;
};

// One area of the rules reacting to the battle's events. A handler with nothing to do for an
// event returns an already completed task.
//
// The payload and the token are valid only during the call to Handle: the dispatch may hand
// over its caller's arguments, which go when the caller's statement ends. Handle is therefore
// no coroutine; work that waits goes to a function taking copies, so a handler that completes
// at once copies nothing.
class IBattleEventHandler {
public:
    virtual ~IBattleEventHandler() = default;
    virtual async::Task<void> Handle(BattleEvent event, const BattleEventCtx& ctx, const async::CancellationToken& ct) = 0;
    // Whether Handle can do anything for the event. A bus asks once, when it is built, and does
    // not call a handler for an event it declines; so a handler declines only events for which
    // its Handle returns an already completed task and changes nothing.
    virtual bool Handles(BattleEvent) const { return true; }
};

}  // namespace cb::battle
