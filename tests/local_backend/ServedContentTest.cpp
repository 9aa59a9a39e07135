// What the local backend serves from the build's own content: every sheet of the game tables
// with its sample rows, and the shop rows the lobby's products are bought through.

#include <gtest/gtest.h>

#include "BackendContent.h"
#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "tables/payload/SpecPayloadDecoder.h"

namespace cb::backend {
namespace {

TEST(ServedContent, EverySheetAndTheLobbysShopRowsAreServedFromTheFirstStart) {
    const BackendContent content = BackendContent::Load(CB_BUILD_CONTENT_DIR);
    EXPECT_GT(content.SpecVersion, 0);
    const tables::SpecRowSet rows =
        tables::SpecPayloadDecoder::Decode(core::LZ4SizePrefixedBlock::Decompress(content.SpecBlock));
#define CB_SHEET_BEGIN(Sheet, KeyColumn) EXPECT_FALSE(rows.Sheet.empty()) << #Sheet " is served without rows";
#include "tables/schema/Sheets.def"
    // Each authored shop row is served with every line it names (a free gift, a currency pack).
    ASSERT_EQ(content.Shop.size(), rows.ServerShop.size());
    for (const auto& row : rows.ServerShop) {
        const auto served = content.Shop.find(row.Id.str());
        ASSERT_NE(served, content.Shop.end()) << row.Id.str();
        EXPECT_EQ(served->second.Consumes.size(), row.Consumes.size()) << row.Id.str();
        EXPECT_EQ(served->second.Rewards.size(), row.Rewards.size()) << row.Id.str();
        for (const auto& line : served->second.Rewards) EXPECT_TRUE(content.Items.contains(line.ItemId)) << row.Id.str();
    }
    const auto gift = content.Shop.find("SS_DailyGift");
    ASSERT_NE(gift, content.Shop.end());
    EXPECT_TRUE(gift->second.Consumes.empty());
    ASSERT_EQ(gift->second.Rewards.size(), 1u);
    EXPECT_EQ(gift->second.Rewards[0].ItemId, 1);
    EXPECT_EQ(gift->second.Rewards[0].Count, 200);
}

}  // namespace
}  // namespace cb::backend
