#pragma once
// Turns the live battle into the planner's snapshot: which hand cards auto-play may play at all,
// what each does in planner terms, and the HP, shields, previewed damage and threat of every
// combatant. Keeps the lists that turn the snapshot's indices back into live objects: enemy i is
// Enemies()[i], ally i Allies()[i], a card's HandIndex its hand card in Map().

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "battle/autoplay/AutoPlaySnapshot.h"
#include "domain/card/CardEffectEstimate.h"
#include "platform/base/SpareBlocks.h"
#include "tables/schema/SheetEnums.h"

namespace cb::domain {
class Card;
class Creature;
class BattleFieldFacet;
class IBattleContext;
class IRelicHooks;
}  // namespace cb::domain

namespace cb::tables { struct SpecTables; }

namespace cb::battle {

class HandCard;
class UICardHands;

class AutoPlayCapture {
public:
    static constexpr const char* PowerStatCode = "Power";

    // One per driver, never copied or moved: its kept lists and the counts of what they hold
    // go together.
    // Borrows the storage a capture of an earlier battle kept, and keeps its own for a later one.
    AutoPlayCapture();
    ~AutoPlayCapture();
    AutoPlayCapture(const AutoPlayCapture&) = delete;
    AutoPlayCapture& operator=(const AutoPlayCapture&) = delete;

    struct Candidate {
        HandCard* Hand = nullptr;
        domain::Card* Card = nullptr;
        // The card's kept estimate (Card::KeptAutoEstimate), valid for the capture's life.
        const domain::CardEffectEstimate* Estimate = nullptr;
        AutoPhase Phase = AutoPhase::None;  // read once by the play filter
        int32_t Cost = 0;                   // read once by the mana budget
        AutoTargetKind TargetKind = AutoTargetKind::SelfOnly;
        bool PurgesDeck = false;
        bool WorksWhileHeld = false;
    };
    struct BuffEffect {
        int32_t PowerGain = 0;
        float Vulnerable = 0;
        float DotPercent = 0;
    };
    struct Dispel {
        int32_t Stacks = 0;
        int32_t PreferredTarget = -1;
    };

    // Whole: every list and the whole snapshot are filled. PlayableOnly: when the snapshot's hand
    // would hold no card (none offered, or none the mana pays for), nothing is read of the
    // creatures either (their lists and snapshots stay empty): the planner answers a hand of
    // nothing with nothing, whatever the creatures hold.
    enum class CaptureScope { Whole, PlayableOnly };

    // Refills the lists and the snapshot, reusing their storage; the answer stays valid until
    // the next capture. unplayable: the cards excluded for this actor turn.
    const BattleSnapshot& Capture(domain::IBattleContext& context, UICardHands& hands,
                                  const std::set<const domain::Card*>& unplayable,
                                  CaptureScope scope = CaptureScope::Whole);

    std::span<HandCard* const> Map() const { return {_map.data(), _mapCount}; }
    std::span<domain::Creature* const> Enemies() const { return {_enemies.data(), _enemyCount}; }
    std::span<domain::Creature* const> Allies() const { return {_allies.data(), _allyCount}; }
    std::span<const Candidate> Candidates() const { return {_candidates.data(), _candidateCount}; }

