// The game and language tables against the local backend in process: the cache at the server's
// version, downloads, loads that fail, maintenance and the language fall-backs.

#include <gtest/gtest.h>

#include <optional>

#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "fixtures/session/GateBackendWorld.h"
#include "session/sync/TableSyncHandlers.h"
#include "tables/store/IRuntimeSpecDataCache.h"

namespace cb::session {
namespace {

// A runtime cache in memory (the shipped side folded in): what the sync reads and writes.
class MemoryCache final : public tables::IRuntimeSpecDataCache {
public:
    std::string GetKey() override { return "k"; }
    // The source argument is ignored here and in the other getters, so a question about the
    // shipped tables and one about the saved tables get the same answer.
    int32_t GetSpecGameVersion(tables::SpecDataSource) override { return GameVersion; }
    std::optional<std::vector<uint8_t>> GetSpecGame(tables::SpecDataSource) override { return Game; }
    // Version and bytes change together, and the counter lets a test tell a rewrite of the same
    // data from no save.
    bool SaveSpecGame(int32_t version, const std::vector<uint8_t>& data) override {
        ++GameSaves;
        GameVersion = version;
        Game = data;
        return true;
    }
    // The experiment and etc calls answer like a cache that holds nothing and refuses to store; no
    // test here depends on them.
    bool SaveSpecGameExperiment(int32_t, std::string_view, std::string_view, int32_t, const std::vector<uint8_t>&) override {
        return false;
    }
    std::optional<std::vector<uint8_t>> GetSpecGameExperiment(std::string_view) override { return std::nullopt; }
    int32_t GetSpecGameExperimentSpecVersion(std::string_view) override { return 0; }
    std::optional<tables::RtSpecExperimentInfo> GetSpecGameExperimentInfo(std::string_view) override { return std::nullopt; }
    int32_t GetSpecLanguageVersion(tables::SpecDataSource) override { return LanguageVersion; }
    std::optional<std::string> GetSpecLanguage(tables::SpecDataSource) override { return Language; }
    bool SaveSpecLanguage(int32_t version, const std::string& text) override {
        // Returns before either field changes, so a refused save leaves the old version paired
        // with the old text.
        if (FailLanguageSave) return false;
        LanguageVersion = version;
        Language = text;
        return true;
    }
    int32_t GetSpecEtcVersion(tables::SpecDataSource) override { return 0; }
    std::optional<std::string> GetSpecEtc(tables::SpecDataSource) override { return std::nullopt; }
    bool SaveSpecEtc(int32_t, const std::string&) override { return false; }

    int32_t GameVersion = 0;
    // No value means that nothing is cached, which is different from an empty table.
    std::optional<std::vector<uint8_t>> Game;
    int GameSaves = 0;
    int32_t LanguageVersion = 0;
    std::optional<std::string> Language;
    bool FailLanguageSave = false;
};

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

class TableSyncTest : public ::testing::Test {
protected:
    // The server offers game tables at version 7 and language tables at version 3. The game
    // payload goes in as plain bytes and reaches the loader unchanged, while the language text is
    // compressed because its handler unpacks it before applying it.
    TableSyncTest() {
        world.host.content.SpecVersion = 7;
        world.host.content.SpecBlock = Bytes("server-payload-v7");
        world.host.content.LanguageVersion = 3;
        world.host.content.LanguageBlock = core::LZ4SizePrefixedBlock::Compress(Bytes(R"({"Code.A":"a3"})"));
        world.Boot(false);
    }
    SpecSyncHandler::SyncResult SyncSpec(int32_t version) { return world.Run(spec.SyncGameSpecAsync(version, {})); }
    LanguageSyncHandler::SyncOutcome SyncLanguage(int32_t version) { return world.Run(language.SyncLanguageAsync(version, {})); }

