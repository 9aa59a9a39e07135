/*
 * Fetches sprites out of atlases through an AtlasManager that loads by way of an
 * AddressableManager. A short key such as Card stands for the address Common/Card, and sprites are
 * looked up by name inside the atlas. The asynchronous calls load what is missing, while the
 * synchronous ones answer only from what is already loaded. Since the asset service can drop an
 * atlas on its own, cached sprites are checked against that too.
 */
#include <gtest/gtest.h>

#include "managers/assets/AddressableManager.h"
#include "managers/atlas/AtlasManager.h"
#include "platform/base/Log.h"
#include "tests/fixtures/assets/AssetFixture.h"

namespace cb::managers {
namespace {

using platform::assets::AssetKind;

class AtlasManagerTest : public testsupport::AssetFixture {
protected:
    std::unique_ptr<AddressableManager> service;
    AtlasManager atlases;
    log::LogCapture logs;
    void SetUp() override {
        AssetFixture::SetUp();
        // The image is stored beside the two atlas files, which name it as Icons.png.
        AddPng("Ui/Icons", "Common/Icons.png");
        Add("Common/Card", AssetKind::Atlas, "Common/Card.atlas.json", R"({"texture": "Icons.png", "sprites": {"Gold": [0, 0, 8, 8], "Gold_0": [8, 8, 8, 8]}})",
            {"Required"});
        // Its key begins with Card and it has a sprite of the same name, so a release that matched
        // keys by prefix would wrongly take it along. It has no label, so a label load leaves it
        // out.
        Add("Common/CardPlus", AssetKind::Atlas, "Common/CardPlus.atlas.json", R"({"texture": "Icons.png", "sprites": {"Gold": [0, 0, 4, 4]}})");
        Start();
        service = std::make_unique<AddressableManager>(*stowly);
        atlases.Construct(*service);
    }
    void TearDown() override {
        // The atlas manager gives its atlases back while the asset service still exists.
        atlases.ReleaseAll();
        service.reset();
        AssetFixture::TearDown();
    }
};

TEST_F(AtlasManagerTest, ConcurrentRequestsForOneAtlasShareOneLoad) {
    // Both requests start before any frame runs, so the second arrives while the first load is
    // under way and joins it; the atlas is read once.
    auto a = atlases.GetSpriteAsync("Card", "Gold");
    auto b = atlases.GetSpriteAsync("Card", "Gold_0");
    EXPECT_TRUE(atlases.IsLoading("Card"));
    SpritePtr gold = Run(std::move(a));
    SpritePtr gold0 = Run(std::move(b));
    ASSERT_TRUE(gold && gold0);
    // Rectangles are read as x, y, width, height: Gold is [0, 0, 8, 8], so its width is 8, and
    // Gold_0 is [8, 8, 8, 8], so its x is 8.
    EXPECT_EQ(gold->width, 8);
    EXPECT_EQ(gold0->x, 8);
    EXPECT_EQ(system->ReadCount("Common/Card"), 1);
    EXPECT_FALSE(atlases.IsLoading("Card"));
    EXPECT_EQ(atlases.GetCachedSprite("Card", "Gold"), gold);
}

TEST_F(AtlasManagerTest, AReleasedAtlasHandsOutNoSprite) {
    ASSERT_NE(Run(atlases.GetSpriteAsync("Card", "Gold")), nullptr);
    ASSERT_NE(Run(atlases.GetSpriteAsync("CardPlus", "Gold")), nullptr);
    atlases.ReleaseAtlas("Card");
    EXPECT_EQ(atlases.GetCachedSprite("Card", "Gold"), nullptr);
    // A longer key that begins with the released one keeps its sprites.
    EXPECT_NE(atlases.GetCachedSprite("CardPlus", "Gold"), nullptr);
    ASSERT_NE(Run(atlases.GetAtlasAsync("Card")), nullptr);
    // The release really let the atlas go, so asking again costs a second read.
    EXPECT_EQ(system->ReadCount("Common/Card"), 2);
    // Released by the asset service behind the atlas manager's back: no stale sprite either.
    service->ReleaseAll();
    EXPECT_EQ(atlases.GetCachedSprite("CardPlus", "Gold"), nullptr);
    EXPECT_EQ(atlases.GetCachedSprite("Card", "Gold"), nullptr);
}

TEST_F(AtlasManagerTest, TheSynchronousLookupFindsAtlasesPreloadedByLabel) {
    EXPECT_EQ(atlases.GetCachedSprite("Card", "Gold"), nullptr);  // nothing loaded yet
    // The atlas comes in through the asset service alone, without a request to the atlas manager,
    // and the miss just before does not stick.
    Run(service->LoadByLabelAsync("Required"));
    SpritePtr gold = atlases.GetCachedSprite("Card", "Gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->atlasAddress, "Common/Card");
    const core::IconSpritePtr icon = atlases.IconFor("Card", "Gold");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Name(), "Gold");
    EXPECT_EQ(icon->AtlasAddress(), "Common/Card");
    EXPECT_EQ(atlases.IconFor("Card", "Silver"), nullptr);
}

TEST_F(AtlasManagerTest, MissesWarnOnceAndReturnNone) {
    Run(service->LoadByLabelAsync("Required"));
    // Three rounds of the same two misses must leave one warning for each, so lookups repeated
    // every frame do not flood the log.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(atlases.GetCachedSprite("Card", "Silver"), nullptr);
        EXPECT_EQ(atlases.GetCachedSprite("Relic", "Ring"), nullptr);
    }
    EXPECT_EQ(logs.Count(log::Level::Warning, "[AtlasManager] Sprite Not Found: Card -> Silver"), 1);
    EXPECT_EQ(logs.Count(log::Level::Warning, "[AtlasManager] Atlas not loaded: Relic"), 1);
    // The atlas manager reports the missing atlas in its own words; the asset service's warning
    // for an uncached address must not appear beside it.
    EXPECT_EQ(logs.Count(log::Level::Warning, "Not cached"), 0);
    EXPECT_EQ(Run(atlases.GetAtlasAsync("Relic")), nullptr);
    EXPECT_EQ(logs.Count(log::Level::Error, "[AtlasManager] Atlas Load Failed: Relic"), 1);
}

TEST_F(AtlasManagerTest, CancelledBeforehandLoadsNothingAndUncachedStillShares) {
    platform::async::CancellationTokenSource cancelled;
    cancelled.Cancel();
    EXPECT_TRUE(atlases.GetSpriteAsync("Card", "Gold", true, cancelled.Token()).IsCanceled());
    // No read took place, so the token is looked at before any load starts.
    EXPECT_EQ(system->ReadCount("Common/Card"), 0);
    ASSERT_NE(Run(atlases.GetAtlasAsync("Card")), nullptr);
    // With the cache off the request goes through a load, which the asset service answers at
    // once from its own cache: no running load is left behind.
    auto again = atlases.GetAtlasAsync("Card", false);
    EXPECT_TRUE(again.IsCompleted());
    EXPECT_FALSE(atlases.IsLoading("Card"));
    EXPECT_EQ(system->ReadCount("Common/Card"), 1);
}

}  // namespace
}  // namespace cb::managers
