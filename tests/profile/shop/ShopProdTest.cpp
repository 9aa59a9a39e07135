/*
 * Pins the text forms of product keys and price cells, then checks that ShopProdItem takes both
 * over from table rows. A key is the kind's name, a colon and a decimal id: Build writes it, and
 * TryParse reads it back or gives an empty optional.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "profile/shop/ShopProdItem.h"
#include "profile/shop/ShopProdKey.h"

namespace cb::profile {
namespace {

TEST(ShopProdKey, BuildWritesTheKindNameAndTheDecimalId) {
    EXPECT_EQ(ShopProdKey::Build(ShopProdKind::Currency, 101), "Currency:101");
    EXPECT_EQ(ShopProdKey::Build(ShopProdKind::Alram, -3), "Alram:-3");
    EXPECT_EQ(ShopProdKey::Build(ShopProdKind::SpPack, 0), "SpPack:0");
}

TEST(ShopProdKey, AKindOutsideTheEnumerationHasNoNameAndItsKeyNeverReadsBack) {
    for (const int32_t value : {8, 42, -1}) {
        const auto kind = static_cast<ShopProdKind>(value);
        EXPECT_EQ(ToString(kind), "") << value;
        const std::string key = ShopProdKey::Build(kind, 5);
        // With no name to write, Build puts the number in its place, so 42 gives "42:5". TryParse
        // knows kinds by name only and refuses such a key.
        EXPECT_EQ(key, std::to_string(value) + ":5");
        EXPECT_EQ(ShopProdKey::TryParse(key), std::nullopt) << key;
    }
    // The table's name is not the kind's name: the prefix has to be gone.
    EXPECT_EQ(ShopProdKindFromName("ShopProd_Currency"), std::nullopt);
    EXPECT_EQ(ShopProdKindFromName("Alram"), ShopProdKind::Alram);
}

// Everything after the first colon must be the integer, so "10a", " 10" and "1:2" are refused. The
// id may be negative; 2147483648 is one above the int32_t maximum and is refused, not wrapped.
TEST(ShopProdKey, TryParseAcceptsOnlyAKindNameAColonAndA32BitInteger) {
    struct Case {
        const char* Key;
        std::optional<std::pair<ShopProdKind, int32_t>> Expected;
    } cases[] = {
        {"Currency:101", std::pair{ShopProdKind::Currency, 101}},
        {"Fund:-7", std::pair{ShopProdKind::Fund, -7}},
        {"Stamina:2147483647", std::pair{ShopProdKind::Stamina, 2147483647}},
        {"currency:101", std::nullopt},  // kind names are case-sensitive
        {"Currency:", std::nullopt},
        {":101", std::nullopt},
        {"Currency101", std::nullopt},
        {"", std::nullopt},
        {"Currency:10a", std::nullopt},
        {"Currency: 10", std::nullopt},
        {"Currency:2147483648", std::nullopt},
        {"Currency:1:2", std::nullopt},
        {"Gold:1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ShopProdKey::TryParse(c.Key), c.Expected) << c.Key;
}

TEST(ShopProdPrice, ParsesEachVariantAndRefusesBrokenCells) {
    // The square brackets and the spaces after the commas are not part of the values.
    const auto currency = ShopProdPrice::Parse("[Currency, SS_1, Dia, 300, Sale]");
    ASSERT_TRUE(currency);
    EXPECT_EQ(*currency, (ShopProdPrice{"Currency", "SS_1", "Dia", 300, "Sale"}));
    const auto pay = ShopProdPrice::Parse("Pay,SS_2");
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->ServerShopId, "SS_2");
    EXPECT_EQ(pay->Type, "Pay");

    // These fail for a blank cell, a missing or empty id, an amount that is no number, an empty
    // currency code and an unknown type.
    for (const char* bad : {"", "   ", "Pay", "Pay,", "Currency,SS_1,Dia,lots", "Currency,SS_1,,3", "Coupon,SS_3"}) {
        EXPECT_FALSE(ShopProdPrice::Parse(bad)) << bad;
    }
}

TEST(ShopProdItem, FromCarriesKindIdKeyGroupAndPrice) {
    cb::tables::ShopProd_CurrencyRow currency;
    currency.Id = 101;
    currency.Group = "Dia";
    currency.Price = "Pay,SS_101";
    const auto a = ShopProdItem::From(currency);
    EXPECT_EQ(a.Kind(), ShopProdKind::Currency);
    EXPECT_EQ(a.Id(), 101);
    EXPECT_EQ(a.Key(), "Currency:101");
    EXPECT_EQ(a.Group(), "Dia");
    ASSERT_TRUE(a.Price());
    EXPECT_EQ(a.Price()->ServerShopId, "SS_101");

    cb::tables::ShopProd_ResetRow reset;
    reset.Id = 5;
    // A price that cannot be read does not refuse the row: the product keeps its key and only
    // lacks a price.
    reset.Price = "not a price";
    const auto b = ShopProdItem::From(reset);
    EXPECT_EQ(b.Key(), "Reset:5");
    EXPECT_EQ(b.Group(), "");
    EXPECT_FALSE(b.Price());
}

}  // namespace
}  // namespace cb::profile
