#include "battle/autoplay/AutoPlayPlanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/helpers/IRandomSource.h"
#include "core/math/WeightedPick.h"
#include "domain/creature/DamageMath.h"
#include "platform/base/PerThread.h"

namespace cb::battle {

using domain::AttackerStats;
using domain::DamageMath;
using domain::TargetStats;

namespace {
// Whether the two attackers' figures are the same bit for bit: compared as three words, with no
// library call.
[[gnu::always_inline]] inline bool SameBits(const AttackerStats& a, const AttackerStats& b) {
    static_assert(sizeof(AttackerStats) == 3 * sizeof(uint64_t));
    const auto word = [](const AttackerStats& s, size_t i) {
        uint64_t w;
        std::memcpy(&w, reinterpret_cast<const char*>(&s) + i * sizeof(w), sizeof(w));
        return w;
    };
    return ((word(a, 0) ^ word(b, 0)) | (word(a, 1) ^ word(b, 1)) | (word(a, 2) ^ word(b, 2))) == 0;
}
}  // namespace

struct AutoPlayScratch::Buffers {
    // The primary-target pass over the low cards of a combination, per pattern of those cards.
    struct PrimaryPrefix {
        float Power = 0;
        int32_t Primary = -1;
    };
    // What the evaluation pass has summed so far.
    struct MainState {
        float Value = 0;
        float Power = 0;
        int64_t SelfDamage = 0, Heal = 0, Shield = 0;
        int32_t First = -1, Target = -1;
    };

    std::vector<std::pair<uint64_t, const CardSnapshot*>> Sorted;
    std::vector<PrimaryPrefix> Prefix;
    std::vector<int32_t> PrefixHp;
    std::vector<MainState> MainPrefix;
    std::vector<int32_t> MainHp;
    std::vector<float> MainVuln;
    std::vector<uint32_t> MainResume;
    // Per pattern with damage over time, the most any of its pass's damage-over-time figures was.
    std::vector<int32_t> MainMaxDot;
    std::vector<int64_t> ManaAfter;
    // The low patterns the mana pays for (and not redundant), in rising order.
    std::vector<uint32_t> Payable;
    struct ManaNeed {
        int64_t Need = 0;  // mana the high cards ask for before the first of them
        int64_t Net = 0;   // mana they give back in all
    };
    std::vector<ManaNeed> HighMana;
    // Per pattern of a bounded listing, the least damage the cards after it must deal for it to
    // lead to the aim.
    std::vector<int32_t> AimNeed;
    std::vector<int32_t> Weights;
    std::vector<float> Scores;
    // The acting ally's attack for the damage values its last decisions tabled, kept while its
    // attack figures stay the same bit for bit (the attack is a function of the two alone): the
    // decisions of a turn ask for the same few values.
    struct KnownAttacks {
        static constexpr size_t Size = 8;
        AttackerStats Attacker;
        std::array<float, Size> Values;
        std::array<int32_t, Size> Attacks;
        size_t Count = 0;

        // Forgets the values of another attacker's figures.
        void Use(const AttackerStats& attacker) {
            if (!SameBits(Attacker, attacker)) {
                Attacker = attacker;
                Count = 0;
            }
        }
        // The attack for value, of the attacker last used.
        int32_t Get(float value) {
            for (size_t i = 0; i < Count; ++i) {
                if (Values[i] == value) return Attacks[i];
            }
            const int32_t attack = DamageMath::Attack(Attacker, value);
            if (Count < Size) {
                Values[Count] = value;
                Attacks[Count++] = attack;
            }
            return attack;
        }
    };
    KnownAttacks Attacks;
    // The pure-hit pick's table for mana below Lane: per card, Lane entries that no damage can
    // lift above nothing, then the most damage on each mana up to Lane - 1. A row is then worked
    // out in one fixed-width step, the entries a card cannot be bought on reading the pad before
    // them. The pads are set here once and never written again.
    struct PickTable {
        static constexpr size_t Lane = 8;
        static constexpr size_t Stride = 2 * Lane;
        static constexpr int32_t Pad = -(int32_t{1} << 30);  // plus any damage below 2^24, still below 0
        std::array<int32_t, (AutoPlayPlanner::MaxExhaustive + 1) * Stride> Rows;
        PickTable() {
            for (size_t r = 0; r < Rows.size(); r += Stride) {
                std::fill_n(Rows.data() + r, Lane, Pad);
                std::fill_n(Rows.data() + r + Lane, Lane, 0);
            }
        }
        int32_t* Row(size_t t) { return Rows.data() + t * Stride + Lane; }
    };
    PickTable Pick;
    // The last hand the pure-hit pick settled, as it searched it: its sorted cards' figures the
    // pick reads (see PickFigures), each card's damage counted up to what the enemy had left, what
    // the pick read of the acting ally and the enemy, and the best it kept. No cards: none yet.
    // The next decision of a turn often sees that hand after its first card was played as planned
    // (see FollowsLastPick and FollowInPlace).
    using PickFigures = std::array<uint64_t, 3>;
    struct LastPick {
        // Sorted card t's figures and damage are entry Start + t: a card taken out below the
        // others moves none of them, only Start (the entries below it move up one).
        std::array<PickFigures, AutoPlayPlanner::MaxExhaustive> Cards;
        std::array<int32_t, AutoPlayPlanner::MaxExhaustive> Damages;
        size_t Start = 0;
        size_t Count = 0;
        const PickFigures& Card(size_t t) const { return Cards[Start + t]; }
        int32_t Damage(size_t t) const { return Damages[Start + t]; }
        // Takes sorted card f out: Start + Count never grows, so it stays within the arrays.
        void Drop(size_t f) {
            for (size_t t = Start + f; t > Start; --t) {
                Cards[t] = Cards[t - 1];
                Damages[t] = Damages[t - 1];
            }
            ++Start;
            --Count;
        }
        // Whether the sorted cards (Sorted) are still that hand's: their places in it are then
        // read from their keys. Any other sort writes over them.
        bool InSorted = false;
        AttackerStats Attacker;
        TargetStats Target;
        float Kill = 0;
        int32_t Hp = 0;
        int64_t Mana = 0;
        uint32_t Mask = 0;
        float Value = 0;
    };
    LastPick Picked;
    // The last search's best combination: its score and its cards as bits of Sorted (whose
    // entries past that search's hand are left from larger hands).
    float BestValue = 0;
    uint32_t BestMask = 0;
};

namespace {

// The buffers of scratches gone on this thread, for the next scratch made on it: every battle's
// driver keeps one, and the next battle's then starts with the storage its tables grew to
// instead of allocating and zeroing them again. A few are kept; any more are freed.
struct SpareScratchBuffers {
    static constexpr size_t Limit = 2;
    std::vector<std::unique_ptr<AutoPlayScratch::Buffers>> Kept;
};

std::unique_ptr<AutoPlayScratch::Buffers> TakeScratchBuffers() {
    SpareScratchBuffers* spare = detail::PerThread<SpareScratchBuffers>::Get();
    if (spare == nullptr || spare->Kept.empty()) return std::make_unique<AutoPlayScratch::Buffers>();
    std::unique_ptr<AutoPlayScratch::Buffers> buffers = std::move(spare->Kept.back());
    spare->Kept.pop_back();
    // A new scratch has found nothing yet (no best cards: the sorted cards are not read); the
    // tables themselves are written before each read.
    buffers->BestValue = 0;
    buffers->BestMask = 0;
    return buffers;
}

void KeepScratchBuffers(std::unique_ptr<AutoPlayScratch::Buffers> buffers) noexcept {
    if (!buffers) return;
    SpareScratchBuffers* spare = detail::PerThread<SpareScratchBuffers>::Get();
    if (spare == nullptr || spare->Kept.size() >= SpareScratchBuffers::Limit) return;
    if (spare->Kept.capacity() < SpareScratchBuffers::Limit) {
        try {
            spare->Kept.reserve(SpareScratchBuffers::Limit);
        } catch (...) {
            return;  // no room to keep them: they are freed
        }
    }
    spare->Kept.push_back(std::move(buffers));
}

}  // namespace

AutoPlayScratch::AutoPlayScratch() : _buffers(TakeScratchBuffers()) {}
AutoPlayScratch::~AutoPlayScratch() { KeepScratchBuffers(std::move(_buffers)); }
AutoPlayScratch::AutoPlayScratch(AutoPlayScratch&&) noexcept = default;
AutoPlayScratch& AutoPlayScratch::operator=(AutoPlayScratch&& other) noexcept {
    if (this != &other) {
        KeepScratchBuffers(std::move(_buffers));
        _buffers = std::move(other._buffers);
    }
    return *this;
}

float AutoPlayScratch::LastBestValue() const { return _buffers->BestValue; }

std::vector<size_t> AutoPlayScratch::LastBestCards() const {
    std::vector<size_t> cards;
    for (size_t i = 0; i < 32 && i < _buffers->Sorted.size(); ++i) {
        if ((_buffers->BestMask >> i) & 1u) cards.push_back(static_cast<size_t>(_buffers->Sorted[i].first & 0xffffffffu));
    }
    return cards;
}

namespace {

constexpr float kMinusInfinity = -std::numeric_limits<float>::infinity();
constexpr size_t kMaxEnemies = 64;  // more living enemies than this are not considered
constexpr size_t kPaddedRow = 4;
constexpr size_t kWideLowBits = 12;  // low cards tabled at most for a large hand paid whole
constexpr size_t kDirectCards = 2;   // hands up to this many cards are scored with no tables
constexpr size_t kTabledHitsFrom = 4;  // hands of at least this many cards table their hits
// A pattern of low cards the mana cannot pay for, in the mana-after table.
constexpr int64_t kUnaffordable = std::numeric_limits<int64_t>::min();
// What no high cards ask for: below any mana an affordable pattern leaves.
constexpr int64_t kNoNeed = kUnaffordable + 1;

// The tables only grow: every entry a decision reads it writes first, so a table shrunk for a
// small hand would only be filled with values again when a larger hand comes.
template <class T>
[[gnu::noinline]] void GrowTable(std::vector<T>& table, size_t count) {
    table.resize(count);
}
// Inline, the growing out of line: a decision checks each of its tables, and they seldom grow.
template <class T>
[[gnu::always_inline]] inline void GrowTo(std::vector<T>& table, size_t count) {
    if (table.size() < count) [[unlikely]] GrowTable(table, count);
}
template <class T>
[[gnu::always_inline]] inline T* Grown(std::vector<T>& table, size_t count) {
    GrowTo(table, count);
    return table.data();
}

int32_t TruncateToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// What a search keeps as its best: the score, the first card's hand index and its target, and the
// combination as bits of the sorted cards.
struct PickedBest {
    float Value = 0;
    int32_t First = -1;
    int32_t Target = -1;
    uint32_t Mask = 0;
};

// One decision's search. The scratch arrays live on the stack and are reused by every
// combination; the attack of a card is computed once per running power, since it does not
// depend on the enemy.
class Search {
public:
    // askedInPlace: the hand was asked whether it follows the last pick (see FollowInPlace).
    Search(const BattleSnapshot& s, IAutoPlayRandom* rng, AutoPlayScratch::Buffers& buffers, bool askedInPlace)
        : _s(s), _rng(rng), _buffers(buffers), _manaAfter(buffers.ManaAfter), _payable(buffers.Payable),
          _highMana(buffers.HighMana) {
        _askedInPlace = askedInPlace;
        _enemyCount = std::min(s.Enemies.size(), kMaxEnemies);
        _stride = std::max(_enemyCount, kPaddedRow);
        double killAll = 0;
        for (size_t e = 0; e < _enemyCount; ++e) {
            const EnemySnapshot& x = s.Enemies[e];
            const float kill = static_cast<float>(x.Threat) * AutoPlayTuning::KillWeight;
            _enemyFixed[e] = EnemyFixed{kill, x.Stats.ReducedDamage, x.Stats.Slippery};
            const int32_t left = x.RequiredDamage();
            _startHp[e] = left;
            _startVuln[e] = x.Stats.IncreasedDamage;
            if (left >= 1) killAll += static_cast<double>(left) + std::max(0.0, static_cast<double>(kill));
        }
        _killAllSum = killAll;
    }

    CardPlan Run();

private:
    using Best = PickedBest;

    // A card's attack figure for the last few running powers it was asked with: the running
    // power takes only a handful of values (the power gains of the cards before it).
    struct AttackMemo {
        static constexpr size_t Size = 8;
        // Only the first Count entries are ever read: the rest is left as it was. Left unset
        // until Clear, which every decision calls before the first read.
        std::array<float, Size> Power;
        std::array<int32_t, Size> Attack;
        size_t Count;
        size_t Next;

        void Clear() { Count = Next = 0; }

        template <class F>
        int32_t Get(float power, F&& compute) {
            for (size_t i = 0; i < Count; ++i) {
                if (Power[i] == power) return Attack[i];
            }
            const int32_t attack = compute();
            Power[Next] = power;
            Attack[Next] = attack;
            Next = (Next + 1) % Size;
            Count = std::min(Count + 1, Size);
            return attack;
        }
    };

    // The sorted cards with their attack memos. Only the first _n slots are ever read, each set
    // whole by the decision before (the rest is left unset: a decision builds thirty of them).
    struct Slot {
        const CardSnapshot* Card;
        AttackMemo Hit;
        AttackMemo Dot;
        // What playing the card adds before anything it does to a creature, worked out once.
        float Upkeep;
        // An ally card's target and support value read only the snapshot: worked out once.
        int32_t AllyTarget;
        float AllySupport;
        // Whether the card does anything but upkeep, hits, self-damage, heal and shield: purge,
        // dump, power, ally support, vulnerability or damage over time. Most cards do none of it,
        // and their steps skip all of those checks at once.
        bool Special;
        // Whether the card adds to the self-damage, heal or shield sums: most hit and add nothing.
        bool Sums;
    };

