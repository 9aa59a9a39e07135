/*
 * Checks how a stat adds keyed bonuses to its default, takes off keyed decreases and holds the
 * result within its limits, and which events a change raises in which order. TestStatDef supplies
 * the limits and default, MakeStat wraps them in a stat, and Recorder turns events into text so
 * that a whole sequence can be compared at once. Amounts are filed under a key, or under a key and
 * a sub-key. Many tests carry one stat through several steps, so an expectation often depends on
 * the lines before it.
 */
#include "core/stat/Stat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace cb::core {
namespace {

struct TestStatDef : IStatDef {
    float Max = 0.0f;
    float Min = 0.0f;
    float Default = 0.0f;
    // The order here is max, min, default, whereas Stat::DefValues is filled as default, min, max.
    // All are floats, so a mix-up would compile.
    TestStatDef(float max, float min, float def) : Max(max), Min(min), Default(def) {}
    int32_t ID() const override { return 7; }
    std::string_view CodeNameView() const override { return "Atk"; }
    std::string DisplayName() const override { return "Attack"; }
    std::string Icon() const override { return "icon_atk"; }
    bool IsPercent() const override { return false; }
    bool IsPercentType() const override { return false; }
    float MaxValue() const override { return Max; }
    float MinValue() const override { return Min; }
    float DefaultValue() const override { return Default; }
    int32_t CombatScore() const override { return 3; }
    // The cast cuts off the fraction, so 12.0 reads as "12".
    std::string ToValueString(float value) const override { return std::to_string(static_cast<int>(value)); }
};

// Tests own the stat through the returned pointer, which lets one of them destroy it early with
// reset().
std::unique_ptr<Stat> MakeStat(float max, float min, float def) {
    return std::make_unique<Stat>(std::make_shared<TestStatDef>(max, min, def));
}

// Records every event of a stat as "name:current:prev".
struct Recorder {
    std::vector<std::string> Lines;
    std::vector<Subscription> Subs;
    // Listening starts at construction, so changes made before it are not in Lines. The handlers
    // capture this, so the Recorder has to stay at its address while they are subscribed.
    explicit Recorder(Stat& stat) {
        auto add = [this](Stat::ValueChangedEvent& ev, std::string name) {
            // The name is captured by value because the parameter is gone once add returns, long
            // before an event arrives.
            Subs.push_back(ev.Subscribe([this, name](Stat&, float cur, float prev) {
                Lines.push_back(name + ":" + std::to_string(static_cast<int>(cur)) + ":" +
                                std::to_string(static_cast<int>(prev)));
            }));
        };
        add(stat.onValueChanged(), "value");
        add(stat.onBonusValueChanged(), "bonus");
        add(stat.onDecreaseValueChanged(), "decrease");
        add(stat.onValueMax(), "max");
        add(stat.onValueMin(), "min");
    }
};

// Lists the entries in the map's own iteration order. Text() is dereferenced without a check, so
// this is for maps with text keys.
std::vector<std::string> KeysOf(const StatKeyMap<int>& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(*key.Text() + "=" + std::to_string(value));
    return keys;
}

TEST(StatKeyMap, ErasingAnyEntryKeepsTheOthersInInsertionOrder) {
    struct Case {
        const char* erase;
        std::vector<std::string> left;
    };
    const std::vector<Case> cases = {
        {"a", {"b=2", "c=3"}},
        {"b", {"a=1", "c=3"}},
        {"c", {"a=1", "b=2"}},
        {"x", {"a=1", "b=2", "c=3"}},
    };
    for (const auto& c : cases) {
        StatKeyMap<int> map;
        map.FindOrAdd("a") = 1;
        map.FindOrAdd("b") = 2;
        map.FindOrAdd("c") = 3;
        // "x" was not added, so erasing it must report false and leave three entries; the other
        // cases report true.
        EXPECT_EQ(map.Erase(c.erase), std::string(c.erase) != "x") << c.erase;
        EXPECT_EQ(KeysOf(map), c.left) << c.erase;
        EXPECT_EQ(map.Size(), c.left.size()) << c.erase;
        // An entry added afterwards comes last, and the erased key is gone.
        map.FindOrAdd("d") = 4;
        // An append after the erase shows that the order still holds when the first, middle or
        // last entry has been taken out.
        EXPECT_EQ(KeysOf(map).back(), "d=4") << c.erase;
        if (std::string(c.erase) != "x") {
            EXPECT_EQ(map.Find(c.erase), nullptr) << c.erase;
        }
    }
}

TEST(StatKeyMap, EmptiedMapStartsOverAndFindsByKey) {
    StatKeyMap<int> map;
    EXPECT_TRUE(map.Empty());
    EXPECT_EQ(map.begin(), map.end());
    map.FindOrAdd("a") = 1;
    EXPECT_TRUE(map.Erase("a"));
    EXPECT_TRUE(map.Empty());
    EXPECT_FALSE(map.Erase("a"));
    map.FindOrAdd("b") = 2;
    // The second call finds the entry the first one made and returns a reference to it, so 2
    // becomes 7 and no second "b" appears.
    map.FindOrAdd("b") += 5;
    EXPECT_EQ(KeysOf(map), std::vector<std::string>({"b=7"}));
    ASSERT_NE(map.Find("b"), nullptr);
    EXPECT_EQ(*map.Find("b"), 7);
}

TEST(Stat, StartsAtTheDefinitionsDefaultAndForwardsToIt) {
    auto stat = MakeStat(100, 0, 10);
    EXPECT_EQ(stat->DefaultValue(), 10.0f);
    EXPECT_EQ(stat->Value(), 10.0f);
    EXPECT_EQ(stat->CodeName(), "Atk");
    EXPECT_EQ(stat->CodeNameView(), "Atk");
    EXPECT_EQ(stat->Icon(), "icon_atk");
    EXPECT_EQ(stat->ToValueString(12.0f), "12");
    Stat noDef(nullptr);
    // Without a definition the default reads as 0, while the value and the code name throw.
    EXPECT_EQ(noDef.DefaultValue(), 0.0f);
    EXPECT_THROW((void)noDef.Value(), std::logic_error);
    EXPECT_THROW((void)noDef.CodeNameView(), std::logic_error);
}

TEST(Stat, ValueIsDefaultPlusBonusesMinusDecreasesClampedIntoTheLimits) {
    struct Case {
        float Max, Min, Default, Bonus, Decrease, Expected;
    };
    // The sum is formed first and limited afterwards: 50 + 80 = 130 is held at 100, and 10 - 20 =
    // -10 is raised to 5. With a maximum of 0 or less, 5 + 100 = 105 passes unchanged.
    const Case cases[] = {
        {100, 0, 50, 20, 10, 60},  // inside the limits
        {100, 0, 50, 80, 0, 100},  // above the maximum
        {100, 5, 10, 0, 20, 5},    // below the minimum
        {0, 0, 5, 100, 0, 105},    // no upper limit
        {-1, 2, 5, 0, 10, 2},      // a negative maximum is no upper limit either; the minimum holds
    };
    for (const auto& c : cases) {
        auto stat = MakeStat(c.Max, c.Min, c.Default);
        stat->SetBonusValue("k", c.Bonus);
        stat->SetDecreaseValue("d", c.Decrease);
        EXPECT_EQ(stat->Value(), c.Expected) << c.Max << " " << c.Min << " " << c.Default;
        // The totals of bonuses and decreases are not limited: the bonus still reads 80 in the
        // case where the value stops at 100.
        EXPECT_EQ(stat->BonusValue(), c.Bonus);
        EXPECT_EQ(stat->DecreaseValue(), c.Decrease);
    }
}

TEST(Stat, AMinimumAboveThePositiveMaximumKeepsTheMinimumInsteadOfFailing) {
    auto stat = MakeStat(10, 20, 5);
    // A positive maximum below the minimum counts as no upper limit. The default of 5 is raised to
    // 20, yet 5 + 30 = 35 passes the maximum of 10.
    EXPECT_FALSE(stat->HasUpperLimit());
    EXPECT_EQ(stat->Value(), 20.0f);
    EXPECT_EQ(stat->BaseValue(), 20.0f);
    stat->SetBonusValue("k", 30);
    EXPECT_EQ(stat->Value(), 35.0f);
    EXPECT_FALSE(stat->IsMax());
    Recorder rec(*stat);
    stat->SetBonusValue("k", 0);  // 5 -> 20 (the minimum)
    EXPECT_EQ(rec.Lines, (std::vector<std::string>{"bonus:20:35", "value:20:35", "min:20:35"}));
}

TEST(Stat, ValuesAtAndBeyondTheLimitsKeepTheirOwnLimit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* Name;
        float Max, Min, Default, Expected;
    };
    // The literal 100.00001f is the next float above 100, so it tests the smallest possible
    // overshoot. The not-a-number cases require that limiting does not turn NaN into the minimum
    // or the maximum.
    const Case cases[] = {
        {"on the minimum", 100, 5, 5, 5},
        {"on the maximum", 100, 5, 100, 100},
        {"just above the maximum", 100, 5, 100.00001f, 100},
        {"infinitely high, with a maximum", 100, 5, inf, 100},
        {"infinitely high, no maximum", 0, 5, inf, inf},
        {"infinitely low", 100, 5, -inf, 5},
        {"infinitely high over a minimum above the maximum", 10, 20, inf, inf},
        {"negative limits, no maximum", -3, -8, -20, -8},
        {"not a number stays one, with a maximum", 100, 5, nan, nan},
        {"not a number stays one, no maximum", 0, 5, nan, nan},
    };
    for (const auto& c : cases) {
        auto stat = MakeStat(c.Max, c.Min, c.Default);
        // NaN is unequal to itself, so EXPECT_EQ could not confirm it.
        if (std::isnan(c.Expected)) {
            EXPECT_TRUE(std::isnan(stat->Value())) << c.Name;
            EXPECT_TRUE(std::isnan(stat->BaseValue())) << c.Name;
        } else {
            EXPECT_EQ(stat->Value(), c.Expected) << c.Name;
            EXPECT_EQ(stat->BaseValue(), c.Expected) << c.Name;
        }
    }
}

