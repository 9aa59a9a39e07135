// HP, heal reduction, maximum-HP changes, heal logging and texts, and the preview marks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "domain/creature/Creature.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::domain {
namespace {

using test::CombatBindings;
using test::MakeCreature;
using test::RecordingBattle;

// Drives a creature's HP, its preview damage and shield marks and its reserved damage, then
// compares values, raised events and log lines with worked figures. Most tests make a new creature
// for each case, so that no HP or mark carries over from one row to the next. Event tests hold the
// result of Subscribe in a local while the changes are made, and collect what the callbacks
// receive. The mark tests share one path: set marks, clear some, set others in the freed places,
// then ask by key, by source id and for the total.
class CreatureHpTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so the bindings are made before the test
    // body runs and a list bound inside a body comes after them.
    CombatBindings bindings;
};

TEST_F(CreatureHpTest, SpawnStartsAtTheHpDefaultAndEveryStatAtItsDefault) {
    auto creature = MakeCreature("a");
    EXPECT_FLOAT_EQ(creature->MaxHp(), 100);
    EXPECT_FLOAT_EQ(creature->CurrentHp(), 100);
    EXPECT_TRUE(creature->IsAlive());
    EXPECT_FLOAT_EQ(creature->GetStats()->GetValue("HitRatio"), 100);
    EXPECT_FLOAT_EQ(creature->HpValue(), 100);
}

TEST_F(CreatureHpTest, ChangeHpCases) {
    const struct {
        const char* Name;
        float Start;
        // A fraction, not a percentage, unlike the ReducedShield stat in the shield tests.
        float HealReduction;
        float Delta;
        float Expected;
    } cases[] = {
        {"0.5 HP is dead (HP 0) and a heal changes nothing", 0.5f, 0, 10, 0},
        {"heal reduced by 0.3 heals 7", 50, 0.3f, 10, 57},
        {"reduction above 1 heals nothing", 50, 1.5f, 10, 50},
        {"negative reduction heals in full", 50, -0.5f, 10, 60},
        {"heal is capped at the maximum", 95, 0, 10, 100},
        {"loss is not reduced by heal reduction", 50, 0.5f, -10, 40},
        {"loss stops at 0", 5, 0, -10, 0},
        {"a tiny delta changes nothing", 50, 0, 1e-9f, 50},
    };
    for (const auto& c : cases) {
        auto creature = MakeCreature("a");
        // The start HP goes in before the change, so on the 0.5 row the creature is already dead
        // when the heal of 10 arrives.
        creature->SetCurrentHp(c.Start);
        creature->SetHealReduction(c.HealReduction);
        creature->ChangeHp(c.Delta);
        EXPECT_FLOAT_EQ(creature->CurrentHp(), c.Expected) << c.Name;
    }
}

// Ties go to the even neighbour: 2.5 is logged as 2 and 3.5 as 4. With the minimum at 3, the heal
// of exactly 3 is shown, so the limit is inclusive, while 2.5 is logged only.
TEST_F(CreatureHpTest, HealsAreLoggedAndShownRoundedHalfToEven) {
    RecordingBattle battle;
    battle.healMin = 3;
    const struct {
        float Heal;
        const char* Logged;
        bool Shown;
    } cases[] = {{2.5f, "heal a 2", false}, {3.5f, "heal a 4", true}, {3.0f, "heal a 3", true}};
    for (const auto& c : cases) {
        // The one battle serves all rows, so its records must be emptied here or the count of one
        // log line below would fail from the second row on.
        battle.log.lines.clear();
        battle.texts.clear();
        auto creature = MakeCreature("a", &battle);
        creature->SetCurrentHp(50);
        creature->ChangeHp(c.Heal);
        ASSERT_EQ(battle.log.lines.size(), 1u);
        EXPECT_EQ(battle.log.lines[0], c.Logged);
        EXPECT_EQ(!battle.texts.empty(), c.Shown) << c.Heal;
    }
    // The heal of 3 that was shown in the loop now falls under the raised minimum. The texts are
    // emptied first because the last row left one.
    battle.healMin = 5;
    battle.texts.clear();
    auto creature = MakeCreature("a", &battle);
    creature->SetCurrentHp(50);
    creature->ChangeHp(3);
    EXPECT_TRUE(battle.texts.empty()) << "below HealFloatingMinDisplay the heal is logged but not shown";
}