    const EnemySnapshot& Enemy(size_t e) const { return _s.Enemies[e]; }
    bool Valid(int32_t e) const { return e >= 0 && static_cast<size_t>(e) < _enemyCount; }
    bool Alive(int32_t e) const { return _hp[static_cast<size_t>(e)] >= 1; }

    void ResetBuffers() {
        CopyRow(_startHp.data(), _hp);
        CopyRow(_startVuln.data(), _vuln);
    }

    // The attack a hit's damage is worked out from; not read once the hits are tabled.
    int32_t HitAttackOf(Slot& slot, float power) { return _fixedHits ? 0 : AttackOf(slot, power); }

    int32_t AttackOf(Slot& slot, float power) {
        return slot.Hit.Get(power, [&] { return DamageMath::Attack(_s.Player.Attacker.WithPower(power), slot.Card->Effective); });
    }

    int32_t DotAttackOf(Slot& slot, float power) {
        return slot.Dot.Get(power, [&] { return DamageMath::Attack(_s.Player.Attacker.WithPower(power), slot.Card->TargetDotPercent); });
    }

    TargetStats StatsOf(size_t e) const {
        return TargetStats{_vuln[e], _enemyFixed[e].ReducedDamage, _enemyFixed[e].Slippery};
    }

    int32_t SlotDamage(size_t slot, int32_t attack, size_t e) const {
        if (_fixedHits) return _hits[slot * _stride + e];
        return ComputeDamage(*_slots[slot].Card, attack, e);
    }

    static int32_t HitDamage(const CardSnapshot& c, int32_t attack, const TargetStats& stats) {
        const int64_t d = static_cast<int64_t>(DamageMath::Take(stats, attack)) * c.HitCount * c.Continuous;
        return static_cast<int32_t>(std::min<int64_t>(d, std::numeric_limits<int32_t>::max()));
    }

    int32_t ComputeDamage(const CardSnapshot& c, int32_t attack, size_t e) const {
        return HitDamage(c, attack, StatsOf(e));
    }

    // With no card changing power or vulnerability, what a card's hit takes off each enemy is the
    // same in every combination: tabled once per decision, every step (and the target search
    // among several enemies) then reads it instead of working it out again.
    // At one power the attack depends on the damage value alone: cards of the same value (copies
    // above all) share the first one's instead of working it out again. A row depends on the
    // attack and the hit and repeat counts alone: a card that matches the first card of its value
    // in those counts too takes that card's row (a copy always does). Tabled before the copies
    // are looked for. Inline: one caller, once a decision.
    [[gnu::always_inline]] inline void TableFixedHits() {
        std::array<float, AutoPlayPlanner::MaxHandBits> values;
        std::array<int32_t, AutoPlayPlanner::MaxHandBits> attacks;
        std::array<size_t, AutoPlayPlanner::MaxHandBits> firstRows;
        size_t known = 0;
        _buffers.Attacks.Use(_s.Player.Attacker);
        for (size_t i = 0; i < _n; ++i) {
            Slot& slot = _slots[i];
            const CardSnapshot& c = *slot.Card;
            if (c.Effective <= 0) continue;  // never hits: its row is never read
            size_t j = 0;
            while (j < known && values[j] != c.Effective) ++j;
            if (j == known) {
                values[known] = c.Effective;
                firstRows[known] = i;
                attacks[known++] = _buffers.Attacks.Get(c.Effective);
            } else {
                const size_t first = firstRows[j];
                const CardSnapshot& f = *_slots[first].Card;
                if (f.HitCount == c.HitCount && f.Continuous == c.Continuous) {
                    // Rows are copied whole (CopyRow): a few enemies' rows as one fixed-size move.
                    CopyRow(_hits.data() + first * _stride, _hits.data() + i * _stride);
                    continue;
                }
            }
            const int32_t attack = attacks[j];
            for (size_t e = 0; e < _enemyCount; ++e) {
                const TargetStats stats{_startVuln[e], _enemyFixed[e].ReducedDamage, _enemyFixed[e].Slippery};
                _hits[i * _stride + e] = HitDamage(c, attack, stats);
            }
        }
        _fixedHits = true;
    }

    // What a hit of d on enemy e with r left (at least 1) is worth: what it takes, and the kill.
    float HitScore(int32_t d, int32_t r, size_t e) const {
        float result = static_cast<float>(std::min(d, r));
        if (d >= r) result += _enemyFixed[e].KillValue;
        return result;
    }

    void LowerHp(size_t e, int32_t r, int32_t d) {
        _hp[e] = static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(r) - d, std::numeric_limits<int32_t>::min()));
    }

    // What the hit is worth on enemy e as the snapshot has it (its HP and vulnerability before any
    // card of the search), whatever the search's buffers hold.
    float ScoreOnSnapshot(const CardSnapshot& c, int32_t attack, size_t e) const {
        const int32_t r = _startHp[e];
        if (r < 1) return 0;
        const TargetStats stats{_startVuln[e], _enemyFixed[e].ReducedDamage, _enemyFixed[e].Slippery};
        return HitScore(HitDamage(c, attack, stats), r, e);
    }

    float ApplyDamageTo(size_t si, int32_t attack, size_t e) {
        if (_hp[e] < 1) return 0;
        return ApplyKnownDamage(SlotDamage(si, attack, e), e);
    }

    // Applies a damage already computed against e's current state.
    float ApplyKnownDamage(int32_t d, size_t e) {
        const int32_t r = _hp[e];
        if (r < 1) return 0;
        const float result = HitScore(d, r, e);
        LowerHp(e, r, d);
        return result;
    }

    // The living enemy the hit scores best on (earliest on ties), the damage it takes there and
    // what that is worth. Inline, and whether the hits are tabled asked once: it runs for every
    // single-target hit.
    [[gnu::always_inline]] int32_t PickVirtualTarget(size_t si, int32_t attack, int32_t& damage, float& worth) const {
        if (_fixedHits) {
            const int32_t* row = _hits.data() + si * _stride;
            return PickBest(damage, worth, [row](size_t e) { return row[e]; });
        }
        const CardSnapshot& c = *_slots[si].Card;
        return PickBest(damage, worth, [&](size_t e) { return ComputeDamage(c, attack, e); });
    }

    template <class DamageOn>
    [[gnu::always_inline]] int32_t PickBest(int32_t& damage, float& worth, DamageOn&& damageOn) const {
        int32_t best = -1;
        float bestScore = 0;
        for (size_t e = 0; e < _enemyCount; ++e) {
            const int32_t r = _hp[e];
            if (r < 1) continue;
            const int32_t d = damageOn(e);
            const float score = HitScore(d, r, e);
            if (best < 0 || score > bestScore) {
                best = static_cast<int32_t>(e);
                bestScore = score;
                damage = d;
            }
        }
        worth = bestScore;
        return best;
    }

    // A single-target hit: the pinned enemy, else the best virtual target. Returns the enemy hit
    // (-1 for none) and adds what the hit is worth.
    [[gnu::always_inline]] int32_t HitSingle(size_t si, int32_t attack, float& value) {
        // One enemy: the pinned target and the best virtual target are both that enemy while it
        // stands, and neither exists once it has fallen.
        if (_enemyCount == 1) {
            if (_hp[0] < 1) return -1;
            value += ApplyKnownDamage(SlotDamage(si, attack, 0), 0);
            return 0;
        }
        int32_t t = Pinned(*_slots[si].Card);
        if (t >= 0) {
            value += ApplyDamageTo(si, attack, static_cast<size_t>(t));
            return t;
        }
        int32_t d = 0;
        float worth = 0;
        t = PickVirtualTarget(si, attack, d, worth);
        // The pick has just worked out what the hit is worth there, against the same HP.
        if (t >= 0) {
            value += worth;
            LowerHp(static_cast<size_t>(t), _hp[static_cast<size_t>(t)], d);
        }
        return t;
    }

    int32_t PickHighestThreat() const {
        int32_t best = -1;
        for (size_t e = 0; e < _enemyCount; ++e) {
            if (_hp[e] < 1) continue;
            if (best < 0) {
                best = static_cast<int32_t>(e);
                continue;
            }
            const auto& b = Enemy(static_cast<size_t>(best));
            if (Enemy(e).Threat > b.Threat ||
                (Enemy(e).Threat == b.Threat && _hp[e] < _hp[static_cast<size_t>(best)])) {
                best = static_cast<int32_t>(e);
            }
        }
        return best;
    }

    int32_t Pinned(const CardSnapshot& c) const {
        return Valid(c.PreferredTarget) && Alive(c.PreferredTarget) ? c.PreferredTarget : -1;
    }

    int32_t ResolveSingleTarget(const CardSnapshot& c, int32_t primary) const {
        const int32_t pinned = Pinned(c);
        if (pinned >= 0) return pinned;
        if (Valid(primary) && Alive(primary)) return primary;
        return PickHighestThreat();
    }

    int32_t ResolveDotTarget(const CardSnapshot& c, int32_t primary) const {
        const auto standing = [&](int32_t e) { return _postHp[static_cast<size_t>(e)] >= 1; };
        if (Valid(c.PreferredTarget) && Alive(c.PreferredTarget) && standing(c.PreferredTarget)) {
            return c.PreferredTarget;
        }
        if (Valid(primary) && standing(primary)) return primary;
        int32_t best = -1;
        for (size_t e = 0; e < _enemyCount; ++e) {
            if (_postHp[e] < 1) continue;
            if (best < 0 || Enemy(e).Threat > Enemy(static_cast<size_t>(best)).Threat) best = static_cast<int32_t>(e);
        }
        return best;
    }

    float DotValueOn(int32_t dotAttack, size_t e) {
        if (_postHp[e] < 1) return 0;
        const int32_t dot = DamageMath::Take(StatsOf(e), dotAttack);
        _dotSeen = std::max(_dotSeen, dot);
        return static_cast<float>(std::min(_postHp[e], dot));
    }

    // Whether some card of the search hits a single enemy: the primary pass settles a primary
    // target only with such a hit (a card that deals no damage takes no step there).
    bool HitsSingle() const {
        for (size_t i = 0; i < _n; ++i) {
            const CardSnapshot& c = *_slots[i].Card;
            if (c.TargetKind != AutoTargetKind::All && !(c.Effective <= 0)) return true;
        }
        return false;
    }

    int32_t FindPrimaryTarget(uint32_t mask);
    // Inline: it runs for every pattern the primary-pass table builds, and the call cost about
    // as much as a step of a single hit.
    [[gnu::always_inline]] inline void StepPrimary(size_t si, float& power, int32_t& primary);
    void BuildManaTables(size_t k, size_t bits, bool evaluate);
    // How the listing treats each pattern it lists: listed only; also given its primary-pass
    // entry, evaluated and scored (some card reads the primary target); or evaluated and scored
    // where every pattern resumes from itself (no damage over time and no card reading the
    // primary target), so no pattern's resume point is looked at or kept.
    // Plain: EvaluateWhole for a hand whose hits on a lone enemy are tabled: the cards that do
    // nothing special take the lean step (StepPlain).
    // Bounded: Plain for a hand of pure hits (see StartBounded), aimed at the best score there
    // is, known before the listing: a pattern none of whose extensions can reach it is not
    // extended, and the listing ends at the first pattern that does.
    enum class Listing { Only, Evaluate, EvaluateWhole, Plain, Bounded };
    // ListPayable<Listing::Plain>, out of line: the usual listing stays as it was in the caller.
    [[gnu::noinline]] void ListPlain(size_t bits);
    // Keeps the best combination of a hand whose cards all only hit; false leaves the hand to the
    // listing (with none of StartBounded's figures set). It reads the sorted cards alone, before
    // any slot is set up: a hand it settles needs none.
    bool PickAtAim(size_t bits);
    // Keeps the best combination of a pure-hit hand that is the last pick's hand after its first
    // card was played as planned (see the definition); false when it is not such a hand.
    bool FollowsLastPick(size_t bits);
    // Whether the hand was asked so before the search was set up (see FollowInPlace).
    bool _askedInPlace = false;
    // PickAtAim asked; true when it kept the best (then the search is done). Out of line: most
    // hands are not such, and the search's set-up stays as it was for them.
    // A hand FollowInPlace was asked about and did not settle is not asked about again sorted:
    // whatever it was, the pick settles it as well.
    [[gnu::noinline]] bool SettlePureHits(size_t k) {
        if ((_askedInPlace || !FollowsLastPick(k)) && !PickAtAim(k)) return false;
        _buffers.BestValue = _best.Value;
        _buffers.BestMask = _best.Mask;
        return true;
    }
    // The lone enemy's HP, its kill's value and the mana are such that every score of a pure-hit
    // hand is a whole number worked out exactly (no rounding), as the bounded listing and the pick need.
    bool ScoresExactly() const;
    bool StartBounded(size_t bits);
    // Whether no extension of the pattern (mana what it leaves) by card from and any cards above
    // it can reach the aim.
    [[gnu::always_inline]] inline bool ShortOfAim(uint32_t pattern, size_t from, int64_t mana) const {
        return _maxDamage[from * _maxDamageWidth + static_cast<size_t>(mana)] < _aimNeed[pattern];
    }
    // The least damage cards played after a pattern (its value and what it leaves the enemy) must
    // deal for the whole to reach the aim; more than any can deal when none can.
    int32_t AimNeed(float value, int32_t hp) const;
    // The full step of a card that does something special in such a listing, out of line: the
    // lean one is the listing's usual step.
    [[gnu::noinline]] void BuildSpecialPattern(uint32_t low, uint32_t parent, size_t top) {
        BuildMainPattern<true>(low, parent, top, true);
    }
    // BuildMainPattern of a card with nothing special, and the scoring of the whole combination,
    // in such a hand: the same steps, with what such a card cannot touch left out.
    [[gnu::always_inline]] inline void StepPlain(uint32_t low, uint32_t parent, size_t top);
    template <Listing L>
    void ListPayable(size_t bits);
    bool Affordable(uint32_t mask) const;
    void StartPrimaryPrefixes(size_t bits);
    [[gnu::always_inline]] inline void BuildPrimaryPattern(size_t low, size_t parent, size_t top);
    void BuildPrimaryPrefixes(size_t bits);
    using MainState = AutoPlayScratch::Buffers::MainState;
    [[gnu::always_inline]] inline void StepMain(size_t si, int32_t primary, MainState& st);
    void StartMainPrefixes();
    template <bool WholeResume = false>
    [[gnu::always_inline]] inline void BuildMainPattern(uint32_t low, uint32_t parent, size_t top, bool considerEach);
    void BuildMainPrefixes();
    MainState Pass(uint32_t mask);
    void WholePass(uint32_t low, uint32_t parent, size_t top);
    bool ReadsAsParent(uint32_t low, uint32_t parent) const;
    [[gnu::always_inline]] inline float Score(const MainState& st) const;
    [[gnu::always_inline]] inline void Keep(const MainState& st, uint32_t mask);
    void Consider(uint32_t mask);
    float SeriousnessScale() const;
    CardPlan IdleFlourish() const;
    double Ceiling() const;
    // Out of line: Keep runs for every combination, and is kept small enough to inline.
    [[gnu::noinline]] void CheckCeiling(float best) {
        if (std::isnan(_ceiling)) _ceiling = Ceiling();
        if (static_cast<double>(best) >= _ceiling) _done = true;
    }
    CardPlan ApplyWobble(CardPlan plan) const;

