/*
 * Checks a currency object built from one server item row, and the cache that hands out such
 * objects by code. Row() gives a filled row, which some tests alter before building from it.
 * FakeTexts answers for the language table and FakeRows for the row source; both record how they
 * were asked, so a test can tell a skipped or cached lookup from a repeated one. The cache tests
 * depend on order: they fill the cache, change the rows behind it, then clear it and ask again.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "profile/currency/Currency.h"
#include "profile/currency/CurrencyCache.h"

namespace cb::profile {
namespace {

// ItemId stays 7 whatever the code, so rows made here differ by code alone. InitCount holds two
// different numbers so that a test can see which one becomes the starting count.
cb::tables::ServerItemRow Row(std::string code) {
    cb::tables::ServerItemRow row;
    row.ItemId = 7;
    row.CodeName = std::move(code);
    row.Name = "코인";
    row.Description = "Spent in the shop";
    row.Grade = text::Grade::B;
    row.UseType = CurrencyUseType::ChargeMinute;
    row.ResetCharge = 5;
    row.ChargeMinute = 10;
    row.ChargeCountMax = 30;
    row.InitCount = {5, 9};
    row.IsInventoryView = true;
    return row;
}

// A language table: keys with texts; the resolver answers like LocalizeOrValue.
struct FakeTexts {
    std::map<std::string, std::string> Entries;
    std::vector<std::string> Asked;
    // The returned function captures this, so the FakeTexts must stay alive while a currency or
    // cache can still call it. Entries added after the resolver was handed over are found by the
    // next call.
    TextResolver Resolver() {
        return [this](std::string_view key, std::string_view fallback) {
            // Logged before the search, so a key without an entry is recorded too.
            Asked.emplace_back(key);
            const auto found = Entries.find(std::string(key));
            return found != Entries.end() ? found->second : std::string(fallback);
        };
    }
};

TEST(Currency, ColumnsReadThrough) {
    const Currency coin(Row("Coin"), nullptr);
    EXPECT_EQ(coin.ID(), 7u);
    EXPECT_EQ(coin.CodeName(), "Coin");
    EXPECT_EQ(coin.Grade(), text::Grade::B);
    EXPECT_EQ(coin.UseType(), CurrencyUseType::ChargeMinute);
    EXPECT_EQ(coin.ResetCharge(), 5);
    EXPECT_EQ(coin.ChargeMinute(), 10);
    EXPECT_EQ(coin.ChargeCountMax(), 30);
    // InitCount is {5, 9}; the first entry is the starting count.
    EXPECT_EQ(coin.ChargeCountInit(), 5);
    EXPECT_TRUE(coin.IsInventoryView());
    EXPECT_EQ(Currency::SpecTableName, "ServerItem");
}

TEST(Currency, EmptyInitCountStartsAtZero) {
    auto row = Row("Dia");
    row.InitCount.clear();
    EXPECT_EQ(Currency(row, nullptr).ChargeCountInit(), 0);
}

TEST(Currency, IconFallsBackToTheCode) {
    auto row = Row("Coin");
    row.IconKey = "";
    EXPECT_EQ(Currency(row, nullptr).Icon(), (text::IconRef{"Currency", "Coin"}));
    row.IconKey = "icon_gold";
    EXPECT_EQ(Currency(row, nullptr).Icon(), (text::IconRef{"Currency", "icon_gold"}));
}

// One coin is asked before and after the entries are added, so the text has to be resolved at each
// call and not kept from construction.
TEST(Currency, NameAndDescriptionComeFromTheLanguageTableElseTheRow) {
    FakeTexts texts;
    const Currency coin(Row("Coin"), texts.Resolver());
    EXPECT_EQ(coin.DisplayName(), "코인") << "no entry: the row's Name";
    texts.Entries["ServerItem.Coin.Name"] = "Gold";
    texts.Entries["ServerItem.Coin.Description"] = "Buys\\nthings";
    EXPECT_EQ(coin.DisplayName(), "Gold");
    EXPECT_EQ(coin.Description(), "Buys\nthings");
    // The first key logged comes from the call that found no entry: table, code and column joined
    // by dots.
    EXPECT_EQ(texts.Asked.front(), "ServerItem.Coin.Name");
}

TEST(Currency, DescriptionTurnsEveryBackslashNIntoALineBreak) {
    auto row = Row("Coin");
    // The cases hold a backslash and an n as two characters. In the third, backslash, backslash,
    // n, the first backslash has no n after it and stays, while the second pairs with the n,
    // giving a backslash and a line break. A lone backslash at the end stays as well.
    const std::pair<std::string, std::string> cases[] = {
        {"one\\ntwo\\nthree", "one\ntwo\nthree"},
        {"ends\\", "ends\\"},
        {"\\\\n", "\\\n"},
        {"no break", "no break"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        row.Description = text;
        EXPECT_EQ(Currency(row, nullptr).Description(), expected);
    }
}

TEST(Currency, WithoutACodeThereIsNoKeyAndTheRowTextShows) {
    FakeTexts texts;
    const Currency nameless(Row(""), texts.Resolver());
    EXPECT_EQ(nameless.DisplayName(), "코인");
    // An empty code must keep the resolver from being called at all, not merely make it miss.
    EXPECT_TRUE(texts.Asked.empty());
}

TEST(Currency, CurrencyValueOfTakesTheCode) {
    const Currency coin(Row("Coin"), nullptr);
    const auto value = CurrencyValueOf(&coin, 40);
    EXPECT_EQ(value.CodeName, "Coin");
    EXPECT_EQ(value.Value, 40);
    // A null currency is accepted and gives an empty code.
    EXPECT_EQ(CurrencyValueOf(nullptr, 3).CodeName, "");
}

TEST(CurrencyUseType, NameTable) {
    EXPECT_EQ(ToString(CurrencyUseType::ResetWeek), "ResetWeek");
    EXPECT_EQ(CurrencyUseTypeFromName("Gacha"), CurrencyUseType::Gacha);
    // The number is pinned beside the names, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(CurrencyUseType::ChargeMinute), 3);
    EXPECT_FALSE(CurrencyUseTypeFromName("gacha").has_value());
}

class FakeRows : public ICurrencyRowSource {
public:
    // std::less<> lets find take the string_view without building a string. Map nodes do not move,
    // so a returned row pointer stays good while other rows are added.
    std::map<std::string, cb::tables::ServerItemRow, std::less<>> Rows;
    // Mutable because the lookup is const; misses are counted too.
    mutable int Finds = 0;
    const cb::tables::ServerItemRow* FindServerItem(std::string_view code) const override {
        ++Finds;
        const auto found = Rows.find(code);
        return found != Rows.end() ? &found->second : nullptr;
    }
};

TEST(CurrencyCache, OneObjectPerCodeUntilCleared) {
    FakeRows rows;
    rows.Rows["Coin"] = Row("Coin");
    FakeTexts texts;
    CurrencyCache cache(&rows, texts.Resolver());
    const auto first = cache.CurrencyObject("Coin");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.CurrencyObject("Coin"), first);
    // Checked before the empty and unknown codes are asked for, as those could add finds of their
    // own.
    EXPECT_EQ(rows.Finds, 1);
    EXPECT_EQ(cache.CurrencyObject(""), nullptr);
    EXPECT_EQ(cache.CurrencyObject("Nope"), nullptr);

    rows.Rows["Coin"].Name = "Reloaded";
    EXPECT_EQ(cache.CurrencyObject("Coin")->DisplayName(), "코인") << "cached until the reload";
    cache.Clear();
    const auto reloaded = cache.CurrencyObject("Coin");
    // The test still holds first, so its address cannot be reused and differing pointers prove a
    // new object.
    EXPECT_NE(reloaded, first);
    EXPECT_EQ(reloaded->DisplayName(), "Reloaded");
    EXPECT_EQ(first->DisplayName(), "코인") << "an object held across the reload keeps its row";
}

TEST(CurrencyCache, ManyCodesEachKeepTheirOwnObjectThroughGrowth) {
    FakeRows rows;
    // The codes differ only by case, by a suffix or by being a prefix of another, so a loose
    // comparison would mix them up.
    std::vector<std::string> codes = {"Coin", "coin", "Coin2", "Coin_", "C"};
    for (int i = 0; i < 200; ++i) codes.push_back("Item_" + std::to_string(i));
    for (const auto& code : codes) rows.Rows[code] = Row(code);
    CurrencyCache cache(&rows, {});
    std::vector<std::shared_ptr<const Currency>> first;
    for (const auto& code : codes) {
        first.push_back(cache.CurrencyObject(code));
        ASSERT_NE(first.back(), nullptr) << code;
        EXPECT_EQ(first.back()->CodeName(), code);
    }
    const int findsAfterFirstPass = rows.Finds;
    // 5 + 200 codes make 205 finds, one for each code.
    EXPECT_EQ(findsAfterFirstPass, static_cast<int>(codes.size()));
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(cache.CurrencyObject(codes[i]), first[i]) << codes[i];
    }
    EXPECT_EQ(rows.Finds, findsAfterFirstPass) << "cached objects are not built again";
    // Near misses: the loop stopped at Item_199, and Coi is only the start of Coin.
    EXPECT_EQ(cache.CurrencyObject("Item_200"), nullptr);
    EXPECT_EQ(cache.CurrencyObject("Coi"), nullptr);

    FakeRows other;
    other.Rows["Dia"] = Row("Dia");
    // Clearing with a source also switches to it. Coin was cached a moment ago, so null below
    // shows that both the old objects and the old rows are out of use.
    cache.Clear(&other);
    EXPECT_EQ(cache.CurrencyObject("Coin"), nullptr) << "the new source has no Coin";
    ASSERT_NE(cache.CurrencyObject("Dia"), nullptr);
    EXPECT_EQ(cache.CurrencyObject("Dia")->CodeName(), "Dia");
}

}  // namespace
}  // namespace cb::profile