// A rise is passed on to current HP, a fall only caps it. From the default maximum of 100, a rise
// to 120 takes 50 to 50 + 20 = 70; a fall to 60 cuts 80 to 60 but leaves 40 alone.
TEST_F(CreatureHpTest, MaximumHpChanges) {
    const struct {
        const char* Name;
        float Current;
        float NewMax;
        bool Dead;
        float Expected;
    } cases[] = {
        {"a rise heals by the rise", 50, 120, false, 70},
        {"a fall below current HP lowers it", 80, 60, false, 60},
        {"a fall above current HP leaves it", 40, 60, false, 40},
        {"a rise while dead does not heal", 0, 120, true, 0},
    };
    for (const auto& c : cases) {
        auto creature = MakeCreature("a");
        // The dead row is put in its state by the handler itself, so its Current value is never
        // used.
        if (c.Dead)
            creature->HpHandler().SetDead();
        else
            creature->SetCurrentHp(c.Current);
        std::vector<std::pair<float, float>> maxEvents;
        auto sub = creature->OnMaxHpChanged.Subscribe([&](float maximum, float current) { maxEvents.emplace_back(maximum, current); });
        // Only the stat is changed here. The creature has to notice and adjust its HP by itself,
        // as no HP method is called.
        creature->GetStats()->hpStat->SetDefaultValue(c.NewMax);
        EXPECT_FLOAT_EQ(creature->CurrentHp(), c.Expected) << c.Name;
        // One stat change raises one event, and its second value is the HP after the adjustment,
        // as in {120, 70} for the first row. A listener therefore never sees the new maximum
        // paired with the old HP.
        ASSERT_EQ(maxEvents.size(), 1u) << c.Name;
        EXPECT_FLOAT_EQ(maxEvents[0].first, c.NewMax);
        EXPECT_FLOAT_EQ(maxEvents[0].second, c.Expected);
    }
}

// The bound list holds a single stat, Atk, so the creature has nothing to take a maximum from: the
// maximum reads 0 and the creature counts as dead from the start.
TEST_F(CreatureHpTest, WithoutAnHpStatTheCreatureIsDead) {
    auto list = std::make_shared<StatCatalog::List>();
    cb::tables::StatRow row;
    row.Id = 1;
    row.CodeName = "Atk";
    row.DefaultValue = 5;
    list->push_back(std::make_shared<const StatDef>(row));
    // This must come before MakeCreature, since the creature gets its stats when it is made.
    StatCatalog::BindList(list);
    auto creature = MakeCreature("a");
    EXPECT_FLOAT_EQ(creature->MaxHp(), 0);
    EXPECT_FALSE(creature->IsAlive());
}

// The four subscriptions are made once and stay for both rounds. If the second Spawn hooked the
// creature up again without dropping the earlier hook-up, the second round would count two marks
// and two deaths where one is expected.
TEST_F(CreatureHpTest, EveryChangeReachesTheCreatureOnceAlsoAfterARepeatedSpawn) {
    auto creature = MakeCreature("a");
    std::vector<std::pair<float, float>> hp, maximum;
    int32_t marks = 0, deaths = 0;
    auto s1 = creature->OnHpChanged.Subscribe([&](float previous, float current) { hp.emplace_back(previous, current); });
    auto s2 = creature->OnMaxHpChanged.Subscribe([&](float max, float current) { maximum.emplace_back(max, current); });
    auto s3 = creature->OnMarkDamageChanged.Subscribe([&](int32_t, int32_t) { ++marks; });
    auto s4 = creature->OnDeath.Subscribe([&](Creature&) { ++deaths; });
    for (int32_t spawn = 1; spawn <= 2; ++spawn) {
        if (spawn == 2) {
            auto again = creature->Spawn("a");
            (void)again;
            // The new stats start the HP over at the maximum, and that revives the creature.
            ASSERT_FALSE(hp.empty());
            // Round one ended at 0 HP, so the respawn reports 0 to 100. The figure is 100 and not
            // 120 because the "test" bonus does not survive the new stats.
            EXPECT_EQ(hp.back(), std::make_pair(0.0f, 100.0f));
            EXPECT_TRUE(creature->IsAlive());
        }
        // Drops the events of the respawn itself, leaving only those of the four steps below to
        // compare.
        hp.clear();
        maximum.clear();
        marks = deaths = 0;
        creature->SetCurrentHp(40);
        // The bonus lifts the maximum from 100 to 120 and heals by the same 20, which gives both
        // the {40, 60} HP event and the {120, 60} maximum event.
        creature->GetStats()->hpStat->SetBonusValue("test", 20);
        creature->AddMarkDamage("k", 5, false);
        creature->SetCurrentHp(0);
        EXPECT_EQ(hp, (std::vector<std::pair<float, float>>{{100, 40}, {40, 60}, {60, 0}})) << "spawn " << spawn;
        EXPECT_EQ(maximum, (std::vector<std::pair<float, float>>{{120, 60}})) << "spawn " << spawn;
        EXPECT_EQ(marks, 1) << "spawn " << spawn;
        EXPECT_EQ(deaths, 1) << "spawn " << spawn;
    }
}