    const BattleSnapshot& _s;
    IAutoPlayRandom* _rng;
    AutoPlayScratch::Buffers& _buffers;
    size_t _enemyCount = 0;
    // One percent of a full-value hit of the acting ally: only draws, dispels and purges read it,
    // so it is worked out (by Unit) only for a hand that holds one of them.
    float _unit = 0;
    bool _unitKnown = false;
    float Unit() {
        if (!_unitKnown) {
            _unit = static_cast<float>(DamageMath::Attack(_s.Player.Attacker, 100.0f)) * 0.01f;
            _unitKnown = true;
        }
        return _unit;
    }
    // What the score reads of the acting ally alone: the damage its shield leaves uncovered, and
    // how much a heal can restore. Set by Run once a pure-hit hand (which scores none) is ruled out.
    int64_t _uncovered = 0;
    int64_t _healRoom = 0;
    void StartScore() {
        const PlayerSnapshot& p = _s.Player;
        _uncovered = static_cast<int64_t>(p.IncomingDamage) - p.Shield;
        // Without a maximum every point healed counts.
        _healRoom = p.MaxHp >= 1 ? static_cast<int64_t>(p.MaxHp) - p.Hp : std::numeric_limits<int64_t>::max();
    }
    // Per enemy, only the first _enemyCount entries, each written before it is read.
    // What an enemy's hits read that no card changes: worked out once per decision.
    struct EnemyFixed {
        float KillValue;  // added when a hit kills it
        float ReducedDamage;
        bool Slippery;
    };
    std::array<EnemyFixed, kMaxEnemies> _enemyFixed;
    // What the snapshot leaves each enemy to take and its vulnerability, where every pass starts,
    // and what killing every enemy is worth (each one's HP left and kill value, summed exactly).
    std::array<int32_t, kMaxEnemies> _startHp;
    std::array<float, kMaxEnemies> _startVuln;
    double _killAllSum = 0;
    std::array<int32_t, kMaxEnemies> _hpStore;
    std::array<float, kMaxEnemies> _vulnStore;
    std::array<int32_t, kMaxEnemies> _postHp;
    // The HP and vulnerability the steps work on: the stores above, or while a table is built,
    // the row of the pattern being built (stepped in place instead of copied in and out).
    int32_t* _hp = _hpStore.data();
    float* _vuln = _vulnStore.data();
    // Rows of the tables hold _stride entries: at least kPaddedRow, so that a row of a few
    // enemies moves as one fixed-size copy.
    size_t _stride = kPaddedRow;
    void UseStores() {
        _hp = _hpStore.data();
        _vuln = _vulnStore.data();
    }
    template <class T>
    void CopyRow(const T* from, T* to) const {
        if (_stride == kPaddedRow) {
            std::memcpy(to, from, sizeof(T) * kPaddedRow);
        } else {
            std::copy_n(from, _enemyCount, to);
        }
    }
    std::array<Slot, AutoPlayPlanner::MaxHandBits> _slots;
    size_t _n = 0;
    // The hits tabled by TableFixedHits: row i (of _stride entries) for sorted card i, only the
    // first _enemyCount entries of the rows of cards that hit, each written before it is read.
    bool _fixedHits = false;
    std::array<int32_t, AutoPlayPlanner::MaxHandBits * kMaxEnemies> _hits;
    uint32_t _dotMask = 0;         // the sorted cards that deal damage over time
    bool _vulnMoves = false;       // some card adds vulnerability: else it stays the snapshot's
    uint32_t _primaryReaders = 0;  // the sorted cards whose evaluation reads the primary target
    // Copies among the searched cards: bit j of _laterCopies marks card j as identical in all but
    // its hand index to an earlier searched card, and _copySpan[j] holds the bits from the nearest
    // such earlier copy up to card j, that copy included. A combination that holds card j but no
    // card of its span plays card j exactly where it would play the earlier copy: swapping the two
    // gives the same cards in the same order, so the same mana walk, passes, score and target
    // (only the first card's hand index could differ). The swapped combination is a lower mask,
    // so it is scored first and already won any tie: such combinations (and every pattern that
    // extends one) are never scored or built.
    uint32_t _laterCopies = 0;
    // Only the entries of later copies are read, each written when its copy is found.
    std::array<uint32_t, AutoPlayPlanner::MaxExhaustive> _copySpan;
    uint32_t FirstLowFor(uint32_t base) const;
    // Whether the combination holds a later copy but no card of that copy's span.
    bool Redundant(uint32_t mask) const {
        for (uint32_t m = mask & _laterCopies; m != 0; m &= m - 1) {
            if ((mask & _copySpan[static_cast<size_t>(__builtin_ctz(m))]) == 0) return true;
        }
        return false;
    }
    Best _best;
    // The bounded listing's aim (the best score there is, exactly) and the float at or just above
    // it, what the lone enemy's kill adds, and per card t (in rows of _maxDamageWidth, for mana
    // 0 up to the row's last) the most damage the cards from t on can deal on that much mana.
    // Only the rows of the listing's cards and the one past them are read, each written by
    // StartBounded. PickAtAim fills the same rows the other way (row b for the cards below b) when
    // the mana is too much for the scratch's narrower pick table.
    static constexpr size_t kBoundedFrom = 5;  // smaller hands list too few patterns to pay
    static constexpr size_t kMaxBoundedMana = 31;
    double _aim = 0;
    float _aimFloat = 0;
    double _killGain = 0;
    size_t _maxDamageWidth = 0;
    int32_t* _aimNeed = nullptr;
    std::array<int32_t, (AutoPlayPlanner::MaxExhaustive + 1) * (kMaxBoundedMana + 1)> _maxDamage;
    // The most any combination of this decision can score (see Ceiling), worked out only once
    // the best found reaches what killing every enemy is worth (it is never below that), and
    // whether the best has reached it: nothing after can then score more, so the search ends.
    float _killAll = std::numeric_limits<float>::infinity();  // rounded down to a float
    double _ceiling = std::numeric_limits<double>::quiet_NaN();  // NaN: not worked out yet
    bool _done = false;
    // The primary-target pass over the low cards of a combination depends on those cards alone:
    // it is worked out once per pattern of the low bits (power, primary so far, the HP left, a
    // row of _enemyCount per pattern) and every combination resumes from its pattern.
    using PrimaryPrefix = AutoPlayScratch::Buffers::PrimaryPrefix;
    // The tables are the scratch's, pointed at once grown for the decision (they are read through
    // these instead of the vectors: a step's stores would make every read load the vector again).
    uint32_t _lowMask = 0;
    PrimaryPrefix* _prefix = nullptr;
    int32_t* _prefixHp = nullptr;
    // The evaluation pass over the low cards, where it depends on them alone (no damage over
    // time among them, and the primary target, if they read it, settled by them): such a
    // pattern resumes from itself; any other from its longest leading part that does. With every
    // searched card in the low part, the entry (and rows) of a pattern of the other kind hold its
    // own pass as a whole combination (see WholePass), which only its extensions read.
    MainState* _mainPrefix = nullptr;
    int32_t* _mainHp = nullptr;
    float* _mainVuln = nullptr;
    uint32_t* _mainResume = nullptr;
    // Only the entries of patterns holding damage over time are read, each written by WholePass;
    // _dotSeen is the running figure of the pass being stepped.
    int32_t* _mainMaxDot = nullptr;
    int32_t _dotSeen = 0;
    // The mana walk split the same way: what each low pattern leaves (kUnaffordable when it
    // cannot be paid), and what each pattern of the high cards needs and gives. A combination
    // can be paid for exactly when its low part leaves at least what its high part needs.
    std::vector<int64_t>& _manaAfter;
    // The low patterns whose mana-after entry is not kUnaffordable, in rising order: the table
    // passes walk these alone instead of every pattern.
    std::vector<uint32_t>& _payable;
    size_t _payableCount = 0;
    std::vector<AutoPlayScratch::Buffers::ManaNeed>& _highMana;
    // Every pattern and table entry a decision reads is written by that decision first: only
    // patterns that can be paid for and are not redundant are read, and every one of them is
    // built (a pattern's leading parts are never redundant when it is not).
};

// Static helpers shared by the search and the wobble step.
float AllySupportValue(const AllySnapshot& a, const CardSnapshot& c) {
    float value = 0;
    if (c.ShieldGain >= 1 && a.IncomingDamage - a.Shield >= 1) {
        value = static_cast<float>(std::min(c.ShieldGain, a.IncomingDamage - a.Shield));
    }
    if (c.HealAmount >= 1 && a.Hp >= 1) {
        const int32_t h = a.MaxHp > 0 ? std::min(c.HealAmount, a.MaxHp - a.Hp) : c.HealAmount;
        if (h >= 1) value += AutoPlayTuning::HealWeight * static_cast<float>(h);
    }
    return value;
}

float HpRatio(const AllySnapshot& a) {
    return a.MaxHp < 1 ? 1.0f : static_cast<float>(a.Hp) / static_cast<float>(a.MaxHp);
}

bool SupportsAllies(const CardSnapshot& c) { return c.ShieldGain > 0 || c.HealAmount >= 1; }

int32_t ResolveAllyTarget(const BattleSnapshot& s, const CardSnapshot& c) {
    if (!SupportsAllies(c)) return -1;
    int32_t best = -1;
    float bestValue = 0;
    for (size_t i = 0; i < s.Allies.size(); ++i) {
        const auto& a = s.Allies[i];
        if (a.Hp < 1) continue;
        const float v = AllySupportValue(a, c);
        if (v <= 0) continue;
        if (best < 0 || v > bestValue ||
            (v == bestValue && HpRatio(a) < HpRatio(s.Allies[static_cast<size_t>(best)]))) {
            best = static_cast<int32_t>(i);
            bestValue = v;
        }
    }
    return best;
}

// Everything the search reads of a card but its hand index, compared bit for bit: two cards alike
// bit for bit are searched alike (a float of another sign of zero only makes a copy go unseen). A
// negative hand index reads as "no first card yet", so such a card is never taken for a copy.
// The figures from the cost to the self-damage lie in one run of four-byte fields with no gap:
// compared as one block, as few wide compares.
bool SameButHandIndex(const CardSnapshot& a, const CardSnapshot& b) {
    constexpr size_t from = offsetof(CardSnapshot, Cost);
    constexpr size_t to = offsetof(CardSnapshot, SelfDamage) + sizeof(int32_t);
    static_assert(to - from == 14 * sizeof(int32_t), "the block from the cost to the self-damage has a gap");
    static_assert(sizeof(float) == sizeof(uint32_t));
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    return std::memcmp(reinterpret_cast<const char*>(&a) + from, reinterpret_cast<const char*>(&b) + from, to - from) == 0 &&
           a.HandIndex >= 0 && b.HandIndex >= 0 && a.PurgesDeck == b.PurgesDeck &&
           a.PreferredTarget == b.PreferredTarget && bits(a.TargetDotPercent) == bits(b.TargetDotPercent) &&
           a.WorksWhileHeld == b.WorksWhileHeld;
}

int32_t FirstSetBit(uint32_t mask) { return mask == 0 ? -1 : __builtin_ctz(mask); }

// What the pure-hit pick reads of a card that only hits but its hand index: the cost, the target
// kind and the hit's value and counts (the phase, between them, comes along). They lie in one run
// of four-byte fields with no gap: kept and compared as three wide words.
constexpr size_t kPickFiguresFrom = offsetof(CardSnapshot, Cost);
static_assert(offsetof(CardSnapshot, Continuous) + sizeof(int32_t) - kPickFiguresFrom == sizeof(AutoPlayScratch::Buffers::PickFigures),
              "the block from the cost to the repeat count has a gap");
