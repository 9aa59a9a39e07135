#include "battle/autoplay/AutoPlayPlanner.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/helpers/SplitMixRandomSource.h"

namespace cb::battle {
namespace {

// A card that deals `damage` to one enemy at 100 attack (one attack unit is one point).
CardSnapshot Attack(int32_t handIndex, int32_t cost, float damage, AutoTargetKind kind = AutoTargetKind::Single) {
    return CardSnapshot(handIndex, cost, AutoPhase::Attack, kind, damage, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, false, -1, 0,
                        false);
}
CardSnapshot Plain(int32_t handIndex, int32_t cost, AutoPhase phase) {
    return CardSnapshot(handIndex, cost, phase, AutoTargetKind::SelfOnly, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, false, -1, 0,
                        false);
}
CardSnapshot Filler(int32_t handIndex) { return Attack(handIndex, 99, 1000); }

EnemySnapshot Foe(int32_t index, int32_t hp, int32_t threat = 0) {
    EnemySnapshot e;
    e.Index = index;
    e.Hp = hp;
    e.Threat = threat;
    return e;
}

BattleSnapshot Battle(int32_t mana, std::vector<CardSnapshot> hand, std::vector<EnemySnapshot> enemies) {
    BattleSnapshot s;
    s.Player.Attacker.Atk = 100;
    s.Player.Mana = mana;
    s.Player.Hp = 100;
    s.Player.MaxHp = 100;
    s.Hand = std::move(hand);
    s.Enemies = std::move(enemies);
    AllySnapshot hero;
    hero.Hp = 100;
    hero.MaxHp = 100;
    s.Allies = {hero};
    return s;
}

// Fillers that are never affordable, so only the named cards can be played.
std::vector<CardSnapshot> WithFillers(std::vector<CardSnapshot> head, size_t fillers, std::vector<CardSnapshot> tail) {
    int32_t next = 100;
    for (size_t i = 0; i < fillers; ++i) head.push_back(Filler(next++));
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Answers rolls and picks from a script; records what it was asked.
class ScriptedRandom final : public IAutoPlayRandom {
public:
    std::deque<bool> rolls;
    std::deque<int32_t> picks;
    std::vector<float> asked;
    bool Roll(float p) override {
        asked.push_back(p);
        if (rolls.empty()) return false;
        const bool r = rolls.front();
        rolls.pop_front();
        return r;
    }
    int32_t PickIndex(std::span<const int32_t> weights) override {
        if (picks.empty()) return -1;
        const int32_t r = picks.front();
        picks.pop_front();
        return weights[static_cast<size_t>(r)] > 0 ? r : -1;
    }
};

struct DecideCase {
    std::string name;
    BattleSnapshot snapshot;
    CardPlan expected;
};

class PlannerCases : public testing::TestWithParam<DecideCase> {};

TEST_P(PlannerCases, DecidesWithoutRandomness) {
    EXPECT_EQ(AutoPlayPlanner::Decide(GetParam().snapshot, nullptr), GetParam().expected);
}

BattleSnapshot SelfDamageKill(int32_t incoming) {
    auto card = Attack(0, 1, 100);
    card.SelfDamage = 10;
    auto s = Battle(3, {card}, {Foe(0, 50, 200)});
    s.Player.Hp = 20;
    s.Player.IncomingDamage = incoming;
    return s;
}

BattleSnapshot ManaChain(AutoPhase gainerPhase) {
    auto gainer = Plain(0, 1, gainerPhase);
    gainer.ManaGain = 3;
    return Battle(1, {Attack(1, 3, 40), gainer}, {Foe(0, 100)});
}

std::vector<DecideCase> Cases() {
    std::vector<DecideCase> c;
    c.push_back({"EmptyHand", Battle(3, {}, {Foe(0, 10)}), CardPlan::Empty()});
    // A free resource card goes first even when an attack scores more; the first one in hand order.
    c.push_back({"FreeOpener",
                 Battle(3, {Attack(0, 1, 50), Plain(1, 0, AutoPhase::DrawUp), Plain(2, 0, AutoPhase::Resource)},
                        {Foe(0, 100)}),
                 {1, -1, -1}});
    c.push_back({"CostlyResourceIsScored",
                 Battle(3, {Attack(0, 1, 50), Plain(1, 1, AutoPhase::Resource)}, {Foe(0, 100)}), {0, 0, -1}});
    // Sixteen cards: the last one is searched together with the second; seventeen: it is tried
    // only alone and in the greedy pass, which the costly first card blocks.
    c.push_back({"SixteenCardsAllCombined",
                 Battle(2, WithFillers({Attack(0, 2, 60), Attack(1, 1, 50)}, 13, {Attack(2, 1, 50)}),
                        {Foe(0, 100, 1000)}),
                 {1, 0, -1}});
    c.push_back({"SeventeenCardsTailAlone",
                 Battle(2, WithFillers({Attack(0, 2, 60), Attack(1, 1, 50)}, 14, {Attack(2, 1, 50)}),
                        {Foe(0, 100, 1000)}),
                 {0, 0, -1}});
    c.push_back({"ThirtiethCardAlone", Battle(1, WithFillers({}, 29, {Attack(7, 1, 50)}), {Foe(0, 100)}), {7, 0, -1}});
    c.push_back({"ThirtyFirstCardNever", Battle(1, WithFillers({}, 30, {Attack(7, 1, 50)}), {Foe(0, 100)}),
                 CardPlan::Empty()});
    c.push_back({"TieKeepsLowerMask", Battle(1, {Attack(4, 1, 50), Attack(3, 1, 50)}, {Foe(0, 100)}), {4, 0, -1}});
    // All-target cards sort before single-target ones of the same phase.
    c.push_back({"AllTargetFirst",
                 Battle(2, {Attack(0, 1, 10), Attack(1, 1, 10, AutoTargetKind::All)}, {Foe(0, 100), Foe(1, 100)}),
                 {1, -1, -1}});
    c.push_back({"KillPrefersThreat", Battle(1, {Attack(0, 1, 50)}, {Foe(0, 50, 0), Foe(1, 50, 30)}), {0, 1, -1}});
    c.push_back({"SelfDamageGuardBlocksKill", SelfDamageKill(15), CardPlan::Empty()});
    c.push_back({"SelfDamageAllowedWhenSafe", SelfDamageKill(5), {0, 0, -1}});
    c.push_back({"EarlierManaGainPays", ManaChain(AutoPhase::Resource), {0, -1, -1}});
    c.push_back({"LaterManaGainDoesNot", ManaChain(AutoPhase::Defend), CardPlan::Empty()});
    // A single-target card worth its draw against the only enemy, already at nothing left to
    // take (alive, HP and shield rounded to 0): no enemy is hit, so it has no target.
    for (const int32_t enemies : {1, 2}) {
        auto draw = Attack(0, 1, 50);
        draw.DrawCount = 1;
        std::vector<EnemySnapshot> foes{Foe(0, 0)};
        if (enemies == 2) foes.push_back(Foe(1, 0));
        c.push_back({"SpentEnemies" + std::to_string(enemies), Battle(1, {draw}, foes), {0, -1, -1}});
    }
    c.push_back({"NothingWorthPlaying", Battle(3, {Plain(0, 1, AutoPhase::Defend)}, {Foe(0, 100)}), CardPlan::Empty()});
    {
        auto shield = Plain(0, 1, AutoPhase::Defend);
        shield.ShieldGain = 15;
        auto s = Battle(3, {shield}, {Foe(0, 100)});
        s.Player.IncomingDamage = 10;
        c.push_back({"ShieldAgainstIncoming", s, {0, -1, -1}});
    }
    {
        auto heal = CardSnapshot(0, 1, AutoPhase::Defend, AutoTargetKind::Ally, 0, 1, 1, 0, 0, 0, 0, 20, 0, 0, 0,
                                 false, -1, 0, false);
        auto s = Battle(3, {heal}, {Foe(0, 100)});
        AllySnapshot hurt;
        hurt.Index = 1;
        hurt.Hp = 30;
        hurt.MaxHp = 100;
        s.Allies.push_back(hurt);
        c.push_back({"AllyHealPicksHurtAlly", s, {0, 1, -1}});
    }
    {
        // The debuff lands on the enemy the attack after it kills thanks to it.
        auto debuff = Plain(0, 1, AutoPhase::Amplify);
        debuff.TargetKind = AutoTargetKind::Single;
        debuff.TargetVulnerable = 50;
        c.push_back({"VulnerableEnablesKill", Battle(2, {Attack(1, 1, 40), debuff}, {Foe(0, 30), Foe(1, 60, 90)}),
                     {0, 1, -1}});
    }
    return c;
}

INSTANTIATE_TEST_SUITE_P(Planner, PlannerCases, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// A combination that kills every enemy ends the search only when nothing else could still add
// to it: a shield against what is coming, a heal, a draw, or a second enemy left standing.
TEST(AutoPlayPlanner, AKillEndsTheSearchOnlyWhenNothingCouldAddMore) {
    struct Case {
        std::string name;
        BattleSnapshot snapshot;
        std::vector<size_t> best;  // hand positions in play order
        float value;
    };
    std::vector<Case> cases;
    cases.push_back({"EqualKillsKeepTheFirst", Battle(1, {Attack(4, 1, 50), Attack(3, 1, 50)}, {Foe(0, 50, 7)}), {0}, 57});
    {
        auto shield = Plain(1, 1, AutoPhase::Defend);
        shield.ShieldGain = 10;
        auto s = Battle(2, {Attack(0, 1, 50), shield}, {Foe(0, 50, 7)});
        s.Player.IncomingDamage = 6;
        cases.push_back({"ShieldStillCovers", s, {0, 1}, 63});
    }
    {
        auto heal = Plain(1, 1, AutoPhase::Defend);
        heal.HealAmount = 5;
        auto s = Battle(2, {Attack(0, 1, 50), heal}, {Foe(0, 50)});
        s.Player.Hp = 97;
        cases.push_back({"HealStillMends", s, {0, 1}, 56});
    }
    {
        auto draw = Plain(1, 1, AutoPhase::Defend);
        draw.DrawCount = 1;
        cases.push_back({"DrawStillCounts", Battle(2, {Attack(0, 1, 50), draw}, {Foe(0, 50)}), {0, 1}, 75});
    }
    cases.push_back({"SecondEnemyStillStands",
                     Battle(2, {Attack(0, 1, 50), Attack(1, 1, 30)}, {Foe(0, 50, 7), Foe(1, 30, 2)}), {0, 1}, 89});
    {
        auto draw = Plain(2, 1, AutoPhase::Defend);
        draw.DrawCount = 1;
        cases.push_back({"DrawAfterBothFall",
                         Battle(3, {Attack(0, 1, 50), Attack(1, 1, 30), draw}, {Foe(0, 50, 7), Foe(1, 30, 2)}),
                         {0, 1, 2}, 114});
    }
    for (const Case& c : cases) {
        AutoPlayScratch scratch;
        (void)AutoPlayPlanner::Decide(c.snapshot, nullptr, scratch);
        EXPECT_EQ(scratch.LastBestCards(), c.best) << c.name;
        EXPECT_EQ(scratch.LastBestValue(), c.value) << c.name;
    }
}

// Every card adds value and the mana pays for all, so the best combination is the whole hand:
// its cards come back in play order (phase, then all-target before other kinds, then hand
// position), whatever order the hand lists them in. One scratch decides hands that shrink and
// grow again, so an order left from a longer hand would show.
TEST(AutoPlayPlanner, TheWholeHandPlaysInPhaseOrderAllTargetFirst) {
    const auto draw = [](int32_t handIndex, AutoPhase phase) {
        CardSnapshot c = Plain(handIndex, 1, phase);
        c.DrawCount = 1;
        return c;
    };
    struct Case {
        std::string name;
        std::vector<CardSnapshot> hand;
        std::vector<size_t> order;  // hand positions in play order
    };
    const std::vector<Case> cases = {
        {"Mixed", {draw(0, AutoPhase::Dump), Attack(1, 1, 10), Attack(2, 1, 10, AutoTargetKind::All),
                   draw(3, AutoPhase::DrawUp), Attack(4, 1, 20, AutoTargetKind::All), draw(5, AutoPhase::Defend)},
         {3, 2, 4, 1, 5, 0}},
        {"Shorter", {draw(0, AutoPhase::Defend), Attack(1, 1, 10)}, {1, 0}},
        {"Reversed", {draw(0, AutoPhase::Last), draw(1, AutoPhase::Dump), draw(2, AutoPhase::Defend), Attack(3, 1, 10),
                      Attack(4, 1, 30, AutoTargetKind::All), draw(5, AutoPhase::Amplify), draw(6, AutoPhase::Dispel)},
         {6, 5, 4, 3, 2, 1, 0}},
        {"AlreadyInOrder", {Attack(0, 1, 30, AutoTargetKind::All), Attack(1, 1, 10), draw(2, AutoPhase::Defend)}, {0, 1, 2}},
        {"OneCard", {Attack(0, 1, 10)}, {0}},
    };
    AutoPlayScratch scratch;
    for (const Case& c : cases) {
        const BattleSnapshot s = Battle(99, c.hand, {Foe(0, 1000)});
        const CardPlan plan = AutoPlayPlanner::Decide(s, nullptr, scratch);
        EXPECT_EQ(scratch.LastBestCards(), c.order) << c.name;
        EXPECT_EQ(plan.HandIndex, c.hand[c.order.front()].HandIndex) << c.name;
    }
}

// A hand of one card: the plan, the score and the cards found best, at the edges of the mana
// and of what the card is worth (nothing, a fatal self-hit), and for cards that change the
// enemies' vulnerability or read the primary target.
TEST(AutoPlayPlanner, ALoneCardIsPlayedExactlyWhenAffordableAndWorthSomething) {
    struct Case {
        std::string name;
        BattleSnapshot snapshot;
        CardPlan plan;
        float value;
    };
    std::vector<Case> cases;
    cases.push_back({"CostEqualsMana", Battle(2, {Attack(3, 2, 30)}, {Foe(0, 50)}), {3, 0, -1}, 30});
    cases.push_back({"CostAboveMana", Battle(1, {Attack(3, 2, 30)}, {Foe(0, 50)}), CardPlan::Empty(), 0});
    cases.push_back({"FreeCard", Battle(0, {Attack(3, 0, 30)}, {Foe(0, 50)}), {3, 0, -1}, 30});
    cases.push_back({"KillOnTheThreat", Battle(1, {Attack(0, 1, 60)}, {Foe(0, 10), Foe(1, 50, 7)}), {0, 1, -1}, 57});
    cases.push_back({"NoEnemyLeft", Battle(1, {Attack(0, 1, 60)}, {}), CardPlan::Empty(), 0});
    {
        auto sweep = Attack(0, 1, 20, AutoTargetKind::All);
        sweep.TargetVulnerable = 50;  // raises both before the sweep lands
        cases.push_back({"VulnerableSweep", Battle(1, {sweep}, {Foe(0, 50), Foe(1, 50)}), {0, -1, -1}, 60});
    }
    {
        auto mark = Attack(0, 1, 20);
        mark.TargetVulnerable = 50;  // reads the primary target: its own hit's
        cases.push_back({"VulnerableMark", Battle(1, {mark}, {Foe(0, 50), Foe(1, 80, 3)}), {0, 0, -1}, 30});
    }
    {
        auto lash = Attack(0, 1, 50);
        lash.SelfDamage = 100;  // the player's whole HP
        cases.push_back({"FatalSelfDamage", Battle(1, {lash}, {Foe(0, 50)}), CardPlan::Empty(), 0});
    }
    {
        auto mend = Plain(0, 1, AutoPhase::Defend);
        mend.TargetKind = AutoTargetKind::Ally;
        mend.HealAmount = 10;
        auto s = Battle(1, {mend}, {Foe(0, 50)});
        s.Allies.push_back(AllySnapshot{1, 20, 50, 0, 0});
        cases.push_back({"HealsTheWoundedAlly", s, {0, 1, -1}, 20});
    }
    for (const Case& c : cases) {
        AutoPlayScratch scratch;
        EXPECT_EQ(AutoPlayPlanner::Decide(c.snapshot, nullptr, scratch), c.plan) << c.name;
        EXPECT_EQ(scratch.LastBestValue(), c.value) << c.name;
        EXPECT_EQ(scratch.LastBestCards(), c.plan.IsEmpty() ? std::vector<size_t>{} : std::vector<size_t>{0}) << c.name;
    }
}

// Hands of two cards: which of the three combinations wins, on ties (the first in play order
// keeps it), copies, and mana that pays for a card only alone or only after the other.
TEST(AutoPlayPlanner, TwoCardHandsKeepTheFirstBestCombination) {
    struct Case {
        std::string name;
        BattleSnapshot snapshot;
        CardPlan plan;
        std::vector<size_t> best;  // hand positions in play order
        float value;
    };
    std::vector<Case> cases;
    cases.push_back({"CopiesPlayTheFirst", Battle(1, {Attack(5, 1, 30), Attack(6, 1, 30)}, {Foe(0, 100)}), {5, 0, -1}, {0}, 30});
    cases.push_back({"EqualRivalsKeepTheOneFirstInOrder",
                     Battle(1, {Attack(5, 1, 30), Attack(6, 1, 30, AutoTargetKind::All)}, {Foe(0, 100)}), {6, -1, -1}, {1}, 30});
    cases.push_back({"EachOnlyAlone", Battle(2, {Attack(0, 2, 30), Attack(1, 2, 50)}, {Foe(0, 100)}), {1, 0, -1}, {1}, 50});
    cases.push_back({"BothPaidFor", Battle(2, {Attack(0, 1, 30), Attack(1, 1, 50)}, {Foe(0, 100)}), {0, 0, -1}, {0, 1}, 80});
    cases.push_back({"OverkillTiesTheKillAlone", Battle(2, {Attack(0, 1, 50), Attack(1, 1, 30)}, {Foe(0, 40, 5)}), {0, 0, -1}, {0}, 45});
    {
        auto spark = Plain(1, 1, AutoPhase::Resource);
        spark.ManaGain = 2;
        spark.DrawCount = 1;
        cases.push_back({"PaidOnlyAfterTheOther", Battle(1, {Attack(0, 2, 40), spark}, {Foe(0, 100)}), {1, -1, -1}, {1, 0}, 65});
    }
    for (const Case& c : cases) {
        AutoPlayScratch scratch;
        EXPECT_EQ(AutoPlayPlanner::Decide(c.snapshot, nullptr, scratch), c.plan) << c.name;
        EXPECT_EQ(scratch.LastBestCards(), c.best) << c.name;
        EXPECT_EQ(scratch.LastBestValue(), c.value) << c.name;
    }
}

TEST(AutoPlayPlanner, ZeroValueIdleFlourishOnlyWhenCalm) {
    auto s = Battle(3, {Plain(0, 1, AutoPhase::Defend), Plain(5, 2, AutoPhase::Defend)}, {Foe(0, 100)});
    ScriptedRandom rng;
    rng.rolls = {true};
    rng.picks = {1};
    EXPECT_EQ(AutoPlayPlanner::Decide(s, &rng), (CardPlan{5, -1, -1}));
    ASSERT_EQ(rng.asked.size(), 1u);
    EXPECT_FLOAT_EQ(rng.asked[0], 0.35f);

    for (auto serious : {0, 1, 2}) {
        auto tense = s;
        if (serious == 0) tense.IsSeriousRoom = true;
        if (serious == 1) tense.Player.Hp = 30;
        if (serious == 2) tense.Player.IncomingDamage = 100;
        ScriptedRandom yes;
        yes.rolls = {true, true};
        yes.picks = {0, 0};
        EXPECT_TRUE(AutoPlayPlanner::Decide(tense, &yes).IsEmpty()) << serious;
        EXPECT_TRUE(yes.asked.empty()) << serious;
    }
}

TEST(AutoPlayPlanner, WobbleAndHesitationAmongCloseRivals) {
    // Two enemies the card would hit almost equally well.
    auto s = Battle(1, {Attack(0, 1, 30)}, {Foe(0, 100), Foe(1, 100)});
    ScriptedRandom rng;
    rng.rolls = {true, true};
    rng.picks = {1, 0};
    EXPECT_EQ(AutoPlayPlanner::Decide(s, &rng), (CardPlan{0, 1, 0}));

    // At half HP the chance is scaled down; no roll succeeds, so the plan stays.
    auto hurt = s;
    hurt.Player.Hp = 45;
    ScriptedRandom no;
    EXPECT_EQ(AutoPlayPlanner::Decide(hurt, &no), (CardPlan{0, 0, -1}));
    ASSERT_EQ(no.asked.size(), 2u);
    EXPECT_NEAR(no.asked[0], 0.35f * 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(no.asked[1], 0.6f);

    // A rival far below 80 % of the best score is no rival: nothing is rolled.
    auto lopsided = Battle(1, {Attack(0, 1, 30)}, {Foe(0, 100), Foe(1, 10)});
    lopsided.Enemies[1].Threat = 500;
    ScriptedRandom none;
    none.rolls = {true, true};
    EXPECT_EQ(AutoPlayPlanner::Decide(lopsided, &none), (CardPlan{0, 1, -1}));
    EXPECT_TRUE(none.asked.empty());
}

TEST(AutoPlayPlanner, AllyContestSuppressedWhileAnAllyFacesDeath) {
    auto shield = CardSnapshot(0, 1, AutoPhase::Defend, AutoTargetKind::Ally, 0, 1, 1, 20, 0, 0, 0, 0, 0, 0, 0, false,
                               -1, 0, false);
    auto s = Battle(3, {shield}, {Foe(0, 100)});
    s.Allies[0].IncomingDamage = 20;
    AllySnapshot buddy;
    buddy.Index = 1;
    buddy.Hp = 50;
    buddy.MaxHp = 100;
    buddy.IncomingDamage = 18;
    s.Allies.push_back(buddy);
    ScriptedRandom rng;
    rng.rolls = {true, true};
    rng.picks = {1, 1};
    EXPECT_EQ(AutoPlayPlanner::Decide(s, &rng), (CardPlan{0, 1, -1}));  // wobbled to the buddy

    s.Allies[1].IncomingDamage = 60;  // the buddy would die
    ScriptedRandom rng2;
    rng2.rolls = {true, true};
    rng2.picks = {0, 0};
    const auto plan = AutoPlayPlanner::Decide(s, &rng2);
    EXPECT_EQ(plan.HesitateTarget, -1);
    EXPECT_TRUE(rng2.asked.empty());
}

TEST(AutoPlayGates, Table) {
    struct Drive { bool enabled, forced, tutorial; AutoDrive expected; };
    for (const auto& d : {Drive{false, false, false, AutoDrive::Off}, Drive{false, true, true, AutoDrive::Drive},
                          Drive{true, false, true, AutoDrive::Hold}, Drive{true, false, false, AutoDrive::Drive}}) {
        EXPECT_EQ(AutoDriveGate::Resolve(d.enabled, d.forced, d.tutorial), d.expected);
    }
    EXPECT_EQ(AutoTurnGate::Resolve(AutoTurnPhase::Buddy, false), AutoTurnDisplay::BuddyProgress);
    EXPECT_EQ(AutoTurnGate::Resolve(AutoTurnPhase::Player, true), AutoTurnDisplay::AutoProgress);
    EXPECT_EQ(AutoTurnGate::Resolve(AutoTurnPhase::Player, false), AutoTurnDisplay::TurnEndButton);
    EXPECT_EQ(AutoTurnGate::Resolve(AutoTurnPhase::Enemy, true), AutoTurnDisplay::TurnEndButton);
    EXPECT_TRUE(ManualUseGate::CanUseManually(true, true, false));
    EXPECT_FALSE(ManualUseGate::CanUseManually(true, true, true));
    EXPECT_FALSE(ManualUseGate::CanUseManually(false, false, false));
}

TEST(HesitateTiming, HoldSweepAndBudget) {
    EXPECT_EQ(HesitateTiming::Resolve(0.06f, 0.09f, 0.2f, 0.175f, nullptr), (std::pair{0.0f, 0.0f}));
    EXPECT_EQ(HesitateTiming::Resolve(0.06f, 0.09f, 0.0f, 0.175f, nullptr), (std::pair{0.0f, 0.0f}));
    EXPECT_EQ(HesitateTiming::Resolve(0.2f, 0.1f, 0.05f, 1.0f, nullptr), (std::pair{0.2f, 0.05f}));
    ScriptedRandom rng;
    rng.picks = {4};
    EXPECT_EQ(HesitateTiming::Resolve(0.0f, 0.4f, 0.05f, 1.0f, &rng), (std::pair{0.4f, 0.05f}));
    rng.picks = {2};
    EXPECT_EQ(HesitateTiming::Resolve(0.0f, 0.4f, 0.05f, 1.0f, &rng), (std::pair{0.2f, 0.05f}));
    rng.picks = {4};  // the hold is cut to what the budget leaves after the sweep
    auto [hold, sweep] = HesitateTiming::Resolve(0.06f, 0.09f, 0.085f, 0.175f, &rng);
    EXPECT_FLOAT_EQ(hold, 0.09f);
    rng.picks = {4};
    std::tie(hold, sweep) = HesitateTiming::Resolve(0.06f, 0.09f, 0.085f, 0.1f, &rng);
    EXPECT_FLOAT_EQ(hold, 0.1f - 0.085f);
}

TEST(EngineAutoPlayRandom, RollsAndPicksFromTheSource) {
    core::SplitMixRandomSource source(7);
    EngineAutoPlayRandom rng(source);
    EXPECT_FALSE(rng.Roll(0));
    EXPECT_TRUE(rng.Roll(1));
    const std::vector<int32_t> none{0, -3};
    EXPECT_EQ(rng.PickIndex(none), -1);
    const std::vector<int32_t> weights{0, 1, 0, 3};
    std::vector<int> counts(4, 0);
    for (int i = 0; i < 4000; ++i) ++counts[static_cast<size_t>(rng.PickIndex(weights))];
    EXPECT_EQ(counts[0] + counts[2], 0);
    EXPECT_NEAR(counts[3] / 4000.0, 0.75, 0.03);
    // Replays: the same seed gives the same draws.
    core::SplitMixRandomSource a(99), b(99);
    EngineAutoPlayRandom ra(a), rb(b);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(ra.PickIndex(weights), rb.PickIndex(weights));
}

}  // namespace
}  // namespace cb::battle
