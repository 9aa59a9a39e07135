#include "tables/local/SpecLocalLoads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/Log.h"
#include "tables/manager/SpecVersion.h"
#include "tables/payload/SpecPayloadWriter.h"
#include "tests/fixtures/StoreFixture.h"

namespace cb::tables::testing {
namespace {

// A payload whose one Card row carries the given id, so each test can tell which payload
// was loaded.
Bytes PayloadWithCard(int32_t cardId) {
    SpecRowSet rows;
    CardRow card;
    card.Id = cardId;
    card.CardCode = "Strike" + std::to_string(cardId);
    rows.Card.push_back(card);
    return SpecPayloadWriter::Write(rows);
}

// The loads over the databases the fixture bound (none bound: null, an unavailable database).
bool Resource(SpecDataManager& manager) { return LoadFromResource(manager, SpecDataResourceLoader::Instance()); }
bool Builtin(SpecDataManager& manager) { return LoadFromBuiltin(manager, SpecDataResourceLoader::Instance()); }
bool LatestCache(SpecDataManager& manager) { return LoadFromLatestCache(manager, RuntimeSpecDataCache::Instance()); }

int32_t LoadedCardId(const SpecDataManager& manager) {
    if (manager.Card() == nullptr || manager.Card()->All().size() != 1) return -1;
    return manager.Card()->All().front().Id;
}

class LocalLoads : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        SpecVersion::ResetForTesting();
    }
    void TearDown() override {
        SpecVersion::ResetForTesting();
        StoreTest::TearDown();
    }
    void Ship(int32_t version, const Bytes& payload) {
        WriteShippedDb(PackagedDb(), ShippedContent::Usual(version, payload, 1, "{}"));
    }
    // A manager that already holds tables (card 1, version 1).
    void Preload() {
        ASSERT_TRUE(manager_.Load(1, PayloadWithCard(1)));
    }

    SpecDataManager manager_{&SpecVersion::Sink()};
};

TEST_F(LocalLoads, ResourceAndBuiltinLoadTheShippedPayloadAsTheShippedVersion) {
    using Load = bool (*)(SpecDataManager&);
    for (Load load : {&Resource, &Builtin}) {
        SpecDataResourceLoader::Reset();
        SpecVersion::ResetForTesting();
        Ship(9, PayloadWithCard(90));
        BindShipped();
        SpecDataManager manager(&SpecVersion::Sink());
        log::LogCapture capture;
        EXPECT_TRUE(load(manager));
        EXPECT_EQ(LoadedCardId(manager), 90);
        EXPECT_EQ(SpecVersion::Game(), 9);
        EXPECT_EQ(capture.Count(log::Level::Error), 0);
    }
}

TEST_F(LocalLoads, EmptyShippedPayloadFailsWithTheDecompressionErrorOrTheBuiltinRefusal) {
    Ship(9, Bytes{});
    BindShipped();
    Preload();

    log::LogCapture capture;
    EXPECT_FALSE(Resource(manager_));
    EXPECT_EQ(capture.Count(log::Level::Error,
                            "[SpecDataManager] 압축 해제 실패 - 입력 0 bytes, 요청 version: 9, 생성 SpecVersion: 448, "
                            "ClusterId: 242"),
              1);
    capture.Clear();
    EXPECT_FALSE(Builtin(manager_));
    EXPECT_EQ(capture.Count(log::Level::Error), 1);
    EXPECT_TRUE(capture.Contains(
        "[SpecDataManager] Built-in Spec 데이터 로드 실패 - 요청 version: 9, 생성 SpecVersion: 448, ClusterId: 242"));

    // The tables and the version loaded before stay.
    EXPECT_EQ(LoadedCardId(manager_), 1);
    EXPECT_EQ(SpecVersion::Game(), 1);
}

