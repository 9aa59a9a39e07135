#pragma once
// The state of the current run that belongs to the player, and its rules: the run deck, the
// special cards, the owned relics, the run currencies, each card's default enhance level from
// the player's records, a few run-wide values, the out-game gains and the buddy state (which
// buddies died, the HP a buddy takes into its next spawn, the cards each acquired). Made by
// GameUserData::Initialize; everything runs on the main thread and raises its events inside
// the operation.
//
// Cards entering the deck or the special cards are always the run's own instances made by the
// card factory, relics always clones: what is passed in is never stored (the Restore operations
// store the instance they are given).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "domain/creature/Buddy.h"
#include "domain/creature/IRelicHooks.h"
#include "platform/async/KeptBlocks.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"
#include "run/data/IRunPlayerRecords.h"

namespace cb::core {
class IRandomSource;
}  // namespace cb::core
namespace cb::catalog {
class SpecLookup;
}  // namespace cb::catalog
namespace cb::domain {
class Card;
class DeckConfig;
class DungeonRandom;
class IBattleContext;
class Player;
class Relics;
}  // namespace cb::domain

namespace cb::run {

// (currency code, amount): one run currency balance.
struct RunCurrencyValue {
    std::string Code;
    int64_t Amount = 0;
};

// What the runtime reads and reports through; every member may be absent.
struct RunDataServices {
    // Makes the run's own instance of a card (the scene's tracked clone).
    std::function<domain::Card*(const domain::Card&)> InstanceCard;
    // The battle context relic effects run in (and its field: whether the run uses gold).
    domain::IBattleContext* Context = nullptr;
    // The loaded tables: starting relics, the random relic pool, currencies, cards, buddies.
    catalog::SpecLookup* Lookup = nullptr;
    // The player's records: default enhance levels, starting cards and relics, buddies.
    const IRunPlayerRecords* Records = nullptr;
    // The draws of the buddy reward cards (not the run's seeded streams).
    core::IRandomSource* BuddyRandom = nullptr;
    // The run telemetry of taken and removed cards.
    std::function<void(const domain::Card&)> ReportCardAcquired;
    std::function<void(const domain::Card&)> ReportCardRemoved;
};

// Hears a runtime's currency, special-card and relic changes ahead of every handler of its
// events, as a handler subscribed when the runtime was made would (the run data passes them on);
// the event then calls the handlers subscribed once the relay has returned.
class IRuntimeRelay {
public:
    virtual void RelayCurrencyChanged(std::string_view code, int64_t balance) = 0;
    virtual void RelaySpecialCardAdded(domain::Card* card) = 0;
    virtual void RelayRelicAdded(domain::Relics* relic) = 0;
    virtual void RelayRelicRemoved(domain::Relics* relic) = 0;

protected:
    ~IRuntimeRelay() = default;
};

// Each battle's run data makes one anew: its storage is kept per thread.
class GameUserRuntime final : public platform::async::KeptStorage<GameUserRuntime, 2> {
public:
    using RelicPtr = std::shared_ptr<const domain::Relics>;
    using RelicList = std::vector<RelicPtr>;

    explicit GameUserRuntime(RunDataServices services);
    ~GameUserRuntime();
    GameUserRuntime(const GameUserRuntime&) = delete;
    GameUserRuntime& operator=(const GameUserRuntime&) = delete;

    // Raised by AddCurrency and a successful UseCurrency with the new balance.
    Event<std::string_view, int64_t> OnCurrencyChanged;
    Event<domain::Card*> OnSpecialCardAdded;
    // An owner's special-card charge was filled outside the battle's triggers (owner key: "" the
    // hero), with that owner's fill count after it.
    Event<std::string_view, int32_t> OnSpecialChargeFilled;
    // A buddy's equipped ultimate card joined the run (owner key: the buddy's code name), with
    // the run's instance.
    Event<std::string_view, domain::Card*> OnBuddySpecialCardAdded;
    // The owned clone (AddRelics, AddRelicsAsync, RestoreRelics).
    Event<domain::Relics*> OnRelicAdded;
    // The owned instance that left.
    Event<domain::Relics*> OnRelicRemoved;
    Event<> OnCardsChanged;

    // The relay told of each change before the event's handlers (null: none); it must outlive
    // the runtime or be unset first.
    void SetRelay(IRuntimeRelay* relay) { relay_ = relay; }

    // ---- loading from the player's records
    void SetPlayer(domain::Player* player) { player_ = player; }
    domain::Player* Player() const { return player_; }
    // The hero's stats from the records, and the default enhance levels (summed per code).
    void LoadUserStatsOnly();
    // The records' cards (AddCard, not acquired), then their relics (AddRelics), in order.
    void LoadUserCardsAndRelics();
    void LoadFromUserData();
    // AddRelics of each code that has a relic row, in list order.
    void InitRelics(std::span<const std::string> codes);

