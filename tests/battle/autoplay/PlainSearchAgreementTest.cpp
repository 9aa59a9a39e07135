// The planner's search with its shortcuts (attack computed once per card and power, early
// mana exit, bit walks, stack scratch) against a literal search that recomputes everything per
// enemy and allocates per combination: they must choose the same card and target every time,
// and find the same best combination with the same score. Both sum a combination's value card by
// card in play order and floats are never contracted, so the scores must match exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "battle/autoplay/AutoPlayPlanner.h"
#include "core/helpers/SplitMixRandomSource.h"
#include "domain/creature/DamageMath.h"

namespace cb::battle {
namespace {

using domain::AttackerStats;
using domain::DamageMath;
using domain::TargetStats;

class PlainSearch {
public:
    explicit PlainSearch(const BattleSnapshot& s) : s_(s) {}

    CardPlan Decide() {
        if (s_.Hand.empty()) return CardPlan::Empty();
        for (const auto& c : s_.Hand) {
            if (c.Cost == 0 && (c.Phase == AutoPhase::Resource || c.Phase == AutoPhase::DrawUp) && c.SelfDamage <= 0) {
                return {c.HandIndex, -1, -1};
            }
        }
        std::vector<size_t> order(s_.Hand.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const auto& ca = s_.Hand[a];
            const auto& cb = s_.Hand[b];
            if (ca.Phase != cb.Phase) return static_cast<int>(ca.Phase) < static_cast<int>(cb.Phase);
            return (ca.TargetKind == AutoTargetKind::All) && (cb.TargetKind != AutoTargetKind::All);
        });
        for (size_t i : order) sorted_.push_back(s_.Hand[i]);
        order_ = order;
        const size_t len = sorted_.size(), n = std::min<size_t>(len, 30), k = std::min<size_t>(len, 16);
        for (uint64_t mask = 1; mask < (1ull << k); ++mask) Consider(Selected(mask));
        if (len > 16) {
            for (size_t i = 16; i < n; ++i) Consider({i});
            std::vector<size_t> greedy;
            int64_t mana = s_.Player.Mana;
            for (size_t i = 0; i < n; ++i) {
                if (sorted_[i].Cost <= mana) {
                    greedy.push_back(i);
                    mana += sorted_[i].ManaGain - sorted_[i].Cost;
                }
            }
            if (!greedy.empty()) Consider(greedy);
        }
        if (bestFirst_ < 0) return CardPlan::Empty();
        return {bestFirst_, bestTarget_, -1};
    }

    // After Decide: the best combination's score (0 when none) and its cards as positions in the
    // snapshot's hand, in play order.
    float BestValue() const { return bestValue_; }
    std::vector<size_t> BestCards() const {
        std::vector<size_t> out;
        for (size_t i : bestCards_) out.push_back(order_[i]);
        return out;
    }

private:
    static std::vector<size_t> Selected(uint64_t mask) {
        std::vector<size_t> out;
        for (size_t i = 0; i < 64; ++i) {
            if (mask & (1ull << i)) out.push_back(i);
        }
        return out;
    }

    void Consider(const std::vector<size_t>& cards) {
        int32_t first = -1, target = -1;
        const float v = Evaluate(cards, first, target);
        if (first >= 0 && v > bestValue_) {
            bestValue_ = v;
            bestFirst_ = first;
            bestTarget_ = target;
            bestCards_ = cards;
        }
    }

    size_t E() const { return s_.Enemies.size(); }
    bool Alive(int32_t e) const { return e >= 0 && static_cast<size_t>(e) < E() && hp_[static_cast<size_t>(e)] >= 1; }
    void Reset() {
        hp_.assign(E(), 0);
        vuln_.assign(E(), 0);
        for (size_t e = 0; e < E(); ++e) {
            hp_[e] = s_.Enemies[e].Hp + s_.Enemies[e].Shield;
            vuln_[e] = s_.Enemies[e].Stats.IncreasedDamage;
        }
    }
    int32_t Damage(const CardSnapshot& c, const AttackerStats& a, size_t e) const {
        TargetStats t{vuln_[e], s_.Enemies[e].Stats.ReducedDamage, s_.Enemies[e].Stats.Slippery};
        return DamageMath::Take(t, DamageMath::Attack(a, c.Effective)) * c.HitCount * c.Continuous;
    }
    float Score(const CardSnapshot& c, const AttackerStats& a, size_t e) const {
        if (hp_[e] < 1) return 0;
        const int32_t d = Damage(c, a, e);
        return static_cast<float>(std::min(d, hp_[e])) + (d >= hp_[e] ? static_cast<float>(s_.Enemies[e].Threat) : 0.0f);
    }
    float Apply(const CardSnapshot& c, const AttackerStats& a, size_t e) {
        const float r = Score(c, a, e);
        if (hp_[e] >= 1) hp_[e] -= Damage(c, a, e);
        return r;
    }
    int32_t Virtual(const CardSnapshot& c, const AttackerStats& a) const {
        int32_t best = -1;
        for (size_t e = 0; e < E(); ++e) {
            if (hp_[e] >= 1 && (best < 0 || Score(c, a, e) > Score(c, a, static_cast<size_t>(best)))) {
                best = static_cast<int32_t>(e);
            }
        }
        return best;
    }
    int32_t Threatening() const {
        int32_t best = -1;
        for (size_t e = 0; e < E(); ++e) {
            if (hp_[e] < 1) continue;
            if (best < 0) { best = static_cast<int32_t>(e); continue; }
            const auto b = static_cast<size_t>(best);
            if (s_.Enemies[e].Threat > s_.Enemies[b].Threat ||
                (s_.Enemies[e].Threat == s_.Enemies[b].Threat && hp_[e] < hp_[b])) {
                best = static_cast<int32_t>(e);
            }
        }
        return best;
    }
    int32_t Single(const CardSnapshot& c, int32_t primary) const {
        if (Alive(c.PreferredTarget)) return c.PreferredTarget;
        if (Alive(primary)) return primary;
        return Threatening();
    }
    float Support(const AllySnapshot& a, const CardSnapshot& c) const {
        float v = 0;
        if (c.ShieldGain >= 1 && a.IncomingDamage - a.Shield >= 1) v = static_cast<float>(std::min(c.ShieldGain, a.IncomingDamage - a.Shield));
        if (c.HealAmount >= 1 && a.Hp >= 1) {
            const int32_t h = a.MaxHp > 0 ? std::min(c.HealAmount, a.MaxHp - a.Hp) : c.HealAmount;
            if (h >= 1) v += 2.0f * static_cast<float>(h);
        }
        return v;
    }
    static float Ratio(const AllySnapshot& a) { return a.MaxHp < 1 ? 1.0f : static_cast<float>(a.Hp) / static_cast<float>(a.MaxHp); }
    int32_t AllyTarget(const CardSnapshot& c) const {
        if (!(c.ShieldGain > 0 || c.HealAmount >= 1)) return -1;
        int32_t best = -1;
        for (size_t i = 0; i < s_.Allies.size(); ++i) {
            const auto& a = s_.Allies[i];
            const float v = Support(a, c);
            if (a.Hp < 1 || v <= 0) continue;
            const float bv = best < 0 ? 0 : Support(s_.Allies[static_cast<size_t>(best)], c);
            if (best < 0 || v > bv || (v == bv && Ratio(a) < Ratio(s_.Allies[static_cast<size_t>(best)]))) {
                best = static_cast<int32_t>(i);
            }
        }
        return best;
    }
    float Dot(const CardSnapshot& c, const AttackerStats& a, size_t e) const {
        if (post_[e] < 1) return 0;
        TargetStats t{vuln_[e], s_.Enemies[e].Stats.ReducedDamage, s_.Enemies[e].Stats.Slippery};
        return static_cast<float>(std::min(post_[e], DamageMath::Take(t, DamageMath::Attack(a, c.TargetDotPercent))));
    }
    int32_t DotTarget(const CardSnapshot& c, int32_t primary) const {
        auto standing = [&](int32_t e) { return e >= 0 && static_cast<size_t>(e) < E() && post_[static_cast<size_t>(e)] >= 1; };
        if (Alive(c.PreferredTarget) && standing(c.PreferredTarget)) return c.PreferredTarget;
        if (standing(primary)) return primary;
        int32_t best = -1;
        for (size_t e = 0; e < E(); ++e) {
            if (post_[e] >= 1 && (best < 0 || s_.Enemies[e].Threat > s_.Enemies[static_cast<size_t>(best)].Threat)) best = static_cast<int32_t>(e);
        }
        return best;
    }