// The event carries two totals: the slider total counts every mark, the text total leaves out
// marks flagged slider-only.
TEST_F(CreatureHpTest, DamageMarksAndSliderOnlyFlags) {
    auto creature = MakeCreature("a");
    std::vector<std::pair<int32_t, int32_t>> events;
    auto sub = creature->OnMarkDamageChanged.Subscribe([&](int32_t slider, int32_t text) { events.emplace_back(slider, text); });

    creature->AddMarkDamage("k", 5, true);
    // The damage adds up to 5 + 3 = 8 and the new flag covers the whole mark, so the text total
    // becomes 8 and not 3.
    creature->AddMarkDamage("k", 3, false);  // the last call decides the flag
    EXPECT_EQ(creature->TotalMarkDamage(), 8);
    ASSERT_EQ(events.back(), std::make_pair(8, 8));

    // The slider total grows to 8 + 4 = 12 while the text total stays 8, as this mark is
    // slider-only.
    creature->SetMarkDamage("burn", 4, true);
    EXPECT_EQ(events.back(), std::make_pair(12, 8));
    creature->SetMarkDamage("burn", 0, true);  // below 1 removes
    EXPECT_EQ(events.back(), std::make_pair(8, 8));
    creature->AddMarkDamage("k", 0, true);  // nothing
    // Two adds, one set and one removal make four events. The add of 0 raised none.
    EXPECT_EQ(events.size(), 4u);

    const size_t before = events.size();
    creature->ClearMarkDamage("missing");
    EXPECT_EQ(events.size(), before) << "clearing an absent key raises nothing";
    creature->ClearAllMarkDamage();
    EXPECT_EQ(events.back(), std::make_pair(0, 0));
    EXPECT_EQ(events.size(), before + 1);
}

// Marks come and go on every intent shown: whichever is cleared (first, middle, last, all), the
// others keep their damage and flags, and a mark set afterwards starts fresh even where a
// cleared one's place is reused.
TEST_F(CreatureHpTest, MarksKeepTheirOwnDamageAndFlagWhileOthersAreClearedAndReplaced) {
    const struct {
        const char* name;
        std::vector<std::string> cleared;
    } cases[] = {
        {"first", {"a"}},
        {"middle", {"b_long_key_beyond_the_short_string_size"}},
        {"last", {"c"}},
        {"two", {"c", "a"}},
        {"all", {"a", "b_long_key_beyond_the_short_string_size", "c"}},
    };
    for (const auto& c : cases) {
        auto creature = MakeCreature("t");
        CreatureHpHandler& hp = creature->HpHandler();
        // Each damage uses its own decimal digit, so a wrong total tells which mark was lost or
        // kept: with only "a" cleared it must be 4000 + 20 + 300 = 4320.
        const std::vector<std::tuple<std::string, int32_t, bool>> marks = {
            {"a", 1, false}, {"b_long_key_beyond_the_short_string_size", 20, true}, {"c", 300, false}};
        for (const auto& [key, damage, sliderOnly] : marks) hp.SetMarkDamage(key, damage, sliderOnly);
        for (const std::string& key : c.cleared) hp.ClearMarkDamage(key);
        hp.AddMarkDamage("d", 4000, true);  // takes a cleared place when there is one

        int32_t total = 4000;
        for (const auto& [key, damage, sliderOnly] : marks) {
            const bool gone = std::find(c.cleared.begin(), c.cleared.end(), key) != c.cleared.end();
            EXPECT_EQ(hp.MarkDamage(key), gone ? 0 : damage) << c.name << " " << key;
            // A cleared key must answer false even if it was slider-only before, as the long key
            // was.
            EXPECT_EQ(hp.IsSliderOnly(key), !gone && sliderOnly) << c.name << " " << key;
            if (!gone) total += damage;
        }
        EXPECT_EQ(hp.MarkDamage("d"), 4000) << c.name;
        EXPECT_TRUE(hp.IsSliderOnly("d")) << c.name;
        EXPECT_EQ(hp.TotalMarkDamage(), total) << c.name;

        hp.ClearAllMarkDamage();
        // The mark "d" was slider-only when everything was cleared. The new mark must not pick up
        // that flag, nor any of the old damage.
        hp.AddMarkDamage("a", 7, false);
        EXPECT_EQ(hp.TotalMarkDamage(), 7) << c.name;
        EXPECT_FALSE(hp.IsSliderOnly("a")) << c.name;
        EXPECT_EQ(hp.MarkDamage("d"), 0) << c.name;
    }
}