    // stacks + (stacks - 1) + ... over at most terms terms, stopping before 0.
    static int32_t TriangularStacks(int32_t stacks, int32_t terms);
    static AutoTargetKind ToTargetKind(tables::CardTargetType type);
    // What the estimate's buff adds in planner terms (none without tables or the buff).
    static BuffEffect ResolveBuffEffect(const domain::CardEffectEstimate& estimate);
    // The same, remembered while the same tables are bound (a lookup bound in place of another,
    // or built again over other tables, is read afresh): it reads only the buff's table entry,
    // else looked up by name and cast on every capture of battle after battle.
    BuffEffect KnownBuffEffectOf(const domain::CardEffectEstimate& estimate);
    // The enemy holding the buff the card dispels that threatens the allies most (the first of
    // equals), read from the enemies' snapshots; asked only for a card that dispels.
    Dispel ResolveDispelStacks(const domain::CardEffectEstimate& estimate) const;
    static bool IsSeriousRoom(const domain::BattleFieldFacet& context);
    // A figure as the snapshot holds it: truncated toward zero, NaN as 0, a value past either
    // end of int32 as that end.
    static int32_t TruncateFigure(float value);
    static int32_t ReadCurrentHp(const domain::Creature* creature);
    static int32_t ReadMaxHp(const domain::Creature* creature);
    static int32_t ReadShield(const domain::Creature* creature);
    // The three above of one creature, its stats asked for once.
    struct Vitals {
        int32_t Hp = 0;
        int32_t MaxHp = 0;
        int32_t Shield = 0;
    };
    static Vitals ReadVitals(const domain::Creature& creature);

private:
    // Adds the candidate's card to the snapshot's hand.
    void AppendCardSnapshot(domain::IBattleContext& context, int32_t handIndex, const Candidate& candidate,
                            domain::Creature& caster, std::span<domain::IRelicHooks* const> relics);
    // Forgets the remembered buff effects when the tables bound are not the ones they were read
    // from. Asked by a capture before its first look-up only (nothing a capture does binds
    // others), and not at all by a capture of no card with a buff.
    void CheckBuffTables();
    // KnownBuffEffectOf once the tables are checked, its look-up inline in the capture;
    // RememberBuffEffect resolves and keeps an answer not found.
    BuffEffect FindBuffEffect(const domain::CardEffectEstimate& estimate);
    BuffEffect RememberBuffEffect(const domain::CardEffectEstimate& estimate);
    // ReadVitals, inline in the capture.
    static Vitals VitalsOf(const domain::Creature& creature);
    // Adds the damage previewed on the ally from each of the first enemyCount enemies to their
    // threats (_threats) and returns all the damage previewed on it (TotalMarkDamage). A
    // threat sums every ally's marks from the enemy in 64 bits, as the allies' sums were added.
    int32_t AddThreatsOn(const domain::Creature& ally, size_t enemyCount);

    struct KnownBuffEffect {
        std::string Code;
        int32_t Stacks = 0;
        bool TargetsEnemy = false;
        BuffEffect Effect;
    };

    // A driver (and its capture) is made for every battle: the lists' first storage is of a kept
    // room, handed on from battle to battle rather than asked of the heap each time (the
    // capture's own lists by their allocator, the snapshot's and _alive through the battle's kept
    // lists). A side or hand past the room grows on the heap.
    static constexpr size_t KeptSideRoom = 8;
    static constexpr size_t KeptHandRoom = 16;
    template <class T, size_t Room>
    using KeptList = std::vector<T, ::cb::detail::SpareAllocator<T, Room>>;

    // Sized for the largest side and hand seen (never shrunk): a capture writes its entries by
    // their place and counts them, and only the first count of each list is its own.
    KeptList<HandCard*, KeptHandRoom> _map;
    KeptList<domain::Creature*, KeptSideRoom> _enemies;
    KeptList<domain::Creature*, KeptSideRoom> _allies;
    size_t _mapCount = 0;
    size_t _enemyCount = 0;  // also of _enemyIds
    size_t _allyCount = 0;
    // The capture's candidates are the first _candidateCount; those after are kept from earlier
    // captures only for their storage (each capture overwrites what it uses).
    KeptList<Candidate, KeptHandRoom> _candidates;
    size_t _candidateCount = 0;
    size_t _candidateSlots = 0;  // _candidates.size(), kept as the list grows (it never shrinks)
    BattleSnapshot _snapshot;
    std::vector<domain::Creature*> _alive;
    // The capture's, kept for their storage: the enemies' instance ids (in _enemies' order) and
    // each enemy's threat summed over the allies (both sized with the enemies' lists, for
    // _enemyRoom enemies).
    KeptList<int64_t, KeptSideRoom> _enemyIds;
    KeptList<int64_t, KeptSideRoom> _threats;
    std::string _verb;  // the hand-select verb, kept for its storage
    // The largest counts the lists were sized for: the enemies (_enemies, the snapshot's), the
    // allies (_allies, the snapshot's) and the hand (_candidates, _map, the snapshot's).
    size_t _enemyRoom = 0;
    size_t _allyRoom = 0;
    size_t _handRoom = 0;
    // A few are ever asked for; once these places are taken, the rest is read afresh.
    std::array<KnownBuffEffect, 8> _buffEffects;
    size_t _buffEffectCount = 0;
    // What they were read from: the lookup bound and the tables it was built over. The tables
    // are watched, not held: while they live, no other tables share their address, and a lookup
    // built again over other tables, even at the old ones' address, shows as gone or other.
    const void* _buffLookup = nullptr;
    const tables::SpecTables* _buffTables = nullptr;
    std::weak_ptr<const tables::SpecTables> _buffTablesAlive;
    bool _buffTablesChecked = false;  // by this capture
};

}  // namespace cb::battle
