// The battle bonus of relics (steps, caps, badges, ramping buff sources) and the value slots a
// relic hands its description.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "domain/relic/RelicsBattleBonus.h"
#include "domain/relic/RelicsDescriptionSlots.h"
#include "tests/fixtures/RelicFixture.h"

namespace cb::domain::test {
namespace {

TEST(RelicsBattleBonus, CapsStepsAndFormatsBadges) {
    struct Case {
        int32_t steps;
        float perStep, max;
        int32_t expected;
    };
    // The cap is max divided by perStep: 50 / 10 cuts 7 steps to 5. With 45 the quotient is 4.5
    // and still 5 steps pass, so the fraction is not cut off. A perStep or max of 0 means no cap,
    // which leaves 7 as it is, and negative steps become 0.
    for (const Case& c : std::vector<Case>{{7, 10, 50, 5}, {7, 10, 45, 5}, {-3, 10, 50, 0}, {7, 0, 50, 7}, {7, 10, 0, 7}, {3, 10, 50, 3}})
        EXPECT_EQ(RelicsBattleBonus::CapSteps(c.steps, c.perStep, c.max), c.expected) << c.steps << " " << c.perStep << " " << c.max;
    // Zero and negative steps give an empty text, not "0", so there is no badge to show.
    EXPECT_EQ(RelicsBattleBonus::FormatBadge(0), "");
    EXPECT_EQ(RelicsBattleBonus::FormatBadge(-2), "");
    EXPECT_EQ(RelicsBattleBonus::FormatBadge(12), "12");
}

// Each test gets its own battle with one enemy and an extra buff, Might, that adds 2.5 Atk per
// stack. Four stacks make exactly 10, and 2.5 has an exact binary form, so the float comparisons
// below need no tolerance.
class RelicsBonusInBattle : public ::testing::Test {
protected:
    RelicBattleFixture world{1, {nlohmann::json::parse(R"({"Id":990,"CodeName":"Might","BuffType":"Stack","Behavior":)"
                                                       R"({"$type":"BuffBhStat","statCode":"Atk","stackValue":2.5}})")}};
};

TEST_F(RelicsBonusInBattle, ARampingStatBuffShowsItsCurrentBonusAndSteps) {
    // The three relics differ in one point each. Rage has a limit of uses per battle and grants to
    // the player; Calm lacks the limit and Hex targets the enemies, and either difference is
    // enough to leave the bonus out.
    auto ramping = MakeRelic("Rage", {{"PlayerTurnBehaviors", R"([{"$type":"RelicsBhBuff","buff":"Might","count":{"count":1},"usesPerBattle":3}])"}});
    auto unlimited = MakeRelic("Calm", {{"PlayerTurnBehaviors", R"([{"$type":"RelicsBhBuff","buff":"Might","count":{"count":1}}])"}});
    auto enemyBuff = MakeRelic("Hex", {{"PlayerTurnBehaviors",
                                        R"([{"$type":"RelicsBhBuff","buff":"Might","target":"AllEnemy","count":{"count":1},"usesPerBattle":3}])"}});
    // The stacks are given directly and not by the relic. The bonus follows what the hero holds: 4
    // steps and 4 * 2.5 = 10, although the relic itself may fire just 3 times.
    world.GiveBuff(*world.hero, "Might", 4);

    const auto slots = RelicsDescriptionSlots::Build(*ramping, &world.battle);
    EXPECT_EQ(slots.at("pt").at(0).at("currentBonus").get<float>(), 10.0f);
    EXPECT_EQ(RelicsBattleBonus::CurrentSteps(*ramping, &world.battle), 4);
    EXPECT_EQ(RelicsBattleBonus::BuffBonus(world.battle.buffs.at("Might").get(), 4), 10.0f);
    EXPECT_EQ(RelicsBattleBonus::BuffBonus(world.battle.buffs.at("Weaken").get(), 4), 0.0f) << "not a stat buff";

    for (const auto* relic : {unlimited.get(), enemyBuff.get()}) {
        const auto none = RelicsDescriptionSlots::Build(*relic, &world.battle);
        EXPECT_FALSE(none.at("pt").at(0).contains("currentBonus")) << relic->CodeName().str();
        EXPECT_EQ(RelicsBattleBonus::CurrentSteps(*relic, &world.battle), 0) << relic->CodeName().str();
    }
    // Without a battle the entry itself is still built; it only lacks the bonus, so a text can
    // quote the other values anywhere.
    const auto outOfBattle = RelicsDescriptionSlots::Build(*ramping, nullptr);
    EXPECT_FALSE(outOfBattle.at("pt").at(0).contains("currentBonus"));
}

TEST_F(RelicsBonusInBattle, SlotsHoldEachNonEmptyListUnderItsPrefix) {
    // Two lists are filled, so two prefixes come out; an empty list adds no key. The modifier
    // entries name no type in their JSON, yet their slots carry one.
    auto relic = MakeRelic("Edge", {{"CardUseBehaviors", R"([{"$type":"RelicsBhCardUsePlayerBuff","card":"X","buff":"Strength","count":3,"usesPerTurn":2}])"},
                                    {"DamageModifierBehaviors",
                                     R"([{"multiplier":10,"count":{"type":"CardUseCountInTurn","cardUseCountInTurn":"X"},"maxMultiplier":30},{"multiplier":5}])"}});
    const auto slots = RelicsDescriptionSlots::Build(*relic, nullptr);
    std::vector<std::string> keys;
    for (const auto& [key, value] : slots.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"cu", "dm"}));
    const auto& use = slots.at("cu").at(0);
    EXPECT_EQ(use.begin().key(), "$type");
    EXPECT_EQ(use.at("$type"), "RelicsBhCardUsePlayerBuff");
    EXPECT_EQ(use.at("count"), 3);
    EXPECT_EQ(use.at("usesPerTurn"), 2);
    // The cell does not mention endTiming: a slot holds the defaults of unset fields too.
    EXPECT_EQ(use.at("endTiming"), "None");
    const auto& dm = slots.at("dm");
    EXPECT_EQ(dm.at(0).begin().key(), "$type");
    EXPECT_EQ(dm.at(0).at("$type"), "RelicsBhDamageModifier");
    EXPECT_FALSE(dm.at(0).contains("currentBonus"));