// Collections that make the stats of one definition list again and again work each
// definition's limits out once (Stat::Prepare): a stat made from them must be, bit for bit and
// in how it limits later changes, the stat made from the definition's values.
TEST(Stat, AStatFromPreparedLimitsIsTheStatFromTheDefinitionsValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* Name;
        float Max, Min, Default;
    };
    const Case cases[] = {
        {"inside the limits", 100, 5, 40},
        {"above the maximum", 100, 5, 150},
        {"below the minimum", 100, 5, 1},
        {"no maximum", 0, 5, 1000},
        {"a minimum above the maximum", 10, 20, 5},
        {"negative limits", -3, -8, -20},
        {"a default of minus zero", 100, -5, -0.0f},
        {"infinitely high", 100, 5, inf},
        {"not a number", 100, 5, nan},
    };
    // Compares the stored bits because == is too loose and too strict here: it takes 0.0 and -0.0
    // as equal, and NaN as different from itself.
    const auto bits = [](float value) {
        uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        return word;
    };
    for (const auto& c : cases) {
        const auto def = std::make_shared<TestStatDef>(c.Max, c.Min, c.Default);
        const Stat::DefValues values{c.Default, c.Min, c.Max};
        Stat read(def, values);
        Stat prepared(def, Stat::Prepare(values));
        // Step 0 compares the stats as built, step 1 after the bonus and step 2 after the
        // decrease. For "inside the limits" the values are 40, then 540 held at 100, then 40 + 500
        // - 2000 = -1460 raised to 5.
        for (int step = 0; step < 3; ++step) {
            EXPECT_EQ(bits(prepared.Value()), bits(read.Value())) << c.Name << ", step " << step;
            EXPECT_EQ(bits(prepared.BaseValue()), bits(read.BaseValue())) << c.Name << ", step " << step;
            EXPECT_EQ(bits(prepared.DefaultValue()), bits(read.DefaultValue())) << c.Name << ", step " << step;
            EXPECT_EQ(bits(prepared.MaxValue()), bits(read.MaxValue())) << c.Name;
            EXPECT_EQ(bits(prepared.MinValue()), bits(read.MinValue())) << c.Name;
            EXPECT_EQ(prepared.HasUpperLimit(), read.HasUpperLimit()) << c.Name;
            EXPECT_EQ(prepared.IsMax(), read.IsMax()) << c.Name << ", step " << step;
            EXPECT_EQ(prepared.IsMin(), read.IsMin()) << c.Name << ", step " << step;
            // Then a large bonus and a larger decrease, each limited as the stat's limits say.
            for (Stat* stat : {&read, &prepared}) {
                if (step == 0) stat->SetBonusValue("b", 500);
                if (step == 1) stat->SetDecreaseValue("d", 2000);
            }
        }
    }
    // Without a definition the prepared values are ignored, as the definition's values are.
    Stat none(nullptr, Stat::Prepare({5, 1, 9}));
    EXPECT_EQ(none.DefaultValue(), 0.0f);
    EXPECT_THROW((void)none.Value(), std::logic_error);
}

