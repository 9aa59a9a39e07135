#pragma once
// The vocabulary of one battle's event bus: the events (the loop's twelve phase events and the
// reactive events, values of 100 and above, reserved for reactions raised inside a dispatch),
// the payload every handler reads, and the handler interface.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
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

// A set of the known events: the twelve phase events and the nine reactive ones, one bit each.
// A value outside the known ranges belongs to no set.
class BattleEventSet {
public:
    static constexpr size_t kKnown = 21;  // 12 phase events, then 9 reactive ones

    constexpr BattleEventSet() = default;
    constexpr BattleEventSet(std::initializer_list<BattleEvent> events) {
        for (const BattleEvent event : events) _bits |= BitOf(event);
    }

    constexpr bool Contains(BattleEvent event) const { return (_bits & BitOf(event)) != 0; }
    constexpr void Add(BattleEvent event) { _bits |= BitOf(event); }
    constexpr bool operator==(const BattleEventSet&) const = default;

    // The event's place among the known ones (phase events first, in value order, then the
    // reactive ones); kKnown for any other value.
    static constexpr size_t PlaceOf(BattleEvent event) {
        const auto value = static_cast<int32_t>(event);
        if (value >= 0 && value < kPhaseEvents) return static_cast<size_t>(value);
        if (value >= kFirstReactive && value < kFirstReactive + kReactiveEvents)
            return static_cast<size_t>(kPhaseEvents + value - kFirstReactive);
        return kKnown;
    }
    // The known event at a place below kKnown.
    static constexpr BattleEvent EventAt(size_t place) {
        return static_cast<BattleEvent>(place < static_cast<size_t>(kPhaseEvents)
                                            ? static_cast<int32_t>(place)
                                            : kFirstReactive + static_cast<int32_t>(place) - kPhaseEvents);
    }
    // Whether the known event at a place below kKnown is in the set.
    constexpr bool HasPlace(size_t place) const { return ((_bits >> place) & 1u) != 0; }
    // The set as one word (bit n: the event at place n), and back, for a compact store.
    constexpr uint32_t Bits() const { return _bits; }
    static constexpr BattleEventSet FromBits(uint32_t bits) {
        BattleEventSet set;
        set._bits = bits & ((uint32_t{1} << kKnown) - 1);
        return set;
    }

private:
    static constexpr int32_t kPhaseEvents = 12;     // BattleStart .. BattleEnd
    static constexpr int32_t kFirstReactive = 100;  // DamageDealt
    static constexpr int32_t kReactiveEvents = 9;   // DamageDealt .. HandCardSelectPick
    static constexpr uint32_t BitOf(BattleEvent event) {
        const size_t place = PlaceOf(event);
        return place < kKnown ? uint32_t{1} << place : 0u;
    }

    uint32_t _bits = 0;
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
    // That buddy's shown name as its turn began, when the turn's roster gave one (empty
    // otherwise): its readers need not ask the roster again. Read only during the dispatch.
    std::string_view BuddyActorName;

    static BattleEventCtx None() { return {}; }
    static BattleEventCtx Damage(domain::Creature* source, domain::Creature* target, int32_t amount) {
        return {source, target, amount, nullptr, nullptr, std::nullopt, {}};
    }
    static BattleEventCtx ForCard(domain::Card* card, domain::Creature* source) {
        return {source, nullptr, 0, card, nullptr, std::nullopt, {}};
    }
    static BattleEventCtx ForBuff(domain::Buff* buff, domain::Creature* source, domain::Creature* target) {
        return {source, target, 0, nullptr, buff, std::nullopt, {}};
    }
    static BattleEventCtx Mana(domain::Creature* source, int32_t amount) {
        return {source, nullptr, amount, nullptr, nullptr, std::nullopt, {}};
    }
    static BattleEventCtx ForBuddyActor(std::string buddyCode) {
        return {nullptr, nullptr, 0, nullptr, nullptr, std::move(buddyCode), {}};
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
    virtual platform::async::Task<void> Handle(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken& ct) = 0;
    // Whether Handle can do anything for the event. A bus does not call a handler for an event
    // it declines; so a handler declines only events for which its Handle returns an already
    // completed task and changes nothing.
    virtual bool Handles(BattleEvent) const { return true; }
    // The known events Handles accepts, all in one answer: what a bus asks, once, when it is
    // built (an event outside the known ones reaches every handler). The default asks Handles
    // for each known event; a handler whose events are fixed derives from DeclaredEventsHandler.
    virtual BattleEventSet HandledEvents() const;
};

// A handler whose events are fixed when it is made: Handles and HandledEvents both read them.
class DeclaredEventsHandler : public IBattleEventHandler {
public:
    bool Handles(BattleEvent event) const final { return _events.Contains(event); }
    BattleEventSet HandledEvents() const final { return _events; }

protected:
    explicit DeclaredEventsHandler(BattleEventSet events) : _events(events) {}

private:
    BattleEventSet _events;
};

}  // namespace cb::battle