void KeepPickFigures(const CardSnapshot& c, AutoPlayScratch::Buffers::PickFigures& kept) {
    std::memcpy(kept.data(), reinterpret_cast<const char*>(&c) + kPickFiguresFrom, sizeof(kept));
}
// Whether the card's figures are the kept ones, bit for bit: read word by word into values, not
// into an array (which the compiler stores and reads again).
// Zero exactly when they are.
[[gnu::always_inline]] inline uint64_t PickFiguresOtherThan(const CardSnapshot& c,
                                                            const AutoPlayScratch::Buffers::PickFigures& kept) {
    const char* const bytes = reinterpret_cast<const char*>(&c) + kPickFiguresFrom;
    uint64_t w0, w1, w2;
    std::memcpy(&w0, bytes, sizeof(w0));
    std::memcpy(&w1, bytes + 8, sizeof(w1));
    std::memcpy(&w2, bytes + 16, sizeof(w2));
    return (w0 ^ kept[0]) | (w1 ^ kept[1]) | (w2 ^ kept[2]);
}
[[gnu::always_inline]] inline bool HasPickFigures(const CardSnapshot& c, const AutoPlayScratch::Buffers::PickFigures& kept) {
    return PickFiguresOtherThan(c, kept) == 0;
}

// Whether the card only hits (or does nothing): every figure from the shield to the self-damage
// zero bit for bit, no purge, no damage over time, no dump and no ally target. Most cards of a
// hand are such, and their set-up needs none of the tests one by one. The eight figures lie in
// one run of four-byte fields with no gap: tested as four wide words. Inline: every card of every
// decision is tested.
// The eight figures of OnlyHits or-ed together: zero exactly when every one is zero bit for bit.
// Read word by word into values, not into an array (which the compiler stores and reads again).
[[gnu::always_inline]] inline uint64_t HitOnlyFigures(const CardSnapshot& c) {
    constexpr size_t from = offsetof(CardSnapshot, ShieldGain);
    constexpr size_t to = offsetof(CardSnapshot, SelfDamage) + sizeof(int32_t);
    static_assert(to - from == 4 * sizeof(uint64_t), "the block from the shield to the self-damage has a gap");
    const char* const bytes = reinterpret_cast<const char*>(&c) + from;
    uint64_t w0, w1, w2, w3;
    std::memcpy(&w0, bytes, sizeof(w0));
    std::memcpy(&w1, bytes + 8, sizeof(w1));
    std::memcpy(&w2, bytes + 16, sizeof(w2));
    std::memcpy(&w3, bytes + 24, sizeof(w3));
    return w0 | w1 | w2 | w3;
}
[[gnu::always_inline]] inline bool OnlyHits(const CardSnapshot& c) {
    return HitOnlyFigures(c) == 0 && !c.PurgesDeck && !(c.TargetDotPercent > 0) && c.Phase != AutoPhase::Dump &&
           c.TargetKind != AutoTargetKind::Ally;
}
// Whether every card of the hand only hits, asked in the hand's own order (which does not change
// the answer): its cards lie in a row.
[[gnu::always_inline]] inline bool AllOnlyHit(const CardSnapshot* cards, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!OnlyHits(cards[i])) return false;
    }
    return true;
}

// One card of the primary-target pass: all-target damage lands everywhere; a single-target hit
// lands on its enemy, and the first enemy so hit is the primary target.
inline void Search::StepPrimary(size_t si, float& power, int32_t& primary) {
    Slot& slot = _slots[si];
    const CardSnapshot& c = *slot.Card;
    power += static_cast<float>(c.PowerGain);
    if (c.Effective <= 0) return;
    const int32_t attack = HitAttackOf(slot, power);
    if (c.TargetKind == AutoTargetKind::All) {
        for (size_t e = 0; e < _enemyCount; ++e) ApplyDamageTo(si, attack, e);
        return;
    }
    float ignored = 0;
    const int32_t t = HitSingle(si, attack, ignored);
    if (t >= 0 && primary < 0) primary = t;
}

// With evaluate (every searched card in the low part), each pattern's primary-pass entry where a
// card reads the primary target, then its evaluation entry, is built, and the pattern scored, as
// soon as it is listed: the listing order is the order the evaluation table is built in, and
// listing stops with the search. The tables are started by the caller.
void Search::BuildManaTables(size_t k, size_t bits, bool evaluate) {
    const size_t lowCount = size_t{1} << bits;
    GrowTo(_manaAfter, lowCount);
    // With high cards, every low pattern is read against them: those not listed below must read
    // as unpayable. Without, only listed patterns are ever read.
    if (bits < k) std::fill_n(_manaAfter.begin(), lowCount, kUnaffordable);
    _manaAfter[0] = _s.Player.Mana;
    GrowTo(_payable, lowCount);
    if (!evaluate) {
        ListPayable<Listing::Only>(bits);
    } else if (_dotMask == 0 && _primaryReaders == 0) {
        if (_fixedHits && _enemyCount == 1) {
            ListPlain(bits);
        } else {
            ListPayable<Listing::EvaluateWhole>(bits);
        }
    } else {
        ListPayable<Listing::Evaluate>(bits);
    }
    // Without high cards nothing reads what they need.
    if (_done || bits == k) return;
    const size_t highCount = size_t{1} << (k - bits);
    GrowTo(_highMana, highCount);
    _highMana[0] = {kNoNeed, 0};
    for (size_t high = 1; high < highCount; ++high) {
        const auto top = static_cast<size_t>(31 - __builtin_clz(static_cast<uint32_t>(high)));
        const auto& parent = _highMana[high & ~(size_t{1} << top)];
        const CardSnapshot& c = *_slots[bits + top].Card;
        // The top card comes last: it is paid from what the low part leaves plus the rest's net.
        _highMana[high] = {std::max(parent.Need, static_cast<int64_t>(c.Cost) - parent.Net),
                           parent.Net + c.ManaGain - c.Cost};
    }
}

// A pattern is paid for exactly when the pattern without its highest card is and that card is
// then affordable: card t extends each pattern listed so far (all below bit t, in rising order),
// so the new ones follow them in rising order too.
template <Search::Listing L>
void Search::ListPayable(size_t bits) {
    uint32_t* const payable = _payable.data();
    int64_t* const manaAfter = _manaAfter.data();
    size_t listed = 1;
    payable[0] = 0;
    // A pattern's primary-pass entry is read only by patterns holding a reader that it leads (and
    // by itself, holding one): a pattern with no reader whose top card lies above every reader
    // leads none, and is given no entry.
    [[maybe_unused]] const size_t lastReader =
        L == Listing::Evaluate ? static_cast<size_t>(31 - __builtin_clz(_primaryReaders)) : 0;
    // Where each card's round began in the list: the patterns listed before card t's round are
    // exactly those of the cards below t.
    std::array<size_t, AutoPlayPlanner::MaxExhaustive> roundStart;
    for (size_t t = 0; t < bits; ++t) {
        const CardSnapshot& c = *_slots[t].Card;
        const int64_t cost = c.Cost;
        const int64_t net = static_cast<int64_t>(c.ManaGain) - c.Cost;
        const uint32_t bit = 1u << t;
        roundStart[t] = listed;
        // A listed pattern is not redundant, and card t, above all its cards, lies in none of
        // their copies' spans: the extended pattern is redundant only through card t itself, when
        // it holds no card of t's span. A redundant pattern is never read as one, nor is any
        // pattern extending it (they are redundant too): it is left out just like one the mana
        // cannot pay for. The span runs from its lowest card up to card t, so the patterns with
        // none of it are those of the cards below its lowest, listed first: they are passed over.
        const size_t first =
            (_laterCopies & bit) != 0 ? roundStart[static_cast<size_t>(__builtin_ctz(_copySpan[t]))] : 0;
        const size_t before = listed;
        [[maybe_unused]] const bool special = L == Listing::Plain && _slots[t].Special;
        for (size_t i = first; i < before; ++i) {
            const uint32_t parent = payable[i];
            const int64_t mana = manaAfter[parent];
            if (cost > mana) continue;
            // Aimed at the best score there is, a pattern that neither reaches it nor leads to a
            // pattern that does is never read: not listed, not built.
            if constexpr (L == Listing::Bounded) {
                if (ShortOfAim(parent, t, mana)) continue;
            }
            const uint32_t low = parent | bit;
            manaAfter[low] = mana + net;
            payable[listed++] = low;
            if constexpr (L != Listing::Only) {
                // A pattern's evaluation reads its own primary-pass entry (and its parent's
                // entries, built when the parent was listed): built just before it.
                if constexpr (L == Listing::Bounded) {
                    StepPlain(low, parent, t);
                    if (_best.Value >= _aimFloat) _done = true;
                    _aimNeed[low] = AimNeed(_mainPrefix[low].Value, _mainHp[size_t{low} * kPaddedRow]);
                } else if constexpr (L == Listing::Plain) {
                    if (special) {
                        BuildSpecialPattern(low, parent, t);
                    } else {
                        StepPlain(low, parent, t);
                    }
                } else {
                    if constexpr (L == Listing::Evaluate) {
                        if (t < lastReader || (low & _primaryReaders) != 0) BuildPrimaryPattern(low, parent, t);
                    }
                    BuildMainPattern<L == Listing::EvaluateWhole>(low, parent, t, true);
                }
                if (_done) {
                    _payableCount = listed;
                    UseStores();
                    return;
                }
            }
        }
    }
    _payableCount = listed;
    UseStores();
}

// StepMain of the top card on its parent's pass, then Keep, where the card does nothing special
// (so targets no ally) and the lone enemy's hits are tabled (so no card moves the power or the
// vulnerability): only the enemy's HP, the value, the sums and the first card move. The value
// takes the same additions in the same order (a hit on all enemies adds 0 when the enemy has
// fallen, a single hit adds nothing). What it leaves is what BuildMainPattern would leave, for
// the patterns either extends: the row's first entry is the only one read of a lone enemy.
inline void Search::StepPlain(uint32_t low, uint32_t parent, size_t top) {
    const Slot& slot = _slots[top];
    const CardSnapshot& c = *slot.Card;
    // A lone enemy's rows are the padded width: a constant, not the stride read at every step.
    constexpr size_t stride = kPaddedRow;
    // The parent's state copied whole (a few wide moves), then what the card changes.
    MainState& st = _mainPrefix[low];
    st = _mainPrefix[parent];
    float value = st.Value + slot.Upkeep;
    int32_t hp = _mainHp[size_t{parent} * stride];
    bool hit = false;
    if (c.Effective > 0) {
        if (hp >= 1) {
            const int32_t d = _hits[top * stride];
            value += HitScore(d, hp, 0);
            hp = static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(hp) - d, std::numeric_limits<int32_t>::min()));
            hit = true;
        } else if (c.TargetKind == AutoTargetKind::All) {
            value += 0.0f;
        }
    }
    _mainHp[size_t{low} * stride] = hp;
    st.Value = value;
    if (st.First < 0) {
        st.First = c.HandIndex;
        // The lone enemy when hit or still standing (pinned or picked), else none.
        if (c.TargetKind == AutoTargetKind::Single) st.Target = hit || hp >= 1 ? 0 : -1;
    }
    if (slot.Sums) {
        st.SelfDamage += c.SelfDamage;
        st.Heal += c.HealAmount;
        st.Shield += c.ShieldGain;
    }
    Keep(st, low);
}

// A hand of pure hits: every card costs nothing or more, gives no mana, and does nothing but hit
// the lone enemy (no upkeep, self-damage, heal, shield or anything special). A combination then
// scores what its hits take off the enemy (their damage, at most what it has left) plus its kill
// value when they take all of it; it is paid for exactly when its costs together fit the mana.
// With every figure whole and small, each score is exact, so the best score there is follows
// from the most damage the mana can buy (tabled per card, for the cards from it on): the
// listing finds the same combinations in the same order, skipping only patterns that cannot lead
// to that score, and the first that reaches it is the one the whole listing would keep.
void Search::ListPlain(size_t bits) {
    // A hand of pure hits comes here only when PickAtAim (see Run) left it to the listing.
    if (bits < kBoundedFrom || !StartBounded(bits)) {
        ListPayable<Listing::Plain>(bits);
        return;
    }
    ListPayable<Listing::Bounded>(bits);
    if (_done && _best.Value >= _aimFloat) return;
    // No combination the search would keep reached the aim: listed again whole.
    _best = Best{};
    _done = false;
    ListPayable<Listing::Plain>(bits);
}

