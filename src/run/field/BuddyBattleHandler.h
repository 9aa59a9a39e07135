#pragma once
// The ally side of a battle: the roster of buddies that fight (formation order, without the
// buddies that died in this run), the acting order of a round, one hand state per buddy for each
// battle (deck, discard pile, hand size, mana; seeded from the buddy's tier and the run's
// relics, the deck shuffled from the injected random source so a run replays), the opening and
// closing of a buddy's turn in the hand area, the buddy creatures on the stage (residents; built
// without visuals, placed through the staging port as values), a buddy's death, the revive at
// the next room and the capture of the residents' HP for the run save.
//
// A buddy that dies while one of its card jobs runs keeps its cards until that job has ended:
// their destruction is queued behind it on the battle's serial job queue.
//
// Main thread only. Everything started without waiting runs on the handler's lifetime token.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/helpers/Color.h"
#include "domain/ally/BuddyCreature.h"
#include "domain/creature/AllyRoundOrder.h"
#include "domain/creature/Buddy.h"
#include "domain/creature/BuddyHandsState.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/base/Subscription.h"
#include "platform/base/Vector.h"
#include "run/field/PartyFrameAsk.h"

namespace cb::core {
class IRandomSource;
}
namespace cb::domain {
class Card;
class IBattleContext;
class InGameLocationConfig;
}  // namespace cb::domain
namespace cb::battle {
class GameBattleHandler;
class UICardHands;
}  // namespace cb::battle
namespace cb::catalog {
class SpecLookup;
}
namespace cb::tables {
struct SpecTables;
}

namespace cb::run {

class GameUserData;
class IRunPlayerRecords;

// Where an ally stands and how it looks there.
struct AllyPlacement {
    Vector3 Position;
    float Scale = 1.0f;
    core::Color Tint;
    bool operator==(const AllyPlacement&) const = default;
};

// The stage side of the allies; a headless battle has none (placements are only computed).
class IAllyStaging {
public:
    virtual ~IAllyStaging() = default;
    // Moves, scales and tints one ally (over 0.35 s when animated); the last move wins.
    virtual platform::async::Task<void> Place(domain::Creature& ally, AllyPlacement placement, bool animated) = 0;
    virtual void SetVisible(domain::Creature& ally, bool visible) = 0;
    // Whether the camera frames a small party.
    virtual void SetSmallPartyFrame(bool small, bool animated) = 0;
};

class BuddyBattleHandler {
public:
    static constexpr float SwapTweenDuration = 0.35f;
    static constexpr const char* CONFIG_REVIVE_HP_PERCENT = "Buddy_ReviveHpPercent";
    static constexpr int32_t DefaultReviveHpPercent = 10;
    static constexpr int32_t FallbackHandCount = 3;
    static constexpr int32_t FallbackMana = 2;
    static constexpr int32_t NotInRoster = 2147483647;
    static constexpr Vector3 FallbackFrontPosition{-3.8f, 0.0f, 0.0f};
    static constexpr Vector3 FallbackStandbyPosition{-2.5f, 0.0f, 0.0f};
    static core::Color StandbyTint() { return {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f}; }
    static core::Color WhiteTint() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    // What the handler reaches. Every member may be missing; the step that needs it is skipped.
    struct Services {
        domain::IBattleContext* Context = nullptr;  // cards, the hero, the battle log
        GameUserData* RunData = nullptr;
        const IRunPlayerRecords* Records = nullptr;   // formation and tiers
        catalog::SpecLookup* Lookup = nullptr;         // null: the current tables
        battle::GameBattleHandler* Battle = nullptr;
        battle::UICardHands* Hands = nullptr;
        core::IRandomSource* ShuffleRandom = nullptr;  // deck shuffles; none: decks stay in order
        IAllyStaging* Staging = nullptr;
        const domain::InGameLocationConfig* Location = nullptr;
        std::function<void(domain::Creature*)> SetActiveCaster;
    };

    BuddyBattleHandler();
    ~BuddyBattleHandler();
    BuddyBattleHandler(const BuddyBattleHandler&) = delete;
    BuddyBattleHandler& operator=(const BuddyBattleHandler&) = delete;

