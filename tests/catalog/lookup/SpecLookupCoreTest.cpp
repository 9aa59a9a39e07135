// Row lookups by code name and the typed game configuration accessors.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "domain/card/Card.h"
#include "domain/card/CardLevelUnlock.h"
#include "platform/base/Log.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/equip/Equip.h"
#include "tests/fixtures/LookupFixture.h"

namespace cb::catalog {
namespace {

using namespace cb::tables::testing;

// Pins down how the lookup treats codes and configuration text. The row tests build it from small
// row sets and query it by code: duplicates, empty codes, near misses and a lookup that was never
// built. The configuration tests share a fixture whose helper rebuilds one lookup from
// configuration rows alone, then read a key through a typed accessor. Throughout, an absent row
// reads as null and an absent or unparsable number or flag as the caller's default.
TEST(SpecLookupRows, LaterRowWinsAndKeepsTheFirstPlace) {
    tables::SpecRowSet rows;
    rows.Equip = {Coded<tables::EquipRow>(1, "Sword"), Coded<tables::EquipRow>(2, "Shield"), Coded<tables::EquipRow>(3, "Sword")};
    rows.ServerItem = {CurrencyRow(10, "Coin"), CurrencyRow(11, "Dia"), CurrencyRow(12, "Coin")};
    auto manager = LoadedManager(rows);
    SpecLookup lookup;
    lookup.Build(*manager);

    ASSERT_NE(lookup.Equip("Sword"), nullptr);
    EXPECT_EQ(lookup.Equip("Sword")->Id, 3);
    EXPECT_EQ(lookup.Currency("Coin")->ItemId, 12u);
    // Walking lists each code once, at the place of its first row.
    EXPECT_EQ(lookup.AllEquipCodes(), (std::vector<std::string_view>{"Sword", "Shield"}));
    const auto equips = lookup.AllEquips();
    ASSERT_EQ(equips.size(), 2u);
    // Sword comes first because row 1 introduced it, but the object is that of row 3, the last row
    // with that code.
    EXPECT_EQ(equips[0]->ID(), 3);
    EXPECT_EQ(equips[1]->ID(), 2);
}

// Each table holds the same code, so a single set of probes serves all eight lookups. Only null or
// not null is compared, not which row comes back.
TEST(SpecLookupRows, EveryIndexIsExactAndGivesNoneForUnknownEmptyOrOtherCase) {
    tables::SpecRowSet rows;
    rows.ServerItem = {CurrencyRow(1, "Coin")};
    rows.RandomReward = {[] { tables::RandomRewardRow r; r.CodeName = "Coin"; return r; }()};
    rows.EnemyBehaviorInfo = {Coded<tables::EnemyBehaviorInfoRow>(1, "Coin")};
    rows.Equip = {Coded<tables::EquipRow>(1, "Coin")};
    rows.Buddy = {MakeBuddy(1, "Coin")};
    rows.Gacha = {Coded<tables::GachaRow>(1, "Coin")};
    rows.Stat = {Coded<tables::StatRow>(1, "Coin")};
    rows.DailyMission = {Coded<tables::DailyMissionRow>(1, "Coin")};
    auto manager = LoadedManager(rows);
    SpecLookup lookup;
    lookup.Build(*manager);

    // Starts after Build, so that only messages from the lookups themselves are counted.
    cb::log::LogCapture log;
    struct Case {
        const char* Name;
        // Returning an untyped pointer lets lookups with different row types share one table of
        // cases.
        std::function<const void*(std::string_view)> Find;
    };
    const std::vector<Case> cases = {
        {"Currency", [&](std::string_view c) -> const void* { return lookup.Currency(c); }},
        {"RandomReward", [&](std::string_view c) -> const void* { return lookup.RandomReward(c); }},
        {"EnemyBehaviorInfo", [&](std::string_view c) -> const void* { return lookup.EnemyBehaviorInfo(c); }},
        {"Equip", [&](std::string_view c) -> const void* { return lookup.Equip(c); }},
        {"Buddy", [&](std::string_view c) -> const void* { return lookup.Buddy(c); }},
        {"Gacha", [&](std::string_view c) -> const void* { return lookup.Gacha(c); }},
        {"Stat", [&](std::string_view c) -> const void* { return lookup.Stat(c); }},
        {"DailyMission", [&](std::string_view c) -> const void* { return lookup.DailyMission(c); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NE(c.Find("Coin"), nullptr);
        EXPECT_EQ(c.Find("coin"), nullptr);
        // Codes are not trimmed: a trailing space makes a different code.
        EXPECT_EQ(c.Find("Coin "), nullptr);
        EXPECT_EQ(c.Find(""), nullptr);
        EXPECT_EQ(c.Find("Missing"), nullptr);
    }
    // Misses are silent: four failed probes on each of eight lookups must leave the log empty.
    EXPECT_TRUE(log.Entries().empty());
}

// A row with an empty code is dropped while the index is built, so it is missing from the full
// lists as well as from lookups by code.
TEST(SpecLookupRows, EmptyCodesAreNeverStored) {
    tables::SpecRowSet rows;
    rows.Card = {MakeCard(1, ""), MakeCard(2, "C1")};
    rows.Buff = {Coded<tables::BuffRow>(1, ""), Coded<tables::BuffRow>(2, "B1")};
    SpecLookup lookup;
    lookup.Build(TablesOf(rows));
    EXPECT_EQ(lookup.CardObject(""), nullptr);
    ASSERT_EQ(lookup.AllCards().size(), 1u);
    EXPECT_EQ(lookup.AllCards()[0]->CodeName(), "C1");
    EXPECT_EQ(lookup.AllBuffs().size(), 1u);
}

// Callers may query a lookup that has not been built: rows and objects are null, lists are empty
// and configuration reads return the default.
TEST(SpecLookupRows, BeforeAnyBuildEverythingIsEmpty) {
    SpecLookup lookup;
    EXPECT_EQ(lookup.Currency("Coin"), nullptr);
    EXPECT_EQ(lookup.CardObject("C1"), nullptr);
    EXPECT_EQ(lookup.CurrencyObject("Coin"), nullptr);
    EXPECT_EQ(lookup.GameBalance(), nullptr);
    EXPECT_EQ(lookup.ConfigInt("AnyKey", 5), 5);
    EXPECT_TRUE(lookup.AllCards().empty());
    EXPECT_TRUE(lookup.AllSpirits().empty());
    // This list is reached through a pointer, which must be non-null even before the first Build.
    EXPECT_TRUE(lookup.AllStatDefs()->empty());
    // An unknown card counts as not locked, so false does not prove that the card exists.
    EXPECT_FALSE(lookup.IsCardLocked("C1"));
    EXPECT_TRUE(lookup.CardLevelUnlocks("C1").empty());
}

// First means first in table order, not lowest Id: the row with Id 7 precedes the one with Id 2,
// so InitMana is 3 and not 9.
TEST(SpecLookupRows, GameBalanceIsTheFirstRow) {
    tables::SpecRowSet rows;
    rows.GameBalance.resize(2);
    rows.GameBalance[0].Id = 7;
    rows.GameBalance[0].InitMana = 3;
    rows.GameBalance[1].Id = 2;
    rows.GameBalance[1].InitMana = 9;
    SpecLookup lookup;
    lookup.Build(TablesOf(rows));
    ASSERT_NE(lookup.GameBalance(), nullptr);
    EXPECT_EQ(lookup.GameBalance()->InitMana, 3);
    // Building from empty tables must also clear the earlier row, not keep it.
    lookup.Build(TablesOf({}));
    EXPECT_EQ(lookup.GameBalance(), nullptr);
}

// ---- Game configuration ----

class SpecLookupConfig : public ::testing::Test {
protected:
    // Each call builds the shared lookup again from just these rows, so keys from an earlier call
    // are gone and a loop can reuse the fixture for each case.
    void SetUpConfig(std::vector<tables::GameConfigRow> configs) {
        tables::SpecRowSet rows;
        rows.GameConfig = std::move(configs);
        lookup.Build(TablesOf(std::move(rows)));
    }
    SpecLookup lookup;
};

// Words are trimmed and compared without case, but the digits must match exactly: " true " reads
// as true, while " 1" falls back to the default.
TEST_F(SpecLookupConfig, BoolReadsWordsAnyCaseAndExactDigits) {
    struct Case {
        const char* Value;
        bool Default;
        bool Expected;
    };
    // The unrecognised "yes" and the empty value appear with both defaults, which shows that the
    // result is the default and not a fixed answer.
    const Case cases[] = {
        {"TRUE", false, true}, {" true ", false, true}, {"False", true, false}, {"1", false, true},
        {"0", true, false},    {"yes", true, true},     {"yes", false, false}, {"", true, true},
        {"", false, false},    {" 1", false, false},    {"2", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("value '") + c.Value + "'");
        SetUpConfig({ConfigRow("Flag", c.Value)});
        EXPECT_EQ(lookup.ConfigBool("Flag", c.Default), c.Expected);
    }
    EXPECT_TRUE(lookup.ConfigBool("Missing", true));
    EXPECT_FALSE(lookup.ConfigBool("Missing", false));
}

// Surrounding white space, including tabs and newlines, and one leading sign are accepted.
// Anything else left over rejects the whole value, so "12.5" gives the default and not 12.
TEST_F(SpecLookupConfig, IntReadsDecimalIntegersWithinThirtyTwoBits) {
    struct Case {
        const char* Value;
        int32_t Expected;  // the default is -1
    };
    // The limits are tested from both sides: 2147483647 is read, while 2147483648 is one too large
    // and gives -1, the default, instead of wrapping or being clamped.
    const Case cases[] = {
        {" 42 ", 42},         {"+7", 7},   {"-13", -13},          {"12.5", -1},         {"1,000", -1},
        {"2147483647", 2147483647}, {"2147483648", -1}, {"-2147483648", INT32_MIN}, {"", -1},
        {"0x10", -1},         {"--1", -1}, {"\t8\n", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("value '") + c.Value + "'");
        SetUpConfig({ConfigRow("N", c.Value)});
        EXPECT_EQ(lookup.ConfigInt("N", -1), c.Expected);
    }
}

// Digits on one side of the point are enough, so ".5" and "5." are read but "." is not. A comma is
// never accepted, neither as decimal point nor as group separator.
TEST_F(SpecLookupConfig, FloatReadsInvariantNumbers) {
    struct Case {
        const char* Value;
        float Expected;  // the default is 99
    };
    // 1e50 is well formed but above the largest float, about 3.4e38, so it gives the default and
    // not infinity. Spelled-out infinities and NaN are refused too.
    const Case cases[] = {
        {"0.25", 0.25f}, {"1e-2", 0.01f}, {" -1.5E+1 ", -15.0f}, {"0,5", 99.0f}, {"1,000.5", 99.0f},
        {".5", 0.5f},    {"5.", 5.0f},    {"+2", 2.0f},          {"", 99.0f},    {"NaN", 99.0f},
        {"Infinity", 99.0f}, {"inf", 99.0f}, {"1e", 99.0f},      {"0x1p3", 99.0f}, {"1e50", 99.0f},
        {".", 99.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("value '") + c.Value + "'");
        SetUpConfig({ConfigRow("F", c.Value)});
        // Allows a few units of rounding, since a value such as 0.01 has no exact binary form.
        EXPECT_FLOAT_EQ(lookup.ConfigFloat("F", 99.0f), c.Expected);
    }
}

// A stored empty string is a value: only a missing key gives the default. This differs from the
// number and flag accessors, where empty text falls back.
TEST_F(SpecLookupConfig, StringAndRawValueKeepTheStoredText) {
    SetUpConfig({ConfigRow("Empty", ""), ConfigRow("Spaced", "  a b  ")});
    EXPECT_EQ(lookup.ConfigString("Empty", "default"), "");
    EXPECT_EQ(lookup.ConfigString("Spaced", "default"), "  a b  ");
    EXPECT_EQ(lookup.ConfigString("Missing", "default"), "default");
    // The optional separates a missing key from stored text, and the spaces come back untouched.
    EXPECT_EQ(lookup.ConfigRawValue("Spaced"), std::optional<std::string_view>("  a b  "));
    EXPECT_FALSE(lookup.ConfigRawValue("").has_value());
    EXPECT_FALSE(lookup.ConfigRawValue("spaced").has_value());
}

// Of the values 30 and 50 under one key, the later 50 is returned.
TEST_F(SpecLookupConfig, LaterKeyWinsAndAnEmptyKeyIsIgnored) {
    SetUpConfig({ConfigRow("Revive_HpPercent", "30"), ConfigRow("", "5"), ConfigRow("Revive_HpPercent", "50")});
    EXPECT_EQ(lookup.ConfigInt("Revive_HpPercent", 0), 50);
    EXPECT_EQ(lookup.GameConfig(""), nullptr);
    // Returns the default 7 and not the 5 from the row with the empty key, so that row was never
    // stored.
    EXPECT_EQ(lookup.ConfigInt("", 7), 7);
}

// Guards against parsed values being kept across a Build: the same key gives 1, then 2, then the
// default 0 once its row is gone.
TEST_F(SpecLookupConfig, ConfigurationIsReadAnewOnEveryCall) {
    SetUpConfig({ConfigRow("N", "1")});
    EXPECT_EQ(lookup.ConfigInt("N", 0), 1);
    SetUpConfig({ConfigRow("N", "2")});
    EXPECT_EQ(lookup.ConfigInt("N", 0), 2);
    SetUpConfig({});
    EXPECT_EQ(lookup.ConfigInt("N", 0), 0);
}

}  // namespace
}  // namespace cb::catalog