TEST(Stat, AStatWithoutADefinitionThrowsForEveryValueRead) {
    // Whatever its parts add up to: a definition-less stat has no limits to read.
    Stat plain(nullptr);
    // Values handed in beside a null definition do not stand in for it: this stat behaves like the
    // plain one, and its default reads 0, not 5.
    Stat given(nullptr, Stat::DefValues{5, 1, 9});
    for (Stat* stat : {&plain, &given}) {
        EXPECT_EQ(stat->DefaultValue(), 0.0f);
        EXPECT_THROW((void)stat->Value(), std::logic_error);
        EXPECT_THROW((void)stat->BaseValue(), std::logic_error);
        EXPECT_THROW((void)stat->MinValue(), std::logic_error);
        EXPECT_THROW((void)stat->MaxValue(), std::logic_error);
        EXPECT_THROW((void)stat->HasUpperLimit(), std::logic_error);
        // Setting the default throws as well, so a stat without a definition cannot be given a
        // value later.
        EXPECT_THROW(stat->SetDefaultValue(3), std::logic_error);
    }
}

TEST(Stat, TheValueFollowsEveryKindOfChange) {
    // Limits 0..100 over a default of 40; after each step the value must be what the default,
    // bonuses and decreases now add up to, limited.
    auto stat = MakeStat(100, 0, 40);
    // The steps build on each other, so their order matters. The plain 15 under "a" and its
    // sub-key "two" add up, and setting "two" again replaces 5 with 1, giving 56. After the new
    // default the sum is 90 + 15 + 30 = 135, held at 100; without "a" it is 120, still held at
    // 100; without "p" it is 90.
    const struct {
        const char* Name;
        std::function<void(Stat&)> Step;
        float Expected;
    } steps[] = {
        {"a bonus", [](Stat& s) { s.SetBonusValue("a", 15); }, 55},
        {"a second sub-key", [](Stat& s) { s.SetBonusValue("a", "two", 5); }, 60},
        {"the same sub-key again", [](Stat& s) { s.SetBonusValue("a", "two", 1); }, 56},
        {"a permanent bonus", [](Stat& s) { s.SetPermanentBonus("p", 30); }, 86},
        {"a decrease", [](Stat& s) { s.SetDecreaseValue("d", 20); }, 66},
        {"a decrease's sub-key", [](Stat& s) { s.SetDecreaseValue("d", "x", 100); }, 0},
        {"that sub-key removed", [](Stat& s) { s.RemoveDecreaseValue("d", "x"); }, 66},
        {"the decrease removed", [](Stat& s) { s.RemoveDecreaseValue("d"); }, 86},
        {"a bonus sub-key removed", [](Stat& s) { s.RemoveBonusValue("a", "two"); }, 85},
        {"a new default over the maximum", [](Stat& s) { s.SetDefaultValue(90); }, 100},
        {"the bonus key removed", [](Stat& s) { s.RemoveBonusValue("a"); }, 100},
        {"the permanent bonus removed", [](Stat& s) { s.RemoveBonusValue("p"); }, 90},
        {"nothing removed", [](Stat& s) { s.RemoveBonusValue("none"); }, 90},
    };
    for (const auto& step : steps) {
        step.Step(*stat);
        EXPECT_EQ(stat->Value(), step.Expected) << step.Name;
    }
}

