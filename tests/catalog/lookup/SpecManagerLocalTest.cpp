// The table service's local load over a shipped table database.

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "tables/manager/SpecVersion.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecManager.h"
#include "domain/creature/StatCatalog.h"
#include "tables/payload/SpecPayloadWriter.h"
#include "tests/fixtures/StoreFixture.h"

namespace cb::tables::testing {
namespace {

class CountingObserver final : public ISpecReloadObserver {
public:
    void EmitSpecDataReloaded() override {
        ++Count;
        SawLoaded = SpecCatalog::IsLoaded() && SpecCatalog::Current()->CardObject("Shipped") != nullptr;
    }
    int Count = 0;
    bool SawLoaded = false;
};

class SpecManagerLocal : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        SpecVersion::ResetForTesting();
    }
    void TearDown() override {
        SpecCatalog::Bind(nullptr);
        SpecVersion::ResetForTesting();
        StoreTest::TearDown();
    }
};

TEST_F(SpecManagerLocal, LoadsTheShippedTablesAndAnnouncesThem) {
    SpecRowSet rows;
    CardRow card;
    card.Id = 1;
    card.CardCode = "Shipped";
    rows.Card = {card};
    StatRow hp;
    hp.Id = 1;
    hp.CodeName = "Hp";
    hp.DefaultValue = 70;
    rows.Stat = {hp};
    WriteShippedDb(PackagedDb(), ShippedContent::Usual(12, SpecPayloadWriter::Write(rows), 1, "{}"));
    BindShipped();

    {
        SpecManager manager;
        CountingObserver observer;
        manager.Construct(&observer);
        manager.Initialize();
        ASSERT_TRUE(manager.LoadFromLocal());
        EXPECT_EQ(SpecVersion::Game(), 12);
        EXPECT_EQ(observer.Count, 1);
        EXPECT_TRUE(observer.SawLoaded);
        // Creatures see the loaded stat definitions.
        const auto stats = cb::domain::StatCatalog::AllStatDefs();
        ASSERT_EQ(stats->size(), 1u);
        EXPECT_EQ((*stats)[0]->CodeName(), "Hp");
    }
    EXPECT_TRUE(cb::domain::StatCatalog::AllStatDefs()->empty()) << "a destroyed manager unbinds them";
}

TEST_F(SpecManagerLocal, AnEmptyShippedPayloadKeepsTheEarlierTables) {
    WriteShippedDb(PackagedDb(), ShippedContent::Usual(12, Bytes{}, 1, "{}"));
    BindShipped();
    SpecRowSet rows;
    CardRow card;
    card.Id = 1;
    card.CardCode = "Shipped";
    rows.Card = {card};
    SpecManager manager;
    CountingObserver observer;
    manager.Construct(&observer);
    manager.Initialize();
    ASSERT_TRUE(manager.Load(3, SpecPayloadWriter::Write(rows)));

    log::LogCapture capture;
    EXPECT_FALSE(manager.LoadFromLocal());
    EXPECT_EQ(observer.Count, 1);
    EXPECT_EQ(SpecVersion::Game(), 3);
    EXPECT_NE(SpecCatalog::Current()->CardObject("Shipped"), nullptr);
    EXPECT_GE(capture.Count(log::Level::Error, "[SpecDataManager]"), 1);
}

}  // namespace
}  // namespace cb::tables::testing