// Keys of every length up to well past any intent key, each taking the place a key of another
// length (shorter and longer) left: a look-up answers for the whole key only, and the source id
// is read from the key now held.
TEST_F(CreatureHpTest, MarkKeysOfAnyLengthTakeAClearedPlaceWithoutKeepingTheLastKey) {
    // Builds a key of the wanted length by filling with 'k' before the suffix: length 3 and id 7
    // give "k_7". Where the suffix alone is longer than asked, the suffix is the whole key, so
    // length 1 gives "_7".
    const auto key = [](size_t length, int64_t id) {
        const std::string suffix = "_" + std::to_string(id);
        return std::string(length > suffix.size() ? length - suffix.size() : 0, 'k') + suffix;
    };
    auto creature = MakeCreature("t");
    CreatureHpHandler& hp = creature->HpHandler();
    for (size_t length = 3; length <= 120; ++length) {
        // Half and double the length make the freed place once shorter and once longer than the
        // key that follows: length 40 comes after 20 and after 80.
        for (const size_t other : {length / 2, length * 2}) {
            const std::string before = key(other, 7);
            const std::string now = key(length, 8);
            hp.SetMarkDamage(before, 3, true);
            hp.ClearMarkDamage(before);
            hp.AddMarkDamage(now, 5, false);
            EXPECT_EQ(hp.MarkDamage(now), 5) << length << " after " << other;
            EXPECT_FALSE(hp.IsSliderOnly(now)) << length << " after " << other;
            EXPECT_EQ(hp.MarkDamage(before), 0) << length << " after " << other;
            // A key one character short and, on the next line, one character long must both miss.
            // This catches a comparison that stops at the shorter length or reads on into the
            // former key.
            EXPECT_EQ(hp.MarkDamage(now.substr(0, now.size() - 1)), 0) << length << " after " << other;
            EXPECT_EQ(hp.MarkDamage(now + "8"), 0) << length << " after " << other;
            // The ids differ between the two keys, 7 before and 8 now, so a source id left over
            // from the cleared key would show up in these two lines.
            EXPECT_EQ(hp.GetMarkDamageFrom(8), 5) << length << " after " << other;
            EXPECT_EQ(hp.GetMarkDamageFrom(7), 0) << length << " after " << other;
            EXPECT_EQ(hp.TotalMarkDamage(), 5) << length << " after " << other;
            hp.ClearMarkDamage(now);
            // One handler serves all lengths, so each pass has to leave it empty for the total of
            // 5 in the next pass to hold.
            EXPECT_FALSE(hp.HasMarkDamage()) << length << " after " << other;
        }
    }
}

// Many marks at once, past the few held in place: each keeps its own damage, flag and source
// while every other one is cleared in turn and a new one takes its place.
TEST_F(CreatureHpTest, ManyMarksKeepTheirOwnValuesWhileOthersComeAndGo) {
    for (int32_t count = 1; count <= 10; ++count) {
        auto creature = MakeCreature("t");
        CreatureHpHandler& hp = creature->HpHandler();
        const auto key = [](int32_t i) { return "intent_" + std::to_string(i); };
        // Each mark has its own bit as damage, so a sum shows exactly which marks are in it. Marks
        // with an odd index are slider-only.
        for (int32_t i = 0; i < count; ++i) hp.SetMarkDamage(key(i), 1 << i, i % 2 == 1);
        for (int32_t cleared = 0; cleared < count; ++cleared) {
            hp.ClearMarkDamage(key(cleared));
            // The replacement's id starts at 100, outside the range 0 to count - 1, so it can
            // never count towards a source asked for below. Its damage bit lies far above the
            // largest first mark, 1 << 9.
            hp.AddMarkDamage(key(100 + cleared), 1 << 20, false);
            int32_t total = 0;
            for (int32_t i = 0; i < count; ++i) {
                const bool gone = i <= cleared;
                EXPECT_EQ(hp.MarkDamage(key(i)), gone ? 0 : 1 << i) << count << " " << cleared << " " << i;
                EXPECT_EQ(hp.IsSliderOnly(key(i)), !gone && i % 2 == 1) << count << " " << cleared << " " << i;
                EXPECT_EQ(hp.GetMarkDamageFrom(i), gone ? 0 : 1 << i) << count << " " << cleared << " " << i;
                if (!gone) total += 1 << i;
            }
            // With count 3 and cleared 1, only mark 2 is left beside two replacements: 4 + 2 *
            // 1048576 = 2097156.
            EXPECT_EQ(hp.TotalMarkDamage(), total + (cleared + 1) * (1 << 20)) << count << " " << cleared;
        }
        hp.ClearAllMarkDamage();
        EXPECT_EQ(hp.TotalMarkDamage(), 0) << count;
        EXPECT_EQ(hp.MarkDamage(key(100)), 0) << count;
    }
}