TEST(Stat, AChangeMadeByAHandlerIsWhatTheNextReadSees) {
    auto stat = MakeStat(0, 0, 10);
    std::vector<float> seen;
    bool once = false;
    auto sub = stat->onValueChanged().Subscribe([&](Stat& s, float current, float) {
        seen.push_back(s.Value());
        seen.push_back(current);
        if (!once) {
            once = true;
            s.SetDefaultValue(100);  // nested: 30 -> 120
        }
    });
    stat->SetBonusValue("k", 20);  // 10 -> 30
    // The first pair comes from the change to 30, read before the handler sets the default. The
    // second comes from the nested change, 100 + 20 = 120. In both, Value() already agrees with
    // the event's current value.
    EXPECT_EQ(seen, (std::vector<float>{30, 30, 120, 120}));
    EXPECT_EQ(stat->Value(), 120.0f);
}

TEST(Stat, SubKeysAddUpAndTheSameSubKeyReplaces) {
    auto stat = MakeStat(0, 0, 0);
    stat->SetBonusValue("relic", "a", 3);
    stat->SetBonusValue("relic", "b", 4);
    EXPECT_EQ(stat->GetBonusValue("relic"), 7.0f);
    stat->SetBonusValue("relic", "a", 10);
    // Setting "a" again replaces 3 with 10 and leaves "b" at 4, hence 14 and not 17.
    EXPECT_EQ(stat->GetBonusValue("relic"), 14.0f);
    EXPECT_EQ(stat->GetBonusValue("relic", "a"), 10.0f);
    EXPECT_EQ(stat->GetBonusValue("relic", "zzz"), 0.0f);
    EXPECT_EQ(stat->GetBonusValue("absent"), 0.0f);
    EXPECT_EQ(stat->BonusValue(), 14.0f);
    // The count is of keys, not of sub-keys: "relic" holds two amounts and counts once.
    EXPECT_EQ(stat->BonusCount(), 1.0f);
}

TEST(Stat, ObjectKeysCompareByIdentityAndTextKeysByContent) {
    auto stat = MakeStat(0, 0, 0);
    // Both ints hold 0, so their addresses alone tell them apart. If the contents were compared,
    // the second amount would replace the first and the sum would be 5 instead of 7.
    int behaviourA = 0, behaviourB = 0;
    stat->SetBonusValue("buff", &behaviourA, 2);
    stat->SetBonusValue("buff", &behaviourB, 5);
    EXPECT_EQ(stat->GetBonusValue("buff", &behaviourA), 2.0f);
    // The key is put together at run time, so it has its own storage and can be found only by its
    // characters.
    EXPECT_EQ(stat->GetBonusValue(std::string("bu") + "ff"), 7.0f);
    EXPECT_TRUE(stat->RemoveBonusValue("buff", &behaviourB));
    EXPECT_EQ(stat->GetBonusValue("buff"), 2.0f);
    // A null object has no identity to file under, so it is refused with an exception.
    EXPECT_THROW(stat->SetBonusValue(static_cast<const int*>(nullptr), 1.0f), std::invalid_argument);
}

