/*
 * Checks that shop products are found by the second part of their Price cell, even when no display
 * text follows it.
 */
#include <gtest/gtest.h>

#include "profile/shop/ShopProdKind.h"
#include "tables/schema/SpecRowSet.h"
#include "tables/schema/SpecTables.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::catalog {
namespace {

TEST(ShopByServerIdTest, FreeAndAdProductsWithoutDisplayTextAreFoundByTheirServerShopId) {
    tables::SpecRowSet rows;
    tables::ShopProd_CurrencyRow free;
    free.Id = 1;
    free.Price = "Free,SS_FREE";
    tables::ShopProd_CurrencyRow ad;
    ad.Id = 2;
    // The brackets around the cell are not part of the id: "[Ad,SS_AD]" is found as "SS_AD".
    ad.Price = "[Ad,SS_AD]";
    rows.ShopProd_Currency = {free, ad};
    SpecLookup lookup;
    lookup.Build(tables::SpecTables::Build(std::move(rows)));
    const auto a = lookup.ShopProdByServerShopId("SS_FREE");
    ASSERT_NE(a, nullptr);
    // The key joins the product kind and the row id, here "Currency" and 1.
    EXPECT_EQ(a->Key(), "Currency:1");
    EXPECT_EQ(a->Price()->Type, "Free");
    EXPECT_TRUE(a->Price()->DisplayText.empty());
    const auto b = lookup.ShopProdByServerShopId("SS_AD");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Id(), 2);
}

}  // namespace
}  // namespace cb::catalog