TEST_F(LocalLoads, UnavailableDatabasesGiveNoPayload) {
    // Bound, but the package holds no "specdata": the shipped side is version 0 with no payload.
    BindShipped();
    BindRuntime();
    Preload();

    struct Case {
        bool (*Load)(SpecDataManager&);
        const char* Line;
    };
    const Case cases[] = {
        {&Resource, "[SpecDataManager] 압축 해제 실패 - 입력 0 bytes, 요청 version: 0,"},
        {&Builtin, "[SpecDataManager] Built-in Spec 데이터 로드 실패 - 요청 version: 0,"},
        {&LatestCache, "[SpecDataManager] Cache Spec 데이터 로드 실패 - 요청 version: 0,"},
    };
    for (int bound = 1; bound >= 0; --bound) {
        if (bound == 0) {
            RuntimeSpecDataCache::Reset();
            SpecDataResourceLoader::Reset();
        }
        for (const Case& c : cases) {
            log::LogCapture capture;
            EXPECT_FALSE(c.Load(manager_)) << c.Line;
            EXPECT_EQ(capture.Count(log::Level::Error, "[SpecDataManager]"), 1) << c.Line;
            EXPECT_TRUE(capture.Contains(c.Line)) << c.Line << " bound=" << bound;
        }
    }
    EXPECT_EQ(LoadedCardId(manager_), 1);
    EXPECT_EQ(SpecVersion::Game(), 1);
}

TEST_F(LocalLoads, LatestCacheTakesTheNewerOfCacheAndShipped) {
    struct Case {
        int32_t Cached;
        int32_t ExpectedVersion;
        int32_t ExpectedCard;
    };
    // Shipped is version 10 with card 100; the cache holds card 200 at the given version.
    const Case cases[] = {
        {12, 12, 200},  // a newer download wins
        {10, 10, 200},  // a tie goes to the cache
        {8, 10, 100},   // an app update with newer shipped tables wins over an older download
    };
    Ship(10, PayloadWithCard(100));
    for (const Case& c : cases) {
        RuntimeSpecDataCache::Reset();
        SpecDataResourceLoader::Reset();
        std::filesystem::remove_all(Data() / "specdata");
        BindShipped();
        BindRuntime();
        ASSERT_TRUE(Runtime().SaveSpecGame(c.Cached, PayloadWithCard(200)));
        SpecDataManager manager(&SpecVersion::Sink());
        EXPECT_TRUE(LatestCache(manager)) << c.Cached;
        EXPECT_EQ(SpecVersion::Game(), c.ExpectedVersion) << c.Cached;
        EXPECT_EQ(LoadedCardId(manager), c.ExpectedCard) << c.Cached;
    }
}

TEST_F(LocalLoads, LatestCacheWithEmptyCacheFallsBackToShipped) {
    Ship(4, PayloadWithCard(40));
    BindShipped();
    BindRuntime();
    EXPECT_TRUE(LatestCache(manager_));
    EXPECT_EQ(LoadedCardId(manager_), 40);
    EXPECT_EQ(SpecVersion::Game(), 4);
}

TEST_F(LocalLoads, ABrokenShippedPayloadFailsAndKeepsThePreviousTables) {
    // Not an LZ4 block at all: decompression fails; a valid block of garbage MessagePack fails
    // in decoding. Both leave the earlier tables.
    const Bytes notABlock = {1, 2, 3};
    const Bytes garbage = SpecPayloadWriter::Compress(std::vector<uint8_t>{0xc1, 0xc1, 0xc1});
    for (const Bytes& payload : {notABlock, garbage}) {
        SpecDataResourceLoader::Reset();
        std::filesystem::remove_all(Data());  // each payload starts from a fresh data folder
        Ship(5, payload);
        BindShipped();
        Preload();
        log::LogCapture capture;
        EXPECT_FALSE(Resource(manager_));
        EXPECT_EQ(capture.Count(log::Level::Error, "[SpecDataManager]"), 1);
        EXPECT_EQ(LoadedCardId(manager_), 1);
        EXPECT_EQ(SpecVersion::Game(), 1);
    }
}