    // ---- cards
    std::vector<domain::Card*>& Cards() { return cards_; }
    const std::vector<domain::Card*>& Cards() const { return cards_; }
    std::vector<domain::Card*>& SpecialCards() { return specialCards_; }
    domain::Card* AddCard(const domain::Card& card, bool acquired);
    domain::Card* AddSpecialCard(const domain::Card& card);
    // The identical instance leaves the deck; false (nothing raised) when the deck lacks it.
    bool RemoveCard(domain::Card* card, bool removed);
    void NotifyCardsChanged() { OnCardsChanged.Raise(); }
    void RestoreCard(domain::Card* card);
    void RestoreSpecialCard(domain::Card* card);
    // A buddy's special card: the buddy's equipped ultimate, one per buddy and card code for the
    // whole run (a second one of the same code gives the first). The run's instance at the
    // buddy's enhance level (ResolveBuddyEnhance); none for an empty owner (the hero's go
    // through AddSpecialCard), a card that is not special or without a card factory.
    domain::Card* AddBuddySpecialCard(const domain::Card& card, std::string_view owner);
    struct OwnedSpecialCard {
        std::string Owner;
        domain::Card* Card = nullptr;
    };
    // The buddies' special cards in the order they joined.
    const std::vector<OwnedSpecialCard>& BuddySpecialCards() const { return buddySpecialCards_; }
    // The special cards of the owner ("" the hero's).
    std::vector<domain::Card*> SpecialCardsOf(std::string_view owner) const;
    // Fills the owner's special-card charge (the stacks beside the hand show the fill; a run
    // without them only counts it). False, and nothing counted, while the run holds no special
    // card for that owner.
    bool FillSpecialCharge(std::string_view owner);
    // How many fills the owner's charge has had in this run.
    int32_t SpecialChargeFills(std::string_view owner) const;
    int32_t GetDefEnhance(std::string_view codeName) const;
    void ApplyDefEnhance(domain::Card* clone) const;
    const domain::DeckConfig* Deck() const;

    // ---- currencies
    const std::vector<RunCurrencyValue>& CurrencyValues() const { return currencyValues_; }
    int64_t GetCurrencyCount(std::string_view code) const;
    void AddCurrency(std::string_view code, int64_t value);
    bool UseCurrency(std::string_view code, int64_t value);
    // Overwrites (or adds, for a code with a currency row) the balance; no event.
    void RestoreCurrency(std::string_view code, int64_t value);

    // ---- relics
    std::span<domain::IRelicHooks* const> RelicHooks() const { return relicHooks_; }
    // Whether some relic of the run hears the hook (IRelicHooks::Hears).
    bool AnyRelicHears(domain::RelicHook hook) const {
        const auto value = static_cast<uint32_t>(hook);
        if (!heardHooksKnown_) GatherHeardHooks();
        return value >= 32 || ((heardHooks_ >> value) & 1u) != 0;
    }
    const std::vector<std::shared_ptr<domain::Relics>>& Relics() const { return relics_; }
    domain::Relics* AddRelics(const domain::Relics& relic);
    // Waits for the clone's acquire effects, then raises OnRelicAdded; their failure reaches the
    // caller (the clone stays owned, nothing is raised).
    platform::async::Task<domain::Relics*> AddRelicsAsync(const domain::Relics& relic);
    domain::Relics* RestoreRelics(const domain::Relics& relic);
    void RemoveRelics(const domain::Relics& relic);
    bool IsHaveRelics(std::string_view code) const;
    RelicList GetAvailableRelics(const RelicList* pool, int32_t count, domain::DungeonRandom* random) const;
    // The pool without the relics that grant "Gold" (and without absent entries).
    static std::optional<RelicList> WithoutGoldRelics(const RelicList* pool);

    // ---- run values
    int32_t MysteryMaxHpDelta() const { return mysteryMaxHpDelta_; }
    void SetMysteryMaxHpDelta(int32_t delta) { mysteryMaxHpDelta_ = delta; }
    void AddMysteryMaxHpDelta(int32_t delta) { mysteryMaxHpDelta_ += delta; }
    float HpBarReferenceMax() const { return hpBarReferenceMax_; }
    void SetHpBarReferenceMax(float value) { hpBarReferenceMax_ = value; }
    bool ReviveUsed() const { return reviveUsed_; }
    void SetReviveUsed(bool used) { reviveUsed_ = used; }

    // ---- out-game gains
    const std::vector<RunCurrencyValue>& OutgameGained() const { return outgameGained_; }
    void AddOutgameGained(std::string_view code, int64_t amount);
    void SetOutgameGained(const std::vector<std::string>* codes, const std::vector<int64_t>* values);

