/*
 * Checks three JSON-backed config assets: a new one answers built-in defaults, FromJson replaces
 * just the fields its text names, and a malformed text gives a failed result with a telling Error.
 * For the balance asset a callback also lays a table row over the asset's own values, and the
 * tests change that row between reads. The refusal tests share one case record and look for its
 * phrase inside the error, so the wording around that phrase is left open.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "domain/config/CreaturePrefabConfig.h"
#include "domain/config/GameBalanceSO.h"
#include "domain/config/InGameLocationConfig.h"
#include "tables/schema/SheetRecords.h"

namespace cb::domain {
namespace {

TEST(GameBalanceSOTest, ATableRowWinsEvenAtZeroAndEveryReadSeesTheCurrentTables) {
    GameBalanceSO asset;
    std::optional<tables::GameBalanceRow> current;
    // The callback holds current by reference, so filling or editing the row below changes the
    // answers without a second SetRowSource. A null pointer stands for tables that are not loaded.
    asset.SetRowSource([&]() -> const tables::GameBalanceRow* { return current ? &*current : nullptr; });

    // Before the tables are loaded every accessor answers the asset.
    EXPECT_EQ(asset.InitMana(), 3);
    EXPECT_EQ(asset.InitHandCount(), 4);
    EXPECT_FLOAT_EQ(asset.HpWeight(), 1.0f);
    EXPECT_EQ(asset.EquipLevelUpCoinFlat(), 100);
    EXPECT_EQ(asset.EquipLevelUpCurve(), "0:5/5:12/10:25/20:40");
    EXPECT_FLOAT_EQ(asset.RestHpRecoveryPercent(), 30.0f);
    EXPECT_EQ(asset.GetSpec(), nullptr);

    // This tells "no row" from "a row holding 0": InitMana goes from the asset's 3 to 0 because a
    // row exists, whatever its value.
    current.emplace();  // a row of zeros and an empty curve
    EXPECT_EQ(asset.InitMana(), 0);
    EXPECT_EQ(asset.InitHandCount(), 0);
    EXPECT_FLOAT_EQ(asset.HpWeight(), 0.0f);
    EXPECT_EQ(asset.EquipLevelUpCoinFlat(), 0);
    EXPECT_FLOAT_EQ(asset.RestHpRecoveryPercent(), 0.0f);
    EXPECT_EQ(asset.EquipLevelUpCurve(), "0:5/5:12/10:25/20:40");  // an empty curve is no curve
    EXPECT_EQ(asset.HealFloatingMinDisplay(), 1);                  // never from the tables

    // The row is edited in place. A number remembered from the reads above would still be 0 here
    // instead of 7.
    current->InitMana = 7;
    current->EquipLevelUpCurve = "0:1";
    EXPECT_EQ(asset.InitMana(), 7);
    EXPECT_EQ(asset.EquipLevelUpCurve(), "0:1");
}

TEST(GameBalanceSOTest, TheAuthoredFieldsAreReadAndAbsentOnesKeepTheirDefaults) {
    const auto read = GameBalanceSO::FromJson(R"({"_initMana": 5, "_equipLevelUpCurve": "1:2", "_healFloatingMinDisplay": 0})");
    ASSERT_TRUE(read.Ok()) << read.Error;
    EXPECT_EQ(read.Value.InitMana(), 5);
    EXPECT_EQ(read.Value.EquipLevelUpCurve(), "1:2");
    // An authored 0 replaces the default of 1, so zero is not taken for a missing field.
    EXPECT_EQ(read.Value.HealFloatingMinDisplay(), 0);
    EXPECT_EQ(read.Value.InitHandCount(), 4);
}

// A refused asset: its text and what the error must name.
struct RefusalCase {
    const char* Name;
    const char* Text;
    const char* Error;
};

TEST(ConfigAssetsTest, AMalformedAssetIsRefusedWholeWithItsLine) {
    const std::vector<RefusalCase> cases = {
        {"syntax", "{\n  \"_initMana\": 3,\n  \"_initHandCount\": \n}", "[GameBalanceSO] line 4: not valid JSON"},
        {"not an object", "[1, 2]", "[GameBalanceSO] line 1: the asset must be a JSON object"},
        {"wrong kind", "{\n  \"_hpWeight\": 1,\n  \"_initMana\": \"three\"\n}", "[GameBalanceSO] line 3: _initMana: must be an integer"},
        {"fraction for an integer", "{\"_initMana\": 2.5}", "_initMana: must be an integer"},
        {"too large", "{\"_initHandCount\": 3000000000}", "_initHandCount: does not fit 32 bits"},
        {"unknown member", "{\n\n  \"_initManna\": 3\n}", "[GameBalanceSO] line 3: unknown member '_initManna'"},
    };
    for (const RefusalCase& c : cases) {
        const auto read = GameBalanceSO::FromJson(c.Text);
        EXPECT_FALSE(read.Ok()) << c.Name;
        EXPECT_NE(read.Error.find(c.Error), std::string::npos) << c.Name << ": " << read.Error;
    }
}

TEST(InGameLocationConfigTest, ANewAssetHoldsTheStageDefaults) {
    const InGameLocationConfig config;
    EXPECT_FLOAT_EQ(config.PlayerPosition().x, -3.8f);
    EXPECT_FLOAT_EQ(config.EnemyCenterPosition().x, 3.9f);
    EXPECT_FLOAT_EQ(config.EnemyGap(), 0.0f);
    EXPECT_FLOAT_EQ(config.CameraBasePosition().z, -10.0f);
    EXPECT_FLOAT_EQ(config.CameraFieldOfView(), 50.0f);
    EXPECT_FLOAT_EQ(config.CameraZoomFieldOfView(), 60.0f);
    EXPECT_FLOAT_EQ(config.CameraReferenceAspect(), 0.5625f);
    EXPECT_FLOAT_EQ(config.SpiritOffset().y, 5.12f);
    // The standby list has its three slots before anything is authored.
    EXPECT_EQ(config.BuddyStandbyLayout().size(), 3u);
}

TEST(InGameLocationConfigTest, GetEnemyLayoutGivesSlotsOnlyForTwoAndThree) {
    const InGameLocationConfig config;
    // A count without a layout of its own, such as 4 or -1, gives an empty list and not the
    // nearest layout, so a caller must check the size before indexing by enemy.
    const std::vector<std::pair<int32_t, size_t>> cases = {{0, 0}, {1, 0}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}};
    for (const auto& [count, slots] : cases) EXPECT_EQ(config.GetEnemyLayout(count).size(), slots) << count;
}

TEST(InGameLocationConfigTest, SlotListsKeepTheirLengthsWhateverIsAuthored) {
    // One list is too short and the other too long: the single three-enemy slot is padded to 3,
    // and the three two-enemy slots are cut to 2. Vectors come in both accepted spellings, named
    // axes for _playerPosition and a list in x, y, z order for _offset.
    const auto read = InGameLocationConfig::FromJson(R"({
        "_playerPosition": {"x": -4},
        "_threeEnemyLayout": [{"_offset": [1, 2, 6], "_visualScale": 0.5}],
        "_twoEnemyLayout": [{}, {"_visualScale": 1}, {"_visualScale": 2}]
    })");
    ASSERT_TRUE(read.Ok()) << read.Error;
    const auto three = read.Value.ThreeEnemyLayout();
    ASSERT_EQ(three.size(), 3u);
    EXPECT_FLOAT_EQ(three[0].Offset().z, 6.0f);
    EXPECT_FLOAT_EQ(three[0].VisualScale(), 0.5f);
    EXPECT_FLOAT_EQ(three[2].VisualScale(), 0.0f);  // added empty
    const auto two = read.Value.TwoEnemyLayout();
    ASSERT_EQ(two.size(), 2u);
    // The cut is made at the end: scale 1 belongs to the second authored slot, and dropping the
    // first one instead would put 2 here.
    EXPECT_FLOAT_EQ(two[1].VisualScale(), 1.0f);
    EXPECT_FLOAT_EQ(read.Value.PlayerPosition().x, -4.0f);
    EXPECT_FLOAT_EQ(read.Value.PlayerPosition().y, 0.0f);  // the other axes keep theirs
}

TEST(InGameLocationConfigTest, OutOfRangeAndMisshapenValuesAreRefused) {
    // Unlike a slot list, a vector of the wrong length is refused, not padded. A bad slot is named
    // by its zero-based index, as in "[0]".
    const std::vector<RefusalCase> cases = {
        {"scale above 5", R"({"_twoEnemyLayout": [{"_visualScale": 6}]})", "[0] _visualScale must be within -1 and 5"},
        {"percent beyond 1", R"({"_enemyOffsetByBoxPercentX": 1.5})", "must be within -1 and 1"},
        {"two numbers", R"({"_mapPosition": [1, 2]})", "must be three numbers"},
        {"unknown axis", R"({"_mapPosition": {"w": 1}})", "unknown axis 'w'"},
        {"slot member", R"({"_buddyStandbyLayout": [{"_scale": 1}]})", "unknown member '_scale'"},
    };
    for (const RefusalCase& c : cases) {
        const auto read = InGameLocationConfig::FromJson(c.Text);
        EXPECT_FALSE(read.Ok()) << c.Name;
        EXPECT_NE(read.Error.find(c.Error), std::string::npos) << c.Name << ": " << read.Error;
    }
}

TEST(CreaturePrefabConfigTest, ReadsTheTemplateAddresses) {
    const auto read = CreaturePrefabConfig::FromJson(R"({"_enemyPrefabRef": "Common/Enemy", "_buddyPrefabRef": "Common/Buddy"})");
    ASSERT_TRUE(read.Ok()) << read.Error;
    EXPECT_EQ(read.Value.EnemyPrefabRef(), "Common/Enemy");
    EXPECT_EQ(read.Value.BuddyPrefabRef(), "Common/Buddy");
    // An address left out is no error: the read is Ok and the field is empty, so a user of the
    // address has to handle that.
    EXPECT_TRUE(read.Value.SpiritPrefabRef().empty());
    EXPECT_FALSE(CreaturePrefabConfig::FromJson(R"({"_enemyPrefabRef": 3})").Ok());
}

}  // namespace
}  // namespace cb::domain