// Short keys and keys too long to be held in place, side by side: whichever mark is cleared, the
// place it leaves is filled by another (the last one), and each remaining mark, and each one set
// afterwards in a freed place, still answers for its own whole key, damage, flag and source.
TEST_F(CreatureHpTest, ShortAndLongMarkKeysKeepTheirOwnValuesWhileOthersAreCleared) {
    // The id comes after the filler in both forms, such as "ssssss_3", so the source can be read
    // off a short key and a long key alike.
    const auto key = [](bool longKey, int32_t id) {
        return std::string(longKey ? 90 : 6, longKey ? 'L' : 's') + "_" + std::to_string(id);
    };
    // Each entry tells whether the mark at that index gets a long key. The layouts mix both
    // lengths in different orders, since the mark that moves into a freed place may be of either
    // kind.
    const std::vector<std::vector<bool>> layouts = {
        {true, false},  {false, true}, {true, true},  {false, true, false, true, true},
        {true, false, true, false, false, true},
    };
    for (const std::vector<bool>& layout : layouts) {
        const auto count = static_cast<int32_t>(layout.size());
        // Every mark gets its turn to be cleared first, each time on a new creature, so the hole
        // opens at the front, in the middle and at the end.
        for (int32_t first = 0; first < count; ++first) {
            auto creature = MakeCreature("t");
            CreatureHpHandler& hp = creature->HpHandler();
            for (int32_t i = 0; i < count; ++i) hp.SetMarkDamage(key(layout[i], i), 1 << i, i % 2 == 0);
            // Clear from `first` on, wrapping round, each time setting a key of the other length.
            for (int32_t step = 0; step < count; ++step) {
                const int32_t cleared = (first + step) % count;
                hp.ClearMarkDamage(key(layout[cleared], cleared));
                // The bits from 10 up stay clear of the first marks' bits, which reach 1 << 5 in
                // the longest layout of six.
                hp.AddMarkDamage(key(!layout[cleared], 100 + cleared), 1 << (10 + cleared), true);
                int32_t total = 0;
                for (int32_t i = 0; i < count; ++i) {
                    // Counts how far i lies past `first`, going round. With count 5, first 3 and
                    // step 2, i = 0 gives (0 - 3 + 5) % 5 = 2 and is gone, while i = 1 gives 3 and
                    // is still there. Adding count keeps the left side from going negative, where
                    // % would give a negative result.
                    const bool gone = (i - first + count) % count <= step;
                    const std::string old = key(layout[i], i);
                    const std::string now = key(!layout[i], 100 + i);
                    const std::string where = std::to_string(count) + " " + std::to_string(first) + " " + std::to_string(step) + " " +
                                              std::to_string(i);
                    EXPECT_EQ(hp.MarkDamage(old), gone ? 0 : 1 << i) << where;
                    EXPECT_EQ(hp.IsSliderOnly(old), !gone && i % 2 == 0) << where;
                    EXPECT_EQ(hp.GetMarkDamageFrom(i), gone ? 0 : 1 << i) << where;
                    EXPECT_EQ(hp.MarkDamage(now), gone ? 1 << (10 + i) : 0) << where;
                    // All replacements are set slider-only, so the flag is true exactly when the
                    // replacement is there.
                    EXPECT_EQ(hp.IsSliderOnly(now), gone) << where;
                    EXPECT_EQ(hp.GetMarkDamageFrom(100 + i), gone ? 1 << (10 + i) : 0) << where;
                    total += gone ? 1 << (10 + i) : 1 << i;
                }
                EXPECT_EQ(hp.TotalMarkDamage(), total) << count << " " << first << " " << step;
            }
        }
    }
}

TEST_F(CreatureHpTest, MarksFromOneSourceMatchTheWholeInstanceIdSuffix) {
    auto target = MakeCreature("t");
    auto source = MakeCreature("s");
    const std::string id = std::to_string(source->InstanceId());
    target->SetMarkDamage("enemy_intent_77_" + id, 6, false);
    // This key also ends with the source's digits but has one more digit in front. A plain "ends
    // with" test would count it and give 60 where 6 + 4 = 10 is expected.
    target->SetMarkDamage("enemy_intent_77_1" + id, 50, false);  // another instance whose id ends alike
    target->SetMarkDamage("enemy_intent_capped_3_" + id, 4, false);
    EXPECT_EQ(target->GetMarkDamageFrom(source.get()), 10);
    EXPECT_EQ(target->GetMarkDamageFrom(nullptr), 0);
}

