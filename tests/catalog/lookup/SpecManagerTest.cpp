// The table service and the static catalog: binding, the order of a successful load, failed
// loads, reloads and the local load.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "domain/card/Card.h"
#include "platform/base/Log.h"
#include "tables/manager/SpecVersion.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecManager.h"
#include "tables/payload/SpecPayloadWriter.h"
#include "tests/fixtures/LookupFixture.h"

namespace cb::catalog {
namespace {

using namespace cb::tables::testing;

// Records each announcement with what the catalog showed at that moment.
class RecordingObserver final : public ISpecReloadObserver {
public:
    // One announcement as the catalog looked at that moment. The values are stored and not read
    // later, because after the load they would be right even if the announcement had come too
    // early.
    struct Seen {
        bool IsLoaded;
        SpecLookup* Lookup;
        bool HasCard;
    };
    void EmitSpecDataReloaded() override {
        auto* lookup = SpecCatalog::Current();
        // The null check comes before the card question, so an announcement without a bound
        // catalog is recorded instead of crashing. HasCard asks for "C1" and stays false for a
        // payload with another code.
        Events.push_back({SpecCatalog::IsLoaded(), lookup, lookup != nullptr && lookup->CardObject("C1") != nullptr});
    }
    std::vector<Seen> Events;
};

// Uses the real payload writer, so Load has to decode genuine bytes. The code name is the one
// thing that differs between two payloads, which shows whose tables are being served.
std::vector<uint8_t> PayloadWithCard(const std::string& code) {
    tables::SpecRowSet rows;
    rows.Card = {MakeCard(1, code)};
    return tables::SpecPayloadWriter::Write(rows);
}

class SpecManagerTest : public ::testing::Test {
protected:
    // The binding is static and would otherwise carry over into the next test, also when an
    // assertion ended this one early.
    void TearDown() override { SpecCatalog::Bind(nullptr); }
    VersionGuard version;
};

TEST_F(SpecManagerTest, AThreadsOwnSourceStandsInFrontOfTheSharedOneOnThatThreadOnly) {
    SpecManager shared({.Versions = &tables::SpecVersion::Sink()});
    shared.Initialize();
    ASSERT_TRUE(shared.Load(1, PayloadWithCard("C1")));
    // Answers differently from the shared manager on both points: it has its own lookup and always
    // reports not loaded. That makes it visible which source the catalog used.
    struct OwnSource final : ISpecCatalogSource {
        SpecLookup lookup;
        tables::SpecDataManager* Spec() override { return nullptr; }
        SpecLookup* Lookup() override { return &lookup; }
        bool IsLoaded() const override { return false; }
    } own;
    ASSERT_EQ(SpecCatalog::Source(), &shared);
    const SpecLookup* ownLookup = nullptr;
    const SpecLookup* sharedAgain = nullptr;
    // Starts as true so that the false expected below can only have been written by the worker.
    bool loadedThere = true;
    std::thread worker([&] {
        SpecCatalog::BindForThisThread(&own);
        ownLookup = SpecCatalog::Current();
        loadedThere = SpecCatalog::IsLoaded();
        // Binding null removes this thread's own source, and the shared one shows through again.
        SpecCatalog::BindForThisThread(nullptr);
        sharedAgain = SpecCatalog::Current();
    });
    // The results are plain variables written by the worker, so they may be read only after the
    // join.
    worker.join();
    EXPECT_EQ(ownLookup, &own.lookup);
    EXPECT_FALSE(loadedThere);
    EXPECT_EQ(sharedAgain, shared.Lookup());
    // The main thread never sees the other source, even though it was bound while this thread was
    // running.
    EXPECT_EQ(SpecCatalog::Current(), shared.Lookup());
    EXPECT_TRUE(SpecCatalog::IsLoaded());
}

TEST_F(SpecManagerTest, UnboundThenBoundEmptyThenLoaded) {
    cb::log::LogCapture log;
    SpecCatalog::Bind(nullptr);
    EXPECT_EQ(SpecCatalog::Current(), nullptr);
    EXPECT_EQ(SpecCatalog::Spec(), nullptr);
    EXPECT_FALSE(SpecCatalog::IsLoaded());

    SpecManager manager({.Versions = &tables::SpecVersion::Sink()});
    // There is no lookup until Initialize, so callers that may come earlier have to check for
    // null.
    EXPECT_EQ(manager.Lookup(), nullptr);
    EXPECT_FALSE(manager.Load(1, PayloadWithCard("C1")));  // before Initialize
    EXPECT_EQ(log.Count(cb::log::Level::Error, "[SpecManager]"), 1);
    manager.Initialize();
    ASSERT_NE(SpecCatalog::Current(), nullptr);
    EXPECT_EQ(SpecCatalog::Current(), manager.Lookup());
    EXPECT_EQ(SpecCatalog::Spec(), manager.Spec());
    // Bound and loaded are two separate states: after Initialize the lookup can be asked, but it
    // finds nothing until a load succeeds.
    EXPECT_FALSE(SpecCatalog::IsLoaded());
    EXPECT_EQ(SpecCatalog::Current()->CardObject("C1"), nullptr);

    RecordingObserver observer;
    // Construct is called after Initialize here and before it in other tests; both orders work as
    // long as it comes before the load that should be announced.
    manager.Construct(&observer);
    ASSERT_TRUE(manager.Load(7, PayloadWithCard("C1")));
    EXPECT_TRUE(SpecCatalog::IsLoaded());
    EXPECT_EQ(tables::SpecVersion::Game(), 7);
    // The listener already sees the loaded flag and the rebuilt lookup.
    ASSERT_EQ(observer.Events.size(), 1u);
    EXPECT_TRUE(observer.Events[0].IsLoaded);
    EXPECT_EQ(observer.Events[0].Lookup, manager.Lookup());
    EXPECT_TRUE(observer.Events[0].HasCard);
}

TEST_F(SpecManagerTest, ASecondLoadRebuildsTheSameLookupAndAnnouncesAgain) {
    SpecManager manager({.Versions = &tables::SpecVersion::Sink()});
    RecordingObserver observer;
    manager.Construct(&observer);
    manager.Initialize();
    ASSERT_TRUE(manager.Load(1, PayloadWithCard("C1")));
    // Kept across the second load to show that callers may hold on to the lookup pointer while the
    // tables change.
    SpecLookup* lookup = manager.Lookup();
    const auto before = lookup->CardObject("C1");

    ASSERT_TRUE(manager.Load(2, PayloadWithCard("C2")));
    EXPECT_EQ(manager.Lookup(), lookup);
    EXPECT_EQ(SpecCatalog::Current(), lookup);
    EXPECT_TRUE(SpecCatalog::IsLoaded());
    EXPECT_EQ(observer.Events.size(), 2u);
    EXPECT_EQ(lookup->CardObject("C1"), nullptr);
    EXPECT_NE(lookup->CardObject("C2"), nullptr);
    // The card from the first load is owned by its holder too, so it stays readable although the
    // lookup no longer knows its code.
    EXPECT_EQ(before->CodeName(), "C1");
}

TEST_F(SpecManagerTest, AFailedLoadChangesNothingAndAnnouncesNothing) {
    SpecManager manager({.Versions = &tables::SpecVersion::Sink()});
    RecordingObserver observer;
    manager.Construct(&observer);
    manager.Initialize();
    ASSERT_TRUE(manager.Load(3, PayloadWithCard("C1")));
    const auto card = manager.Lookup()->CardObject("C1");

    cb::log::LogCapture log;
    const std::vector<uint8_t> garbage = {0, 0, 0, 9, 1, 2, 3};
    // Two ways to fail, an empty payload and bytes the loader refuses. Both are given version 4,
    // so a version of 3 afterwards shows that the number is not stored before the payload is
    // accepted.
    for (const auto& payload : {std::vector<uint8_t>{}, garbage}) {
        EXPECT_FALSE(manager.Load(4, payload));
    }
    EXPECT_EQ(observer.Events.size(), 1u);
    EXPECT_TRUE(SpecCatalog::IsLoaded());
    EXPECT_EQ(tables::SpecVersion::Game(), 3);
    // The previous load stays fully usable, cached objects included.
    EXPECT_EQ(SpecCatalog::Current()->CardObject("C1"), card);
    // At least one error for each of the two payloads, so no failure passes silently.
    EXPECT_GE(log.Count(cb::log::Level::Error, "[SpecDataManager]"), 2);
}

TEST_F(SpecManagerTest, WithoutAHubTheLoadStillSucceeds) {
    SpecManager manager({.Versions = &tables::SpecVersion::Sink()});
    // Construct is left out, so the manager has no observer and must skip the announcement rather
    // than fail.
    manager.Initialize();
    EXPECT_TRUE(manager.Load(1, PayloadWithCard("C1")));
    EXPECT_TRUE(manager.IsLoaded());
}

TEST_F(SpecManagerTest, LocalLoadWithoutAShippedDatabaseFails) {
    // Made without options, so it has no shipped database to read from.
    SpecManager manager;
    RecordingObserver observer;
    manager.Construct(&observer);
    cb::log::LogCapture log;
    EXPECT_FALSE(manager.LoadFromLocal());  // before Initialize
    manager.Initialize();
    EXPECT_FALSE(manager.LoadFromLocal());
    EXPECT_FALSE(manager.IsLoaded());
    EXPECT_TRUE(observer.Events.empty());
    // One error at least for each failed call, the one before Initialize and the one after it.
    EXPECT_GE(log.Count(cb::log::Level::Error), 2);
}

TEST_F(SpecManagerTest, DestroyingTheBoundManagerUnbindsTheCatalog) {
    {
        // The inner scope destroys the manager before TearDown runs, so the null seen below is the
        // work of its destructor and not of the fixture.
        SpecManager manager;
        manager.Initialize();
        ASSERT_NE(SpecCatalog::Current(), nullptr);
    }
    EXPECT_EQ(SpecCatalog::Current(), nullptr);
    EXPECT_FALSE(SpecCatalog::IsLoaded());
}

}  // namespace
}  // namespace cb::catalog