TEST(Stat, RemovingTheLastSubKeyKeepsTheKey) {
    auto stat = MakeStat(0, 0, 0);
    stat->SetBonusValue("k", "s", 4);
    EXPECT_TRUE(stat->RemoveBonusValue("k", "s"));
    // The key remains with nothing under it: it is contained and counted, though its sum is 0. A
    // count above zero therefore does not mean that some amount is left.
    EXPECT_TRUE(stat->ContainsBonusValue("k"));
    EXPECT_FALSE(stat->ContainsBonusValue("k", "s"));
    EXPECT_EQ(stat->GetBonusValue("k"), 0.0f);
    EXPECT_EQ(stat->BonusCount(), 1.0f);
    // Removal reports whether something was there, so repeating it gives false.
    EXPECT_FALSE(stat->RemoveBonusValue("k", "s"));
    EXPECT_FALSE(stat->RemoveBonusValue("absent"));
    EXPECT_TRUE(stat->RemoveBonusValue("k"));
    EXPECT_EQ(stat->BonusCount(), 0.0f);
}

TEST(Stat, AStatNobodyFiledWithReadsEmptyAndRemovesNothing) {
    auto stat = MakeStat(0, 0, 10);
    Recorder rec(*stat);
    int object = 0;
    EXPECT_TRUE(stat->BonusValuesByKey().Empty());
    EXPECT_TRUE(stat->DecreaseValuesByKey().Empty());
    EXPECT_EQ(stat->BonusCount(), 0.0f);
    EXPECT_EQ(stat->DecreaseCount(), 0.0f);
    EXPECT_EQ(stat->GetBonusValue("k"), 0.0f);
    EXPECT_EQ(stat->GetBonusValue(&object, "s"), 0.0f);
    EXPECT_EQ(stat->GetDecreaseValue("k"), 0.0f);
    EXPECT_EQ(stat->GetDecreaseValue("k", "s"), 0.0f);
    EXPECT_EQ(stat->GetBonusValueSumByPrefix("k"), 0.0f);
    EXPECT_FALSE(stat->ContainsBonusValue("k"));
    EXPECT_FALSE(stat->ContainsBonusValue("k", "s"));
    EXPECT_FALSE(stat->ContainsDecreaseValue("k"));
    EXPECT_FALSE(stat->ContainsDecreaseValue("k", "s"));
    EXPECT_FALSE(stat->RemoveBonusValue("k"));
    EXPECT_FALSE(stat->RemoveBonusValue("k", "s"));
    EXPECT_FALSE(stat->RemoveDecreaseValue("k"));
    EXPECT_FALSE(stat->RemoveDecreaseValue("k", "s"));
    EXPECT_EQ(stat->PermanentBonusValue(), 0.0f);
    EXPECT_EQ(stat->BaseValue(), 10.0f);
    EXPECT_EQ(stat->Value(), 10.0f);
    // None of the reads and failed removals above may raise an event.
    EXPECT_TRUE(rec.Lines.empty());
}

TEST(Stat, ADecreaseAloneLeavesBonusesAndMarksEmpty) {
    auto stat = MakeStat(0, 0, 10);
    stat->SetDecreaseValue("d", 4);
    EXPECT_TRUE(stat->BonusValuesByKey().Empty());
    EXPECT_EQ(stat->DecreaseCount(), 1.0f);
    // Filing a decrease must not make a bonus key or a permanent mark appear; the value is simply
    // 10 - 4 = 6.
    EXPECT_EQ(stat->PermanentBonusValue(), 0.0f);
    EXPECT_EQ(stat->Value(), 6.0f);
}

TEST(Stat, MapsEmptiedByRemovalTakeNewKeysInTheirNewOrder) {
    auto stat = MakeStat(0, 0, 0);
    stat->SetPermanentBonus("a", 1);
    stat->SetBonusValue("b", 2);
    EXPECT_TRUE(stat->RemoveBonusValue("a"));
    EXPECT_TRUE(stat->RemoveBonusValue("b"));
    EXPECT_TRUE(stat->BonusValuesByKey().Empty());
    EXPECT_EQ(stat->BonusValue(), 0.0f);

    stat->SetBonusValue("c", 4);
    stat->SetBonusValue("a", 8);
    std::vector<std::string> keys;
    for (const auto& [key, subKeys] : stat->BonusValuesByKey()) keys.push_back(*key.Text());
    // "a" was filed first originally, but its place went with its removal, so after being added
    // again it follows "c".
    EXPECT_EQ(keys, (std::vector<std::string>{"c", "a"}));
    // "a" lost its mark with its first removal.
    EXPECT_EQ(stat->PermanentBonusValue(), 0.0f);
    EXPECT_EQ(stat->Value(), 12.0f);
}

TEST(Stat, AStatMadeAfterOneWithAmountsWasDestroyedStartsEmpty) {
    // Stats come and go with every creature, and their amounts' storage is reused: a new stat
    // must not see anything the one before it filed.
    for (int round = 0; round < 3; ++round) {
        // The stat is destroyed at the end of each round, so the second and third rounds run after
        // a stat with the same keys has gone.
        auto stat = MakeStat(0, 0, 1);
        EXPECT_TRUE(stat->BonusValuesByKey().Empty()) << round;
        EXPECT_TRUE(stat->DecreaseValuesByKey().Empty()) << round;
        EXPECT_EQ(stat->PermanentBonusValue(), 0.0f) << round;
        EXPECT_FALSE(stat->ContainsBonusValue("equip")) << round;
        stat->SetPermanentBonus("equip", "s", 5);
        stat->SetBonusValue("buff", 2);
        stat->SetDecreaseValue("curse", 3);
        // The base value counts the default and the permanent bonuses, 1 + 5 = 6. The value also
        // takes in the buff and the curse: 6 + 2 - 3 = 5.
        EXPECT_EQ(stat->BaseValue(), 6.0f);
        EXPECT_EQ(stat->Value(), 5.0f);
    }
}