// A mark counts for a source only when its key ends with "_" and exactly the id's own digits:
// a longer or zero-padded number, a plus sign, "-0" or a key with no "_" before the digits do not.
TEST_F(CreatureHpTest, MarkKeysNameTheirSourceByTheExactDigitsAfterTheLastUnderscore) {
    // The rows cover the limits of the id's range too: a number too large for 64 bits matches
    // nothing and is not cut down to INT64_MAX, and the same holds one below INT64_MIN. A bare "_"
    // or "_-" has no digits and does not count as 0.
    const struct {
        const char* key;
        int64_t id;
        bool counts;
    } cases[] = {
        {"atk_12", 12, true},   {"atk_112", 12, false}, {"atk_012", 12, false}, {"atk_+12", 12, false},
        {"_12", 12, true},      {"12", 12, false},      {"atk_12x", 12, false}, {"atk_", 0, false},
        {"x_12_3", 3, true},    {"x_12_3", 12, false},  {"a_-5", -5, true},     {"a_5", -5, false},
        {"a_-0", 0, false},     {"a_0", 0, true},       {"a_9223372036854775807", INT64_MAX, true},
        {"a_99999999999999999999", INT64_MAX, false},   {"a_-9223372036854775808", INT64_MIN, true},
        {"a_00", 0, false},     {"a_-012", -12, false}, {"a_-", 0, false},     {"a_-12", -12, true},
        {"a_10", 10, true},     {"a_-10", -10, true},   {"a_-9223372036854775809", INT64_MIN, false},
    };
    for (const auto& c : cases) {
        auto creature = MakeCreature("t");
        CreatureHpHandler& hp = creature->HpHandler();
        hp.SetMarkDamage(c.key, 9, false);
        EXPECT_EQ(hp.GetMarkDamageFrom(c.id), c.counts ? 9 : 0) << c.key << " " << c.id;
        // A cleared mark's place taken by another key answers for the new key only.
        hp.ClearMarkDamage(c.key);
        // The first key's mark has been cleared, so the source read from it must go as well; only
        // id 77 may find the 5.
        hp.AddMarkDamage("other_77", 5, false);
        EXPECT_EQ(hp.GetMarkDamageFrom(c.id), c.id == 77 ? 5 : 0) << c.key;
        EXPECT_EQ(hp.GetMarkDamageFrom(77), 5) << c.key;
    }
}

// A mark whose source id is given answers every question as the same mark read off its key does,
// raises the same totals and adds to a mark already under its key.
TEST_F(CreatureHpTest, AMarkGivenItsSourceAnswersAsOneReadOffItsKey) {
    // The ids include 0, a negative one and both ends of the 64-bit range, as each has to match
    // what is read from the key's text. The row with damage 0 checks that neither way makes a
    // mark.
    const struct {
        int64_t id;
        int32_t damage;
        bool sliderOnly;
    } cases[] = {{0, 3, false}, {12, 7, true}, {-5, 2, false}, {INT64_MAX, 9, false}, {INT64_MIN, 4, true}, {77, 0, false}};
    for (const auto& c : cases) {
        const std::string key = "enemy_intent_3_" + std::to_string(c.id);
        auto read = MakeCreature("read");
        auto given = MakeCreature("given");
        std::vector<std::pair<int32_t, int32_t>> readEvents, givenEvents;
        auto s1 = read->OnMarkDamageChanged.Subscribe([&](int32_t slider, int32_t text) { readEvents.emplace_back(slider, text); });
        auto s2 = given->OnMarkDamageChanged.Subscribe([&](int32_t slider, int32_t text) { givenEvents.emplace_back(slider, text); });
        // A second mark from the same source, with its id read from the key on both creatures. It
        // shows that the given id and the read id fall into one sum.
        for (Creature* creature : {read.get(), given.get()}) creature->SetMarkDamage("other_" + std::to_string(c.id), 1, false);
        // The first round makes the mark and the second adds to it: damage 7 ends at 14, and the
        // source's sum at 1 + 14 = 15.
        for (int round = 0; round < 2; ++round) {
            read->AddMarkDamage(key, c.damage, c.sliderOnly);
            given->AddSourcedMarkDamage(key, c.id, c.damage, c.sliderOnly);
        }
        const CreatureHpHandler& a = read->HpHandler();
        const CreatureHpHandler& b = given->HpHandler();
        EXPECT_EQ(givenEvents, readEvents) << key;
        EXPECT_EQ(b.MarkDamage(key), a.MarkDamage(key)) << key;
        EXPECT_EQ(b.MarkDamage(key), 2 * c.damage) << key;
        EXPECT_EQ(b.IsSliderOnly(key), a.IsSliderOnly(key)) << key;
        EXPECT_EQ(b.GetMarkDamageFrom(c.id), a.GetMarkDamageFrom(c.id)) << key;
        EXPECT_EQ(b.GetMarkDamageFrom(c.id), 1 + 2 * c.damage) << key;
        EXPECT_EQ(b.TotalMarkDamage(), a.TotalMarkDamage()) << key;
        // Clearing goes by key, also for a mark whose source was given, and leaves the 1 of the
        // other mark.
        given->ClearMarkDamage(key);
        EXPECT_EQ(b.GetMarkDamageFrom(c.id), 1) << key;
    }
}