    // ---- buddies
    bool IsBuddyDead(std::string_view code) const;
    void MarkBuddyDead(std::string_view code);
    bool UnmarkBuddyDead(std::string_view code);
    const std::vector<std::string>& DeadBuddyCodes() const { return deadBuddyCodes_; }
    void SetDeadBuddyCodes(const std::vector<std::string>* codes);
    void SetBuddyHpSnapshot(const std::vector<std::string>* codes, const std::vector<float>* values);
    void SetBuddyHp(std::string_view code, float hp);
    // The stored HP, taken once.
    bool TryTakeBuddyHp(std::string_view code, float& hp);
    // The stored HP not taken yet (buddies restored or revived that no room has put on the stage
    // since), in the order it was stored; a code stored again keeps its first place.
    const std::vector<std::pair<std::string, float>>& PendingBuddyHp() const { return buddyHpSnapshot_; }
    std::span<const std::string> GetBuddyAcquiredCards(std::string_view buddyCode) const;
    void AddBuddyAcquiredCard(std::string_view buddyCode, std::string_view cardCode);
    void CaptureBuddyAcquiredCards(std::vector<std::string>& outBuddyCodes, std::vector<std::string>& outCardCodes) const;
    void SetBuddyAcquiredCards(const std::vector<std::string>* buddyCodes, const std::vector<std::string>* cardCodes);
    // One card per living owned buddy of the formation, recorded as acquired at once.
    std::vector<domain::BuddyCardDraw> DrawBuddyRewardCards();
    domain::Card* PickFromPool(const std::shared_ptr<const domain::Buddy>& buddy, const std::vector<std::string>* pool) const;
    int32_t ResolveBuddyEnhance(const domain::Card* card) const;

private:
    domain::Card* MakeInstance(const domain::Card& card) const;
    std::shared_ptr<domain::Relics> Own(const domain::Relics& relic);
    RunCurrencyValue* FindCurrency(std::string_view code);
    const RunCurrencyValue* FindCurrency(std::string_view code) const;
    // The relay first, then the event's handlers.
    void RaiseCurrencyChanged(std::string_view code, int64_t balance);
    void RaiseRelicAdded(domain::Relics* relic);

    RunDataServices services_;
    IRuntimeRelay* relay_ = nullptr;
    std::vector<RunCurrencyValue> currencyValues_;
    std::vector<domain::Card*> cards_;
    std::vector<domain::Card*> specialCards_;
    std::vector<OwnedSpecialCard> buddySpecialCards_;
    // Fills per owner key; "" the hero's.
    std::map<std::string, int32_t, std::less<>> chargeFills_;
    std::vector<std::shared_ptr<domain::Relics>> relics_;
    std::vector<domain::IRelicHooks*> relicHooks_;  // the same relics, as the battle reads them
    // A bit per hook (by its value) some relic hears, gathered on the first question after the
    // relics change: a relic's hooks never change once it is made.
    void GatherHeardHooks() const;
    mutable uint32_t heardHooks_ = 0;
    mutable bool heardHooksKnown_ = false;
    std::unordered_map<std::string, int32_t> cardDefEnhances_;
    domain::Player* player_ = nullptr;
    int32_t mysteryMaxHpDelta_ = 0;
    float hpBarReferenceMax_ = 0.0f;
    bool reviveUsed_ = false;
    std::vector<std::string> deadBuddyCodes_;
    std::vector<RunCurrencyValue> outgameGained_;  // in order of first gain
    // Insertion-ordered: the save writes what is still pending in this order.
    std::vector<std::pair<std::string, float>> buddyHpSnapshot_;
    // In order of each buddy's first acquisition (the save writes them in this order).
    std::vector<std::pair<std::string, std::vector<std::string>>> buddyAcquiredCards_;
    // What a buddy reward draw reads, its storage kept from one draw to the next (every battle's
    // reward draws one card per buddy): the formation and a buddy's candidate cards, each filled
    // anew by every draw.
    std::vector<std::string> drawFormation_;
    mutable std::vector<domain::Card*> drawCandidates_;
    // A buddy pool's cards as the lookup gave them (null: no such card), asked for once per
    // buddy, pool and lookup: the lookup keeps its card objects while its tables live, and the
    // buddy held here keeps its pool where it is.
    struct ResolvedPool {
        std::shared_ptr<const domain::Buddy> Buddy;
        const std::vector<std::string>* Codes = nullptr;
        const catalog::SpecLookup* Lookup = nullptr;
        std::vector<std::shared_ptr<const domain::Card>> Cards;
    };
    const ResolvedPool& ResolvePool(const std::shared_ptr<const domain::Buddy>& buddy,
                                    const std::vector<std::string>& codes) const;
    mutable std::vector<ResolvedPool> resolvedPools_;
};

}  // namespace cb::run