// In a hand of pure hits a combination's score depends on its cards alone, not their order: what
// their damage takes off the enemy and, when it takes all, the kill. The bounded listing keeps the
// first combination in rising order (the lowest mask) that reaches the best score there is, and so
// does every listing: that mask is found without listing any. With the most damage the cards below
// each card can deal on each amount of mana tabled, it is built from the top card down: a card is
// left out whenever the cards below it can still deal what is missing on the mana left, else it is
// taken (the cards below it and it can, by the table). A card that deals nothing is never taken.
// The first card then is the lowest taken; a hand index below zero (no first card) is left to the
// listing, which passes over such cards.
bool Search::PickAtAim(size_t bits) {
    const int32_t hp = _startHp[0];
    const float kill = _enemyFixed[0].KillValue;
    const int64_t mana = _s.Player.Mana;
    // The bounded listing declines such a hand too: listed whole.
    if (!ScoresExactly() || mana > static_cast<int64_t>(kMaxBoundedMana)) return false;
    const auto width = static_cast<size_t>(mana) + 1;
    // Each card's damage counted up to what the enemy has left, as the bounded listing counts it
    // (its hit as TableFixedHits tables it, through the same attacks kept across decisions).
    std::array<int32_t, AutoPlayPlanner::MaxExhaustive> damages;
    const std::pair<uint64_t, const CardSnapshot*>* const sorted = _buffers.Sorted.data();
    _buffers.Attacks.Use(_s.Player.Attacker);
    const TargetStats stats{_startVuln[0], _enemyFixed[0].ReducedDamage, _enemyFixed[0].Slippery};
    // Mana below the pick table's lane takes its fixed-width rows (the entries past the mana are
    // worked out too, from entries past it alone, and never read); more takes rows of the width.
    using PickTable = AutoPlayScratch::Buffers::PickTable;
    const bool narrow = width <= PickTable::Lane;
    const size_t stride = narrow ? PickTable::Stride : width;
    int32_t* const rows = narrow ? _buffers.Pick.Row(0) : _maxDamage.data();
    int32_t* row = rows;
    std::fill_n(row, narrow ? PickTable::Lane : width, 0);
    // Each card's figures are kept as they are read; the kept pick has no cards until the hand is
    // settled (a hand left to the listing keeps none).
    auto& picked = _buffers.Picked;
    picked.Start = 0;
    picked.Count = 0;
    // The hit of the card before, which a card of the same value and counts (a copy above all,
    // often sorted next to it) deals too: the value's bits (the high half of the figures' second
    // word) and the counts (their third). Positive values are equal exactly when their bits are;
    // no value read is +0, so the first card that deals damage works its hit out.
    uint64_t lastValueWord = 0;
    uint64_t lastCounts = 0;
    int32_t lastDamage = 0;
    for (size_t t = 0; t < bits; ++t) {
        const CardSnapshot& c = *sorted[t].second;
        // Every card only hits (the caller has seen to it: no upkeep, sums, mana gain or anything
        // special): a cost below nothing alone keeps it from being a pure hit. A hand index below
        // zero (no first card) leaves the hand to the listing too: both signs tested at once.
        if ((c.Cost | c.HandIndex) < 0) return false;
        AutoPlayScratch::Buffers::PickFigures& figures = picked.Cards[t];
        KeepPickFigures(c, figures);
        const int32_t* const below = row;
        row += stride;
        int32_t damage = 0;
        if (c.Effective > 0) {
            if ((((figures[1] ^ lastValueWord) >> 32) | (figures[2] ^ lastCounts)) != 0) {
                lastDamage = std::min(HitDamage(c, _buffers.Attacks.Get(c.Effective), stats), hp);
                lastValueWord = figures[1];
                lastCounts = figures[2];
            }
            damage = lastDamage;
        }
        damages[t] = damage;
        const auto cost = std::min(static_cast<size_t>(c.Cost), width);
        if (narrow) {
            // Read into locals first: the row, the one below and its pad then never alias.
            std::array<int32_t, PickTable::Lane> kept;
            std::array<int32_t, PickTable::Lane> bought;
            std::memcpy(kept.data(), below, sizeof(kept));
            std::memcpy(bought.data(), below - cost, sizeof(bought));
            for (size_t m = 0; m < PickTable::Lane; ++m) kept[m] = std::max(kept[m], damage + bought[m]);
            std::memcpy(row, kept.data(), sizeof(kept));
            continue;
        }
        for (size_t m = 0; m < cost; ++m) row[m] = below[m];
        for (size_t m = cost; m < width; ++m) row[m] = std::max(below[m], damage + below[m - cost]);
    }
    const int32_t most = row[width - 1];
    // Nothing scoring above nothing, nothing is kept: left to the listing, which finds so.
    if (most < 1) return false;
    _done = true;
    int32_t missing = std::min(most, hp);
    size_t left = width - 1;
    uint32_t mask = 0;
    for (size_t b = bits; b-- > 0;) {
        if (rows[b * stride + left] >= missing) continue;
        mask |= 1u << b;
        missing -= damages[b];
        left -= static_cast<size_t>(sorted[b].second->Cost);
    }
    const double aim = most >= hp ? static_cast<double>(hp) + static_cast<double>(kill) : static_cast<double>(most);
    const CardSnapshot& first = *sorted[static_cast<size_t>(__builtin_ctz(mask))].second;
    // A single-target first card aims at the lone enemy, standing at the start.
    _best = Best{static_cast<float>(aim), first.HandIndex, first.TargetKind == AutoTargetKind::Single ? 0 : -1, mask};
    picked.InSorted = true;
    std::copy_n(damages.data(), bits, picked.Damages.data());
    picked.Count = bits;
    picked.Attacker = _s.Player.Attacker;
    picked.Target = stats;
    picked.Kill = kill;
    picked.Hp = hp;
    picked.Mana = mana;
    picked.Mask = mask;
    picked.Value = _best.Value;
    return true;
}

// The last pick's hand P kept the lowest best mask M; its first card f (M's lowest) was played
// as planned: the hand is P without f, in the same order, the mana less f's cost and the enemy's
// HP less f's damage (short of the kill), everything else the pick reads the same bit for bit
// (every card a pure hit with a hand index at or above zero, as the pick asks).
// Every combination S of this hand then scores exactly what S with f scored in P, less f's damage
// (the hits sum to the same damage, the HP left less by it, the kill the same), and is paid for
// exactly when S with f was (no card gives mana). So M without f is a best here, and the lowest:
// a lower best S would make S with f a best of P below M. Its bits above f move down by one.
// Whether the snapshot (of a lone enemy) is so, all but the cards; mask is the rest of that pick.
// It reads the enemy as the search would set it up, straight from the snapshot.
bool FollowableState(const AutoPlayScratch::Buffers::LastPick& picked, const BattleSnapshot& s, size_t bits, size_t& f,
                     uint32_t& mask) {
    if (picked.Count != bits + 1 || picked.Mask == 0) return false;
    f = static_cast<size_t>(__builtin_ctz(picked.Mask));
    mask = (picked.Mask >> (f + 1)) << f;
    const EnemySnapshot& enemy = s.Enemies[0];
    const int32_t hp = enemy.RequiredDamage();
    const int64_t mana = s.Player.Mana;
    int32_t playedCost = 0;  // the first of the figures
    std::memcpy(&playedCost, picked.Card(f).data(), sizeof(playedCost));
    const float kill = static_cast<float>(enemy.Threat) * AutoPlayTuning::KillWeight;
    const TargetStats& stats = enemy.Stats;
    const auto bits32 = [](float v) { return std::bit_cast<uint32_t>(v); };
    return !(mask == 0 || hp < 1 || hp != picked.Hp - picked.Damage(f) || mana < 0 || mana != picked.Mana - playedCost ||
             bits32(kill) != bits32(picked.Kill) ||
             bits32(stats.IncreasedDamage) != bits32(picked.Target.IncreasedDamage) ||
             bits32(stats.ReducedDamage) != bits32(picked.Target.ReducedDamage) || stats.Slippery != picked.Target.Slippery ||
             !SameBits(s.Player.Attacker, picked.Attacker));
}

// Keeps the rest of the last pick, whose cards were found the same (and written as this hand's
// sorted cards), as this hand's best, and makes this hand the last pick's: f taken out. Each
// damage stays counted up to the HP the last pick saw: only one below the HP now left is ever
// read (one that reaches it kills).
PickedBest KeepFollowed(AutoPlayScratch::Buffers& buffers, const BattleSnapshot& s, size_t f, uint32_t mask) {
    auto& picked = buffers.Picked;
    // Whole numbers below 2^24 (the pick saw to it): the difference is exact.
    const auto value = static_cast<float>(static_cast<double>(picked.Value) - picked.Damage(f));
    const CardSnapshot& first = *buffers.Sorted[static_cast<size_t>(__builtin_ctz(mask))].second;
    picked.Drop(f);
    picked.InSorted = true;
    picked.Hp = s.Enemies[0].RequiredDamage();
    picked.Mana = s.Player.Mana;
    picked.Mask = mask;
    picked.Value = value;
    buffers.BestValue = value;
    buffers.BestMask = mask;
    // A single-target first card aims at the lone enemy, standing at the start.
    return PickedBest{value, first.HandIndex, first.TargetKind == AutoTargetKind::Single ? 0 : -1, mask};
}

bool Search::FollowsLastPick(size_t bits) {
    size_t f = 0;
    uint32_t mask = 0;
    const auto& picked = _buffers.Picked;
    if (!FollowableState(picked, _s, bits, f, mask)) return false;
    const std::pair<uint64_t, const CardSnapshot*>* const sorted = _buffers.Sorted.data();
    // The cards below f are the kept ones at their places, those from f on the kept ones after
    // f: two runs, with no choice of place per card.
    const auto same = [&](size_t t, size_t keptAt) {
        const CardSnapshot& c = *sorted[t].second;
        return c.HandIndex >= 0 && HasPickFigures(c, picked.Card(keptAt));
    };
    for (size_t t = 0; t < f; ++t) {
        if (!same(t, t)) return false;
    }
    for (size_t t = f; t < bits; ++t) {
        if (!same(t, t + 1)) return false;
    }
    _best = KeepFollowed(_buffers, _s, f, mask);
    _done = true;
    return true;
}

// The sort's key of the card at place i of the hand (see Run).
[[gnu::always_inline]] inline uint64_t SortKey(const CardSnapshot& c, size_t i) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(c.Phase)) << 40) |
           (static_cast<uint64_t>(c.TargetKind != AutoTargetKind::All ? 1 : 0) << 32) | static_cast<uint64_t>(i);
}

// Whether a lone enemy's hand of three to sixteen cards is asked, before any search is set up,
// whether it follows the last pick: only while that pick's sorted cards are in place and it had
// one card more. Whether they are in place is asked first: after any other search they are not.
bool AsksInPlace(const BattleSnapshot& s, const AutoPlayScratch::Buffers& buffers) {
    if (!buffers.Picked.InSorted) return false;
    const size_t len = s.Hand.size();
    return buffers.Picked.Count == len + 1 && s.Enemies.size() == 1 && len > kDirectCards &&
           len <= static_cast<size_t>(AutoPlayPlanner::MaxExhaustive);
}

// The last pick's hand less its card f at place p: each other card at place q sits at q, or q - 1
// when q is past p. When the card there only hits and has the kept figures for every one of them,
// this hand sorts as the last pick's less f (the keys' phases and target kinds are the kept ones,
// and the places keep their order), its first free card is none (a kept card was never one: its
// hand would have played it at once), and FollowsLastPick would find it that pick's: its sorted
// cards are written as the sort would write them, the plan is that pick's rest, and no search is
// set up. No plan (a followed one always has a card: every kept card has a hand index at or above
// zero) leaves the hand to the search, which then does not ask FollowsLastPick.
[[gnu::always_inline]] inline CardPlan FollowInPlace(const BattleSnapshot& s, AutoPlayScratch::Buffers& buffers) {
    auto& picked = buffers.Picked;
    const size_t bits = s.Hand.size();
    size_t f = 0;
    uint32_t mask = 0;
    if (!FollowableState(picked, s, bits, f, mask)) return CardPlan::Empty();
    // The last pick's sorted cards, one more than this hand has: each is read before the entry
    // for this hand is written over it (at its own index or the one before). Once one is written
    // they are no longer that hand's, whatever is found.
    picked.InSorted = false;
    std::pair<uint64_t, const CardSnapshot*>* const order = buffers.Sorted.data();
    const auto played = static_cast<size_t>(order[f].first & 0xffffffffu);
    const CardSnapshot* const hand = s.Hand.data();
    // A card with the kept figures has the kept card's phase and target kind: neither a dump nor
    // an ally card (the kept one only hit), and its key is the kept one's at its own place. The
    // rest of OnlyHits and the figures are tested at once; a damage over time or hand index whose
    // bits read as a number above nothing or below zero leaves the hand to the search (a damage
    // over time that is not a number only sends there a hand the search settles just the same).
    // The cards below f are the kept ones at their places, those from f on the kept ones after f:
    // the kept figures and keys are read in a row, passing over f's.
    const AutoPlayScratch::Buffers::PickFigures* kept = picked.Cards.data() + picked.Start;
    const std::pair<uint64_t, const CardSnapshot*>* keyed = order;
    for (size_t t = 0; t < bits; ++t, ++kept, ++keyed) {
        if (t == f) {
            ++kept;
            ++keyed;
        }
        const uint64_t key = keyed->first;
        const auto was = static_cast<size_t>(key & 0xffffffffu);
        const size_t place = was - static_cast<size_t>(was > played);
        const CardSnapshot& c = hand[place];
        const auto dotBits = std::bit_cast<int32_t>(c.TargetDotPercent);
        if ((HitOnlyFigures(c) | PickFiguresOtherThan(c, *kept) | static_cast<uint64_t>(c.PurgesDeck) |
             static_cast<uint64_t>(dotBits > 0) | (static_cast<uint64_t>(static_cast<uint32_t>(c.HandIndex)) >> 31)) != 0) {
            return CardPlan::Empty();
        }
        order[t] = {(key & ~uint64_t{0xffffffffu}) | place, &c};
    }
    const PickedBest best = KeepFollowed(buffers, s, f, mask);
    return CardPlan{best.First, best.Target, -1};
}

bool Search::ScoresExactly() const {
    constexpr double kExact = 16777216.0;  // 2^24: whole numbers up to it are exact in float
    const int32_t hp = _startHp[0];
    const float kill = _enemyFixed[0].KillValue;
    return hp >= 1 && _s.Player.Mana >= 0 && kill >= 0.0f && static_cast<double>(hp) + static_cast<double>(kill) < kExact &&
           static_cast<float>(static_cast<int32_t>(kill)) == kill;
}