TEST(Stat, ThePermanentMarkBelongsToTheKeyAndGoesWithItsRemoval) {
    auto stat = MakeStat(0, 0, 10);
    stat->SetPermanentBonus("equip", 3);
    stat->SetBonusValue("equip", "extra", 2);
    stat->SetBonusValue("buff", 100);
    // "extra" was filed as an ordinary bonus but counts as permanent, because the mark covers the
    // whole key: 3 + 2 = 5. The unmarked "buff" reaches the value, 10 + 5 + 100 = 115, and not the
    // base.
    EXPECT_EQ(stat->PermanentBonusValue(), 5.0f);
    EXPECT_EQ(stat->BaseValue(), 15.0f);
    EXPECT_EQ(stat->Value(), 115.0f);

    // Removing a sub-key keeps the mark.
    EXPECT_TRUE(stat->RemoveBonusValue("equip", "extra"));
    EXPECT_EQ(stat->PermanentBonusValue(), 3.0f);

    EXPECT_TRUE(stat->RemoveBonusValue("equip"));
    stat->SetBonusValue("equip", 4);
    // Removing the key drops its mark, so the 4 filed afterwards under the same name is an
    // ordinary bonus and the base falls back to 10.
    EXPECT_EQ(stat->PermanentBonusValue(), 0.0f);
    EXPECT_EQ(stat->BaseValue(), 10.0f);
}

TEST(Stat, DecreasesHaveNoPermanentMarkAndDoNotTouchBonuses) {
    auto stat = MakeStat(0, 0, 10);
    stat->SetPermanentBonus("k", 3);
    // The same key text is used on both sides on purpose: removing the decrease "k" must leave the
    // bonus "k" and its mark in place.
    stat->SetDecreaseValue("k", 2);
    EXPECT_TRUE(stat->RemoveDecreaseValue("k"));
    EXPECT_EQ(stat->PermanentBonusValue(), 3.0f);
    EXPECT_EQ(stat->GetDecreaseValue("k"), 0.0f);
    stat->SetDecreaseValue("d", "a", 1);
    stat->SetDecreaseValue("d", "b", 2);
    EXPECT_EQ(stat->GetDecreaseValue("d"), 3.0f);
    EXPECT_TRUE(stat->RemoveDecreaseValue("d", "a"));
    EXPECT_TRUE(stat->ContainsDecreaseValue("d"));
    EXPECT_EQ(stat->DecreaseValue(), 2.0f);
    EXPECT_EQ(stat->DecreaseCount(), 1.0f);
}

TEST(Stat, PrefixSumCountsTextKeysOnly) {
    auto stat = MakeStat(0, 0, 0);
    int relicObject = 0;
    stat->SetBonusValue("RelicsBhHpMax_A", 1);
    stat->SetBonusValue("RelicsBhHpMax_B", "x", 2);
    stat->SetBonusValue("RelicsBhAtk_C", 4);
    stat->SetBonusValue(&relicObject, 8);
    // The sub-key "x" plays no part in the match; its amount counts through its key, 1 + 2 = 3.
    EXPECT_EQ(stat->GetBonusValueSumByPrefix("RelicsBhHpMax_"), 3.0f);
    // The three text keys give 1 + 2 + 4 = 7; the 8 filed under an object has no text to match and
    // is left out.
    EXPECT_EQ(stat->GetBonusValueSumByPrefix("RelicsBh"), 7.0f);
    // An empty prefix gives 0, not the sum of the text keys, although every text starts with an
    // empty one.
    EXPECT_EQ(stat->GetBonusValueSumByPrefix(""), 0.0f);
    EXPECT_EQ(stat->GetBonusValueSumByPrefix("relicsbh"), 0.0f);  // ordinal
}