    void Bind(Services services) { services_ = std::move(services); }
    // Back to the state of a new handler with no services, as if this one had ended and another
    // were made: what it started is cancelled, its creatures freed (not destroyed: nothing is
    // told, as at its end) and the roster, order, hand states (their cards left to the context),
    // turn, stage and pending revives gone, with a new lifetime token. The buddies' shown names,
    // starting decks and formation buddy objects stay, as they follow the language, table, lookup
    // and buddy object of the moment, and so do the roster and order out of sight, taken back by
    // a rebuild that would make them again; the lists keep their storage.
    void StartOver();

    // ---- roster and order
    const std::vector<std::shared_ptr<const domain::Buddy>>& Roster() const { return roster_; }
    const domain::AllyRoundOrder::Order& AllyOrder() const { return allyOrder_; }
    const std::vector<domain::Creature*>& Residents() const { return residents_; }
    const domain::Buddy* GetRosterBuddy(std::string_view code) const;
    // The roster buddy's display name; the code itself otherwise.
    std::string GetDisplayName(std::string_view code) const;
    void ResetForBattle();
    void RebuildRoster();
    const domain::AllyRoundOrder::Order& LatchAllyOrder();
    // The first actor of the order that can act (none: the hero).
    std::optional<std::string> FirstActorCode() const;
    std::optional<std::string> CurrentActingCode() const;
    domain::BuddyCreature* GetResident(std::string_view code) const;
    int32_t RosterIndexOf(const domain::Creature& creature) const;
    void InsertRosterInFormationOrder(std::shared_ptr<const domain::Buddy> buddy);

    // ---- hand states
    void ResetHandsStatesForBattle();
    // (mana, hands) of every run relic's permanent ally resource.
    std::pair<int32_t, int32_t> RelicAllyResource() const;
    std::unique_ptr<domain::BuddyHandsState> SeedHandsState(const domain::Buddy& buddy, int32_t relicMana, int32_t relicHands) const;
    domain::BuddyHandsState* HandsStateOf(std::string_view code) const;
    void BindHandsStates();
    platform::async::Task<void> BeginBuddyTurn(std::string code, platform::async::CancellationToken ct);
    void ReleaseActiveTurn();
    void EndBuddyTurn() { ReleaseActiveTurn(); }
    void CleanupActiveTurn() { ReleaseActiveTurn(); }
    void ExpireRoundBonusMana();

    // ---- residents and staging
    // Revives the dead, rebuilds the roster, removes residents no longer in it, spawns the
    // missing ones (one at a time), orders and binds them.
    platform::async::Task<void> EnsureResidentsAsync(platform::async::CancellationToken ct);
    // A new buddy creature without visuals: stats from the hero, the run relics applied, a saved
    // HP snapshot taken.
    platform::async::Task<domain::BuddyCreature*> SpawnBuddyCreatureAsync(std::shared_ptr<const domain::Buddy> buddy, platform::async::CancellationToken ct);
    // The buddy's equipped ultimate card joins the run's special cards under the buddy's code
    // (once per buddy and card code); nothing without one, or without the records or run data.
    void AddBuddyUltimate(const domain::Buddy& buddy);
    void ApplyRoomStage(bool isBattleRoom, bool visible);
    void SetVisible(bool visible);
    // The latched order without buddies that have no creature.
    domain::AllyRoundOrder::Order AliveOrder() const;
    // Where each living ally stands with the acting one in front (none: the hero).
    std::vector<std::pair<domain::Creature*, AllyPlacement>> StagePlacements(const std::optional<std::string>& actingCode) const;
    platform::async::Task<void> SetStageActor(std::optional<std::string> actingCode, bool animated);
    platform::async::Task<void> PlaceOnStage(std::vector<std::pair<domain::Creature*, AllyPlacement>> placements, bool animated);
    platform::async::Task<void> StagePlayerFront();
    platform::async::Task<void> StageNextRoundFirstActor();
    // Starts ending every buff of every resident without waiting; a failure is logged.
    void ClearBuffs();
    // Takes every resident off the stage (the pending revive effects go with them) and puts the
    // hero back in front; the roster, the order and the hand states stay.
    void DespawnResidents();