bool Search::StartBounded(size_t bits) {
    const int32_t hp = _startHp[0];
    const float kill = _enemyFixed[0].KillValue;
    const int64_t mana = _s.Player.Mana;
    if (!ScoresExactly()) return false;
    // A pattern leaves at most the mana there is: a row per mana up to it, read unclamped.
    if (mana > static_cast<int64_t>(kMaxBoundedMana)) return false;
    const auto width = static_cast<size_t>(mana) + 1;
    _maxDamageWidth = width;
    // Each card's damage is counted up to what the enemy has left: a sum then reaches what a
    // pattern leaves exactly when the real one does, and is the real one when it does not, and
    // sixteen of them stay far inside an int.
    int32_t* row = _maxDamage.data() + bits * width;
    std::fill_n(row, width, 0);
    for (size_t t = bits; t-- > 0;) {
        const Slot& slot = _slots[t];
        const CardSnapshot& c = *slot.Card;
        // Each card is tested for a pure hit as it is tabled: the tests and the table read the
        // same card, and what is tabled before a card fails is never read.
        if (slot.Special | slot.Sums | (slot.Upkeep != 0.0f) | (c.ManaGain != 0) | (c.Cost < 0)) return false;
        const int32_t* const next = row;
        row -= width;
        const int32_t damage = c.Effective > 0 ? std::min(_hits[t * kPaddedRow], hp) : 0;
        const auto cost = std::min(static_cast<size_t>(c.Cost), width);
        // The entries the card cannot be bought on (a cost's worth: one or two) are moved one by
        // one: a copy of so few costs more as a library call.
        for (size_t m = 0; m < cost; ++m) row[m] = next[m];
        for (size_t m = cost; m < width; ++m) row[m] = std::max(next[m], damage + next[m - cost]);
    }
    _killGain = static_cast<double>(kill);
    const int32_t most = _maxDamage[width - 1];
    _aim = most >= hp ? static_cast<double>(hp) + _killGain : static_cast<double>(most);
    // Nothing scoring above nothing, nothing is kept: the whole listing finds no best either.
    if (!(_aim > 0)) return false;
    _aimFloat = static_cast<float>(_aim);  // exact: a whole number below 2^24
    _aimNeed = Grown(_buffers.AimNeed, size_t{1} << bits);
    _aimNeed[0] = AimNeed(0.0f, hp);
    // The aim is the most any combination scores, attained: the ceiling itself.
    _ceiling = _aim;
    return true;
}

// Damage d after the pattern adds d while below hp, else hp and the kill: the whole reaches the
// aim exactly when d reaches what is missing (or, past hp, hp itself), unless even the kill falls
// short. Every figure is a whole number well inside a double's range.
int32_t Search::AimNeed(float value, int32_t hp) const {
    constexpr int32_t kNever = std::numeric_limits<int32_t>::max();
    const double missing = _aim - static_cast<double>(value);
    // A fallen enemy takes nothing more: pure hits add nothing. A pattern at the aim that was not
    // kept (no first hand index) may still lead to one that is.
    if (hp < 1) return missing <= 0 ? 0 : kNever;
    if (static_cast<double>(hp) + _killGain < missing) return kNever;
    return missing <= static_cast<double>(hp) ? static_cast<int32_t>(missing) : hp;
}

// The mana walk over a whole combination in sorted order, for the few beyond the tables.
bool Search::Affordable(uint32_t mask) const {
    int64_t mana = _s.Player.Mana;
    for (uint32_t m = mask; m != 0; m &= m - 1) {
        const CardSnapshot& c = *_slots[static_cast<size_t>(FirstSetBit(m))].Card;
        if (c.Cost > mana) return false;
        mana += static_cast<int64_t>(c.ManaGain) - c.Cost;
    }
    return true;
}

void Search::StartPrimaryPrefixes(size_t bits) {
    const size_t count = size_t{1} << bits;
    _lowMask = static_cast<uint32_t>(count - 1);
    // Only cards that read the primary target ever look at this pass.
    if (_primaryReaders == 0) return;
    _prefix = Grown(_buffers.Prefix, count);
    _prefixHp = Grown(_buffers.PrefixHp, count * _stride);
    // The pass never changes vulnerability: set once, then only HP moves from pattern to pattern.
    ResetBuffers();
    _prefix[0] = PrimaryPrefix{_s.Player.Attacker.Power, -1};
    CopyRow(_hp, _prefixHp);
}

// One pattern's primary-pass entry, from its parent's (the pattern without its top card, the
// last card of the pass). It may leave the steps working on the pattern's HP row: whatever steps
// next points them at its own rows or the stores first.
inline void Search::BuildPrimaryPattern(size_t low, size_t parent, size_t top) {
    PrimaryPrefix next = _prefix[parent];
    // Without damage over time, nothing reads the HP a pattern leaves once its primary target is
    // settled (FindPrimaryTarget answers from the target alone, the evaluation table reads only
    // the target): an extension of such a pattern keeps the target and its HP row is not written.
    if (_dotMask == 0 && next.Primary >= 0) {
        next.Power += static_cast<float>(_slots[top].Card->PowerGain);
        _prefix[low] = next;
        return;
    }
    _hp = _prefixHp + low * _stride;
    CopyRow(_prefixHp + parent * _stride, _hp);
    // A card that deals no damage only adds its power: no step is called for it.
    const CardSnapshot& c = *_slots[top].Card;
    if (c.Effective <= 0) {
        next.Power += static_cast<float>(c.PowerGain);
    } else {
        StepPrimary(top, next.Power, next.Primary);
    }
    _prefix[low] = next;
}

void Search::BuildPrimaryPrefixes(size_t bits) {
    StartPrimaryPrefixes(bits);
    if (_primaryReaders == 0) return;
    for (size_t i = 1; i < _payableCount; ++i) {
        const size_t low = _payable[i];
        // The highest card of the pattern comes last in the pass: extend the pattern without it.
        const auto top = static_cast<size_t>(31 - __builtin_clz(static_cast<uint32_t>(low)));
        BuildPrimaryPattern(low, low & ~(size_t{1} << top), top);
    }
    UseStores();
}

int32_t Search::FindPrimaryTarget(uint32_t mask) {
    const uint32_t low = mask & _lowMask;
    const uint32_t rest = mask & ~_lowMask;
    float power = _prefix[low].Power;
    int32_t primary = _prefix[low].Primary;
    // The rest of the pass only gives the post-damage HP, which only damage over time reads.
    if (primary >= 0 && (mask & _dotMask) == 0) return primary;
    const int32_t* row = _prefixHp + low * _stride;
    if (rest == 0) {
        CopyRow(row, _postHp.data());
        return primary;
    }
    ResetBuffers();
    CopyRow(row, _hp);
    for (uint32_t m = rest; m != 0; m &= m - 1) {
        const bool found = primary >= 0;
        StepPrimary(static_cast<size_t>(FirstSetBit(m)), power, primary);
        if (!found && primary >= 0 && (mask & _dotMask) == 0) return primary;
    }
    CopyRow(_hp, _postHp.data());
    return primary;
}

// One card of the evaluation pass, in sorted order.
inline void Search::StepMain(size_t si, int32_t primary, MainState& st) {
    Slot& slot = _slots[si];
    const CardSnapshot& c = *slot.Card;
    st.Value += slot.Upkeep;
    const bool all = c.TargetKind == AutoTargetKind::All;
    int32_t g = -1;
    if (slot.Special) {
        if (c.PurgesDeck) st.Value += AutoPlayTuning::PurgeScore * _unit;
        if (c.Phase == AutoPhase::Dump) st.Value += AutoPlayTuning::DumpValue;

        st.Power += static_cast<float>(c.PowerGain);

        if (c.TargetKind == AutoTargetKind::Ally) {
            g = slot.AllyTarget;
            if (g >= 0) st.Value += slot.AllySupport;
        }
        if (c.TargetVulnerable > 0) {
            if (all) {
                for (size_t e = 0; e < _enemyCount; ++e) {
                    if (_hp[e] >= 1) _vuln[e] += c.TargetVulnerable;
                }
            } else {
                const int32_t t = ResolveSingleTarget(c, primary);
                if (t >= 0) {
                    _vuln[static_cast<size_t>(t)] += c.TargetVulnerable;
                    g = t;
                }
            }
        }
        if (c.TargetDotPercent > 0) {
            if (all) {
                const int32_t dotAttack = DotAttackOf(slot, st.Power);
                for (size_t e = 0; e < _enemyCount; ++e) st.Value += DotValueOn(dotAttack, e);
            } else {
                const int32_t t = ResolveDotTarget(c, primary);
                if (t >= 0) {
                    st.Value += DotValueOn(DotAttackOf(slot, st.Power), static_cast<size_t>(t));
                    g = t;
                }
            }
        }
    }
    if (c.Effective > 0) {
        const int32_t attack = HitAttackOf(slot, st.Power);
        if (all) {
            for (size_t e = 0; e < _enemyCount; ++e) st.Value += ApplyDamageTo(si, attack, e);
        } else {
            const int32_t t = HitSingle(si, attack, st.Value);
            if (t >= 0) g = t;
        }
    }
    if (slot.Sums) {
        st.SelfDamage += c.SelfDamage;
        if (c.TargetKind != AutoTargetKind::Ally) {
            st.Heal += c.HealAmount;
            st.Shield += c.ShieldGain;
        }
    }
    if (st.First < 0) {
        st.First = c.HandIndex;
        if (c.TargetKind == AutoTargetKind::Single) {
            st.Target = g >= 0 ? g : ResolveSingleTarget(c, primary);
        } else if (c.TargetKind == AutoTargetKind::Ally) {
            st.Target = g;
        }
    }
}

void Search::StartMainPrefixes() {
    const size_t count = size_t{_lowMask} + 1;
    _mainPrefix = Grown(_buffers.MainPrefix, count);
    _mainHp = Grown(_buffers.MainHp, count * _stride);
    if (_vulnMoves) _mainVuln = Grown(_buffers.MainVuln, count * _stride);
    ResetBuffers();
    _mainPrefix[0] = MainState{};
    _mainPrefix[0].Power = _s.Player.Attacker.Power;
    CopyRow(_hp, _mainHp);
    if (_vulnMoves) CopyRow(_vuln, _mainVuln);
}

// One pattern's entry, from its parent (the pattern without its top card, built before it).
// With considerEach the pattern is a whole combination: it is scored as soon as its pass is known.
template <bool WholeResume>
inline void Search::BuildMainPattern(uint32_t low, uint32_t parent, size_t top, bool considerEach) {
    const uint32_t bits = low;
    // Damage over time reads the HP the whole combination leaves, and a card that reads the
    // primary target needs it settled by these cards already: otherwise the rest decides.
    if (!WholeResume && (_mainResume[parent] != parent || (bits & _dotMask) != 0 ||
                         ((bits & _primaryReaders) != 0 && _prefix[low].Primary < 0))) {
        _mainResume[low] = _mainResume[parent];
        if (considerEach) WholePass(low, parent, top);
        return;
    }
    _hp = _mainHp + size_t{low} * _stride;
    CopyRow(_mainHp + size_t{parent} * _stride, _hp);
    if (_vulnMoves) {
        _vuln = _mainVuln + size_t{low} * _stride;
        CopyRow(_mainVuln + size_t{parent} * _stride, _vuln);
    }
    MainState& st = _mainPrefix[low];
    st = _mainPrefix[parent];
    StepMain(top, !WholeResume && (bits & _primaryReaders) != 0 ? _prefix[low].Primary : -1, st);
    // Another pattern's pass works on the stores. Where every pattern resumes from itself there
    // is none: the listing puts them back once, when it ends.
    if (!WholeResume) UseStores();
    if (!WholeResume) _mainResume[low] = bits;
    if (considerEach) Keep(st, bits);
}

// The evaluation table over the listed patterns, in their (rising) order, for a hand with high
// cards: no pattern is a whole combination of its own, and none is scored here (where every
// searched card is in the low part, the listing builds the table instead).
void Search::BuildMainPrefixes() {
    StartMainPrefixes();
    _mainResume = Grown(_buffers.MainResume, size_t{_lowMask} + 1);
    _mainResume[0] = 0;
    for (size_t i = 1; i < _payableCount; ++i) {
        const auto low = static_cast<uint32_t>(_payable[i]);
        const auto top = static_cast<size_t>(31 - __builtin_clz(low));
        BuildMainPattern(low, low & ~(1u << top), top, false);
    }
}

// A combination the mana pays for: the pass resumes from the longest leading part whose state
// holds for every combination that starts with it.
Search::MainState Search::Pass(uint32_t mask) {
    // Only single-target debuffs, damage over time and single-target cards that deal no damage
    // read the primary target (and only damage over time the post-damage HP).
    const int32_t primary = (mask & _primaryReaders) != 0 ? FindPrimaryTarget(mask) : -1;

    const uint32_t from = _mainResume[mask & _lowMask];
    MainState st = _mainPrefix[from];
    const uint32_t rest = mask & ~from;
    if (rest != 0) {
        CopyRow(_mainHp + from * _stride, _hp);
        if (_vulnMoves) CopyRow(_mainVuln + from * _stride, _vuln);
        for (uint32_t m = rest; m != 0; m &= m - 1) StepMain(static_cast<size_t>(FirstSetBit(m)), primary, st);
    }
    return st;
}

// A pattern that is a whole combination (every searched card in the low part) but does not resume
// from itself: its pass is kept in its own entry and rows, which nothing else reads (only
// patterns that resume from themselves are resumed from), and it is scored. Every pattern's entry
// then holds its own pass as a whole combination. Every step before the top card reads nothing
// of the combination but its primary target and the HP its primary pass leaves: where the parent's
// pass read them alike (always so when the top card deals no damage, see ReadsAsParent), the
// parent's pass is that of its cards here too, and only the top card is stepped from it.
void Search::WholePass(uint32_t low, uint32_t parent, size_t top) {
    // The primary pass of a whole combination is its pattern's entry: the target, and the HP it
    // leaves (tabled whenever some card deals damage over time, the only card that reads it).
    int32_t primary = -1;
    if ((low & _primaryReaders) != 0) {
        primary = _prefix[low].Primary;
        if ((low & _dotMask) != 0) CopyRow(_prefixHp + size_t{low} * _stride, _postHp.data());
    }
    uint32_t from = _mainResume[low];
    if (_slots[top].Card->Effective <= 0 || ReadsAsParent(low, parent)) from = parent;
    _dotSeen = from == parent && (parent & _dotMask) != 0 ? _mainMaxDot[parent] : 0;
    MainState& st = _mainPrefix[low];
    st = _mainPrefix[from];
    _hp = _mainHp + size_t{low} * _stride;
    CopyRow(_mainHp + size_t{from} * _stride, _hp);
    if (_vulnMoves) {
        _vuln = _mainVuln + size_t{low} * _stride;
        CopyRow(_mainVuln + size_t{from} * _stride, _vuln);
    }
    for (uint32_t m = low & ~from; m != 0; m &= m - 1) StepMain(static_cast<size_t>(FirstSetBit(m)), primary, st);
    if ((low & _dotMask) != 0) _mainMaxDot[low] = _dotSeen;
    UseStores();
    Keep(st, low);
}