    float Evaluate(const std::vector<size_t>& cards, int32_t& first, int32_t& target) {
        const auto& p = s_.Player;
        int64_t mana = p.Mana;
        for (size_t i : cards) {
            if (sorted_[i].Cost > mana) return -std::numeric_limits<float>::infinity();
            mana += sorted_[i].ManaGain - sorted_[i].Cost;
        }
        Reset();
        int32_t primary = -1;
        float power = p.Attacker.Power;
        for (size_t i : cards) {
            const auto& c = sorted_[i];
            power += static_cast<float>(c.PowerGain);
            if (c.Effective <= 0) continue;
            const auto a = p.Attacker.WithPower(power);
            if (c.TargetKind == AutoTargetKind::All) {
                for (size_t e = 0; e < E(); ++e) Apply(c, a, e);
                continue;
            }
            const int32_t t = Alive(c.PreferredTarget) ? c.PreferredTarget : Virtual(c, a);
            if (t < 0) continue;
            Apply(c, a, static_cast<size_t>(t));
            if (primary < 0) primary = t;
        }
        post_ = hp_;
        Reset();
        const float u = static_cast<float>(DamageMath::Attack(p.Attacker, 100.0f)) * 0.01f;
        float value = 0;
        power = p.Attacker.Power;
        int64_t self = 0, heal = 0, shield = 0;
        for (size_t i : cards) {
            const auto& c = sorted_[i];
            value += static_cast<float>(-c.SelfDamage) + static_cast<float>(c.DrawCount) * 25.0f * u +
                     static_cast<float>(c.DispelStacks) * 33.0f * u;
            if (c.PurgesDeck) value += 50.0f * u;
            if (c.Phase == AutoPhase::Dump) value += 0.01f;
            power += static_cast<float>(c.PowerGain);
            const auto a = p.Attacker.WithPower(power);
            const bool all = c.TargetKind == AutoTargetKind::All;
            int32_t g = -1;
            if (c.TargetKind == AutoTargetKind::Ally) {
                g = AllyTarget(c);
                if (g >= 0) value += Support(s_.Allies[static_cast<size_t>(g)], c);
            }
            if (c.TargetVulnerable > 0) {
                if (all) {
                    for (size_t e = 0; e < E(); ++e) if (hp_[e] >= 1) vuln_[e] += c.TargetVulnerable;
                } else if (const int32_t t = Single(c, primary); t >= 0) {
                    vuln_[static_cast<size_t>(t)] += c.TargetVulnerable;
                    g = t;
                }
            }
            if (c.TargetDotPercent > 0) {
                if (all) {
                    for (size_t e = 0; e < E(); ++e) value += Dot(c, a, e);
                } else if (const int32_t t = DotTarget(c, primary); t >= 0) {
                    value += Dot(c, a, static_cast<size_t>(t));
                    g = t;
                }
            }
            if (c.Effective > 0) {
                if (all) {
                    for (size_t e = 0; e < E(); ++e) value += Apply(c, a, e);
                } else {
                    const int32_t t = Alive(c.PreferredTarget) ? c.PreferredTarget : Virtual(c, a);
                    if (t >= 0) {
                        value += Apply(c, a, static_cast<size_t>(t));
                        g = t;
                    }
                }
            }
            self += c.SelfDamage;
            if (c.TargetKind != AutoTargetKind::Ally) {
                heal += c.HealAmount;
                shield += c.ShieldGain;
            }
            if (first < 0) {
                first = c.HandIndex;
                if (c.TargetKind == AutoTargetKind::Single) target = g >= 0 ? g : Single(c, primary);
                if (c.TargetKind == AutoTargetKind::Ally) target = g;
            }
        }
        const int64_t uncovered = p.IncomingDamage - p.Shield;
        if (shield >= 1 && uncovered >= 1) value += static_cast<float>(std::min(shield, uncovered));
        if (heal >= 1) {
            const int64_t room = p.MaxHp >= 1 ? p.MaxHp - p.Hp : heal;
            if (std::min(heal, room) >= 1) value += 2.0f * static_cast<float>(std::min(heal, room));
        }
        if (self >= 1 && p.Hp >= 1 && p.Hp - self <= std::max<int64_t>(0, uncovered - shield)) {
            return -std::numeric_limits<float>::infinity();
        }
        return value;
    }