// One walk over the marks for several sources adds to each source's sum what asking for that
// source alone answers, and returns the total: with marks from no source, from sources not
// asked, cleared ones, past the few held in place, a source asked twice and no source asked.
TEST_F(CreatureHpTest, MarksFromSeveralSourcesAddUpAsEachSourceAlone) {
    // `sources` and the sums run in parallel, index by index. A source listed twice gets its full
    // damage in both places, so {6, 6} adds 9 to each.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, int32_t>> marks;
        std::vector<std::string> cleared;
        std::vector<int64_t> sources;
    } cases[] = {
        {"no marks", {}, {}, {1, 2}},
        {"one source each", {{"intent_1", 5}, {"intent_2", 7}}, {}, {2, 1}},
        {"without a source and from none asked", {{"preview", 40}, {"intent_9", 3}, {"intent_1", 6}}, {}, {1, 2}},
        {"two marks from one source", {{"intent_a_4", 2}, {"intent_b_4", 30}, {"intent_5", 1}}, {}, {4, 5}},
        {"cleared", {{"intent_1", 5}, {"intent_2", 7}, {"intent_3", 11}}, {"intent_2"}, {1, 2, 3}},
        {"past those held in place",
         {{"intent_1", 1}, {"intent_2", 2}, {"intent_3", 4}, {"intent_4", 8}, {"intent_5", 16}, {"intent_1b_1", 32}},
         {"intent_3"},
         {5, 1, 3}},
        {"a source asked twice", {{"intent_6", 9}, {"intent_7", 1}}, {}, {6, 6}},
        {"no source asked", {{"intent_6", 9}, {"x", 4}}, {}, {}},
    };
    for (const auto& c : cases) {
        auto creature = MakeCreature("t");
        CreatureHpHandler& hp = creature->HpHandler();
        for (const auto& [key, damage] : c.marks) hp.SetMarkDamage(key, damage, false);
        for (const std::string& key : c.cleared) hp.ClearMarkDamage(key);
        // The sums are added to, not overwritten: each starts from its own figure.
        std::vector<int64_t> sums;
        for (size_t i = 0; i < c.sources.size(); ++i) sums.push_back(1000 * static_cast<int64_t>(i + 1));
        // The returned total covers all marks, not just those of the sources asked: in the row
        // with "preview" it is 40 + 3 + 6 = 49, although source 1 gains 6 and source 2 nothing.
        EXPECT_EQ(hp.AddMarkDamageFrom(c.sources, sums), hp.TotalMarkDamage()) << c.name;
        for (size_t i = 0; i < c.sources.size(); ++i) {
            EXPECT_EQ(sums[i], 1000 * static_cast<int64_t>(i + 1) + hp.GetMarkDamageFrom(c.sources[i])) << c.name << " " << i;
        }
    }
    // The figures themselves, for one case, so that the two questions compared with agree.
    auto creature = MakeCreature("t");
    CreatureHpHandler& hp = creature->HpHandler();
    // The index modulo 3 reuses three keys, and a set replaces the damage: source 1 goes from 2 to
    // 16, source 2 from 4 to 32 and source 0 from 8 to 64.
    for (int32_t i = 1; i <= 6; ++i) hp.SetMarkDamage("intent_" + std::to_string(i % 3), 1 << i, false);
    // This key names no source and is slider-only, yet it counts in the total: 1024 + 16 + 32 + 64
    // = 1136.
    hp.SetMarkDamage("preview", 1 << 10, true);
    std::vector<int64_t> sums{0, 0, 0};
    const std::vector<int64_t> sources{0, 1, 2};
    EXPECT_EQ(hp.AddMarkDamageFrom(sources, sums), (1 << 10) + (1 << 4) + (1 << 5) + (1 << 6));
    // Set again under one key, each source's mark holds its last damage.
    EXPECT_EQ(sums, (std::vector<int64_t>{1 << 6, 1 << 4, 1 << 5}));
}