    auto x = MakeRelicCard("X");
    // Five entries of one card count as five plays of X. The list takes the bare pointer, so the
    // card has to stay alive in x while the slots are built.
    world.battle.hands.plays.assign(5, x.get());
    const auto live = RelicsDescriptionSlots::Build(*relic, &world.battle);
    EXPECT_EQ(live.at("dm").at(0).at("currentBonus").get<float>(), 30.0f) << "5 uses of 10, capped at 30";
    EXPECT_FALSE(live.at("dm").at(1).contains("currentBonus")) << "a fixed entry is not dynamic";
    EXPECT_EQ(RelicsBattleBonus::CurrentSteps(*relic, &world.battle), 3) << "5 steps capped at 30 / 10";
}

// The same relic is described twice, first without a battle and then with one. Might is already on
// the hero in both cases, so the missing "Now" part of the first text comes from the missing
// battle and not from missing stacks.
TEST_F(RelicsBonusInBattle, TheDescriptionQuotesTheSlotsAndItsLiveBonusInBattle) {
    auto row = RelicRow("Rage", {{"PlayerTurnBehaviors", R"([{"$type":"RelicsBhBuff","buff":"Might","count":{"count":2},"usesPerBattle":3}])"}});
    row.Description = "Gain $[val:pt0.count.count] Might each turn, $[val:pt0.usesPerBattle] times.$[battle] Now +$[val:pt0.currentBonus].$[/battle]";
    Relics relic(row, {}, &RelicRegistry());
    world.GiveBuff(*world.hero, "Might", 4);
    const std::string out = relic.Description();
    EXPECT_NE(out.find("Gain 2 Might each turn"), std::string::npos) << out;
    // This value is wrapped in colour markup, so the search starts at the end of the opening tag
    // and leaves the colour itself open.
    EXPECT_NE(out.find(">3</color> times."), std::string::npos) << out;
    EXPECT_EQ(out.find("Now"), std::string::npos) << "battle blocks are dropped out of battle: " << out;
    const std::string live = relic.GetDescription(&world.battle, {}, {});
    EXPECT_NE(live.find("Now +"), std::string::npos) << live;
    EXPECT_NE(live.find("10"), std::string::npos) << "4 stacks of 2.5: " << live;
    // A text without value slots never builds the slots.
    auto plain = RelicRow("Plain", {{"PlayerTurnBehaviors", R"([{"$type":"RelicsBhBuff","buff":"Nowhere","count":{"count":1}}])"}});
    // The plain text has to come back unchanged, even though the relic's behaviour names a buff
    // that the other tests never define.
    plain.Description = "Just words.";
    EXPECT_EQ(Relics(plain, {}, &RelicRegistry()).Description(), "Just words.");
}

}  // namespace
}  // namespace cb::domain::test
