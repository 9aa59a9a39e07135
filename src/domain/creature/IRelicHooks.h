#pragma once
// A run relic as the combatants see it: the damage multiplier it adds to the hero's hits and
// the hooks the hero and the enemies start when they deal, take or evade damage, change HP or
// cast and receive buffs. The relic subsystem's run relics implement it; the run data lists
// them in acquisition order. Each hook runs the relic's behaviour list for that trigger point
// and completes when it is done; the callers start them without waiting.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/creature/Buddy.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class Buff;
class Creature;
class IBattleContext;
struct DamageContext;

class Card;
class DeckConfig;
class DungeonRandom;
class Relics;

// The creatures' hooks below by name, numbered as the relic subsystem numbers the behaviour lists
// behind them, so that a relic answers Hears with one index.
enum class RelicHook : int32_t {
    ApplyDamage = 8,
    TakeDamage = 9,
    ChangedHp = 10,
    PlayerBuffApply = 15,
    EnemyBuffApply = 16,
    PlayerBuffTake = 17,
    EnemyBuffTake = 18,
    CriticalHit = 20,
    Evasion = 21,
};

class IRelicHooks {
public:
    using Ct = platform::async::CancellationToken;
    virtual ~IRelicHooks() = default;
    // The relic's code and its shown name (for the battle log's relic lines).
    virtual std::string_view RelicCodeName() const { return {}; }
    virtual std::string RelicDisplayName() const { return {}; }
    // The relic subsystem's run relic when this is one, else null: the card-play and draw hooks
    // ask it of every run relic at every play, where a virtual call is cheaper than a cast.
    virtual Relics* AsRelics() noexcept { return nullptr; }
    // The product of the multipliers of the relic's damage modifiers for the context (1 without).
    virtual float GetDamageMultiplier(const DamageContext& context) const = 0;

    // Whether the relic holds any behaviour for the hook: one that holds none completes it at
    // once and runs nothing, so a caller starting it at every hit or buff may pass the relic over
    // (and gather nothing for it). A relic that cannot tell answers true.
    virtual bool Hears(RelicHook) const { return true; }
    // The hooks; a relic without behaviours for a trigger point completes at once.
    virtual platform::async::Task<void> ExecuteEnemyBuffApply(Buff&, Creature*, Creature*, IBattleContext*, Ct) { return Done(); }
    virtual platform::async::Task<void> ExecuteEnemyBuffTake(Buff&, Creature*, Creature*, IBattleContext*, Ct) { return Done(); }
    virtual platform::async::Task<void> ExecutePlayerBuffApply(Buff&, Creature*, Creature*, IBattleContext*, Ct) { return Done(); }
    virtual platform::async::Task<void> ExecutePlayerBuffTake(Buff&, Creature*, Creature*, IBattleContext*, Ct) { return Done(); }
    virtual platform::async::Task<void> ExecuteCriticalHit(Creature* /*target*/, IBattleContext*, Ct) { return Done(); }
    virtual platform::async::Task<void> ExecuteApplyDamage(Creature* /*takeCreature*/, float /*damageValue*/, IBattleContext*, Ct) { return Done(); }
    virtual platform::async::Task<void> ExecuteTakeDamage(Creature* /*applyCreature*/, int32_t /*damage*/, IBattleContext*, Ct) { return Done(); }
    virtual platform::async::Task<void> ExecuteEvasion(IBattleContext*, Ct) { return Done(); }
    virtual platform::async::Task<void> ExecuteChangedHp(float /*currentValue*/, IBattleContext*, Ct) { return Done(); }
    // The run hooks that rewards start: the relic was gained in a run (its game-start list), and a
    // room reward put a card into the run deck.
    virtual platform::async::Task<void> ExecuteGameStart(IBattleContext*, Ct) { return Done(); }
    virtual platform::async::Task<void> ExecuteBootyCardGet(Card* /*card*/, IBattleContext*, Ct) { return Done(); }

private:
    static platform::async::Task<void> Done() { return platform::async::Task<void>::CompletedTask(); }
};

// The run's data as the battle and the rewards read and change it. The run controller
// implements it; every member but Relics has a "nothing here" default.
class IRunData {
public:
    using RelicPtr = std::shared_ptr<const ::cb::domain::Relics>;
    using RelicList = std::vector<RelicPtr>;

