/*
 * Exercises the downloaded-table cache on a real encrypted file: what a save stores, whether a
 * read answers from the cache or from the shipped tables, and how the file fares after damage,
 * failed transactions and a killed process. Most tests bind with BindRuntime and then work through
 * Runtime(), dropping to its Loader() when they must touch rows or transactions directly. The
 * shipped side is reached through the static slots of RuntimeSpecDataCacheFallback, filled by hand
 * with Register or connected by binding. Because those slots and the bound cache outlive a single
 * call, the order of Reset, bind and Register matters throughout.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/base/Log.h"
#include "platform/io/DocumentStoreError.h"
#include "tests/fixtures/FaultVfs.h"
#include "tests/fixtures/StoreFixture.h"

namespace cb::tables::testing {
namespace {

using F = RuntimeSpecDataCacheFallback;

class RuntimeCache : public StoreTest {
protected:
    // Has to name the same path the loader opens below Data(), since tests overwrite this file and
    // look for its write-ahead log beside it.
    std::filesystem::path CacheFile() const { return Data() / "specdata" / "rt_specdata"; }
};

// The existence check follows the reads, so it holds whether the file appears on binding or on the
// first query.
TEST_F(RuntimeCache, FirstReadCreatesTheFolderAndFileAndFindsNothing) {
    BindRuntime();
    EXPECT_EQ(Runtime().GetSpecGameVersion(SpecDataSource::All), 0);
    EXPECT_FALSE(Runtime().GetSpecGame(SpecDataSource::All).has_value());
    EXPECT_TRUE(std::filesystem::exists(CacheFile()));
}

TEST_F(RuntimeCache, PasswordIsDerivedFromTheAppIdentifierUnlessSet) {
    BindRuntime();
    const std::string key = Runtime().GetKey();
    EXPECT_EQ(key, "P5qh7PuLg8yqhz/m6XTiypM1kf59Ykz8oXXs0ooIrA4=");  // Base64(SHA-256(kAppId))
    EXPECT_EQ(Runtime().GetKey(), key);
    // A 32-byte digest is ten groups of three bytes plus two left over, so Base64 gives 11 * 4 =
    // 44 characters, the last one padding.
    EXPECT_EQ(key.size(), 44u);
    EXPECT_EQ(key.back(), '=');
    RuntimeSpecDataCache::Reset();
    // The second field of the settings is the runtime cache's password; the first belongs to the
    // shipped database and stays empty here.
    BindRuntime(kAppId, SpecDbKeySettings{"", "configured"});
    EXPECT_EQ(Runtime().GetKey(), "configured");
}

// Source rule over a shipped side given by the fallback slots.
struct RuleCase {
    const char* Name;
    // Negative versions are legal input: the save accepts them and the read then treats the cache
    // as absent.
    std::optional<int32_t> Cached;  // none: nothing saved
    std::optional<int32_t> Shipped;  // none: no slot registered
    SpecDataSource Source;
    int32_t ExpectedVersion;
    const char* ExpectedData;  // "cache", "shipped" or "" for none
};

class SourceRule : public RuntimeCache, public ::testing::WithParamInterface<RuleCase> {};

// Each case sets up at most one cached and one shipped game table, then checks that the version
// query and the data query pick the same side. A disagreement would pair one side's version with
// the other side's bytes.
TEST_P(SourceRule, PicksTheCacheWhenItsVersionIsAtLeastOneAndNotBelowTheShippedOne) {
    const RuleCase& c = GetParam();
    BindRuntime();
    // Binding the cache connects the shipped side by itself, so the slots are cleared after
    // BindRuntime; clearing them earlier would be undone.
    F::Reset();
    if (c.Shipped) {
        const int32_t shipped = *c.Shipped;
        SpecCacheFallback fallback;
        // Only the game kind gets a real answer, so a lookup made with the wrong kind would show
        // up as version 0 or no data.
        fallback.GetSpecVersion = [shipped](SpecType type) { return type == SpecType::Game ? shipped : 0; };
        fallback.GetSpecBinary = [](SpecType type) -> std::optional<Bytes> {
            return type == SpecType::Game ? std::optional<Bytes>(PayloadOf("shipped")) : std::nullopt;
        };
        F::Register(std::move(fallback));
    }
    if (c.Cached) {
        ASSERT_TRUE(Runtime().SaveSpecGame(*c.Cached, PayloadOf("cache")));
    }
    EXPECT_EQ(Runtime().GetSpecGameVersion(c.Source), c.ExpectedVersion);
    const auto data = Runtime().GetSpecGame(c.Source);
    // ExpectedData is a C string, so it is wrapped to compare its contents and not its pointer.
    if (std::string(c.ExpectedData).empty()) {
        EXPECT_FALSE(data.has_value());
    } else {
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(*data, PayloadOf(c.ExpectedData));
    }
}

// Traced by number: 12 against 15 reads the shipped table, while 15 against 15 stays with the
// cache. A cached -3 with no slot reports 0, not -3, and with a shipped 5 reports 5. Builtin
// ignores the cached 12 and answers 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceRule,
    ::testing::Values(RuleCase{"FreshInstall", std::nullopt, 10, SpecDataSource::All, 10, "shipped"},
                      RuleCase{"NewerCache", 12, 10, SpecDataSource::All, 12, "cache"},
                      RuleCase{"NewerShipped", 12, 15, SpecDataSource::All, 15, "shipped"},
                      RuleCase{"TieGoesToCache", 15, 15, SpecDataSource::All, 15, "cache"},
                      RuleCase{"CacheOnlyEmpty", std::nullopt, 10, SpecDataSource::Cache, 0, ""},
                      RuleCase{"BuiltinOnly", 12, 10, SpecDataSource::Builtin, 10, "shipped"},
                      RuleCase{"NoSlotMeansCacheOnly", 3, std::nullopt, SpecDataSource::All, 3, "cache"},
                      RuleCase{"NothingAnywhere", std::nullopt, 0, SpecDataSource::All, 0, ""},
                      RuleCase{"NegativeCacheNoSlot", -3, std::nullopt, SpecDataSource::All, 0, ""},
                      RuleCase{"NegativeCacheWithSlot", -3, 5, SpecDataSource::All, 5, "shipped"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The object from Registered() holds no fallback of its own; each call looks up what is bound at
// that moment. That is why the same object answers 0, then 7, then 0 again as the binding changes,
// and why it can be handed out before anything is registered.
TEST(RegisteredFallback, AsksWhatIsBoundWhenCalledAndAnswersAbsentOtherwise) {
    F::Reset();
    const SpecCacheFallback late = F::Registered();  // made before anything is bound
    EXPECT_EQ(late.GetSpecVersion(SpecType::Game), 0);
    EXPECT_FALSE(late.GetLevel("g", "a").has_value());
    EXPECT_TRUE(late.GetAllLevelVersionAll().empty());

    SpecCacheFallback shipped;
    // Only two slots are filled; the others stay empty functions, which must not be called blindly
    // because an empty std::function throws.
    shipped.GetSpecVersion = [](SpecType type) { return type == SpecType::Game ? 7 : 1; };
    shipped.GetLevel = [](const std::string& g, const std::string& l) -> std::optional<std::string> {
        return g + "/" + l;
    };
    F::Register(std::move(shipped));
    EXPECT_EQ(late.GetSpecVersion(SpecType::Game), 7);
    EXPECT_EQ(late.GetSpecVersion(SpecType::Language), 1);
    EXPECT_EQ(late.GetLevel("g", "a"), "g/a");
    // A query the bound fallback leaves empty still answers as absent.
    EXPECT_EQ(late.GetAllLevelCountByGroup("g"), 0);
    EXPECT_FALSE(late.GetAllLevelIdByGroup("g").has_value());

    F::Reset();
    EXPECT_EQ(late.GetSpecVersion(SpecType::Game), 0);
}

// Joins the real shipped database to the real cache with no hand-made slots. A save does not
// compare versions, so the cache can move backwards from 12 to 8, and the choice between the sides
// is made again on each read.
TEST_F(RuntimeCache, EndToEndWithTheShippedDatabaseAndALowerSave) {
    // The package is written before binding because a missing one is reported once and not looked
    // for again.
    WriteShippedDb(PackagedDb(), ShippedContent::Usual(10, PayloadOf("shipped-10"), 2, "shipped language"));
    BindShipped();
    BindRuntime();
    // Binding the cache is enough for the shipped side to count.
    EXPECT_EQ(Runtime().GetSpecGameVersion(SpecDataSource::All), 10);
    EXPECT_EQ(Runtime().GetSpecLanguage(SpecDataSource::All), "shipped language");
    ASSERT_TRUE(Runtime().SaveSpecGame(12, PayloadOf("download-12")));
    EXPECT_EQ(Runtime().GetSpecGame(SpecDataSource::All), PayloadOf("download-12"));
    // Saving version 8 over 12 replaces it; the shipped 10 then wins.
    ASSERT_TRUE(Runtime().SaveSpecGame(8, PayloadOf("download-8")));
    EXPECT_EQ(Runtime().GetSpecGameVersion(SpecDataSource::Cache), 8);
    EXPECT_EQ(Runtime().GetSpecGameVersion(SpecDataSource::All), 10);
    EXPECT_EQ(Runtime().GetSpecGame(SpecDataSource::All), PayloadOf("shipped-10"));
    // Fallback slots for kinds without such data.
    ASSERT_TRUE(F::IsBound());
    EXPECT_EQ(F::Get()->GetSpecVersion(SpecType::LevelData), 0);
    // The language text read above therefore does not travel through the binary slot, which has
    // nothing for text kinds.
    EXPECT_FALSE(F::Get()->GetSpecBinary(SpecType::Language).has_value());
}

// Version 20 would outrank the shipped 10, so storing an empty payload under it would hide usable
// tables behind nothing. The save returns false, logs one warning per attempt and leaves the cache
// at version 0.
TEST_F(RuntimeCache, EmptySavesAreRefusedAndNeverHideTheShippedTables) {
    WriteShippedDb(PackagedDb(), ShippedContent::Usual(10, PayloadOf("shipped-10"), 2, "shipped language"));
    BindShipped();
    BindRuntime();
    log::LogCapture capture;
    EXPECT_FALSE(Runtime().SaveSpecGame(20, Bytes{}));
    EXPECT_FALSE(Runtime().SaveSpecLanguage(20, ""));
    EXPECT_EQ(capture.Count(log::Level::Warning, "[RuntimeSpecDataCache]"), 2);
    EXPECT_EQ(Runtime().GetSpecGameVersion(SpecDataSource::Cache), 0);
    EXPECT_EQ(Runtime().GetSpecGame(SpecDataSource::All), PayloadOf("shipped-10"));
    EXPECT_EQ(Runtime().GetSpecLanguage(SpecDataSource::All), "shipped language");
    // An earlier good record stays in place too.
    ASSERT_TRUE(Runtime().SaveSpecLanguage(30, "downloaded language"));
    // Had this been stored, 31 would have replaced 30; reading 30 afterwards shows that neither
    // the version nor the text was touched.
    EXPECT_FALSE(Runtime().SaveSpecLanguage(31, ""));
    EXPECT_EQ(Runtime().GetSpecLanguageVersion(SpecDataSource::All), 30);
    EXPECT_EQ(Runtime().GetSpecLanguage(SpecDataSource::All), "downloaded language");
}

TEST_F(RuntimeCache, TextsAreStoredAsLz4BlocksAndAnUndecodableOneReadsEmpty) {
    BindRuntime();
    ASSERT_TRUE(Runtime().SaveSpecEtc(4, "etc text"));
    EXPECT_EQ(Runtime().GetSpecEtc(SpecDataSource::Cache), "etc text");
    auto binary = Runtime().Loader().GetSpecBinaryCollection(Runtime().GetKey());
    ASSERT_TRUE(binary.has_value());
    // Rows are keyed by a number per kind: in this test 3 holds the etc text and 2 the language,
    // and the game row elsewhere uses 1.
    const auto stored = binary->FindById(platform::io::DocumentId{int64_t{3}});
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->GetBytes("BinaryData"), PayloadOf("etc text"));
    // Bytes that are no LZ4 block.
    binary->Upsert(RtSpecBinary{2, Bytes{9, 9, 9, 9, 9}}.ToDocument());
    // The info row is needed as well: without a version of at least one the cache would not count
    // as holding a language, and the read would never reach the decoding step.
    Runtime().Loader().GetSpecInfoCollection(Runtime().GetKey())->Upsert(
        RtSpecInfo{2, SpecType::Language, 5}.ToDocument());
    EXPECT_EQ(Runtime().GetSpecLanguage(SpecDataSource::Cache), "");
}

struct Unreadable {
    const char* Name;
    // With another app identifier the file is intact, but the password derived from the new
    // identifier no longer opens it.
    bool ChangeAppId;  // else: damage the file
};

class UnreadableCache : public RuntimeCache, public ::testing::WithParamInterface<Unreadable> {};

// A file that cannot be opened is renamed, not deleted, and an empty cache takes its place. The
// caller sees only version 0 and one warning, and can save again without a restart.
TEST_P(UnreadableCache, IsSetAsideAndRecreated) {
    BindRuntime();
    ASSERT_TRUE(Runtime().SaveSpecGame(5, PayloadOf("old")));
    RuntimeSpecDataCache::Reset();  // quit: checkpoint and close
    std::string appId = kAppId;
    if (GetParam().ChangeAppId) {
        appId = "com.example.renamed";
    } else {
        // Truncating drops the old header, and the byte pattern is fixed, so the damage is
        // identical on every run.
        std::ofstream out(CacheFile(), std::ios::binary | std::ios::trunc);
        for (int i = 0; i < 5000; ++i) {
            out.put(static_cast<char>(i * 7));
        }
    }
    // Capturing starts after the set-up, so the counts below cover only the reopening and what
    // follows it.
    log::LogCapture capture;
    BindRuntime(appId);
    EXPECT_EQ(Runtime().GetSpecGameVersion(SpecDataSource::Cache), 0);
    EXPECT_TRUE(std::filesystem::exists(Data() / "specdata" / "rt_specdata.unreadable"));
    EXPECT_EQ(capture.Count(log::Level::Warning, "set aside"), 1);
    // The new cache works at once and keeps working.
    EXPECT_TRUE(Runtime().SaveSpecGame(6, PayloadOf("new")));
    EXPECT_EQ(Runtime().GetSpecGame(SpecDataSource::Cache), PayloadOf("new"));
    EXPECT_EQ(capture.Count(log::Level::Error), 0);
    // Looks through every captured message, because a failed open is where a password could slip
    // into the log.
    for (const auto& entry : capture.Entries()) {
        EXPECT_EQ(entry.Message.find(Runtime().GetKey()), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableCache,
                         ::testing::Values(Unreadable{"Damaged", false}, Unreadable{"OtherPassword", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The body changes the version row and throws before any matching data is written. Without the
// rollback the cache would claim version 2 while still holding the bytes of version 1.
TEST_F(RuntimeCache, ABodyThatThrowsRollsBackAndIsLoggedOnce) {
    BindRuntime();
    ASSERT_TRUE(Runtime().SaveSpecGame(1, PayloadOf("one")));
    RuntimeDbLoader& loader = Runtime().Loader();
    const std::string key = Runtime().GetKey();
    log::LogCapture capture;
    // The exception does not leave RunInTransaction; callers learn of the failure only from the
    // returned false and the log.
    const bool ok = loader.RunInTransaction(key, [&] {
        loader.GetSpecInfoCollection(key)->Upsert(RtSpecInfo{1, SpecType::Game, 2}.ToDocument());
        throw std::runtime_error("boom");
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(capture.Count(log::Level::Error, "런타임 Spec 캐시 저장 실패(롤백됨): "), 1);
    EXPECT_EQ(Runtime().GetSpecGameVersion(SpecDataSource::Cache), 1);
    EXPECT_EQ(Runtime().GetSpecGame(SpecDataSource::Cache), PayloadOf("one"));
}

// Transactions do not nest. When the begin fails the body must not run at all, since its writes
// would land in the transaction that is already open and be lost or kept with it.
TEST_F(RuntimeCache, ATransactionThatDidNotBeginNeverReportsSuccess) {
    BindRuntime();
    RuntimeDbLoader& loader = Runtime().Loader();
    const std::string key = Runtime().GetKey();
    ASSERT_TRUE(loader.BeginTrans(key));  // someone else's transaction is open
    log::LogCapture capture;
    bool ran = false;
    EXPECT_FALSE(loader.RunInTransaction(key, [&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(Runtime().SaveSpecGame(3, PayloadOf("three")));
    // One error comes from the direct call and one from SaveSpecGame, which goes through the same
    // loader path.
    EXPECT_EQ(capture.Count(log::Level::Error, "[RuntimeDbLoader]"), 2);
    // The outer transaction is still open and can still be ended: the two refused attempts neither
    // committed nor closed it.
    EXPECT_TRUE(loader.Rollback());
    EXPECT_EQ(Runtime().GetSpecGameVersion(SpecDataSource::Cache), 0);
    EXPECT_TRUE(Runtime().SaveSpecGame(3, PayloadOf("three")));
}

TEST_F(RuntimeCache, QuitCheckpointsAndALaterOperationOpensAgain) {
    BindRuntime();
    ASSERT_TRUE(Runtime().SaveSpecGame(2, PayloadOf("two")));
    Runtime().Loader().DisposeDb();
    // Database() reports the current handle and does not open one, so null here means the file is
    // closed.
    EXPECT_EQ(Runtime().Loader().Database(), nullptr);
    const auto wal = CacheFile().string() + "-wal";
    // A checkpoint moves the log's contents into the main file; afterwards the log may be deleted
    // or left empty, and both are accepted.
    EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0u);
    EXPECT_EQ(Runtime().GetSpecGame(SpecDataSource::Cache), PayloadOf("two"));
}

// Kills a child process at its first file operation, then its second, and so on, until a save gets
// through untouched. After each run the parent reopens the file and must find version 1 with its
// bytes or version 2 with its bytes, never a mixture.
TEST_F(RuntimeCache, ACrashDuringASaveLeavesTheOldOrTheNewPair) {
    int crashes = 0;
    bool completed = false;
    // The 200 is only a ceiling against an endless loop; reaching it leaves completed false and
    // fails the test.
    for (int at = 1; at < 200 && !completed; ++at) {
        std::filesystem::remove_all(Data());
        {
            // The inner scope closes this cache before fork, because an open SQLite connection
            // must not be carried into a child process.
            RuntimeSpecDataCache cache(std::make_unique<RuntimeDbLoader>(Data()), kAppId, SpecDbKeySettings{"", "k"});
            ASSERT_TRUE(cache.SaveSpecGame(1, Bytes(3000, 1)));
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Installed before the cache is built, so the operations that open the file are
            // counted as crash points too.
            testio::FaultVfs::Install(testio::FaultVfs::Mode::ExitAt, at);
            RuntimeSpecDataCache cache(std::make_unique<RuntimeDbLoader>(Data()), kAppId, SpecDbKeySettings{"", "k"});
            // Exit code 3 marks a save that returned false, which the parent rejects. Leaving
            // through _exit skips destructors and the test framework's teardown in the child.
            const bool ok = cache.SaveSpecGame(2, Bytes(5000, 2));
            ::_exit(ok ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        ASSERT_TRUE(code == 0 || code == testio::FaultVfs::CrashExitCode) << "at " << at;
        RuntimeSpecDataCache cache(std::make_unique<RuntimeDbLoader>(Data()), kAppId, SpecDbKeySettings{"", "k"});
        const int32_t version = cache.GetSpecGameVersion(SpecDataSource::Cache);
        const auto data = cache.GetSpecGame(SpecDataSource::Cache);
        ASSERT_TRUE(data.has_value()) << "at " << at;
        // The two payloads differ in both length and byte value, so any mix of old and new data
        // fails the comparison.
        if (version == 1) {
            EXPECT_EQ(*data, Bytes(3000, 1)) << "torn pair at " << at;
        } else {
            EXPECT_EQ(version, 2) << "at " << at;
            EXPECT_EQ(*data, Bytes(5000, 2)) << "torn pair at " << at;
        }
        // Code 0 means the fault point lay beyond the last operation. The child still ended
        // without an orderly close, so finding version 2 shows that a reported save survives
        // without one.
        if (code == 0) {
            completed = true;
            EXPECT_EQ(version, 2);
        } else {
            ++crashes;
        }
    }
    EXPECT_TRUE(completed);
    // Guards against a fault layer that never fires, in which case the first run would complete
    // and prove nothing.
    EXPECT_GT(crashes, 3);
}

TEST_F(RuntimeCache, LevelDataFollowsTheSourceRuleAndMergesVersions) {
    BindRuntime();
    F::Reset();
    SpecCacheFallback fallback;
    // The shipped side has levels a and c at version 3 and answers 0 for anything else.
    fallback.GetLevelVersion = [](const std::string& g, const std::string& l) {
        return g == "g" && l == "a" ? 3 : (g == "g" && l == "c" ? 3 : 0);
    };
    fallback.GetLevel = [](const std::string&, const std::string& l) -> std::optional<std::string> {
        return "shipped " + l;
    };
    fallback.GetAllLevelIdByGroup = [](const std::string&) -> std::optional<std::vector<std::string>> {
        return std::vector<std::string>{"a", "c"};
    };
    fallback.GetAllLevelVersionByGroup = [](const std::string&) { return LevelIdVersionMap{{"a", 3}, {"c", 3}}; };
    F::Register(std::move(fallback));
    ASSERT_TRUE(Runtime().SaveLevelData("g", "a", 3, "cached a"));
    ASSERT_TRUE(Runtime().SaveLevelData("g", "c", 2, "cached c"));
    ASSERT_TRUE(Runtime().SaveLevelData("g", "B", 1, "cached B"));
    EXPECT_FALSE(Runtime().SaveLevelData("g", "", 1, "x"));
    EXPECT_FALSE(Runtime().SaveLevelData("g", "e", 1, ""));
    EXPECT_EQ(Runtime().GetLevelData("g", "a", SpecDataSource::All), "cached a");   // 3 vs 3
    EXPECT_EQ(Runtime().GetLevelData("g", "c", SpecDataSource::All), "shipped c");  // 2 vs 3
    EXPECT_EQ(Runtime().GetLevelDataVersion("g", "c", SpecDataSource::All), 3);
    // The shipped GetLevel slot would return text even for this id, but with version 0 on both
    // sides no source is chosen.
    EXPECT_FALSE(Runtime().GetLevelData("g", "zz", SpecDataSource::All).has_value());
    // Ids found on both sides are listed once, in byte order, which puts upper-case B before a.
    EXPECT_EQ(Runtime().GetAllLevelIdByGroup("g", SpecDataSource::All), (std::vector<std::string>{"B", "a", "c"}));
    EXPECT_EQ(Runtime().GetAllLevelDataCountByGroup("g", SpecDataSource::All), 3);
    EXPECT_EQ(Runtime().GetAllLevelDataVersionByGroup("g", SpecDataSource::All),
              (LevelIdVersionMap{{"B", 1}, {"a", 3}, {"c", 3}}));
    // Asked for the cache alone, level c keeps its own version 2, not the merged 3.
    EXPECT_EQ(Runtime().GetAllLevelDataVersion(SpecDataSource::Cache),
              (LevelVersionMap{{{"g", "B"}, 1}, {{"g", "a"}, 3}, {{"g", "c"}, 2}}));
}

// Level a exists on both sides and takes 3 over 2, while b and c exist on one side only and pass
// through. An empty map on either side returns the other unchanged.
TEST(LevelMerge, TakesTheHigherVersionPerEntry) {
    const LevelVersionMap local{{{"g", "a"}, 2}, {{"g", "b"}, 5}};
    const LevelVersionMap build{{{"g", "a"}, 3}, {{"g", "c"}, 1}};
    EXPECT_EQ(IRuntimeSpecDataLevelCache::MergeLevelVersions(local, build),
              (LevelVersionMap{{{"g", "a"}, 3}, {{"g", "b"}, 5}, {{"g", "c"}, 1}}));
    EXPECT_EQ(IRuntimeSpecDataLevelCache::MergeLevelVersions({}, build), build);
    EXPECT_EQ(IRuntimeSpecDataLevelCache::MergeLevelVersions(local, {}), local);
}

// The key alone identifies an experiment record, so saving another variant under it replaces the
// first. The save checks key length, variant and experiment version, whereas the table version is
// judged only on reading.
TEST_F(RuntimeCache, ExperimentsAreKeyedValidatedAndReplaced) {
    BindRuntime();
    const std::string key256(256, 'k');
    const std::string key257(257, 'k');
    EXPECT_TRUE(Runtime().SaveSpecGameExperiment(10, key256, "A", 1, PayloadOf("a")));
    EXPECT_FALSE(Runtime().SaveSpecGameExperiment(10, key257, "A", 1, PayloadOf("a")));
    EXPECT_FALSE(Runtime().GetSpecGameExperiment(key257).has_value());
    // Refused for its experiment version of 0; the next call is refused for its empty variant.
    EXPECT_FALSE(Runtime().SaveSpecGameExperiment(10, "exp", "A", 0, PayloadOf("a")));
    EXPECT_FALSE(Runtime().SaveSpecGameExperiment(10, "exp", "", 1, PayloadOf("a")));
    // A Hangul key of 256 code units (3 UTF-8 bytes each) is still valid.
    std::string hangul;
    for (int i = 0; i < 256; ++i) {
        hangul += "\xea\xb0\x80";
    }
    // The string is 256 * 3 = 768 bytes long, so a limit counted in bytes would wrongly reject it.
    EXPECT_TRUE(IRuntimeSpecDataCache::IsValidExperimentKey(hangul));

    ASSERT_TRUE(Runtime().SaveSpecGameExperiment(10, "exp", "A", 1, PayloadOf("variant A")));
    ASSERT_TRUE(Runtime().SaveSpecGameExperiment(11, "exp", "B", 2, PayloadOf("variant B")));
    EXPECT_EQ(Runtime().GetSpecGameExperiment("exp"), PayloadOf("variant B"));
    EXPECT_EQ(Runtime().GetSpecGameExperimentSpecVersion("exp"), 11);
    const auto info = Runtime().GetSpecGameExperimentInfo("exp");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->Variant, "B");
    EXPECT_EQ(info->ExperimentVersion, 2);
    // The id joins the number of the game kind, 1, with the key, so the variant has no part in it.
    EXPECT_EQ(info->Id, "1:exp");

    // Stored with table version 0, but read as absent.
    ASSERT_TRUE(Runtime().SaveSpecGameExperiment(0, "zero", "A", 1, PayloadOf("z")));
    EXPECT_FALSE(Runtime().GetSpecGameExperiment("zero").has_value());
    EXPECT_EQ(Runtime().GetSpecGameExperimentSpecVersion("zero"), 0);
    EXPECT_FALSE(Runtime().GetSpecGameExperimentInfo("zero").has_value());
}

}  // namespace
}  // namespace cb::tables::testing