TEST_F(LocalLoads, ACopyThatOpensButDoesNotLoadIsReplacedFromThePackageOnce) {
    Ship(5, PayloadWithCard(50));
    BindShipped();
    ASSERT_TRUE(Resource(manager_));
    const auto copy = Shipped().Loader().CopyPath();
    for (const bool truncate : {true, false}) {
        SCOPED_TRACE(truncate ? "truncated copy" : "damaged copy, still a database");
        // A later start: the marker still matches, so the copy is not made again on its own.
        SpecDataResourceLoader::Reset();
        if (truncate) {
            std::ofstream(copy, std::ios::binary | std::ios::trunc);
        } else {
            WriteShippedDb(copy, ShippedContent::Usual(5, {1, 2, 3}, 1, "{}"));
        }
        BindShipped();
        SpecDataManager manager(&SpecVersion::Sink());
        log::LogCapture capture;
        EXPECT_TRUE(Resource(manager));
        EXPECT_EQ(LoadedCardId(manager), 50);
        EXPECT_EQ(capture.Count(log::Level::Warning, "copying it again from the package"), 1);
        // Once in the loader's life: the copy now comes from the package, so a second request
        // copies nothing.
        EXPECT_FALSE(Shipped().ReplaceShippedCopy());
        EXPECT_EQ(capture.Count(log::Level::Warning, "copying it again from the package"), 1);
        EXPECT_TRUE(Builtin(manager));
    }
}

TEST_F(LocalLoads, APackageThatDoesNotLoadIsCopiedOnlyOnce) {
    Ship(5, {1, 2, 3});
    BindShipped();
    log::LogCapture capture;
    EXPECT_FALSE(Resource(manager_));
    EXPECT_FALSE(Builtin(manager_));
    // The fresh copy came from the package, so replacing it again would change nothing.
    EXPECT_EQ(capture.Count(log::Level::Warning, "copying it again"), 0);
    EXPECT_EQ(capture.Count(log::Level::Error, "[SpecDataManager]"), 2);
}

TEST_F(LocalLoads, TheLoadsReadTheDatabasesTheyAreGivenAndNothingBound) {
    Ship(9, PayloadWithCard(90));
    ASSERT_EQ(SpecDataResourceLoader::Instance(), nullptr);
    ASSERT_EQ(RuntimeSpecDataCache::Instance(), nullptr);
    ASSERT_FALSE(RuntimeSpecDataCacheFallback::IsBound());
    SpecDataResourceLoader shipped(std::make_unique<StreamingDbLoader>(Package(), Data(), "1.0.0", prefs_),
                                   SpecDbKeySettings{});
    struct Recorded final : ISpecVersionSink {
        void SetGame(int32_t version, const SpecExperiment&) override { Versions.push_back(version); }
        std::vector<int32_t> Versions;
    } recorded;

    SpecDataManager manager(&recorded);
    EXPECT_TRUE(LoadFromResource(manager, &shipped));
    EXPECT_EQ(LoadedCardId(manager), 90);
    EXPECT_TRUE(LoadFromBuiltin(manager, &shipped));

    // An empty cache made with the shipped queries of that database falls back to it; one made
    // without a fallback has nothing to give.
    RuntimeSpecDataCache withShipped(std::make_unique<RuntimeDbLoader>(Data() / "with"), kAppId, SpecDbKeySettings{},
                                     ShippedFallback([&] { return &shipped; }));
    RuntimeSpecDataCache alone(std::make_unique<RuntimeDbLoader>(Data() / "alone"), kAppId, SpecDbKeySettings{});
    EXPECT_EQ(withShipped.GetSpecGameVersion(SpecDataSource::All), 9);
    EXPECT_EQ(alone.GetSpecGameVersion(SpecDataSource::All), 0);
    SpecDataManager fromCache(&recorded);
    EXPECT_TRUE(LoadFromLatestCache(fromCache, &withShipped));
    EXPECT_EQ(LoadedCardId(fromCache), 90);
    log::LogCapture capture;
    EXPECT_FALSE(LoadFromLatestCache(fromCache, &alone));
    EXPECT_TRUE(capture.Contains("[SpecDataManager] Cache Spec 데이터 로드 실패 - 요청 version: 0,"));

    EXPECT_EQ(recorded.Versions, (std::vector<int32_t>{9, 9, 9}));
    EXPECT_EQ(SpecVersion::Game(), 0) << "only the given sink records";
}

}  // namespace
}  // namespace cb::tables::testing