TEST(Stat, EventsFollowTheOrderOfTheNotification) {
    auto stat = MakeStat(100, 0, 50);
    Recorder rec(*stat);
    stat->SetBonusValue("k", 10);                      // 50 -> 60
    stat->SetBonusValue("k", 10);                      // same amount: bonus event only
    stat->SetBonusValue("k", 50);                      // 60 -> 100, lands on the maximum
    stat->SetBonusValue("k2", 5);                      // already clamped: value does not move
    stat->SetDecreaseValue("d", 200);                  // 100 -> 0, lands on the minimum
    stat->SetDefaultValue(50);                         // still clamped at 0: nothing
    // The numbers are the stat's limited value after and before the change, not the amounts filed.
    // The bonus or decrease event comes first and is raised even when the value stays put. The
    // value event follows if the value moved, and the limit event comes last.
    EXPECT_EQ(rec.Lines, (std::vector<std::string>{
                             "bonus:60:50", "value:60:50",            //
                             "bonus:60:60",                           //
                             "bonus:100:60", "value:100:60", "max:100:60",  //
                             "bonus:100:100",                         //
                             "decrease:0:100", "value:0:100", "min:0:100",  //
                         }));
    // The bonus kept adding up while the value was held at 100: 50 + 5 = 55.
    EXPECT_EQ(stat->BonusValue(), 55.0f);
    EXPECT_TRUE(stat->IsMin());
}

TEST(Stat, RemovalsRaiseOnlyWhenSomethingWasRemoved) {
    auto stat = MakeStat(0, 0, 1);
    stat->SetBonusValue("k", "s", 4);
    // Made after the first bonus, so the setup does not appear in Lines.
    Recorder rec(*stat);
    EXPECT_FALSE(stat->RemoveBonusValue("k", "nope"));
    EXPECT_FALSE(stat->RemoveDecreaseValue("nope"));
    EXPECT_TRUE(rec.Lines.empty());
    EXPECT_TRUE(stat->RemoveBonusValue("k", "s"));
    // The value was 1 + 4 = 5 and falls to 1; one removal gives one bonus event and one value
    // event.
    EXPECT_EQ(rec.Lines, (std::vector<std::string>{"bonus:1:5", "value:1:5"}));
}

TEST(Stat, LandingOnTheMaximumRaisesValueThenMaxButNotMin) {
    auto stat = MakeStat(20, 0, 10);
    Recorder rec(*stat);
    stat->SetDefaultValue(20);
    stat->SetDefaultValue(0);
    // Changing the default has no event of its own, so the value event comes first, followed by
    // the event of the limit that was reached.
    EXPECT_EQ(rec.Lines, (std::vector<std::string>{"value:20:10", "max:20:10", "value:0:20", "min:0:20"}));
    stat->SetDefaultValue(20);
    EXPECT_TRUE(stat->IsMax());
    EXPECT_FALSE(stat->IsMin());
}

// The limit events are first asked for by a value handler in the middle of a change: that very
// change still reaches them, as it reaches every handler subscribed before its turn comes.
TEST(Stat, LimitEventsFirstAskedForByAValueHandlerHearThatChange) {
    struct Case {
        float to;
        std::vector<std::string> heard;
    };
    // 20 and 0 are the limits, so one event is expected for each. 15 lies between them, and
    // neither event may be raised.
    const std::vector<Case> cases = {
        {20, {"max:20:10"}},
        {0, {"min:0:10"}},
        {15, {}},
    };
    for (const auto& c : cases) {
        auto stat = MakeStat(20, 0, 10);
        std::vector<std::string> heard;
        std::vector<Subscription> late;
        auto first = stat->onValueChanged().Subscribe([&](Stat& s, float, float) {
            // Subscribes once; a later value event would otherwise add a second pair of handlers.
            if (!late.empty()) return;
            // The events are passed as pointers because the loop copies its pairs, and the
            // handlers have to reach the stat's own events.
            for (auto [event, name] : {std::pair{&s.onValueMax(), "max"}, std::pair{&s.onValueMin(), "min"}})
                late.push_back(event->Subscribe([&heard, name](Stat&, float cur, float prev) {
                    heard.push_back(std::string(name) + ":" + std::to_string(static_cast<int>(cur)) + ":" +
                                    std::to_string(static_cast<int>(prev)));
                }));
        });
        stat->SetDefaultValue(c.to);
        EXPECT_EQ(heard, c.heard) << c.to;
        // Shows that the value handler did run. Without this, the case of 15 would pass even if
        // nothing had been subscribed.
        EXPECT_EQ(late.size(), 2u) << c.to;
    }
}

TEST(Stat, AStatWithoutAnUpperLimitNeverReportsItsMaximum) {
    // Max 0 means no upper limit: reaching 0 is reaching the minimum, not a maximum.
    auto stat = MakeStat(0, 0, 5);
    Recorder rec(*stat);
    stat->SetDecreaseValue("d", 5);
    // The value lands on 0, which equals both stored limits, yet no "max" line may appear.
    EXPECT_EQ(rec.Lines, (std::vector<std::string>{"decrease:0:5", "value:0:5", "min:0:5"}));
    EXPECT_FALSE(stat->IsMax());
    EXPECT_TRUE(stat->IsMin());
}