// Whether the parent's pass, as a whole combination, read what the pattern's would: the same
// primary target, and (where the parent deals damage over time) HP left after the combination
// that sends each damage-over-time card to the same enemy for the same figure. That holds for an
// enemy whose HP left is the same in both, or at least one and at least every damage-over-time
// figure of the parent's pass in both: it stands in both, and no figure is above what is left.
bool Search::ReadsAsParent(uint32_t low, uint32_t parent) const {
    if (_prefix[low].Primary != _prefix[parent].Primary) return false;
    if ((parent & _dotMask) == 0) return true;
    const int32_t floor = std::max(1, _mainMaxDot[parent]);
    const int32_t* const was = _prefixHp + size_t{parent} * _stride;
    const int32_t* const now = _prefixHp + size_t{low} * _stride;
    for (size_t e = 0; e < _enemyCount; ++e) {
        if (was[e] != now[e] && (was[e] < floor || now[e] < floor)) return false;
    }
    return true;
}

// What a whole combination's pass is worth: its sums plus the guard against self-damage.
inline float Search::Score(const MainState& st) const {
    const PlayerSnapshot& p = _s.Player;
    const int64_t selfDamage = st.SelfDamage, heal = st.Heal, shield = st.Shield;
    float value = st.Value;

    const int64_t uncovered = _uncovered;
    if (shield >= 1 && uncovered >= 1) value += static_cast<float>(std::min(shield, uncovered));
    if (heal >= 1) {
        const int64_t useful = std::min(heal, _healRoom);
        if (useful >= 1) value += AutoPlayTuning::HealWeight * static_cast<float>(useful);
    }
    if (selfDamage >= 1 && p.Hp >= 1 &&
        static_cast<int64_t>(p.Hp) - selfDamage <= std::max<int64_t>(0, uncovered - shield)) {
        return kMinusInfinity;
    }
    return value;
}

inline void Search::Keep(const MainState& st, uint32_t mask) {
    const float value = Score(st);
    if (st.First >= 0 && value > _best.Value) {
        _best = Best{value, st.First, st.Target, mask};
        if (value >= _killAll) CheckCeiling(value);
    }
}

// The most any combination can score, when every score is sure to be an exact sum of whole
// numbers (else infinity). Each card adds its fixed part (upkeep, purge, dump, ally support)
// when played; the hits on an enemy add at most what it has left (they stop once it falls,
// the killing one counting only what was left) plus its kill value once; and the shield and
// heal on the whole side add at most what is uncovered and what is missing. With every term a
// whole number and all of them together below 2^24, every partial sum is exact in float, so
// no combination's float score can pass this figure.
double Search::Ceiling() const {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kExact = 16777216.0;  // 2^24: whole numbers up to it are exact in float
    // Damage over time is bounded by the HP the combination leaves, which this does not track.
    if (_dotMask != 0) return kInfinity;
    // Below 2^23 a float truncates exactly through an int; from there on every finite float is
    // whole. Infinity and NaN fail both tests.
    const auto whole = [](float v) {
        return std::fabs(v) < 8388608.0f ? static_cast<float>(static_cast<int32_t>(v)) == v : std::isfinite(v);
    };
    double ceiling = 0, magnitude = 0;
    for (size_t e = 0; e < _enemyCount; ++e) {
        const int32_t left = Enemy(e).RequiredDamage();
        const float kill = _enemyFixed[e].KillValue;
        if (!whole(kill)) return kInfinity;
        magnitude += std::fabs(static_cast<double>(left)) + std::fabs(static_cast<double>(kill));
        if (left >= 1) ceiling += static_cast<double>(left) + std::max(0.0, static_cast<double>(kill));
    }
    int64_t shield = 0, heal = 0;
    for (size_t i = 0; i < _n; ++i) {
        const Slot& slot = _slots[i];
        const CardSnapshot& c = *slot.Card;
        // Hits of no strength or fewer than one could heal an enemy: not bounded here.
        if (c.HitCount < 1 || c.Continuous < 1) return kInfinity;
        if (c.TargetKind != AutoTargetKind::Ally) {
            shield += std::max(c.ShieldGain, 0);
            heal += std::max(c.HealAmount, 0);
        }
        // A card with nothing special purges nothing, is no dump and supports no ally: its fixed
        // part is its upkeep alone (most cards, so the terms that add nothing are not summed).
        if (!slot.Special) {
            if (!whole(slot.Upkeep)) return kInfinity;
            ceiling += std::max(0.0, static_cast<double>(slot.Upkeep));
            magnitude += std::fabs(static_cast<double>(slot.Upkeep));
            continue;
        }
        const float purge = c.PurgesDeck ? AutoPlayTuning::PurgeScore * _unit : 0.0f;
        const float dump = c.Phase == AutoPhase::Dump ? AutoPlayTuning::DumpValue : 0.0f;
        const float ally = c.TargetKind == AutoTargetKind::Ally && slot.AllyTarget >= 0 ? slot.AllySupport : 0.0f;
        if (!whole(slot.Upkeep) || !whole(purge) || !whole(dump) || !whole(ally)) return kInfinity;
        const double fixed = static_cast<double>(slot.Upkeep) + purge + dump + ally;
        magnitude += std::fabs(static_cast<double>(slot.Upkeep)) + std::fabs(static_cast<double>(purge)) +
                     std::fabs(static_cast<double>(dump)) + std::fabs(static_cast<double>(ally));
        ceiling += std::max(0.0, fixed);
    }
    const PlayerSnapshot& p = _s.Player;
    const int64_t uncovered = static_cast<int64_t>(p.IncomingDamage) - p.Shield;
    const int64_t shieldBonus = uncovered >= 1 ? std::min(shield, uncovered) : 0;
    const int64_t healed = p.MaxHp >= 1 ? std::max<int64_t>(0, std::min<int64_t>(heal, static_cast<int64_t>(p.MaxHp) - p.Hp)) : heal;
    const double bonus = static_cast<double>(shieldBonus) + static_cast<double>(AutoPlayTuning::HealWeight) * static_cast<double>(healed);
    magnitude += bonus;
    ceiling += bonus;
    return magnitude < kExact ? ceiling : kInfinity;
}

void Search::Consider(uint32_t mask) {
    if (!_done) Keep(Pass(mask), mask);
}

float Search::SeriousnessScale() const {
    const PlayerSnapshot& p = _s.Player;
    if (_s.IsSeriousRoom) return 0;
    if (p.Hp <= 0 || static_cast<int64_t>(p.IncomingDamage) >= static_cast<int64_t>(p.Hp) + p.Shield) return 0;
    if (p.MaxHp <= 0) return 1;
    const float r = static_cast<float>(p.Hp) / static_cast<float>(p.MaxHp);
    if (r <= AutoPlayTuning::SeriousHpRatio) return 0;
    if (r >= AutoPlayTuning::CarefreeHpRatio) return 1;
    return (r - AutoPlayTuning::SeriousHpRatio) / (AutoPlayTuning::CarefreeHpRatio - AutoPlayTuning::SeriousHpRatio);
}

CardPlan Search::IdleFlourish() const {
    if (_rng == nullptr) return CardPlan::Empty();
    const float p = SeriousnessScale() * AutoPlayTuning::WobbleChance;
    if (p <= 0) return CardPlan::Empty();
    std::vector<int32_t>& weights = _buffers.Weights;
    weights.assign(_s.Hand.size(), 0);
    bool any = false;
    for (size_t i = 0; i < _s.Hand.size(); ++i) {
        const CardSnapshot& c = _s.Hand[i];
        if (c.Cost >= 1 && c.Cost <= _s.Player.Mana && c.SelfDamage <= 0 && !c.WorksWhileHeld) {
            weights[i] = 1;
            any = true;
        }
    }
    if (!any || !_rng->Roll(p)) return CardPlan::Empty();
    const int32_t pick = _rng->PickIndex(weights);
    if (pick < 0 || static_cast<size_t>(pick) >= _s.Hand.size()) return CardPlan::Empty();
    return CardPlan{_s.Hand[static_cast<size_t>(pick)].HandIndex, -1, -1};
}

// Weights of the rivals whose score comes close to the best one, into weights; left empty when
// fewer than two.
void ContestWeights(const std::vector<float>& scores, std::vector<int32_t>& weights) {
    weights.clear();
    float top = 0;
    for (float v : scores) top = std::max(top, v);
    if (top <= 0) return;
    weights.assign(scores.size(), 0);
    int32_t qualifying = 0;
    for (size_t i = 0; i < scores.size(); ++i) {
        if (scores[i] < AutoPlayTuning::ContestRatio * top) continue;
        weights[i] = std::isinf(scores[i]) ? 1 : std::max(1, TruncateToInt(scores[i]));
        ++qualifying;
    }
    if (qualifying < 2) weights.clear();
}

int32_t PickExcluding(IAutoPlayRandom& rng, std::vector<int32_t>& weights, int32_t x) {
    const int32_t saved = weights[static_cast<size_t>(x)];
    weights[static_cast<size_t>(x)] = 0;
    const int32_t pick = rng.PickIndex(weights);
    weights[static_cast<size_t>(x)] = saved;
    return pick;
}

CardPlan Search::ApplyWobble(CardPlan plan) const {
    if (_rng == nullptr || plan.TargetIndex < 0) return plan;
    const auto found = std::find_if(_s.Hand.begin(), _s.Hand.end(),
                                    [&](const CardSnapshot& c) { return c.HandIndex == plan.HandIndex; });
    if (found == _s.Hand.end()) return plan;
    const CardSnapshot& c = *found;
    // A card with no rival target to wobble to keeps its plan whatever the chance: asked first,
    // as it reads the hand alone.
    const bool ally = c.TargetKind == AutoTargetKind::Ally;
    if (ally ? _s.Allies.size() < 2 || !SupportsAllies(c)
             : c.TargetKind != AutoTargetKind::Single || !(c.Effective > 0) || _enemyCount < 2) {
        return plan;
    }
    const float chance = SeriousnessScale() * AutoPlayTuning::WobbleChance;
    if (chance <= 0) return plan;

    std::vector<int32_t>& weights = _buffers.Weights;
    std::vector<float>& scores = _buffers.Scores;
    if (ally) {
        scores.assign(_s.Allies.size(), 0.0f);
        for (size_t i = 0; i < _s.Allies.size(); ++i) {
            const auto& a = _s.Allies[i];
            if (a.Hp <= 0) continue;
            if (static_cast<int64_t>(a.IncomingDamage) >= static_cast<int64_t>(a.Hp) + a.Shield) return plan;
            scores[i] = AllySupportValue(a, c);
        }
        ContestWeights(scores, weights);
    } else {
        const AttackerStats attacker =
            _s.Player.Attacker.WithPower(_s.Player.Attacker.Power + static_cast<float>(c.PowerGain));
        const int32_t attack = DamageMath::Attack(attacker, c.Effective);
        // Scored against the snapshot's HP, not the search's.
        scores.assign(_enemyCount, 0.0f);
        for (size_t e = 0; e < _enemyCount; ++e) scores[e] = ScoreOnSnapshot(c, attack, e);
        ContestWeights(scores, weights);
    }
    if (weights.empty() || static_cast<size_t>(plan.TargetIndex) >= weights.size()) return plan;

    int32_t t = plan.TargetIndex;
    if (_rng->Roll(chance)) {
        const int32_t pick = PickExcluding(*_rng, weights, t);
        if (pick >= 0) t = pick;
    }
    int32_t hesitate = -1;
    if (_rng->Roll(AutoPlayTuning::HesitateChance)) hesitate = PickExcluding(*_rng, weights, t);
    return CardPlan{plan.HandIndex, t, hesitate};
}

// The first low pattern worth pairing with the high cards in base: a redundant low pattern is
// already left out by the mana table, so only copies in base are looked at here. A later copy in
// base whose span holds no card of base rules out every low pattern when the span lies among the
// high cards, else every low pattern with no card from the span's start up (those below it).
uint32_t Search::FirstLowFor(uint32_t base) const {
    uint32_t first = 0;
    for (uint32_t m = base & _laterCopies; m != 0; m &= m - 1) {
        const uint32_t span = _copySpan[static_cast<size_t>(__builtin_ctz(m))];
        if ((base & span) != 0) continue;
        const uint32_t lowSpan = span & _lowMask;
        if (lowSpan == 0) return _lowMask + 1;
        first = std::max(first, lowSpan & (~lowSpan + 1u));  // the span's lowest card alone
    }
    return first;
}