TEST_F(CreatureHpTest, ShieldMarksRefreshTheDamageMarks) {
    auto creature = MakeCreature("a");
    std::vector<int32_t> shieldTotals;
    int32_t damageRefreshes = 0;
    auto s1 = creature->OnMarkShieldChanged.Subscribe([&](int32_t total) { shieldTotals.push_back(total); });
    auto s2 = creature->OnMarkDamageChanged.Subscribe([&](int32_t, int32_t) { ++damageRefreshes; });
    creature->AddMarkShield("shield_card", 4);
    EXPECT_EQ(damageRefreshes, 0) << "no damage marks, no refresh";
    creature->SetMarkDamage("card", 3, false);
    // Setting the damage mark raised an event of its own, which must not be counted as a refresh.
    damageRefreshes = 0;
    creature->AddMarkShield("shield_card", 2);
    // An amount of 0 changes nothing, so it raises neither a shield event nor a second refresh.
    creature->AddMarkShield("x", 0);
    EXPECT_EQ(creature->TotalMarkShield(), 6);
    EXPECT_EQ(shieldTotals, (std::vector<int32_t>{4, 6}));
    EXPECT_EQ(damageRefreshes, 1);
    creature->ClearMarkShield("missing");
    // Setting 0 removes the mark, as it does for damage marks, and reports the new total of 0. The
    // missing key before it and the clearing of an empty set after it report nothing.
    creature->SetMarkShield("shield_card", 0);
    creature->ClearAllMarkShield();  // empty already: nothing
    EXPECT_EQ(shieldTotals, (std::vector<int32_t>{4, 6, 0}));
}

TEST_F(CreatureHpTest, ReserveAliveCountsEveryReservation) {
    auto creature = MakeCreature("a");
    creature->SetCurrentHp(10);
    // Two separate objects give two different addresses, which is all the test needs to tell the
    // two cards apart.
    const int cardA = 0, cardB = 0;
    auto* a = reinterpret_cast<const IDamageCard*>(&cardA);
    auto* b = reinterpret_cast<const IDamageCard*>(&cardB);
    creature->GetRTDHandler().Reserve(a, 5);
    creature->GetRTDHandler().Reserve(b, 4);
    EXPECT_TRUE(creature->IsReserveAlive());
    // The total goes from 5 + 4 = 9 to 5 + 5 = 10, not 14. Reserved damage equal to the 10 HP
    // already means the creature will not survive.
    creature->GetRTDHandler().Reserve(b, 5);  // replaces the card's reservation
    EXPECT_EQ(creature->GetRTDHandler().TotalReserved(), 10);
    EXPECT_FALSE(creature->IsReserveAlive());
    EXPECT_TRUE(creature->GetRTDHandler().Release(a));
    // A second release of the same card finds nothing and says so, leaving the other card's 5 in
    // place.
    EXPECT_FALSE(creature->GetRTDHandler().Release(a));
    EXPECT_TRUE(creature->IsReserveAlive());
}

// More cards in flight than a creature's first storage holds are all counted, each release
// takes out its own card's, and the next creature (which may get the storage back) starts with
// none.
TEST_F(CreatureHpTest, ReservationsPastTheFirstStorageAndOnTheNextCreature) {
    int cards[6] = {};
    // The first creature is destroyed at the end of its round with four reservations still held,
    // so the second round shows whether any of them reach the next creature.
    for (int round = 0; round < 2; ++round) {
        auto creature = MakeCreature("a");
        RTDHandler& rtd = creature->GetRTDHandler();
        EXPECT_FALSE(rtd.HasEntries()) << round;
        for (int i = 0; i < 6; ++i) rtd.Reserve(reinterpret_cast<const IDamageCard*>(&cards[i]), i + 1);
        EXPECT_EQ(rtd.TotalReserved(), 21) << round;
        EXPECT_TRUE(rtd.Release(reinterpret_cast<const IDamageCard*>(&cards[1])));
        EXPECT_TRUE(rtd.Release(reinterpret_cast<const IDamageCard*>(&cards[5])));
        // Card i holds i + 1, so the six add up to 21, and releasing indexes 1 and 5 takes out 2
        // and 6, leaving 13.
        EXPECT_EQ(rtd.TotalReserved(), 21 - 2 - 6) << round;
    }
}

TEST_F(CreatureHpTest, DeathOnceAndRevive) {
    RecordingBattle battle;
    auto creature = MakeCreature("a", &battle);
    int deaths = 0;
    auto sub = creature->OnDeath.Subscribe([&](Creature&) { ++deaths; });
    creature->Death();
    // The repeated call must neither raise the event again nor write a second log line.
    creature->Death();
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(creature->IsDying());
    EXPECT_FLOAT_EQ(creature->CurrentHp(), 0);
    creature->ChangeHp(50);
    EXPECT_FLOAT_EQ(creature->CurrentHp(), 0) << "an ordinary heal does not revive";
    // Setting the HP directly brings a dead creature back, whereas ChangeHp just above leaves it
    // at 0.
    creature->SetCurrentHp(5);
    EXPECT_FALSE(creature->IsDying());
    EXPECT_TRUE(creature->IsAlive());
    // The one line also shows that the heal tried on the dead creature was not logged.
    EXPECT_EQ(battle.log.lines, (std::vector<std::string>{"death a"}));
}

}  // namespace
}  // namespace cb::domain