    testsession::GateBackendWorld world;
    MemoryCache cache;
    std::vector<std::pair<int32_t, std::string>> loads;
    bool loadsSucceed = true;
    // The loader callback captures the fixture and writes to loads and loadsSucceed, which are
    // declared above so that they exist before the handler and outlive it.
    SpecSyncHandler spec{cache,
                         [this](int32_t version, std::span<const uint8_t> payload) {
                             // Recorded before the verdict, so a refused payload shows up in loads
                             // too and the order of the attempts can be checked.
                             loads.emplace_back(version, std::string(payload.begin(), payload.end()));
                             return loadsSucceed && std::string(payload.begin(), payload.end()) != "broken";
                         },
                         world.Clients()};
    std::vector<std::string> applied;
    // Applying a language table is asynchronous for the handler; this callback notes the text and
    // returns a task that is already complete.
    LanguageSyncHandler language{cache,
                                 [this](const std::string& json) {
                                     applied.push_back(json);
                                     return platform::async::Task<void>::CompletedTask();
                                 },
                                 world.Clients()};
};

TEST_F(TableSyncTest, GameTablesFromTheCacheOrDownloaded) {
    struct Case {
        const char* Name;
        int32_t CachedVersion;
        const char* Cached;
        SpecSyncHandler::SyncOutcome Status;
        int Downloads;
        std::vector<std::string> Loaded;
        int Saves;
    };
    // The cache is used when its version equals the server's, not when it is at least as high: 7
    // loads "cached", while both 6 and 8 lead to one download and one save. A cache at 7 that
    // fails to load is tried first and then replaced, so loads holds "broken" followed by the
    // server's payload. Version 0 skips the sync without even loading the cache that is there.
    const Case cases[] = {
        {"version 0", 7, "cached", SpecSyncHandler::SyncOutcome::Skipped, 0, {}, 0},
        {"cache at the server's version", 7, "cached", SpecSyncHandler::SyncOutcome::Ok, 0, {"cached"}, 0},
        {"older cache", 6, "cached", SpecSyncHandler::SyncOutcome::Ok, 1, {"server-payload-v7"}, 1},
        {"newer cache", 8, "cached", SpecSyncHandler::SyncOutcome::Ok, 1, {"server-payload-v7"}, 1},
        {"cache that fails to load", 7, "broken", SpecSyncHandler::SyncOutcome::Ok, 1, {"broken", "server-payload-v7"}, 1},
    };
    for (const Case& c : cases) {
        // Assigned in place, not rebuilt, because the handlers were constructed with this very
        // object and must see the new contents.
        cache = MemoryCache{};
        cache.GameVersion = c.CachedVersion;
        cache.Game = Bytes(c.Cached);
        loads.clear();
        world.Hits.clear();
        // The case's name picks the requested version: 0 for the first case and 7 for the others.
        const auto result = SyncSpec(std::string_view(c.Name) == "version 0" ? 0 : 7);
        EXPECT_EQ(result.Status, c.Status) << c.Name;
        EXPECT_EQ(world.Hits["/api/spec/data"], c.Downloads) << c.Name;
        std::vector<std::string> loaded;
        for (const auto& load : loads) loaded.push_back(load.second);
        EXPECT_EQ(loaded, c.Loaded) << c.Name;
        EXPECT_EQ(cache.GameSaves, c.Saves) << c.Name;
        if (c.Saves) {
            // After a save the cache carries the server's version, so the case that began at 8
            // goes down to 7.
            EXPECT_EQ(cache.GameVersion, 7) << c.Name;
        }
    }
}

TEST_F(TableSyncTest, ADownloadThatFailsToLoadOrArrivesNotIsNeverCached) {
    loadsSucceed = false;
    EXPECT_EQ(SyncSpec(7).Status, SpecSyncHandler::SyncOutcome::Error);
    // The payload is loaded before it is saved. Saving first would store a table under version 7
    // that cannot be loaded, and the next start would try it again.
    EXPECT_EQ(cache.GameSaves, 0);
    EXPECT_TRUE(world.logs.Contains("[SpecSync] Spec 로드 실패 — 캐시하지 않는다."));

    // The loader works again, so maintenance is the one cause left for the error below.
    loadsSucceed = true;
    world.Control("/_test/maintenance", R"({"on":true})");
    const auto blocked = SyncSpec(7);
    EXPECT_EQ(blocked.Status, SpecSyncHandler::SyncOutcome::Error);
    EXPECT_EQ(blocked.Block, NetBlock::Maintenance);
    EXPECT_EQ(cache.GameSaves, 0);
}

TEST_F(TableSyncTest, TheLanguageTableIsDownloadedCachedAndApplied) {
    cache.LanguageVersion = 2;
    cache.Language = R"({"Code.A":"a2"})";
    EXPECT_EQ(SyncLanguage(3), LanguageSyncHandler::SyncOutcome::Ok);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0], R"({"Code.A":"a3"})");
    // The new version is stored with the text; this is what spares the next call its download.
    EXPECT_EQ(cache.LanguageVersion, 3);
    // At the server's version: no download, the cached table applies.
    world.Hits.clear();
    EXPECT_EQ(SyncLanguage(3), LanguageSyncHandler::SyncOutcome::Ok);
    EXPECT_EQ(world.Hits["/api/spec/language"], 0);
    EXPECT_EQ(applied.back(), R"({"Code.A":"a3"})");
}

TEST_F(TableSyncTest, TheLanguageFallsBackAndNeverFails) {
    // Version 0: the local table, no download.
    cache.Language = R"({"Code.A":"local"})";
    // The cached version does not matter here: asking for version 0 means that the server offers
    // nothing to compare with.
    EXPECT_EQ(SyncLanguage(0), LanguageSyncHandler::SyncOutcome::Ok);
    EXPECT_EQ(applied.back(), R"({"Code.A":"local"})");
    // A download that decodes to nothing: the cached table.
    world.host.content.LanguageBlock = Bytes("not lz4");
    // The request itself succeeds, but the bytes do not unpack. The handler treats this like a
    // failed download and applies the cached text, and the result is still Ok because a table was
    // applied.
    EXPECT_EQ(SyncLanguage(3), LanguageSyncHandler::SyncOutcome::Ok);
    EXPECT_EQ(applied.back(), R"({"Code.A":"local"})");
    // A failed download, and no local table at all: skipped.
    cache.Language.reset();
    world.Control("/_test/maintenance", R"({"on":true})");
    // With no cached text and no download there is nothing to apply. The outcome is Skipped and
    // not Error, so missing language data does not stop the caller.
    EXPECT_EQ(SyncLanguage(3), LanguageSyncHandler::SyncOutcome::Skipped);
    EXPECT_TRUE(world.logs.Contains("[LangSync] 언어 데이터 다운로드 실패(SERVER_UNDER_MAINTENANCE), 캐시 데이터 사용"));
    // A cache that refuses the save still applies the downloaded text.
    world.Control("/_test/maintenance", R"({"on":false})");
    world.host.content.LanguageBlock = core::LZ4SizePrefixedBlock::Compress(Bytes(R"({"Code.A":"a3"})"));
    // The save fails after a good download. The text is applied all the same, and just the log
    // tells of the failed save; the cache stays as it was, so a later call would have to download
    // again.
    cache.FailLanguageSave = true;
    EXPECT_EQ(SyncLanguage(3), LanguageSyncHandler::SyncOutcome::Ok);
    EXPECT_EQ(applied.back(), R"({"Code.A":"a3"})");
    EXPECT_TRUE(world.logs.Contains("[LangSync] 언어 데이터 캐시 저장 실패"));
}

}  // namespace
}  // namespace cb::session