    virtual ~IRunData() = default;
    // The run's relics, in acquisition order.
    virtual std::span<IRelicHooks* const> Relics() const = 0;
    // Whether any of them hears the hook (IRelicHooks::Hears): the creatures ask it before a walk
    // over the relics at every hit and buff, which mostly finds none. One that cannot tell
    // answers true.
    virtual bool AnyRelicHears(RelicHook /*hook*/) const { return true; }
    // The run's amount of a currency ("Gold"); 0 for one it does not hold.
    virtual int64_t GetCurrencyCount(std::string_view /*code*/) const { return 0; }
    // Appends a card instance to the run's deck (it stays for the rest of the run).
    virtual void AddDeckCard(Card* /*card*/) {}
    virtual void NotifyCardsChanged() {}

    // ---- what rewards and deck edits use
    // The run deck, in deck order.
    virtual std::vector<Card*> Cards() const { return {}; }
    // The run deck into a caller's list (its storage kept), and its size, without a copy.
    virtual void CopyCards(std::vector<Card*>& out) const { out = Cards(); }
    virtual std::size_t CardCount() const { return Cards().size(); }
    // The deck definition of the run (null without one).
    virtual const DeckConfig* Deck() const { return nullptr; }
    // Adds a new copy of the card (with the player's default enhance level for it) to the run
    // deck, or to the special cards for a special card, and raises the cards-changed event;
    // acquired reports the acquisition. The copy belongs to the run; null when none was made.
    virtual Card* AddCard(const Card& /*card*/, bool /*acquired*/) { return nullptr; }
    // Takes that card object out of the run deck (removed reports the removal); false, with
    // nothing changed, when the deck does not hold it.
    virtual bool RemoveCard(Card* /*card*/, bool /*removed*/) { return false; }
    // Appends a clone of the relic to the run's relics (its acquire behaviours start without
    // waiting) and gives the clone, which belongs to the run; null when none was added.
    virtual IRelicHooks* AddRelics(const ::cb::domain::Relics& /*relic*/) { return nullptr; }
    // Up to count relics for a reward from the pool (empty or null: the random relic pool),
    // never one the run holds, drawn on the given streams.
    virtual RelicList GetAvailableRelics(const RelicList* /*pool*/, int32_t /*count*/, DungeonRandom* /*random*/) { return {}; }
    // Adds the amount to the run's currency of that code (creating it), raising the
    // currency-changed event.
    virtual void AddCurrency(std::string_view /*code*/, int64_t /*amount*/) {}
    // Adds to the out-game gains the run's result pays out; nothing for an empty code or an
    // amount not above 0.
    virtual void AddOutgameGained(std::string_view /*code*/, int64_t /*amount*/) {}
    // One reward card for each living owned buddy of the formation (each draw is recorded).
    virtual std::vector<BuddyCardDraw> DrawBuddyRewardCards() { return {}; }
    // Whether the player has unlocked the card (the player's card record; true without one).
    virtual bool IsCardUnlocked(std::string_view /*code*/) const { return true; }

    // ---- what mystery room effects use
    // Whether the run holds a relic of that code.
    virtual bool IsHaveRelics(std::string_view relicCode) const {
        for (const IRelicHooks* held : Relics())
            if (held && held->RelicCodeName() == relicCode) return true;
        return false;
    }
    // Takes the first run relic of the relic's code out of the run (its end steps run first:
    // None, then BattleEnd), raising the relic-removed event; nothing when the run holds none.
    virtual void RemoveRelics(const ::cb::domain::Relics& /*relic*/) {}
    // Spends value of the currency when the run holds at least that much (raising the
    // currency-changed event) and gives true; otherwise spends nothing and gives false (true for
    // a value below 1 when the run holds none of it).
    virtual bool UseCurrency(std::string_view /*code*/, int64_t /*value*/) { return false; }
    // Adds to the run's total of maximum-HP changes made by mystery events (the run save keeps
    // it; a resumed run sets it again as the player's Hp stat bonus "MysteryMaxHp").
    virtual void AddMysteryMaxHpDelta(int32_t /*delta*/) {}
};

}  // namespace cb::domain