TEST(Stat, ChangesBelowTheToleranceRaiseNoValueEvent) {
    auto stat = MakeStat(0, 0, 1000);
    Recorder rec(*stat);
    // Floats near 1000 lie about 0.00006 apart, so the sum really does change; it is the
    // tolerance, not rounding, that holds back the value event.
    stat->SetBonusValue("k", 0.0001f);  // 1e-7 relative, below 1e-6
    EXPECT_EQ(rec.Lines, (std::vector<std::string>{"bonus:1000:1000"}));
    // At 1000 the tolerance is about 1000 * 1e-6 = 0.001, so a difference of 0.0009 passes and
    // 0.01 does not.
    EXPECT_TRUE(Stat::Approximately(1000.0f, 1000.0009f));
    EXPECT_FALSE(Stat::Approximately(1000.0f, 1000.01f));
    // Near zero a relative tolerance would shrink to nothing, so a tiny fixed one applies: seven
    // of the smallest float steps are within it and eight are not.
    EXPECT_TRUE(Stat::Approximately(0.0f, std::numeric_limits<float>::denorm_min() * 7));
    EXPECT_FALSE(Stat::Approximately(0.0f, std::numeric_limits<float>::denorm_min() * 8));
}

TEST(Stat, DecreaseNotificationReadsTheValueAgainAfterItsHandlers) {
    auto stat = MakeStat(0, 0, 10);
    std::vector<float> seen;
    auto fix = stat->onDecreaseValueChanged().Subscribe([](Stat& s, float, float) {
        if (s.GetBonusValue("heal") == 0.0f) s.SetBonusValue("heal", 1);  // nested change
    });
    auto watch = stat->onValueChanged().Subscribe([&](Stat&, float cur, float prev) {
        seen.push_back(cur);
        seen.push_back(prev);
    });
    stat->SetDecreaseValue("d", 4);  // 10 -> 6, then the handler heals to 7
    // The nested change reports 6 -> 7, then the outer one 10 -> 7.
    EXPECT_EQ(seen, (std::vector<float>{7, 6, 7, 10}));
}

// The first hearer hears each change after the owner's relay and before every handler of the
// stat's own, nested changes included; taken off, it hears nothing more.
TEST(Stat, TheFirstHearerHearsBetweenTheRelayAndTheHandlers) {
    auto stat = MakeStat(0, 0, 10);
    std::vector<std::string> heard;
    const auto note = [&heard](const char* who, float cur, float prev) {
        heard.push_back(std::string(who) + ":" + std::to_string(static_cast<int>(cur)) + ":" + std::to_string(static_cast<int>(prev)));
    };
    Stat::ValueChangedEvent relay;
    auto relaySub = relay.Subscribe([&](Stat&, float cur, float prev) { note("relay", cur, prev); });
    stat->SetValueChangedRelay(&relay);
    auto handler = stat->onValueChanged().Subscribe([&](Stat&, float cur, float prev) { note("handler", cur, prev); });
    // The hearer is registered as a function without captures plus a bare pointer, which comes
    // back as the first argument and is cast to this type. The object must therefore stay alive
    // for as long as it is registered.
    struct Hearer {
        std::function<void(float, float)> Heard;
    } hearer{[&](float cur, float prev) {
        note("first", cur, prev);
        // Reacts to 12 alone, so the nested change to 13 does not set off another.
        if (cur == 12) stat->SetDefaultValue(13);  // a nested change from the hearer
    }};
    stat->SetFirstHearer({[](void* self, Stat&, float cur, float prev) { static_cast<Hearer*>(self)->Heard(cur, prev); }, &hearer});
    EXPECT_EQ(stat->GetFirstHearer().Self, &hearer);

    stat->SetDefaultValue(11);
    stat->SetDefaultValue(12);
    // The nested change runs in full before the outer one reaches the handler, which therefore
    // hears 13:12 before 12:11. A handler cannot take the current value it is given as the stat's
    // present value.
    EXPECT_EQ(heard, (std::vector<std::string>{"relay:11:10", "first:11:10", "handler:11:10", "relay:12:11", "first:12:11",
                                               "relay:13:12", "first:13:12", "handler:13:12", "handler:12:11"}));

    heard.clear();
    // An empty hearer takes the registered one off; the relay and the handler go on as before.
    stat->SetFirstHearer({});
    stat->SetDefaultValue(14);
    EXPECT_EQ(heard, (std::vector<std::string>{"relay:14:13", "handler:14:13"}));
    // The relay was declared after the stat and so is destroyed before it. Clearing the pointer
    // keeps the stat from holding the address of an event that is gone.
    stat->SetValueChangedRelay(nullptr);
}

TEST(Stat, HandlersCanUnsubscribeAndSubscriptionsOutliveTheStat) {
    auto stat = MakeStat(0, 0, 0);
    int calls = 0;
    Subscription sub = stat->onValueChanged().Subscribe([&](Stat&, float, float) { ++calls; });
    stat->SetDefaultValue(1);
    sub.Dispose();
    stat->SetDefaultValue(2);
    // The change to 2 came after Dispose, so only the change to 1 was counted.
    EXPECT_EQ(calls, 1);
    Subscription late = stat->onValueChanged().Subscribe([&](Stat&, float, float) { ++calls; });
    // Destroys the stat while a subscription to its event is still held, the order in which
    // disposing could reach into freed memory.
    stat.reset();
    late.Dispose();  // the stat is gone: nothing happens
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace cb::core