CardPlan Search::Run() {
    _buffers.BestValue = 0;
    _buffers.BestMask = 0;
    const auto& hand = _s.Hand;
    if (hand.empty()) return CardPlan::Empty();

    // Phase, then all-target cards first, then hand position: every key is distinct, so the
    // order is the one any sort gives. Each card is put in place as it is keyed: a hand is a few
    // cards, and a card moves back only past cards of a later phase or kind.
    // Grown only, like the tables: the best's cards are bits below the hand's size, so no entry
    // past this hand's is read.
    const size_t len = hand.size();
    // A lone enemy's pure-hit hand that follows the last pick was settled before the search was
    // set up when asked (see FollowInPlace); once asked, the sorted hand is not asked again (see
    // SettlePureHits).
    const bool lonePick = _enemyCount == 1 && len > kDirectCards && len <= static_cast<size_t>(AutoPlayPlanner::MaxExhaustive);
    auto& sorted = _buffers.Sorted;
    GrowTo(sorted, len);
    _buffers.Picked.InSorted = false;  // written over below
    std::pair<uint64_t, const CardSnapshot*>* const order = sorted.data();
    for (size_t i = 0; i < len; ++i) {
        const CardSnapshot& c = hand[i];
        // A free resource or draw card that costs no HP is played at once, the first in the hand
        // (what is sorted so far is never read).
        if (c.Cost == 0 && (c.Phase == AutoPhase::Resource || c.Phase == AutoPhase::DrawUp) && c.SelfDamage <= 0) {
            return CardPlan{c.HandIndex, -1, -1};
        }
        const uint64_t key = SortKey(c, i);
        size_t j = i;
        for (; j > 0 && order[j - 1].first > key; --j) order[j] = order[j - 1];
        order[j] = {key, &c};
    }

    _n = std::min<size_t>(len, AutoPlayPlanner::MaxHandBits);
    const size_t k = std::min<size_t>(len, AutoPlayPlanner::MaxExhaustive);
    // A hand of pure hits on a lone enemy is settled by PickAtAim first, from the sorted cards
    // alone: then no slot is set up, nothing is tabled and no copy looked for. Such a hand has no
    // card reading the primary target (one enemy, no damage over time). The pick pays from three
    // cards on (a hand of two is stepped whole at once, see below).
    if (lonePick) {
        // A lone enemy leaves the plan no rival target to wobble to.
        if (AllOnlyHit(hand.data(), len) && SettlePureHits(k)) return CardPlan{_best.First, _best.Target, -1};
    }
    StartScore();
    bool powerMoves = false;
    for (size_t i = 0; i < _n; ++i) {
        Slot& slot = _slots[i];
        slot.Card = sorted[i].second;
        slot.Hit.Clear();
        slot.Dot.Clear();
        slot.AllyTarget = -1;
        slot.AllySupport = 0;
        const CardSnapshot& c = *slot.Card;
        // What the tests below leave for a card that only hits: no upkeep, nothing special, no
        // sums, and a reader of the primary target only as a single-target card dealing no damage.
        if (OnlyHits(c)) {
            slot.Upkeep = 0;
            slot.Special = false;
            slot.Sums = false;
            const bool readsPrimary = (c.TargetKind == AutoTargetKind::Single) & (c.Effective <= 0);
            _primaryReaders |= static_cast<uint32_t>(readsPrimary) << i;
            continue;
        }
        // With no draw and no dispel the other terms add a zero: the sum is the self-damage alone.
        slot.Upkeep = static_cast<float>(-c.SelfDamage);
        if ((c.DrawCount | c.DispelStacks) != 0 || c.PurgesDeck) {
            const float u = Unit();  // a purge reads it when stepped and in the ceiling
            slot.Upkeep = static_cast<float>(-c.SelfDamage) + static_cast<float>(c.DrawCount) * AutoPlayTuning::DrawScore * u +
                          static_cast<float>(c.DispelStacks) * AutoPlayTuning::DispelScore * u;
        }
        // Each flag worked out once and combined without a branch per test: a decision sets up
        // every card of its hand, and the tests have no effect to skip.
        const bool dot = c.TargetDotPercent > 0;
        const bool vulnerable = c.TargetVulnerable > 0;
        const bool power = c.PowerGain != 0;
        const bool ally = c.TargetKind == AutoTargetKind::Ally;
        slot.Special = c.PurgesDeck | (c.Phase == AutoPhase::Dump) | power | ally | vulnerable | dot;
        slot.Sums = (c.SelfDamage != 0) | ((c.TargetKind != AutoTargetKind::Ally) & ((c.HealAmount != 0) | (c.ShieldGain != 0)));
        _dotMask |= static_cast<uint32_t>(dot) << i;
        _vulnMoves |= vulnerable;
        powerMoves |= power;
        const bool readsPrimary = dot | ((c.TargetKind != AutoTargetKind::All) & vulnerable) |
                                  ((c.TargetKind == AutoTargetKind::Single) & (c.Effective <= 0));
        _primaryReaders |= static_cast<uint32_t>(readsPrimary) << i;
        if (slot.Card->TargetKind == AutoTargetKind::Ally) {
            slot.AllyTarget = ResolveAllyTarget(_s, *slot.Card);
            if (slot.AllyTarget >= 0) slot.AllySupport = AllySupportValue(_s.Allies[static_cast<size_t>(slot.AllyTarget)], *slot.Card);
        }
    }
    // The primary target only settles which living enemy a card picks when it has no target of
    // its own: against one enemy at most, every such pick is that enemy while it stands and none
    // once it has fallen, whatever the primary; and with no card that hits a single enemy there
    // is never a primary at all. Without damage over time (which also reads the HP the primary
    // pass leaves) nothing else reads that pass: the search then reads no primary and makes no
    // primary pass, just as for a hand with no reader.
    if (_primaryReaders != 0 && _dotMask == 0 && (_enemyCount <= 1 || !HitsSingle())) _primaryReaders = 0;
    // From four cards on, a card is stepped in enough patterns that its hit is worked out once,
    // even against one enemy. In a smaller hand each card is stepped in a few patterns at most
    // (card t tops 2^t of them), and tabling every enemy's row first costs more than it saves.
    // The hits are tabled before any copy is looked for (a copy's row is found by its damage
    // value).
    if (_enemyCount >= 1 && !_vulnMoves && !powerMoves && len >= kTabledHitsFrom) TableFixedHits();
    // A copy has its card's phase and target kind, so the two sort into one run of the same
    // phase and side of the all-target split: the look back for a card's copy ends at that run.
    for (size_t j = 1; j < k; ++j) {
        const uint64_t run = sorted[j].first >> 32;
        for (size_t i = j; i-- > 0 && sorted[i].first >> 32 == run;) {
            if (!SameButHandIndex(*_slots[i].Card, *_slots[j].Card)) continue;
            _laterCopies |= 1u << j;
            _copySpan[j] = ((1u << j) - 1u) & ~((1u << i) - 1u);
            break;
        }
    }
    if (_dotMask == 0) {
        _killAll = static_cast<float>(_killAllSum);
        if (static_cast<double>(_killAll) > _killAllSum) _killAll = std::nextafter(_killAll, -std::numeric_limits<float>::infinity());
    }

    // The passes over the low cards are tabled per pattern; the combinations go in rising order
    // (high part outer, low part inner), and only those the mana can pay for are scored.
    // Below ten cards every searched card joins the low part, so each combination reads its
    // passes straight from the tables. From ten on, when the mana pays for every card (so every
    // combination is scored) and rows are short, up to twelve cards do: a table that still fits
    // the caches, leaving a few cards to step per combination. Otherwise half the cards do.
    size_t bits = k;
    if (k >= 10) {
        const bool payAll = Affordable(static_cast<uint32_t>((size_t{1} << k) - 1));
        bits = payAll && _stride == kPaddedRow ? std::min<size_t>(k, kWideLowBits) : k / 2;
    }
    // Once done, no pass is made and no table read again: what is left unbuilt is never read.
    if (len <= kDirectCards && _primaryReaders == 0) {
        // A hand of a card or two has at most three combinations: each one the mana pays for
        // and not redundant is stepped whole on the snapshot's HP, in rising order as the tables
        // would list it, and no table is set up.
        const auto all = static_cast<uint32_t>((size_t{1} << len) - 1);
        for (uint32_t mask = 1; mask <= all && !_done; ++mask) {
            if (!Affordable(mask) || Redundant(mask)) continue;
            ResetBuffers();
            MainState st;
            st.Power = _s.Player.Attacker.Power;
            for (uint32_t m = mask; m != 0; m &= m - 1) StepMain(static_cast<size_t>(FirstSetBit(m)), -1, st);
            Keep(st, mask);
        }
    } else if (bits == k && _primaryReaders == 0) {
        _lowMask = static_cast<uint32_t>((size_t{1} << bits) - 1);  // no reader: no primary pass
        StartMainPrefixes();
        BuildManaTables(k, bits, true);
    } else if (bits == k) {
        // Every pattern is a whole combination: the listing builds both passes' tables as it goes.
        StartPrimaryPrefixes(bits);
        StartMainPrefixes();
        _mainResume = Grown(_buffers.MainResume, size_t{_lowMask} + 1);
        _mainResume[0] = 0;
        if (_dotMask != 0) _mainMaxDot = Grown(_buffers.MainMaxDot, size_t{_lowMask} + 1);
        BuildManaTables(k, bits, true);
    } else {
        BuildManaTables(k, bits, false);
        BuildPrimaryPrefixes(bits);
        BuildMainPrefixes();
    }
    const size_t highCount = bits == k ? 0 : size_t{1} << (k - bits);
    for (size_t high = 0; high < highCount && !_done; ++high) {
        const int64_t need = _highMana[high].Need;
        const auto base = static_cast<uint32_t>(high << bits);
        uint32_t low = high == 0 ? 1u : FirstLowFor(base);
        for (; low <= _lowMask && !_done; ++low) {
            if (_manaAfter[low] >= need) Consider(base | low);
        }
    }
    if (len > static_cast<size_t>(AutoPlayPlanner::MaxExhaustive)) {
        for (size_t i = k; i < _n; ++i) {
            if (Affordable(1u << i)) Consider(1u << i);
        }
        int64_t mana = _s.Player.Mana;
        uint32_t greedy = 0;
        for (size_t i = 0; i < _n; ++i) {
            const CardSnapshot& c = *_slots[i].Card;
            if (c.Cost <= mana) {
                greedy |= 1u << i;
                mana += static_cast<int64_t>(c.ManaGain) - c.Cost;
            }
        }
        // Paid for by construction, and never redundant: when a copy is passed over, nothing is
        // bought before its next copy either, so the mana is the same and that one is passed too.
        if (greedy != 0) Consider(greedy);
    }

    _buffers.BestValue = _best.Value;
    _buffers.BestMask = _best.Mask;
    if (_best.First < 0) return IdleFlourish();
    return ApplyWobble(CardPlan{_best.First, _best.Target, -1});
}

}  // namespace

CardPlan AutoPlayPlanner::Decide(const BattleSnapshot& s, IAutoPlayRandom* rng) {
    AutoPlayScratch::Buffers buffers;
    return Search(s, rng, buffers, false).Run();
}

namespace {
// The search of a hand FollowInPlace was asked about and did not settle.
[[gnu::noinline]] CardPlan SearchAskedInPlace(const BattleSnapshot& s, IAutoPlayRandom* rng, AutoPlayScratch::Buffers& buffers) {
    return Search(s, rng, buffers, true).Run();
}
// A hand asked whether it follows the last pick: the rest of that pick, else the search. Out of
// line, as is that search: the decision's own path to the search then keeps nothing across a call.
[[gnu::noinline]] CardPlan FollowOrSearch(const BattleSnapshot& s, IAutoPlayRandom* rng, AutoPlayScratch::Buffers& buffers) {
    const CardPlan plan = FollowInPlace(s, buffers);
    if (!plan.IsEmpty()) return plan;
    return SearchAskedInPlace(s, rng, buffers);
}
}  // namespace

CardPlan AutoPlayPlanner::Decide(const BattleSnapshot& s, IAutoPlayRandom* rng, AutoPlayScratch& scratch) {
    // A hand of nothing (every turn's last decision, often) finds nothing: no search is set up.
    AutoPlayScratch::Buffers& buffers = scratch.Get();
    if (s.Hand.empty()) {
        buffers.BestValue = 0;
        buffers.BestMask = 0;
        return CardPlan::Empty();
    }
    // Most decisions of a turn play on what the one before picked: such a hand sets up no search.
    if (AsksInPlace(s, buffers)) return FollowOrSearch(s, rng, buffers);
    return Search(s, rng, buffers, false).Run();
}

bool EngineAutoPlayRandom::Roll(float probability) {
    if (probability <= 0) return false;
    if (probability >= 1) return true;
    return _source->NextDouble() < static_cast<double>(probability);
}

int32_t EngineAutoPlayRandom::PickIndex(std::span<const int32_t> weights) {
    const int64_t total = core::WeightedPick::TotalWeight(weights);
    if (total < 1) return -1;
    const auto roll = static_cast<int64_t>(std::floor(_source->NextDouble() * static_cast<double>(total))) + 1;
    return core::WeightedPick::IndexOfRoll(weights, std::min(roll, total));
}

AutoTurnDisplay AutoTurnGate::Resolve(AutoTurnPhase phase, bool isAutoDriving) {
    switch (phase) {
        case AutoTurnPhase::Buddy: return AutoTurnDisplay::BuddyProgress;
        case AutoTurnPhase::Player: return isAutoDriving ? AutoTurnDisplay::AutoProgress : AutoTurnDisplay::TurnEndButton;
        case AutoTurnPhase::Enemy: break;
    }
    return AutoTurnDisplay::TurnEndButton;
}

bool ManualUseGate::CanUseManually(bool canInteract, bool isBuddyTurn, bool isAutoDriving) {
    return canInteract && !(isBuddyTurn && isAutoDriving);
}

std::span<const int32_t> HesitateTiming::JitterWeights() {
    static constexpr std::array<int32_t, JitterSteps> kWeights{1, 1, 1, 1, 1};
    return kWeights;
}

std::pair<float, float> HesitateTiming::Resolve(float minHold, float maxHold, float sweep, float budget,
                                                IAutoPlayRandom* rng) {
    if (sweep <= 0 || budget < sweep) return {0.0f, 0.0f};
    const float lo = std::max(minHold, 0.0f);
    const float hi = std::max(maxHold, lo);
    float hold = lo;
    if (rng != nullptr && hi > lo) {
        const int32_t k = rng->PickIndex(JitterWeights());
        if (k >= 1) hold = lo + (hi - lo) * static_cast<float>(k) * 0.25f;
    }
    return {std::min(hold, budget - sweep), sweep};
}

}  // namespace cb::battle