    // ---- death, revive, HP capture
    void HandleBuddyDeath(domain::Creature& creature);
    platform::async::Task<void> ReviveDeadForRoomAsync(platform::async::CancellationToken ct);
    int32_t ReviveHpPercent() const;
    platform::async::Task<bool> ReviveBuddy(std::string code, int32_t hpPercent, platform::async::CancellationToken ct);
    // HP after a revive: max HP x percent (64-bit product, negative percent as 0) / 100 in single
    // precision, to even; at least 1.
    static int32_t ReviveHp(int32_t maxHp, int32_t hpPercent);
    // The living revived creatures whose effect is due in a battle room; empties the pending
    // list (kept for a later battle room otherwise).
    std::vector<domain::Creature*> TakeReviveFxTargets(bool roomIsBattle);
    const std::vector<std::string>& PendingReviveFx() const { return pendingReviveFx_; }
    void CaptureResidentHp(std::vector<std::string>* codes, std::vector<float>* values) const;

    bool HasRunBuddies() const { return hasRunBuddies_; }
    // The room is a battle room: standby allies are scaled and greyed.
    bool BattleStage() const { return battleStage_; }
    const PartyFrameAsk& LastPartyFrame() const { return partyFrame_; }
    const std::optional<std::string>& StagedCode() const { return stagedCode_; }
    domain::BuddyCreature* ActiveCreature() const { return activeCreature_; }

private:
    struct Resident;
    // SpawnBuddyCreatureAsync's end: the set-up still under way waited for, then the creature
    // adopted (the run relics applied, a saved HP snapshot taken, listed as a resident).
    platform::async::Task<domain::BuddyCreature*> AdoptAfterSetUp(std::unique_ptr<Resident> resident,
                                                                  std::shared_ptr<const domain::Buddy> buddy,
                                                                  platform::async::Task<void> initializing);
    domain::BuddyCreature* Adopt(std::unique_ptr<Resident> resident, const domain::Buddy& buddy);
    catalog::SpecLookup* Lookup() const;
    void DestroyCards(domain::BuddyHandsState& state);
    void DiscardHandsState(const std::string& code);
    void RemoveResident(size_t index, bool destroy);
    void SortResidents();
    void ApplyPartyFrame(bool animated);
    // Revives each buddy the run has down (some are), one at a time.
    platform::async::Task<void> ReviveDeadAsync(platform::async::CancellationToken ct);
    void ShuffleDeck(std::vector<domain::Card*>& deck) const;
    // The storage of a going state's piles, emptied, kept for the states seeded later; and a
    // kept one taken out (empty either way).
    void KeepPileStorage(domain::BuddyHandsState& state) const;
    std::vector<domain::Card*> TakePileStorage() const;
    void AppendDeckCards(domain::BuddyHandsState& state, const domain::Buddy& buddy, std::span<const std::string> codes) const;
    void SetActiveCaster(domain::Creature* caster) const;
    // The turn's opening when a stage is placed first; and the buddy's piles put in front.
    platform::async::Task<void> BeginStagedBuddyTurn(std::string code, platform::async::CancellationToken ct);
    void OpenBuddyHands(std::string_view code);
    int32_t TierOf(std::string_view code) const;

