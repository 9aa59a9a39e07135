/*
 * Checks the reward item that stands for a currency, equipment, card, buddy or random reward. An
 * item keeps its code and amount itself, while the icon, the name and, for some kinds, the grade
 * are looked up through an IObtainableLookup passed to each call. A fake lookup with editable rows
 * stands in for the tables, so a test can change a row between two calls on the same item. The
 * other tests cover equality, merging, copying, the text form and the parsing of reward cells.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text/tokens/ObtainableItem.h"

namespace cb::text {
namespace {

// A table lookup with rows keyed by kind and code; tests change it to stand for a reload.
class FakeLookup : public IObtainableLookup {
public:
    // Public so that tests can write rows directly. The kind is part of the key, so a buddy and a
    // currency may share a code without one hiding the other.
    std::map<std::pair<ObtainableItemType, std::string>, ObtainableInfo> Rows;

    std::optional<ObtainableInfo> Find(ObtainableItemType kind, std::string_view code) const override {
        // The key owns its string, so the view has to be copied before the search.
        const auto found = Rows.find({kind, std::string(code)});
        if (found == Rows.end()) return std::nullopt;
        // Returned by value: a later edit of Rows does not alter a result already handed out.
        return found->second;
    }
    // The objects live above this library; this fake has none.
    std::shared_ptr<const cb::profile::Currency> CurrencyObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const cb::domain::Equip> EquipObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const cb::domain::Card> CardObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const cb::domain::Buddy> BuddyObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const cb::domain::RandomReward> RandomRewardObject(std::string_view) const override {
        return nullptr;
    }
};

// Builds a row for kinds other than cards and leaves Category at its default.
ObtainableInfo Row(Grade grade, std::string atlas, std::string icon, std::string name) {
    ObtainableInfo info;
    info.ItemGrade = grade;
    info.Icon = IconRef{std::move(atlas), std::move(icon)};
    info.DisplayName = std::move(name);
    return info;
}

// Sets no icon, so an icon seen on a card in the tests cannot have come from its row.
ObtainableInfo MakeCard(CardCategory category, std::string name) {
    ObtainableInfo info;
    info.ItemGrade = Grade::SS;  // must be ignored: a card's grade comes from its category
    info.DisplayName = std::move(name);
    info.Category = category;
    return info;
}

TEST(ObtainableItem, EqualityIsExactKindAndFieldsAndHashAgrees) {
    const auto coin100 = ObtainableItem(CurrencyObtain("Coin", 100));
    EXPECT_EQ(coin100, ObtainableItem(CurrencyObtain("Coin", 100)));
    EXPECT_EQ(coin100.Hash(), ObtainableItem(CurrencyObtain("Coin", 100)).Hash());
    EXPECT_NE(coin100, ObtainableItem::FromBuddy("Coin", 100)) << "same fields, other kind";
    // Code and amount are the same in both, so the hashes can differ only if the kind is mixed in.
    EXPECT_NE(coin100.Hash(), ObtainableItem::FromBuddy("Coin", 100).Hash());
    EXPECT_NE(coin100, ObtainableItem(CurrencyObtain("Coin", 101)));
    // Case counts in codes: "Coin" and "coin" are two currencies.
    EXPECT_NE(coin100, ObtainableItem(CurrencyObtain("coin", 100))) << "texts compare exactly";
    EXPECT_NE(ObtainableItem::FromCard("C1", 2), ObtainableItem::FromRandom("C1", 2));
    EXPECT_NE(ObtainableItem::FromEquip("E1", Grade::S, 1), ObtainableItem::FromEquip("E1", Grade::S, 2));
    EXPECT_NE(ObtainableItem::FromEquip("E1", Grade::S), ObtainableItem::FromEquip("E1", Grade::SS));
}

TEST(ObtainableItem, CommonMembersPerKind) {
    auto equip = ObtainableItem::FromEquip("E1", Grade::S, 3);
    EXPECT_EQ(equip.Value(), 1);
    // Accepted without an error but without effect; callers that set amounts on mixed items must
    // not expect the new value back from equipment.
    equip.SetValue(7);
    EXPECT_EQ(equip.Value(), 1) << "equipment is always one piece";
    EXPECT_EQ(equip.EquipGradeLevel(), 3);
    EXPECT_EQ(equip.ObtainableItemType(), ObtainableItemType::Equip);
    EXPECT_FALSE(equip.CurrencyValue().has_value());

    auto card = ObtainableItem::FromCard("C1");
    EXPECT_EQ(card.Value(), 1);
    card.SetValue(4);
    // Reads the concrete record to show that SetValue wrote its Count, not some separate copy of
    // the amount.
    EXPECT_EQ(card.As<CardObtain>()->Count, 4);
    // Kinds without a grade level report 0, so the number alone does not tell a card from
    // equipment at level 0.
    EXPECT_EQ(card.EquipGradeLevel(), 0);

    const auto coin = ObtainableItem::FromCurrency(CurrencyValue("Coin", 30));
    ASSERT_TRUE(coin.CurrencyValue().has_value());
    EXPECT_EQ(coin.CurrencyValue()->CodeName, "Coin");
    EXPECT_EQ(coin.CurrencyValue()->Value, 30);
    // A null currency still yields an item, with an empty code and the amount 0, so callers need
    // no check before the conversion.
    const auto missing = ObtainableItem::FromCurrency(nullptr);
    EXPECT_EQ(missing.Code(), "");
    EXPECT_EQ(missing.Value(), 0);
    EXPECT_EQ(ObtainableItem::FromBuddy("B1").Value(), 1);
    EXPECT_EQ(ObtainableItem::FromRandom("R1").ObtainableItemType(), ObtainableItemType::Random);
}

TEST(ObtainableItem, CardGradeFollowsItsCategory) {
    FakeLookup lookup;
    // No expected grade is SS, the grade MakeCard puts in the row, so a grade taken from the row
    // would fail for every category.
    const std::pair<CardCategory, Grade> cases[] = {
        {CardCategory::Special, Grade::SSS}, {CardCategory::Rare, Grade::A},  {CardCategory::Hero, Grade::S},
        {CardCategory::Normal, Grade::C},    {CardCategory::Curse, Grade::C}, {CardCategory::Event, Grade::C},
    };
    for (const auto& [category, grade] : cases) {
        SCOPED_TRACE(std::string(ToString(category)));
        // Overwrites the same row in each pass; only the category changes between passes.
        lookup.Rows[{ObtainableItemType::Card, "C1"}] = MakeCard(category, "Strike");
        const auto card = ObtainableItem::FromCard("C1");
        EXPECT_EQ(card.Grade(&lookup), grade);
        // The icon name is built from the category, for example Card_Special in the atlas
        // RandomReward.
        EXPECT_EQ(card.Icon(&lookup), (IconRef{"RandomReward", "Card_" + std::string(ToString(category))}));
        EXPECT_EQ(card.DisplayName(&lookup), "Strike");
    }
}

TEST(ObtainableItem, UnresolvedItemShowsGradeCNoIconNoNameButKeepsItsValue) {
    FakeLookup lookup;
    // Equipment is left out because its amount would be 1, not the 3 expected below; its own check
    // follows the loop. The last item has an empty code, which must behave like an unknown one.
    const ObtainableItem items[] = {ObtainableItem::FromCard("Nope", 3), ObtainableItem(CurrencyObtain("Nope", 3)),
                                    ObtainableItem::FromBuddy("Nope", 3), ObtainableItem::FromRandom("Nope", 3),
                                    ObtainableItem::FromCard("", 3)};
    for (const auto& item : items) {
        SCOPED_TRACE(item.ToString());
        // Runs the same checks with an empty lookup and with none at all. The casts give both list
        // elements one type, which the loop needs to deduce the list.
        for (const IObtainableLookup* l : {static_cast<const IObtainableLookup*>(&lookup),
                                           static_cast<const IObtainableLookup*>(nullptr)}) {
            EXPECT_EQ(item.Grade(l), Grade::C);
            EXPECT_FALSE(item.Icon(l).has_value());
            EXPECT_FALSE(item.DisplayName(l).has_value());
            EXPECT_EQ(item.Value(), 3);
        }
    }
    // Equipment carries its grade itself, so a missing row does not lower it to C.
    EXPECT_EQ(ObtainableItem::FromEquip("Nope", Grade::SS).Grade(&lookup), Grade::SS);
}

TEST(ObtainableItem, ResolvesAtEveryAccessSoAReloadShows) {
    FakeLookup lookup;
    lookup.Rows[{ObtainableItemType::Currency, "Coin"}] = Row(Grade::B, "Currency", "coin_icon", "Coin");
    const auto coin = ObtainableItem(CurrencyObtain("Coin", 5));
    EXPECT_EQ(coin.DisplayName(&lookup), "Coin");
    EXPECT_EQ(coin.Grade(&lookup), Grade::B);
    // Replaces the row while the item stays as it is; had the item kept the name or grade from the
    // first access, the next two checks would still see the old ones.
    lookup.Rows[{ObtainableItemType::Currency, "Coin"}] = Row(Grade::A, "Currency", "gold", "Gold");
    EXPECT_EQ(coin.DisplayName(&lookup), "Gold");
    EXPECT_EQ(coin.Grade(&lookup), Grade::A);
    EXPECT_EQ(coin.Icon(&lookup), (IconRef{"Currency", "gold"}));
    // The kind matters: a buddy row of the same code is not the currency.
    lookup.Rows.clear();
    lookup.Rows[{ObtainableItemType::Buddy, "Coin"}] = Row(Grade::S, "Buddy", "b", "Buddy");
    EXPECT_FALSE(coin.DisplayName(&lookup).has_value());
}

TEST(ObtainableItem, AggregateMergesCurrenciesInFirstSeenOrderThenKeepsOthers) {
    // Coin appears twice, 100 and 20, and merges to 120 at its first place, ahead of Dia. The card
    // stood second in the input but comes after the currencies, and the two equal cards stay
    // separate entries.
    const std::vector<ObtainableItem> input{
        ObtainableItem(CurrencyObtain("Coin", 100)), ObtainableItem::FromCard("C1"),
        ObtainableItem(CurrencyObtain("Dia", 50)),   ObtainableItem(CurrencyObtain("Coin", 20)),
        ObtainableItem::FromCard("C1"),
    };
    const std::vector<ObtainableItem> expected{
        ObtainableItem(CurrencyObtain("Coin", 120)), ObtainableItem(CurrencyObtain("Dia", 50)),
        ObtainableItem::FromCard("C1"), ObtainableItem::FromCard("C1")};
    EXPECT_EQ(ObtainableItem::Aggregate(input), expected);
    EXPECT_EQ(input[0].Value(), 100) << "the input is not changed";
    EXPECT_TRUE(ObtainableItem::Aggregate({}).empty());
}

TEST(ObtainableItem, AggregateStopsAtTheIntegerLimitInsteadOfWrapping) {
    // The sums are 2147484000 and -2147484000, both just outside the 32-bit range, so each must
    // stop at the nearer limit.
    const std::vector<ObtainableItem> input{ObtainableItem(CurrencyObtain("Coin", 2147483000)),
                                            ObtainableItem(CurrencyObtain("Coin", 1000)),
                                            ObtainableItem(CurrencyObtain("Debt", -2147483000)),
                                            ObtainableItem(CurrencyObtain("Debt", -1000))};
    const auto merged = ObtainableItem::Aggregate(input);
    // Must hold before the two elements are indexed.
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].Value(), 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the lowest value
    // cannot be spelled as one int literal.
    EXPECT_EQ(merged[1].Value(), -2147483647 - 1);
}

TEST(ObtainableItem, CopyIsIndependent) {
    // The cast picks the pointer overload; a null pointer and an empty optional both give an empty
    // copy.
    EXPECT_FALSE(ObtainableItem::Copy(static_cast<const ObtainableItem*>(nullptr)).has_value());
    EXPECT_FALSE(ObtainableItem::Copy(std::optional<ObtainableItem>()).has_value());
    const auto original = ObtainableItem(CurrencyObtain("Coin", 10));
    auto copy = ObtainableItem::Copy(&original);
    ASSERT_TRUE(copy.has_value());
    // Changes the copy alone: the original must still read 10 below.
    copy->SetValue(99);
    EXPECT_EQ(original.Value(), 10);
    EXPECT_EQ(copy->Value(), 99);
}

TEST(ObtainableItem, TextFormListsCommonThenOwnMembers) {
    // Without a lookup the grade falls back to C, and members with no value still print their name
    // with nothing after the equals sign. The order of members is part of the expected text, so
    // adding or moving one changes it.
    EXPECT_EQ(ObtainableItem(CurrencyObtain("Coin", 100)).ToString(),
              "CurrencyObtain { ObtainableItemType = Currency, Grade = C, Icon = , DisplayName = , Value = 100, "
              "Equip = , Card = , Buddy = , CurrencyValue = CurrencyValue { CodeName = Coin, Value = 100 }, "
              "RandomReward = , EquipGradeLevel = 0, Code = Coin, Amount = 100 }");
    FakeLookup lookup;
    // The row says grade C while the item says SS, so the printed SS proves that the item's own
    // grade wins.
    lookup.Rows[{ObtainableItemType::Equip, "E1"}] = Row(Grade::C, "EquipIcon", "E1_0", "Sword");
    EXPECT_EQ(ObtainableItem::FromEquip("E1", Grade::SS, 2).ToString(&lookup),
              "EquipObtain { ObtainableItemType = Equip, Grade = SS, Icon = EquipIcon/E1_0, DisplayName = Sword, "
              "Value = 1, Equip = E1, Card = , Buddy = , CurrencyValue = , RandomReward = , EquipGradeLevel = 2, "
              "Code = E1, EquipGrade = SS, GradeLevel = 2 }");
}

struct RewardCase {
    std::string Cell;
    std::optional<ObtainableItem> Expected;  // none: the cell is refused
};

class ParseReward : public ::testing::TestWithParam<RewardCase> {};

TEST_P(ParseReward, GivesTheItemOrRefusesTheCell) {
    EXPECT_EQ(ObtainableItem::ParseReward(GetParam().Cell), GetParam().Expected);
}

// Defaults differ by kind: a missing amount is 0 for currency but 1 for a card or buddy, and
// equipment must name its grade though not its level. Parts beyond the known ones are ignored. The
// value 2147483648 is one above the 32-bit maximum and is refused, not clamped as in Aggregate.
// One pair of brackets is removed, so a doubled pair leaves a kind that is not known.
INSTANTIATE_TEST_SUITE_P(
    Cells, ParseReward,
    ::testing::Values(
        RewardCase{"[Currency,Coin,100]", ObtainableItem(CurrencyObtain("Coin", 100))},
        RewardCase{" Currency , Coin , 100 ", ObtainableItem(CurrencyObtain("Coin", 100))},
        RewardCase{"Currency,Coin", ObtainableItem(CurrencyObtain("Coin", 0))},
        RewardCase{"Currency,Coin,", ObtainableItem(CurrencyObtain("Coin", 0))},
        RewardCase{"Currency,Coin,10,99,extra", ObtainableItem(CurrencyObtain("Coin", 10))},
        RewardCase{"Equip,E1,S", ObtainableItem::FromEquip("E1", Grade::S, 0)},
        RewardCase{"Equip,E1,ss,2", ObtainableItem::FromEquip("E1", Grade::SS, 2)},
        RewardCase{"Card,C1", ObtainableItem::FromCard("C1", 1)},
        RewardCase{"Card,C1,2", ObtainableItem::FromCard("C1", 2)},
        RewardCase{"Buddy,B1", ObtainableItem::FromBuddy("B1", 1)},
        RewardCase{"Random,R1,3", ObtainableItem::FromRandom("R1", 3)},
        // Refused: a number that is not one would otherwise read as the default.
        RewardCase{"Currency,Coin,abc", std::nullopt},
        RewardCase{"Card,C1,two", std::nullopt},
        RewardCase{"Equip,E1,S,1.5", std::nullopt},
        RewardCase{"Currency,Coin,2147483648", std::nullopt},
        RewardCase{"Equip,E1,Z", std::nullopt},
        RewardCase{"Equip,E1", std::nullopt},
        RewardCase{"Currency,,5", std::nullopt},
        RewardCase{"currency,Coin,5", std::nullopt},
        RewardCase{"Stamina,5", std::nullopt},
        RewardCase{"[[Currency,Coin,100]]", std::nullopt},
        RewardCase{"", std::nullopt}));

}  // namespace
}  // namespace cb::text
