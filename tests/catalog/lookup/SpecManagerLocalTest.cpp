// The table service's local load over a shipped table database.

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "tables/manager/SpecVersion.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecManager.h"
#include "domain/creature/StatCatalog.h"
#include "tables/payload/SpecPayloadWriter.h"
#include "tests/fixtures/StoreFixture.h"

namespace cb::catalog::testing {
namespace {

// Runs the local load of SpecManager against a table database that each test writes first. The
// path is to write the shipped content, make a loader available, initialize the manager, call
// LoadFromLocal and then check the version, the catalog and the announcement count. The catalog
// binding and the version are static state that outlives a manager, so the fixture resets them
// around each test.
class CountingObserver final : public ISpecReloadObserver {
public:
    void EmitSpecDataReloaded() override {
        ++Count;
        // Sampled during the announcement, which proves that the tables were in place by then and
        // not merely afterwards. IsLoaded is asked first, so Current() is not dereferenced while
        // nothing is loaded.
        SawLoaded = SpecCatalog::IsLoaded() && SpecCatalog::Current()->CardObject("Shipped") != nullptr;
    }
    int Count = 0;
    bool SawLoaded = false;
};

// Tables with the one card "Shipped", so a test can tell these tables were loaded.
tables::SpecRowSet WithShippedCard() {
    tables::SpecRowSet rows;
    tables::CardRow card;
    card.Id = 1;
    card.CardCode = "Shipped";
    rows.Card = {card};
    return rows;
}

class SpecManagerLocal : public tables::testing::StoreTest {
protected:
    void SetUp() override {
        tables::testing::StoreTest::SetUp();
        // The version is shared by the whole process. Without the reset, the 12 loaded by one test
        // would break the test that expects 0.
        tables::SpecVersion::ResetForTesting();
    }
    void TearDown() override {
        // Unbinds the catalog before the base fixture cleans up, so nothing bound by the test is
        // left for the next one.
        SpecCatalog::Bind(nullptr);
        tables::SpecVersion::ResetForTesting();
        tables::testing::StoreTest::TearDown();
    }
};

TEST_F(SpecManagerLocal, LoadsTheShippedTablesAndAnnouncesThem) {
    tables::SpecRowSet rows = WithShippedCard();
    tables::StatRow hp;
    hp.Id = 1;
    hp.CodeName = "Hp";
    hp.DefaultValue = 70;
    rows.Stat = {hp};
    // The 12 given here is the game version that must come back from SpecVersion after the load.
    tables::testing::WriteShippedDb(PackagedDb(), tables::testing::ShippedContent::Usual(12, tables::SpecPayloadWriter::Write(rows), 1, "{}"));
    BindShipped();

    {
        SpecManager manager({.Shipped = &Shipped(), .Versions = &tables::SpecVersion::Sink()});
        CountingObserver observer;
        manager.Construct(&observer);
        manager.Initialize();
        ASSERT_TRUE(manager.LoadFromLocal());
        EXPECT_EQ(tables::SpecVersion::Game(), 12);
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
    tables::testing::WriteShippedDb(PackagedDb(), tables::testing::ShippedContent::Usual(12, tables::Bytes{}, 1, "{}"));
    BindShipped();
    const tables::SpecRowSet rows = WithShippedCard();
    SpecManager manager({.Shipped = &Shipped(), .Versions = &tables::SpecVersion::Sink()});
    CountingObserver observer;
    manager.Construct(&observer);
    manager.Initialize();
    // Version 3 and the shipped 12 differ, so the version checked below tells which load took
    // effect.
    ASSERT_TRUE(manager.Load(3, tables::SpecPayloadWriter::Write(rows)));

    // Opened after the successful load, so the error counted below comes from the failing one.
    log::LogCapture capture;
    EXPECT_FALSE(manager.LoadFromLocal());
    // Still the single announcement of the first load: a failed one must not tell listeners to
    // refresh.
    EXPECT_EQ(observer.Count, 1);
    EXPECT_EQ(tables::SpecVersion::Game(), 3);
    EXPECT_NE(SpecCatalog::Current()->CardObject("Shipped"), nullptr);
    EXPECT_GE(capture.Count(log::Level::Error, "[SpecDataManager]"), 1);
}

TEST_F(SpecManagerLocal, ReadsTheDatabaseItIsGivenAndRecordsOnlyWhereItIsTold) {
    tables::testing::WriteShippedDb(PackagedDb(), tables::testing::ShippedContent::Usual(12, tables::SpecPayloadWriter::Write(WithShippedCard()), 1, "{}"));
    // Nothing is bound: the manager has only the database it was made with.
    ASSERT_EQ(tables::SpecDataResourceLoader::Instance(), nullptr);
    MemoryPreferences prefs;
    // This loader is never bound as the shared instance; the manager reaches it through its
    // options alone.
    tables::SpecDataResourceLoader own(std::make_unique<tables::StreamingDbLoader>(Package(), Data(), "1.0.0", prefs),
                               tables::SpecDbKeySettings{});
    // No version sink and no later Construct call: the load must succeed without either.
    SpecManager manager({.Shipped = &own});
    manager.Initialize();
    ASSERT_TRUE(manager.LoadFromLocal());
    EXPECT_NE(manager.Lookup()->CardObject("Shipped"), nullptr);
    EXPECT_EQ(tables::SpecVersion::Game(), 0) << "no version sink was given";
}

}  // namespace
}  // namespace cb::catalog::testing