    Services services_;
    std::vector<std::shared_ptr<const domain::Buddy>> roster_;
    // The display names the buddies were last shown or spawned by, read in the language and table
    // these say (every buddy turn names its buddy twice: the hand's banner and the log's divider;
    // every battle spawns its buddies under theirs). Each buddy is held so that its address names
    // no other.
    struct ShownName {
        std::shared_ptr<const domain::Buddy> Buddy;
        std::string Name;
    };
    mutable std::vector<ShownName> shownNames_;
    // The buddy's display name, kept as above: the name it spawns under, and shown unless empty.
    const std::string& ShownNameOf(const std::shared_ptr<const domain::Buddy>& buddy) const;
    // The roster buddies' starting decks and mana by tier (each battle seeds its hand states from
    // them), kept as the names are: a buddy object's deck and mana at a tier never change. The
    // deck's card templates are kept with the tables they were read from (held, so that their
    // address names no other tables): other tables, or another lookup, read them again.
    struct StartingDeck {
        std::shared_ptr<const domain::Buddy> Buddy;
        int32_t Tier = 0;
        int32_t Mana = 0;
        std::vector<std::string> Codes;
        const catalog::SpecLookup* CardsLookup = nullptr;
        std::shared_ptr<const tables::SpecTables> CardsTables;
        // One per code, null for a code the tables lack.
        std::vector<std::shared_ptr<const domain::Card>> Cards;
    };
    mutable std::vector<StartingDeck> startingDecks_;
    // The kept deck, else (a buddy not in the roster) the one written to `unkept`.
    StartingDeck& StartingDeckOf(const domain::Buddy& buddy, int32_t tier, StartingDeck& unkept) const;
    // The deck's card templates from the current lookup and its tables.
    const std::vector<std::shared_ptr<const domain::Card>>& StartingCards(StartingDeck& deck) const;
    void AppendDeckCard(domain::BuddyHandsState& state, const domain::Buddy& buddy, const std::string& code,
                        const domain::Card* card) const;
    // The formation's buddies as the lookup gave them, kept with the lookup and the tables they
    // were read from (held, so that their address names no other tables), so that a roster
    // rebuilt over the same tables asks the lookup for none of them; other tables, or another
    // lookup, read them again.
    struct KeptBuddy {
        std::string Code;
        std::shared_ptr<const domain::Buddy> Buddy;  // null for a code the tables lack
    };
    std::vector<KeptBuddy> keptBuddies_;
    const catalog::SpecLookup* buddiesLookup_ = nullptr;
    std::shared_ptr<const tables::SpecTables> buddiesTables_;
    const std::shared_ptr<const domain::Buddy>& FormationBuddy(catalog::SpecLookup& lookup, const std::string& code);
    mutable int64_t shownLanguage_ = -1;
    mutable uint64_t shownTable_ = 0;
    std::vector<std::string> formation_;
    domain::AllyRoundOrder::Order allyOrder_;
    // What the roster and the order were last made from, so that a rebuild or a latch over the
    // same makes nothing again: the fallen buddies of the run at the time (the roster's, the
    // order's), whether the roster is still as its rebuild made it (no revive or death changed
    // it since) and whether the order was latched over the formation as it stands. The
    // formation as the records give it is read into its own list to be compared.
    std::vector<std::string> formationRead_;
    std::vector<std::string> rosterDead_;
    std::vector<std::string> orderDead_;
    bool rosterMade_ = false;
    bool orderLatched_ = false;
    // A start-over's roster and order, with the formation and fallen they were made from, kept
    // aside (a new handler shows none) until the next rebuild: one over the same formation,
    // fallen buddies and buddy objects takes them back instead of making them again, as the
    // simulator's next battle does; any other rebuild drops them. Only a roster its rebuild made
    // (no revive or death since) is kept, and its order only when latched over its formation.
    std::vector<std::shared_ptr<const domain::Buddy>> standbyRoster_;
    std::vector<std::string> standbyFormation_;
    domain::AllyRoundOrder::Order standbyOrder_;
    std::vector<std::string> standbyOrderDead_;
    bool standbyMade_ = false;
    bool standbyLatched_ = false;
    // The run's fallen buddies (none without the run).
    const std::vector<std::string>& DeadCodes() const;
    // Insertion-ordered: the order cards are destroyed in follows the roster.
    std::vector<std::pair<std::string, std::unique_ptr<domain::BuddyHandsState>>> handsStates_;
    // Empty piles whose storage outlived their states: a battle's decks and discard piles grow
    // to the sizes the last battle's did, so they are seeded into that storage.
    mutable std::vector<std::vector<domain::Card*>> sparePiles_;
    // States of buddies that fell while their card job ran, freed once the queued destruction ran.
    std::vector<std::unique_ptr<domain::BuddyHandsState>> retiredStates_;
    domain::BuddyCreature* activeCreature_ = nullptr;
    domain::BuddyHandsState* activeState_ = nullptr;
    std::vector<domain::Creature*> residents_;
    // The storage of the residents' spawn walk, empty between walks.
    std::vector<std::shared_ptr<const domain::Buddy>> spawnOrder_;
    std::vector<std::unique_ptr<Resident>> owned_;
    // Creatures removed from the stage (their death hooks gone), kept until the handler ends (they
    // may be read this frame).
    std::vector<std::unique_ptr<Resident>> removed_;
    bool hasRunBuddies_ = false;
    bool battleStage_ = false;
    PartyFrameAsk partyFrame_;
    std::optional<std::string> stagedCode_;
    std::vector<std::string> pendingReviveFx_;
    platform::async::CancellationTokenSource lifetime_;
};

}  // namespace cb::run