    const BattleSnapshot& s_;
    std::vector<CardSnapshot> sorted_;
    std::vector<int32_t> hp_, post_;
    std::vector<float> vuln_;
    std::vector<size_t> order_, bestCards_;
    float bestValue_ = 0;
    int32_t bestFirst_ = -1, bestTarget_ = -1;
};

// Small integers so that ties, kills and exact budgets come up often.
BattleSnapshot RandomSnapshot(core::SplitMixRandomSource& r, size_t handSize) {
    auto pick = [&](int lo, int hi) { return lo + static_cast<int>(r.NextBits() % static_cast<uint64_t>(hi - lo + 1)); };
    BattleSnapshot s;
    s.Player.Attacker.Atk = static_cast<float>(pick(5, 40));
    s.Player.Attacker.Power = static_cast<float>(pick(-20, 30));
    s.Player.Attacker.WeakenReduce = pick(0, 3) == 0 ? 25.0f : 0.0f;
    s.Player.Mana = pick(0, 5);
    s.Player.Hp = pick(1, 60);
    s.Player.MaxHp = pick(0, 3) == 0 ? 0 : 60;
    s.Player.Shield = pick(0, 10);
    s.Player.IncomingDamage = pick(0, 40);
    const int enemies = pick(0, 3);
    for (int e = 0; e < enemies; ++e) {
        EnemySnapshot x;
        x.Index = e;
        x.Hp = pick(1, 60);
        x.Shield = pick(0, 3) == 0 ? pick(1, 10) : 0;
        x.Threat = pick(0, 4) * 5;
        x.Stats.IncreasedDamage = pick(0, 3) == 0 ? 25.0f : 0.0f;
        x.Stats.ReducedDamage = pick(0, 4) == 0 ? 50.0f : 0.0f;
        x.Stats.Slippery = pick(0, 12) == 0;
        s.Enemies.push_back(x);
    }
    const int allies = pick(1, 3);
    for (int a = 0; a < allies; ++a) {
        s.Allies.push_back(AllySnapshot{a, pick(0, 50), pick(0, 50), pick(0, 5), pick(0, 30)});
    }
    s.IsSeriousRoom = pick(0, 1) == 1;
    static constexpr AutoPhase kPhases[] = {AutoPhase::Resource, AutoPhase::DrawUp, AutoPhase::Dispel,
                                            AutoPhase::Amplify, AutoPhase::Attack, AutoPhase::Defend,
                                            AutoPhase::Dump, AutoPhase::Last};
    for (size_t i = 0; i < handSize; ++i) {
        const auto phase = kPhases[pick(0, 7)];
        const auto kind = static_cast<AutoTargetKind>(pick(0, 3));
        const bool hits = pick(0, 2) != 0;
        s.Hand.emplace_back(static_cast<int32_t>(i), pick(phase == AutoPhase::Resource ? 1 : 0, 3), phase, kind,
                            hits ? static_cast<float>(pick(5, 150)) : 0.0f, pick(0, 3), pick(0, 2),
                            pick(0, 2) == 0 ? pick(1, 15) : 0, pick(0, 4) == 0 ? pick(1, 2) : 0,
                            pick(0, 5) == 0 ? pick(1, 20) : 0, pick(0, 5) == 0 ? 25.0f : 0.0f,
                            pick(0, 5) == 0 ? pick(1, 20) : 0, pick(0, 6) == 0 ? 1 : 0, pick(0, 8) == 0 ? 1 : 0,
                            pick(0, 8) == 0 ? pick(1, 10) : 0, pick(0, 15) == 0,
                            pick(0, 6) == 0 ? pick(-1, 3) : -1, pick(0, 5) == 0 ? static_cast<float>(pick(10, 90)) : 0.0f,
                            pick(0, 10) == 0);
    }
    return s;
}

enum class Copies { None, SideBySide, Scattered };

// A random snapshot; with copies, about half the cards become a copy (keeping their own hand
// index) of the card before (side by side in the search's order, runs of three and more
// included) or of any earlier card (mostly apart, with other cards of their phase between).
BattleSnapshot MakeSnapshot(core::SplitMixRandomSource& r, size_t handSize, Copies copies) {
    BattleSnapshot s = RandomSnapshot(r, handSize);
    if (copies == Copies::None) return s;
    for (size_t i = 1; i < s.Hand.size(); ++i) {
        if (r.NextBits() % 2 == 0) continue;
        const size_t from = copies == Copies::SideBySide ? i - 1 : static_cast<size_t>(r.NextBits() % i);
        const int32_t own = s.Hand[i].HandIndex;
        s.Hand[i] = s.Hand[from];
        s.Hand[i].HandIndex = own;
    }
    return s;
}

TEST(PlannerSearch, AgreesWithPlainSearchOnRandomSnapshots) {
    // Mostly everyday hands, one in a thousand past the exhaustive limit; then hands of 10 to 16
    // cards, where the search resumes each combination from its low cards' pass; then hands of
    // 10 to 17 the mana pays for whole, so that no combination is left out by the mana tables.
    struct Case {
        int Snapshots;
        size_t MinHand, HandSpread;
        int MinPlayed;
        bool RichMana = false;
        Copies WithCopies = Copies::None;
        bool SteadyHits = false;  // no card changes power or vulnerability
        // Damage over time on one card and about half the others dealing no damage: many
        // combinations that cannot resume from their low cards end on a card that hits nothing.
        bool DotAndQuiet = false;
        // No damage over time, one single-target debuff (it reads the primary target) and weak
        // enemies: the search can stop on a kill of everything while its tables are being built.
        bool DebuffAndWeak = false;
        // Damage over time on one card and enemies of a few HP: what a combination leaves of an
        // enemy often falls to or under the damage over time, or to nothing, as cards are added.
        bool DotAndWeak = false;
        // No damage over time and a single-target debuff, against one weak enemy, or against a
        // few weak ones with every single-target card turned into an all-target one: the primary
        // target then steers no pick (unless a self or ally card hits), and many combinations
        // kill everything before or after a card picks its target.
        bool LoneEnemy = false;
        bool AllTargetHits = false;
        // One enemy, often weak, and cards that mostly only hit it (single, all-target or self
        // cards, some dealing nothing) and at most cost HP, heal or shield, now and then one that
        // also supports an ally, purges or is dumped; no power, debuff or damage over time.
        bool PlainHits = false;
    };
    // Then the same three kinds of hands with copied cards side by side, then scattered.
    const Case cases[] = {{100000, 0, 11, 50000},
                          {800, 10, 7, 400},
                          {160, 10, 8, 80, true},
                          {30000, 0, 11, 15000, false, Copies::SideBySide},
                          {600, 10, 7, 300, false, Copies::SideBySide},
                          {160, 10, 8, 80, true, Copies::SideBySide},
                          {30000, 0, 11, 15000, false, Copies::Scattered},
                          {600, 10, 7, 300, false, Copies::Scattered},
                          {160, 10, 8, 80, true, Copies::Scattered},
                          // Then hands whose hits never change from combination to combination.
                          {10000, 0, 11, 5000, false, Copies::None, true},
                          {400, 10, 7, 200, false, Copies::SideBySide, true},
                          // Then hands led by damage over time with quiet cards after it.
                          {20000, 1, 10, 10000, false, Copies::None, false, true},
                          {400, 10, 7, 200, false, Copies::Scattered, false, true},
                          // Then hands with a debuff reading the primary target against weak enemies.
                          {20000, 1, 9, 10000, false, Copies::None, false, false, true},
                          {4000, 1, 9, 2000, false, Copies::SideBySide, false, false, true},
                          // Then hands with damage over time against weak enemies.
                          {20000, 2, 6, 10000, false, Copies::None, false, false, false, true},
                          {2000, 2, 6, 1000, false, Copies::SideBySide, false, false, false, true},
                          // Then hands with a debuff against one enemy, or hitting only all enemies at once.
                          {20000, 1, 9, 10000, false, Copies::None, false, false, false, false, true},
                          {4000, 1, 9, 2000, false, Copies::Scattered, false, false, false, false, true},
                          {20000, 1, 9, 10000, false, Copies::None, false, false, false, false, false, true},
                          {4000, 1, 9, 2000, false, Copies::SideBySide, false, false, false, false, false, true},
                          // Then hands of plain hits on one enemy.
                          {20000, 1, 9, 10000, false, Copies::None, false, false, false, false, false, false, true},
                          {4000, 4, 6, 2000, false, Copies::SideBySide, false, false, false, false, false, false, true},
                          {400, 10, 7, 200, true, Copies::Scattered, false, false, false, false, false, false, true}};
    core::SplitMixRandomSource r(20261227);
    AutoPlayScratch scratch;  // one for every decision, as the driver keeps it: what carries over changes no decision
    for (const Case& c : cases) {
        int played = 0;
        for (int i = 0; i < c.Snapshots; ++i) {
            size_t hand = c.MinHand + static_cast<size_t>(r.NextBits() % c.HandSpread);
            if (c.MinHand == 0 && i % 1000 == 999) hand = 17 + static_cast<size_t>(r.NextBits() % 16);
            BattleSnapshot s = MakeSnapshot(r, hand, c.WithCopies);
            if (c.RichMana) s.Player.Mana = 99;
            if (c.DotAndQuiet) {
                s.Hand[0].TargetDotPercent = 40.0f;
                for (size_t j = 1; j < s.Hand.size(); ++j) {
                    if (r.NextBits() % 2 == 0) s.Hand[j].Effective = 0;
                }
            }
            if (c.DebuffAndWeak) {
                for (CardSnapshot& card : s.Hand) card.TargetDotPercent = 0;
                CardSnapshot& debuff = s.Hand[r.NextBits() % s.Hand.size()];
                debuff.TargetKind = AutoTargetKind::Single;
                debuff.TargetVulnerable = 25.0f;
                for (EnemySnapshot& e : s.Enemies) {
                    e.Hp = 1 + static_cast<int32_t>(r.NextBits() % 12);
                    e.Shield = 0;
                }
            }
            if (c.DotAndWeak) {
                s.Hand[r.NextBits() % s.Hand.size()].TargetDotPercent = static_cast<float>(10 + r.NextBits() % 60);
                for (EnemySnapshot& e : s.Enemies) {
                    e.Hp = 1 + static_cast<int32_t>(r.NextBits() % 15);
                    e.Shield = 0;
                }
            }
            if (c.LoneEnemy || c.AllTargetHits) {
                for (CardSnapshot& card : s.Hand) {
                    card.TargetDotPercent = 0;
                    // A self or ally card that hits still strikes one enemy: left as it is.
                    if (c.AllTargetHits && card.TargetKind == AutoTargetKind::Single) card.TargetKind = AutoTargetKind::All;
                }
                CardSnapshot& debuff = s.Hand[r.NextBits() % s.Hand.size()];
                debuff.TargetKind = AutoTargetKind::Single;
                debuff.TargetVulnerable = 25.0f;
                if (c.AllTargetHits) debuff.Effective = 0;
                const size_t enemies = c.LoneEnemy ? 1 : 2 + static_cast<size_t>(r.NextBits() % 2);
                s.Enemies.resize(enemies);
                for (size_t e = 0; e < enemies; ++e) {
                    EnemySnapshot& x = s.Enemies[e];
                    x.Index = static_cast<int32_t>(e);
                    x.Hp = 1 + static_cast<int32_t>(r.NextBits() % 20);
                    x.Shield = 0;
                    x.Threat = static_cast<int32_t>(r.NextBits() % 3) * 5;
                }
            }
            if (c.PlainHits) {
                static constexpr AutoTargetKind kKinds[] = {AutoTargetKind::Single, AutoTargetKind::All, AutoTargetKind::SelfOnly};
                static constexpr AutoPhase kPlainPhases[] = {AutoPhase::Resource, AutoPhase::DrawUp, AutoPhase::Attack,
                                                             AutoPhase::Defend, AutoPhase::Last};
                for (CardSnapshot& card : s.Hand) {
                    card.TargetKind = kKinds[r.NextBits() % 3];
                    card.Phase = kPlainPhases[r.NextBits() % 5];
                    if ((card.Phase == AutoPhase::Resource || card.Phase == AutoPhase::DrawUp) && card.Cost == 0) card.Cost = 1;  // else played at once
                    card.PowerGain = 0;
                    card.TargetVulnerable = 0;
                    card.TargetDotPercent = 0;
                    card.PurgesDeck = false;
                    card.DrawCount = 0;
                    card.DispelStacks = 0;
                    if (r.NextBits() % 2 == 0) {
                        card.SelfDamage = 0;
                        card.HealAmount = 0;
                        card.ShieldGain = 0;
                    }
                    if (r.NextBits() % 5 == 0) card.Effective = 0;
                    switch (r.NextBits() % 12) {
                        case 0: card.TargetKind = AutoTargetKind::Ally; break;
                        case 1: card.PurgesDeck = true; break;
                        case 2: card.Phase = AutoPhase::Dump; break;
                        default: break;
                    }
                }
                s.Enemies.resize(1);
                EnemySnapshot& x = s.Enemies[0];
                x.Index = 0;
                if (r.NextBits() % 2 == 0) x.Hp = 1 + static_cast<int32_t>(r.NextBits() % 15);
                if (r.NextBits() % 3 == 0) x.Stats.IncreasedDamage = 25.0f;
            }
            if (c.SteadyHits) {
                for (CardSnapshot& card : s.Hand) {
                    card.PowerGain = 0;
                    card.TargetVulnerable = 0;
                }
            }
            const CardPlan fast = AutoPlayPlanner::Decide(s, nullptr);
            PlainSearch literal(s);
            const CardPlan plain = literal.Decide();
            ASSERT_EQ(fast, plain) << "snapshot " << i << " hand " << hand;
            ASSERT_EQ(AutoPlayPlanner::Decide(s, nullptr, scratch), plain) << "reused, snapshot " << i << " hand " << hand;
            ASSERT_EQ(scratch.LastBestValue(), literal.BestValue()) << "snapshot " << i << " hand " << hand;
            ASSERT_EQ(scratch.LastBestCards(), literal.BestCards()) << "snapshot " << i << " hand " << hand;
            if (!fast.IsEmpty()) ++played;
        }
        EXPECT_GT(played, c.MinPlayed);  // the snapshots exercise the search, not only the empty path
    }
}

// A hand of pure hits on a lone enemy: every card costs nothing or more, gives no mana and only
// hits (a few damage values, so copies and equal scores come up often). Hand indexes may be
// negative (no first card), and the lone enemy's figures vary.
BattleSnapshot PureHitSnapshot(core::SplitMixRandomSource& r, size_t handSize, int32_t maxHp, int32_t mana,
                               bool negativeIndexes, int32_t maxCost = 3) {
    auto pick = [&](int lo, int hi) { return lo + static_cast<int>(r.NextBits() % static_cast<uint64_t>(hi - lo + 1)); };
    BattleSnapshot s;
    s.Player.Attacker.Atk = static_cast<float>(pick(5, 40));
    s.Player.Attacker.Power = static_cast<float>(pick(-10, 20));
    s.Player.Mana = mana;
    s.Player.Hp = 40;
    s.Player.MaxHp = 60;
    s.Player.IncomingDamage = pick(0, 20);
    EnemySnapshot x;
    x.Hp = pick(1, maxHp);
    x.Shield = pick(0, 3) == 0 ? pick(1, 6) : 0;
    x.Threat = pick(0, 2) * 5;
    x.Stats.IncreasedDamage = pick(0, 3) == 0 ? 25.0f : 0.0f;
    x.Stats.ReducedDamage = pick(0, 4) == 0 ? 50.0f : 0.0f;
    x.Stats.Slippery = pick(0, 15) == 0;
    s.Enemies.push_back(x);
    s.Allies.push_back(AllySnapshot{0, 40, 60, 0, 10});
    static constexpr AutoPhase kPhases[] = {AutoPhase::Attack, AutoPhase::Threshold, AutoPhase::Defend, AutoPhase::Last};
    static constexpr AutoTargetKind kKinds[] = {AutoTargetKind::Single, AutoTargetKind::All, AutoTargetKind::SelfOnly};
    static constexpr float kValues[] = {0.0f, 40.0f, 70.0f, 100.0f, 150.0f};
    for (size_t i = 0; i < handSize; ++i) {
        const int32_t index = negativeIndexes && pick(0, 3) == 0 ? -1 - static_cast<int32_t>(i) : static_cast<int32_t>(i);
        s.Hand.emplace_back(index, pick(0, maxCost), kPhases[pick(0, 3)], kKinds[pick(0, 2)], kValues[pick(0, 4)], pick(1, 2),
                            1, 0, 0, 0, 0.0f, 0, 0, 0, 0, false, pick(0, 3) == 0 ? 0 : -1, 0.0f, false);
    }
    return s;
}

void ExpectAgrees(const BattleSnapshot& s, AutoPlayScratch& scratch, const std::string& where) {
    PlainSearch literal(s);
    const CardPlan plain = literal.Decide();
    ASSERT_EQ(AutoPlayPlanner::Decide(s, nullptr), plain) << where;
    ASSERT_EQ(AutoPlayPlanner::Decide(s, nullptr, scratch), plain) << "reused, " << where;
    ASSERT_EQ(scratch.LastBestValue(), literal.BestValue()) << where;
    ASSERT_EQ(scratch.LastBestCards(), literal.BestCards()) << where;
}

// Such a hand is searched aimed at the best score there is, worked out before the search: the
// search must still keep the same combination (the first of the best, equal scores included),
// whether the mana can buy the kill or not, with mana beyond what every card costs, and where the
// best combinations have no first hand index (so none is kept at that score).
TEST(PlannerSearch, PureHitHandsAgreeWithPlainSearch) {
    struct Case {
        const char* Name;
        int32_t MaxHp;
        int32_t MinMana, ManaSpread;
        bool NegativeIndexes;
        size_t MinHand = 5, HandSpread = 8;
        int32_t MaxCost = 3;
    };
    static constexpr Case kCases[] = {
        {"kill in reach", 25, 1, 6, false},
        {"enemy outlasts the mana", 400, 0, 9, false},
        {"mana beyond every cost", 60, 40, 1, false},
        {"cards without a first hand index", 40, 1, 6, true},
        {"hands of three and four cards", 30, 1, 5, false, 3, 2},
        {"the most cards searched in every combination", 300, 2, 8, false, 13, 4},
        // Costs from nothing to past the mana, on either side of eight mana.
        {"costs up to and past the mana", 60, 4, 7, false, 5, 8, 11},
    };
    core::SplitMixRandomSource r(77031);
    AutoPlayScratch scratch;
    for (const Case& c : kCases) {
        int killed = 0, short_ = 0;
        for (int i = 0; i < 400; ++i) {
            const size_t hand = c.MinHand + static_cast<size_t>(r.NextBits() % c.HandSpread);
            const int32_t mana = c.MinMana + static_cast<int32_t>(r.NextBits() % static_cast<uint64_t>(c.ManaSpread));
            const BattleSnapshot s = PureHitSnapshot(r, hand, c.MaxHp, mana, c.NegativeIndexes, c.MaxCost);
            ExpectAgrees(s, scratch, std::string(c.Name) + ", snapshot " + std::to_string(i));
            const float left = static_cast<float>(s.Enemies[0].RequiredDamage());
            if (scratch.LastBestValue() >= left) ++killed;
            if (scratch.LastBestValue() > 0 && scratch.LastBestValue() < left) ++short_;
        }
        // Both kinds of best come up: the kill, and the most damage the mana buys.
        EXPECT_GT(killed, 20) << c.Name;
        EXPECT_GT(short_, 20) << c.Name;
    }
}

// Cards of one damage value side by side that differ only in their hit or repeat counts deal
// different damage: each must be picked on its own figure, not its neighbour's. The enemy can be
// killed by the harder hit alone and the mana buys one card, so taking the wrong figure picks the
// other card.
TEST(PlannerSearch, NeighboursOfOneValueWithOtherCountsArePickedOnTheirOwnDamage) {
    struct Case {
        const char* Name;
        int32_t FirstHits, FirstRepeats, SecondHits, SecondRepeats;
        size_t ExpectedCard;  // hand position of the one card played
    };
    static constexpr Case kCases[] = {
        {"more repeats second", 1, 1, 1, 3, 1},
        {"more hits second", 1, 1, 3, 1, 1},
        {"more repeats first", 1, 3, 1, 1, 0},
        {"more hits first, fewer repeats", 3, 1, 1, 2, 0},
    };
    for (const Case& c : kCases) {
        BattleSnapshot s;
        s.Player.Attacker.Atk = 10;
        s.Player.Mana = 1;
        s.Player.Hp = 40;
        s.Player.MaxHp = 60;
        EnemySnapshot x;
        x.Hp = 25;
        x.Threat = 5;
        s.Enemies.push_back(x);
        s.Allies.push_back(AllySnapshot{0, 40, 60, 0, 0});
        const auto hit = [](int32_t index, int32_t hits, int32_t repeats) {
            return CardSnapshot(index, 1, AutoPhase::Attack, AutoTargetKind::Single, 100.0f, hits, repeats, 0, 0, 0, 0.0f, 0,
                                0, 0, 0, false, -1, 0.0f, false);
        };
        s.Hand = {hit(0, c.FirstHits, c.FirstRepeats), hit(1, c.SecondHits, c.SecondRepeats), hit(2, 1, 1)};
        AutoPlayScratch scratch;
        ExpectAgrees(s, scratch, c.Name);
        EXPECT_EQ(scratch.LastBestCards(), std::vector<size_t>{c.ExpectedCard}) << c.Name;
        EXPECT_EQ(scratch.LastBestValue(), 30.0f) << c.Name;  // the kill: 25 taken and the threat
    }
}

// A pure-hit hand with a few cards that are not pure hits: each such card must keep the hand out
// of the search aimed at its best score (more mana, a cost below nothing, or a score of its own
// would let a combination beat that aim or reach it by another way), and the plan stays the full
// listing's.
TEST(PlannerSearch, HandsWithOtherCardsAmongPureHitsAgreeWithPlainSearch) {
    struct Case {
        const char* Name;
        void (*Spoil)(CardSnapshot&, int32_t amount);
    };
    static constexpr Case kCases[] = {
        {"mana gain", [](CardSnapshot& c, int32_t n) { c.ManaGain = n; }},
        {"negative cost", [](CardSnapshot& c, int32_t n) { c.Cost = -n; }},
        {"self-damage", [](CardSnapshot& c, int32_t n) { c.SelfDamage = n; }},
        {"draw", [](CardSnapshot& c, int32_t n) { c.DrawCount = n; }},
        {"heal", [](CardSnapshot& c, int32_t n) { c.HealAmount = 3 * n; }},
        {"power gain", [](CardSnapshot& c, int32_t n) { c.PowerGain = 5 * n; }},
    };
    core::SplitMixRandomSource r(4242);
    AutoPlayScratch scratch;
    for (const Case& c : kCases) {
        int withSpoiled = 0;
        for (int i = 0; i < 300; ++i) {
            const size_t hand = 5 + static_cast<size_t>(r.NextBits() % 7);
            const int32_t mana = 1 + static_cast<int32_t>(r.NextBits() % 5);
            BattleSnapshot s = PureHitSnapshot(r, hand, 60, mana, false);
            s.Player.Hp = 30;  // room to heal, HP to lose
            const size_t spoiled = 1 + static_cast<size_t>(r.NextBits() % 2);
            for (size_t k = 0; k < spoiled; ++k) {
                c.Spoil(s.Hand[r.NextBits() % hand], 1 + static_cast<int32_t>(r.NextBits() % 2));
            }
            ExpectAgrees(s, scratch, std::string(c.Name) + ", snapshot " + std::to_string(i));
            for (size_t k : scratch.LastBestCards()) {
                const CardSnapshot& x = s.Hand[k];
                if (x.ManaGain != 0 || x.Cost < 0 || x.SelfDamage != 0 || x.DrawCount != 0 || x.HealAmount != 0 || x.PowerGain != 0) {
                    ++withSpoiled;
                    break;
                }
            }
        }
        // The other cards do make it into the best plans.
        EXPECT_GT(withSpoiled, 30) << c.Name;
    }
}

// Pure hits mixed with pure shields (a shield of its own and nothing else): the shield counts up
// to the damage coming in that the ally's own shield leaves, so the best may be all hits, all
// shields, or a split of the mana between them, and equal scores of different mixes come up.
TEST(PlannerSearch, HitAndShieldHandsAgreeWithPlainSearch) {
    struct Case {
        const char* Name;
        int32_t MaxHp;
        int32_t MinIncoming, IncomingSpread;
        int32_t PlayerShield;
        bool NegativeIndexes;
    };
    static constexpr Case kCases[] = {
        {"shield worth more than the hits", 400, 20, 30, 0, false},
        {"kill in reach, some cover", 25, 0, 15, 0, false},
        {"cover smaller than one shield", 60, 1, 3, 0, false},
        {"nothing to cover", 60, 0, 6, 8, false},
        {"cards without a first hand index", 40, 5, 20, 0, true},
    };
    core::SplitMixRandomSource r(31337);
    AutoPlayScratch scratch;
    for (const Case& c : kCases) {
        int shielded = 0;
        for (int i = 0; i < 400; ++i) {
            const size_t hand = 5 + static_cast<size_t>(r.NextBits() % 8);
            const int32_t mana = 1 + static_cast<int32_t>(r.NextBits() % 6);
            BattleSnapshot s = PureHitSnapshot(r, hand, c.MaxHp, mana, c.NegativeIndexes);
            s.Player.IncomingDamage = c.MinIncoming + static_cast<int32_t>(r.NextBits() % static_cast<uint64_t>(c.IncomingSpread));
            s.Player.Shield = c.PlayerShield;
            for (CardSnapshot& card : s.Hand) {
                if (r.NextBits() % 3 != 0) continue;
                card.Effective = 0.0f;
                card.ShieldGain = 1 + static_cast<int32_t>(r.NextBits() % 12);
            }
            ExpectAgrees(s, scratch, std::string(c.Name) + ", snapshot " + std::to_string(i));
            for (size_t k : scratch.LastBestCards()) {
                if (s.Hand[k].ShieldGain > 0) {
                    ++shielded;
                    break;
                }
            }
        }
        // The best plans do take shields where they cover something.
        if (c.MinIncoming + c.IncomingSpread - 1 > c.PlayerShield) {
            EXPECT_GT(shielded, 40) << c.Name;
        }
    }
}

// A turn of decisions on one scratch: each plays the planned card, so the next hand has a card
// fewer, less mana and a weaker enemy, and must not read anything the last decision left.
TEST(PlannerSearch, PureHitTurnOnOneScratchAgreesAfterEveryPlay) {
    core::SplitMixRandomSource r(90210);
    AutoPlayScratch scratch;
    int plays = 0;
    for (int turn = 0; turn < 60; ++turn) {
        BattleSnapshot s = PureHitSnapshot(r, 9 + static_cast<size_t>(r.NextBits() % 4), 120,
                                           3 + static_cast<int32_t>(r.NextBits() % 5), false);
        for (int step = 0;; ++step) {
            ExpectAgrees(s, scratch, "turn " + std::to_string(turn) + " step " + std::to_string(step));
            const CardPlan plan = AutoPlayPlanner::Decide(s, nullptr, scratch);
            if (plan.IsEmpty()) break;
            const auto played = std::find_if(s.Hand.begin(), s.Hand.end(),
                                              [&](const CardSnapshot& c) { return c.HandIndex == plan.HandIndex; });
            ASSERT_NE(played, s.Hand.end());
            s.Player.Mana -= played->Cost;
            EnemySnapshot& x = s.Enemies[0];
            const int32_t damage = played->DealsDamage() ? 5 + static_cast<int32_t>(r.NextBits() % 20) : 0;
            x.Shield = std::max(0, x.Shield - damage);
            x.Hp -= std::max(0, damage - x.Shield);
            s.Hand.erase(played);
            ++plays;
            if (x.Hp < 1) break;
        }
    }
    EXPECT_GT(plays, 150);
}

// A turn on one scratch where each play goes as planned: the planned first card is taken out of
// the hand and its hit, as the planner works it out, taken off the enemy. The next decision then
// follows from the one before; every kind of change to what it reads (each row below) must be
// noticed, and the plan stays the full listing's either way.
TEST(PlannerSearch, PureHitTurnPlayedAsPlannedAgreesWhateverChangesBetweenPlays) {
    struct Change {
        const char* Name;
        void (*Apply)(BattleSnapshot&);
    };
    static constexpr Change kChanges[] = {
        {"nothing else", [](BattleSnapshot&) {}},
        {"a point less damage", [](BattleSnapshot& s) { s.Enemies[0].Hp += 1; }},
        {"a point more damage", [](BattleSnapshot& s) { s.Enemies[0].Hp -= 1; }},
        {"the attack moved", [](BattleSnapshot& s) { s.Player.Attacker.Atk += 3; }},
        {"the power moved", [](BattleSnapshot& s) { s.Player.Attacker.Power += 2; }},
        {"vulnerability came or went",
         [](BattleSnapshot& s) { s.Enemies[0].Stats.IncreasedDamage = s.Enemies[0].Stats.IncreasedDamage > 0 ? 0.0f : 25.0f; }},
        {"the threat moved", [](BattleSnapshot& s) { s.Enemies[0].Threat += 5; }},
        {"a mana more", [](BattleSnapshot& s) { s.Player.Mana += 1; }},
        {"a card drawn",
         [](BattleSnapshot& s) {
             s.Hand.emplace_back(50, 1, AutoPhase::Attack, AutoTargetKind::Single, 150.0f, 2, 1, 0, 0, 0, 0.0f, 0, 0, 0, 0,
                                 false, -1, 0.0f, false);
         }},
        {"another card gone", [](BattleSnapshot& s) { s.Hand.pop_back(); }},
        // The card searched last (latest phase, then single-target, then hand position).
        {"the card searched last gone",
         [](BattleSnapshot& s) {
             const auto key = [](const CardSnapshot& c) {
                 return std::pair{static_cast<int>(c.Phase), c.TargetKind != AutoTargetKind::All};
             };
             auto last = s.Hand.begin();
             for (auto it = s.Hand.begin(); it != s.Hand.end(); ++it) {
                 if (key(*it) >= key(*last)) last = it;
             }
             s.Hand.erase(last);
         }},
        {"the first two cards swapped", [](BattleSnapshot& s) { std::swap(s.Hand[0], s.Hand[1]); }},
        {"the last card moved to the front",
         [](BattleSnapshot& s) { std::rotate(s.Hand.begin(), s.Hand.end() - 1, s.Hand.end()); }},
        // Either moves the card to another place among the sorted cards.
        {"a card's phase moved",
         [](BattleSnapshot& s) {
             s.Hand.front().Phase = s.Hand.front().Phase == AutoPhase::Attack ? AutoPhase::Last : AutoPhase::Attack;
         }},
        {"a card's target kind moved",
         [](BattleSnapshot& s) {
             s.Hand.front().TargetKind =
                 s.Hand.front().TargetKind == AutoTargetKind::All ? AutoTargetKind::Single : AutoTargetKind::All;
         }},
        {"a card's repeats moved", [](BattleSnapshot& s) { s.Hand.back().Continuous += 1; }},
        {"a card's cost moved", [](BattleSnapshot& s) { s.Hand.back().Cost = s.Hand.back().Cost == 0 ? 1 : 0; }},
        {"a card without a first hand index", [](BattleSnapshot& s) { s.Hand.back().HandIndex = -1; }},
        // The hand is then no longer one of pure hits.
        {"a card that also shields", [](BattleSnapshot& s) { s.Hand.back().ShieldGain = 4; }},
        {"a card that also purges", [](BattleSnapshot& s) { s.Hand.back().PurgesDeck = true; }},
        {"a card that also deals damage over time", [](BattleSnapshot& s) { s.Hand.back().TargetDotPercent = 30.0f; }},
    };
    constexpr size_t kChangeCount = sizeof(kChanges) / sizeof(kChanges[0]);
    core::SplitMixRandomSource r(60606);
    AutoPlayScratch scratch;
    int plays = 0;
    std::vector<int> changed(kChangeCount, 0);
    for (int turn = 0; turn < 900; ++turn) {
        BattleSnapshot s = PureHitSnapshot(r, 5 + static_cast<size_t>(r.NextBits() % 8), 150,
                                           2 + static_cast<int32_t>(r.NextBits() % 6), false);
        for (int step = 0;; ++step) {
            ExpectAgrees(s, scratch, "turn " + std::to_string(turn) + " step " + std::to_string(step));
            const CardPlan plan = AutoPlayPlanner::Decide(s, nullptr, scratch);
            if (plan.IsEmpty() || s.Hand.size() < 4) break;
            const auto played = std::find_if(s.Hand.begin(), s.Hand.end(),
                                              [&](const CardSnapshot& c) { return c.HandIndex == plan.HandIndex; });
            ASSERT_NE(played, s.Hand.end());
            s.Player.Mana -= played->Cost;
            EnemySnapshot& x = s.Enemies[0];
            const int32_t damage =
                played->DealsDamage()
                    ? DamageMath::Take(x.Stats, DamageMath::Attack(s.Player.Attacker, played->Effective)) * played->HitCount *
                          played->Continuous
                    : 0;
            const int32_t fromShield = std::min(x.Shield, damage);
            x.Shield -= fromShield;
            x.Hp -= damage - fromShield;
            s.Hand.erase(played);
            ++plays;
            if (x.Hp < 2) break;
            const size_t c = r.NextBits() % 2 == 0 ? 0 : 1 + static_cast<size_t>(r.NextBits() % (kChangeCount - 1));
            kChanges[c].Apply(s);
            ++changed[c];
        }
    }
    EXPECT_GT(plays, 1000);
    for (size_t c = 0; c < kChangeCount; ++c) EXPECT_GT(changed[c], 20) << kChanges[c].Name;
}

// Each battle's driver makes its own scratch, and the next one made on the thread takes over the
// buffers of one gone: a new scratch reports nothing found yet, and hands that grow and shrink
// between scratches still decide exactly as the plain search does.
TEST(PlannerSearch, ANewScratchOnTheThreadStartsFreshAndStillAgrees) {
    core::SplitMixRandomSource r(45045);
    static constexpr size_t kHands[] = {14, 3, 0, 16, 9, 1, 12};
    int played = 0;
    for (int i = 0; i < 140; ++i) {
        const size_t hand = kHands[static_cast<size_t>(i) % std::size(kHands)];
        const BattleSnapshot s = RandomSnapshot(r, hand);
        AutoPlayScratch scratch;
        ASSERT_EQ(scratch.LastBestValue(), 0.0f) << "scratch " << i;
        ASSERT_TRUE(scratch.LastBestCards().empty()) << "scratch " << i;
        PlainSearch literal(s);
        const CardPlan plain = literal.Decide();
        ASSERT_EQ(AutoPlayPlanner::Decide(s, nullptr, scratch), plain) << "scratch " << i << " hand " << hand;
        ASSERT_EQ(scratch.LastBestValue(), literal.BestValue()) << "scratch " << i << " hand " << hand;
        ASSERT_EQ(scratch.LastBestCards(), literal.BestCards()) << "scratch " << i << " hand " << hand;
        if (!plain.IsEmpty()) ++played;
    }
    EXPECT_GT(played, 70);
}

}  // namespace
}  // namespace cb::battle
