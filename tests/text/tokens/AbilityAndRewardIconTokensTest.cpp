/*
 * Checks two token parsers, one for ability metadata and one for dungeon reward icons, each of
 * which turns a comma-separated cell into one record of a variant or into nothing. The tables
 * compare whole optionals, so a row tests acceptance, the record type and its fields at once.
 * Further checks hold equality, hashing and the printed form to the record type as well as to the
 * fields.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/tokens/AbilityMetaToken.h"
#include "text/tokens/DungeonRewardIcon.h"

namespace cb::text {
namespace {

TEST(AbilityMetaToken, EachVariantOfTheGrammarGivesItsRecord) {
    struct Case {
        const char* cell;
        std::optional<AbilityMetaToken> expected;
    };
    // One pair of square brackets and the blanks around parts are dropped, so "[CurrencyMax,
    // Stamina, 20]" reads like the bare form. A missing value, as in "ScoutReward", refuses the
    // cell instead of giving a default.
    const Case cases[] = {
        {"DailyCharge,Stamina,5", DailyChargeMeta{"Stamina", 5}},
        {"[CurrencyMax, Stamina, 20]", CurrencyMaxMeta{"Stamina", 20}},
        {"LobbyDungeonDailyCharge,2", LobbyDungeonDailyChargeMeta{2}},
        {"ScoutReward,10", ScoutRewardMeta{10}},
        {"ScoutFastUnlimited", ScoutFastUnlimitedMeta{}},
        {"AdRemove", AdRemoveMeta{}},
        {"DailyCharge,,5", std::nullopt},       // the currency code is required
        {"DailyCharge,Stamina,x", std::nullopt},  // the value is an integer
        {"ScoutReward", std::nullopt},
        {"Unknown,1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseAbilityMetaToken(c.cell), c.expected) << c.cell;
}

TEST(AbilityMetaToken, RecordsCompareByTypeAndFieldsAndPrintTheirFields) {
    // The same fields in two variants are still two values.
    EXPECT_NE(AbilityMetaToken(DailyChargeMeta{"Coin", 1}), AbilityMetaToken(CurrencyMaxMeta{"Coin", 1}));
    EXPECT_NE(AbilityMetaToken(ScoutRewardMeta{3}), AbilityMetaToken(LobbyDungeonDailyChargeMeta{3}));
    // Unequal values may share a hash in general; this line asks more, that the record type enters
    // the hash, since both records hold just the number 3.
    EXPECT_NE(Hash(AbilityMetaToken(ScoutRewardMeta{3})), Hash(AbilityMetaToken(LobbyDungeonDailyChargeMeta{3})));
    EXPECT_EQ(Hash(AbilityMetaToken(DailyChargeMeta{"Coin", 1})), Hash(AbilityMetaToken(DailyChargeMeta{"Coin", 1})));
    EXPECT_EQ(ToString(DailyChargeMeta{"Stamina", 5}), "DailyChargeMeta { Code = Stamina, Value = 5 }");
    EXPECT_EQ(ToString(AbilityMetaToken(AdRemoveMeta{})), "AdRemoveMeta { }");
}

TEST(DungeonRewardIcon, CurrencyIconsNeedAGradeInAnyCaseAndRandomOnesACode) {
    struct Case {
        const char* cell;
        std::optional<DungeonRewardIcon> expected;
    };
    // The grade is read without regard to case, but it must be a known one: "s" gives Grade::S
    // while "X" refuses the cell. "Random," has an empty code and is refused too.
    const Case cases[] = {
        {"Currency,Coin,S", CurrencyRewardIcon{"Coin", Grade::S}},
        {"Currency,Coin,s", CurrencyRewardIcon{"Coin", Grade::S}},
        {"[Random,R1]", RandomRewardIcon{"R1"}},
        {"Currency,Coin,X", std::nullopt},
        {"Currency,Coin", std::nullopt},
        {"Random,", std::nullopt},
        {"Equip,W1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDungeonRewardIcon(c.cell), c.expected) << c.cell;
    EXPECT_EQ(ToString(DungeonRewardIcon(CurrencyRewardIcon{"Coin", Grade::SS})),
              "CurrencyRewardIcon { Code = Coin, Grade = SS }");
    // Both records carry the code R1, so a comparison by code alone would wrongly call them equal.
    EXPECT_NE(DungeonRewardIcon(CurrencyRewardIcon{"R1", Grade::C}), DungeonRewardIcon(RandomRewardIcon{"R1"}));
}

}  // namespace
}  // namespace cb::text
