/*
 * Tests how the packaged, password-protected table database is copied into the data folder, opened
 * read-only and queried. A marker in the preferences records the app version that made the copy,
 * and together with the package's digest it decides whether the copy is kept or made again. A
 * second app start is played by SpecDataResourceLoader::Reset, a change to the files or marker,
 * and another BindShipped. The package has to be in place before the first query, because a failed
 * open is not tried again within one binding.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

#include "platform/base/Log.h"
#include "tables/store/SpecDBExtension.h"
#include "tests/fixtures/StoreFixture.h"

namespace cb::tables::testing {
namespace {

// Has to equal the preference key the loader writes, because tests delete it to force a copy and
// read it to confirm one.
const std::string kMarker = "SpecDbCopiedVersion_specdata";

class ShippedDb : public StoreTest {};

TEST_F(ShippedDb, FirstStartCopiesMarksAndOpensTheCopyReadOnly) {
    WriteShippedDb(PackagedDb(), ShippedContent::Usual(7, PayloadOf("tables-v7"), 3, "{\"lang\":1}"));
    BindShipped("1.0.0");
    // The first query sets off the copy and the open, so the files and the marker are inspected
    // only after it.
    EXPECT_EQ(Shipped().GetSpecGameVersion(), 7);
    EXPECT_EQ(Shipped().GetSpecGame(), PayloadOf("tables-v7"));
    EXPECT_EQ(Shipped().GetSpecLanguageVersion(), 3);
    EXPECT_EQ(Shipped().GetSpecLanguage(), "{\"lang\":1}");
    EXPECT_TRUE(std::filesystem::exists(Data() / "streaming" / "specdata"));
    EXPECT_EQ(prefs_.GetString(kMarker), "1.0.0");
    // Setting the marker is not enough; it must also be saved, or the next start would not find
    // it.
    EXPECT_GE(prefs_.SaveCount(), 1);
    // An assertion, not an expectation, because the next line dereferences the pointer.
    ASSERT_NE(Shipped().Loader().Database(), nullptr);
    EXPECT_TRUE(Shipped().Loader().Database()->IsReadOnly());
    // The copy is the folder's only file: no temp file is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(Data() / "streaming")) EXPECT_EQ(entry.path().filename(), "specdata");
}

struct RecopyCase {
    const char* Name;
    const char* NewAppVersion;
    bool RebuildPackage;
    bool DeleteCopy;
    bool ClearMarker;
    // 1 means the old copy was kept and 2 that the newer package replaced it.
    int32_t ExpectedVersion;
};

// Each case also as a command that plays on several threads opens the copy: while the package's
// digest is read on a thread of its own.
class ShippedRecopy : public ShippedDb, public ::testing::WithParamInterface<std::tuple<RecopyCase, bool>> {};

// Makes a first copy at version 1, closes it, changes what the case asks for and starts again. The
// version read afterwards tells which file was opened, and the write time tells whether a kept
// copy was left alone.
TEST_P(ShippedRecopy, CopiesAgainWhenTheMarkerOrTheCopyNoLongerMatches) {
    const auto& [c, threaded] = GetParam();
    WriteShippedDb(PackagedDb(), ShippedContent::Usual(1, PayloadOf("v1"), 1, "l1"));
    BindShipped("1.0.0", {}, threaded);
    ASSERT_EQ(Shipped().GetSpecGameVersion(), 1);
    // Closes the database before the package, the copy or the marker is changed underneath it.
    SpecDataResourceLoader::Reset();

    const auto copy = Data() / "streaming" / "specdata";
    const auto copiedAt = std::filesystem::last_write_time(copy);
    // The package now carries newer content (an app update or a rebuilt package).
    if (c.RebuildPackage) WriteShippedDb(PackagedDb(), ShippedContent::Usual(2, PayloadOf("v2"), 1, "l1"));
    if (c.DeleteCopy) {
        std::filesystem::remove(Data() / "streaming" / "specdata");
    }
    if (c.ClearMarker) {
        prefs_.DeleteKey(kMarker);
    }
    log::LogCapture capture;
    BindShipped(c.NewAppVersion, {}, threaded);
    EXPECT_EQ(Shipped().GetSpecGameVersion(), c.ExpectedVersion);
    // Holds for every case: whether the copy was kept or replaced, the marker ends at the version
    // of the app now running.
    EXPECT_EQ(prefs_.GetString(kMarker), c.NewAppVersion);
    EXPECT_EQ(capture.Count(log::Level::Error, "[StreamingDbLoader]"), 0);
    // A copy kept is not written again.
    if (c.ExpectedVersion == 1) {
        EXPECT_EQ(std::filesystem::last_write_time(copy), copiedAt);
    }
}

// Five cases on one thread and on several make ten runs. Every case but the first also rebuilds
// the package, since a fresh copy of the same content would read as version 1 and look like a kept
// one.
INSTANTIATE_TEST_SUITE_P(Cases, ShippedRecopy,
                         ::testing::Combine(::testing::Values(RecopyCase{"SameVersionSamePackageKeepsCopy", "1.0.0", false, false, false, 1},
                                                              // A development build ships new tables under one app version.
                                                              RecopyCase{"SameVersionRebuiltPackage", "1.0.0", true, false, false, 2},
                                                              RecopyCase{"AppUpdate", "1.1.0", true, false, false, 2},
                                                              RecopyCase{"CopyDeleted", "1.0.0", true, true, false, 2},
                                                              RecopyCase{"MarkerCleared", "1.0.0", true, false, true, 2}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             // The suffix keeps the names of the two runs of a case distinct, as
                             // the framework requires.
                             return std::string(std::get<0>(info.param).Name) + (std::get<1>(info.param) ? "Threaded" : "");
                         });

// A package of several read pieces is copied whole, and at the next start, unchanged, it is
// recognised by its digest and not copied again.
TEST_F(ShippedDb, LargePackageIsCopiedWholeAndKeptWhileUnchanged) {
    // The payload must stay large after LZ4 compression. A run of equal characters would shrink to
    // almost nothing, so it is overwritten with pseudo-random text.
    std::string noise(200000, ' ');
    uint32_t state = 12345;
    for (char& c : noise) {
        // Unsigned arithmetic wraps by definition, so the fixed seed gives the same text on every
        // platform.
        state = state * 1103515245u + 12345u;
        // Uses the upper bits and maps them to 90 printable characters, from '!' (33) to 'z' (33 +
        // 89 = 122).
        c = static_cast<char>('!' + (state >> 16) % 90);
    }
    WriteShippedDb(PackagedDb(), ShippedContent::Usual(5, PayloadOf(noise), 1, "l1"));
    // Checks the test's own premise: the file must exceed 3 * 65536 = 196608 bytes, or the copy
    // might not need several pieces.
    ASSERT_GT(std::filesystem::file_size(PackagedDb()), size_t{3} << 16);
    BindShipped("1.0.0");
    EXPECT_EQ(Shipped().GetSpecGame(), PayloadOf(noise));
    const auto copy = Data() / "streaming" / "specdata";
    // Reads in binary mode, so no line-ending translation can alter the bytes being compared.
    const auto bytesOf = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string copied = bytesOf(copy), packaged = bytesOf(PackagedDb());
    EXPECT_EQ(copied.size(), packaged.size());
    EXPECT_TRUE(copied == packaged);  // (not printed: a fifth of a megabyte)
    SpecDataResourceLoader::Reset();
    const auto copiedAt = std::filesystem::last_write_time(copy);
    BindShipped("1.0.0");
    EXPECT_EQ(Shipped().GetSpecGameVersion(), 5);
    // An unchanged write time is the evidence that the second start wrote nothing; the version
    // alone would be 5 either way.
    EXPECT_EQ(std::filesystem::last_write_time(copy), copiedAt);
}

TEST_F(ShippedDb, MissingPackageFileIsReportedOnceAndNotRetriedOrMarked) {
    log::LogCapture capture;
    BindShipped("1.0.0");
    EXPECT_EQ(Shipped().GetSpecGameVersion(), 0);
    EXPECT_FALSE(Shipped().GetSpecGame().has_value());
    EXPECT_FALSE(Shipped().GetSpecLanguage().has_value());
    // Three queries ran above, yet there is one error: the failed attempt is remembered and not
    // repeated for each query.
    EXPECT_EQ(capture.Count(log::Level::Error, "[StreamingDbLoader]"), 1);
    // With a marker but no file, a later start could take the missing copy for a current one.
    EXPECT_FALSE(prefs_.HasKey(kMarker));
    EXPECT_FALSE(std::filesystem::exists(Data() / "streaming" / "specdata"));
}

TEST_F(ShippedDb, CopyThatDoesNotOpenLeavesNoMarkerAndNeverLogsThePassword) {
    // The package itself is valid, so copying works and the failure comes only when the copy is
    // opened with the default password.
    WriteShippedDb(PackagedDb(), ShippedContent::Usual(5, PayloadOf("v5"), 1, "l"), "some-other-password");
    log::LogCapture capture;
    BindShipped("1.0.0");
    EXPECT_EQ(Shipped().GetSpecGameVersion(), 0);
    EXPECT_FALSE(Shipped().GetSpecGame().has_value());
    // The marker is written only once the copy has opened, so a copy that cannot be read is not
    // recorded as current.
    EXPECT_FALSE(prefs_.HasKey(kMarker));
    EXPECT_EQ(capture.Count(log::Level::Error, "[StreamingDbLoader]"), 1);
    // Checks for the password that was tried as well as the one the package really has.
    for (const auto& entry : capture.Entries()) {
        EXPECT_EQ(entry.Message.find(SpecDbKeySettings::DefaultShippedDbPassword()), std::string::npos);
        EXPECT_EQ(entry.Message.find("some-other-password"), std::string::npos);
    }
}

// Opening ahead of the first query changes nothing the queries answer or report, on one thread
// or two: a current package is copied once and read, one that is missing or does not open with
// the default password is reported once, and nothing throws.
struct AheadCase {
    const char* name;
    bool written;
    // Null stands for the default password.
    const char* password;  // the package's, when written
    // 0 also means that no database is expected to be open and no marker set.
    int32_t version;
    int errors;
};

class ShippedAhead : public ShippedDb, public ::testing::WithParamInterface<std::tuple<AheadCase, bool>> {};

TEST_P(ShippedAhead, OpeningAheadAnswersAndReportsAsTheFirstQueryWould) {
    const auto& [c, threaded] = GetParam();
    if (c.written) {
        WriteShippedDb(PackagedDb(), ShippedContent::Usual(7, PayloadOf("tables-v7"), 3, "l"),
                       c.password ? std::string(c.password) : SpecDbKeySettings::DefaultShippedDbPassword());
    }
    log::LogCapture capture;
    BindShipped("1.0.0", {}, threaded);
    Shipped().OpenAhead();
    // Checked before any query runs, so an open database here can only be the work of OpenAhead.
    EXPECT_EQ(Shipped().Loader().Database() != nullptr, c.version != 0);
    EXPECT_EQ(Shipped().GetSpecGameVersion(), c.version);
    EXPECT_EQ(Shipped().GetSpecGame(), c.version != 0 ? std::optional(PayloadOf("tables-v7")) : std::nullopt);
    // OpenAhead and both queries share one report; the queries neither try again nor log the
    // failure a second time.
    EXPECT_EQ(capture.Count(log::Level::Error, "[StreamingDbLoader]"), c.errors);
    EXPECT_EQ(prefs_.HasKey(kMarker), c.version != 0);
}

// Three cases on one thread and on two give six runs, all held to the same answers.
INSTANTIATE_TEST_SUITE_P(Cases, ShippedAhead,
                         ::testing::Combine(::testing::Values(AheadCase{"Current", true, nullptr, 7, 0}, AheadCase{"Missing", false, nullptr, 0, 1},
                                                              AheadCase{"OtherPassword", true, "some-other-password", 0, 1}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Threaded" : "OneThread");
                         });

// A damaged copy of a current package is reported once, copied again and opened; one of a
// package rebuilt since is replaced unread, with nothing to report (also when it was opened while
// the digest was read, by a command that plays on several threads).
TEST_F(ShippedDb, DamagedCopyWithAMatchingMarkerIsCopiedAgain) {
    struct Case {
        bool RebuildPackage;
        bool Threaded;
        int32_t ExpectedVersion;
        int ExpectedErrors;
    };
    // With the same package the damaged copy is tried first, which costs one error, and then
    // version 4 is copied again. With a rebuilt package the digest already differs, so version 5
    // replaces the copy and no error is expected.
    for (const Case c : {Case{false, false, 4, 1}, Case{false, true, 4, 1}, Case{true, false, 5, 0}, Case{true, true, 5, 0}}) {
        SCOPED_TRACE(std::string(c.RebuildPackage ? "rebuilt package" : "same package") + (c.Threaded ? ", threaded" : ""));
        // The rounds share one fixture, so the folder and the marker are cleared to make each
        // round begin as a first start.
        std::filesystem::remove_all(Data());
        prefs_.DeleteKey(kMarker);
        WriteShippedDb(PackagedDb(), ShippedContent::Usual(4, PayloadOf("v4"), 1, "l"));
        BindShipped("1.0.0", {}, c.Threaded);
        ASSERT_EQ(Shipped().GetSpecGameVersion(), 4);
        SpecDataResourceLoader::Reset();
        {
            // The block closes the stream, which flushes the text to disk before the loader looks
            // at the file. The marker is left as it was, so by itself it still calls this copy
            // current.
            std::ofstream out(Data() / "streaming" / "specdata", std::ios::binary | std::ios::trunc);
            out << "not a database any more";
        }
        if (c.RebuildPackage) WriteShippedDb(PackagedDb(), ShippedContent::Usual(5, PayloadOf("v5"), 1, "l"));
        log::LogCapture capture;
        BindShipped("1.0.0", {}, c.Threaded);
        EXPECT_EQ(Shipped().GetSpecGameVersion(), c.ExpectedVersion);
        EXPECT_EQ(capture.Count(log::Level::Error, "[StreamingDbLoader]"), c.ExpectedErrors);
        // Closes the database before the next round deletes the folder it lives in.
        SpecDataResourceLoader::Reset();
    }
}

TEST_F(ShippedDb, PasswordSettingOverridesTheDefault) {
    WriteShippedDb(PackagedDb(), ShippedContent::Usual(9, PayloadOf("v9"), 1, "l"), "configured-password");
    // The package was written with the same password, so reading version 9 shows that the setting
    // really opens the file and is not merely returned by GetKey.
    BindShipped("1.0.0", SpecDbKeySettings{"configured-password", ""});
    EXPECT_EQ(Shipped().GetKey(), "configured-password");
    EXPECT_EQ(Shipped().GetSpecGameVersion(), 9);
}

TEST_F(ShippedDb, DefaultPasswordIsTheDocumentedValue) {
    // The content builder produces "specdata" with this value.
    EXPECT_EQ(SpecDbKeySettings::DefaultShippedDbPassword(), "CbSpecData#2024!");
    BindShipped();
    // With no setting given, the binding falls back to the default, so the value checked above is
    // the one used to open the file.
    EXPECT_EQ(Shipped().GetKey(), "CbSpecData#2024!");
}

// Queries without arguments mean production, Google and no sub type. The records are chosen so
// that ignoring any one of these would return a different number.
TEST_F(ShippedDb, QueriesSelectByEnvironmentPlatformAndAbsentSubType) {
    ShippedContent c;
    c.GameInfos = {{SpecEnvironment::Dev, SpecPlatform::Google, 50}, {SpecEnvironment::Prod, SpecPlatform::Apple, 60}};
    c.GameBinaries = {{SpecEnvironment::Dev, SpecPlatform::Google, PayloadOf("dev")}};
    // The plain query must pass over the "ko" record with 8, since an absent sub type matches only
    // an absent one. It then stops at 4, the first match, although 5 is higher.
    c.TextInfos = {{SpecEnvironment::Prod, std::string("ko"), SpecType::Language, 8},
                   {SpecEnvironment::Prod, std::nullopt, SpecType::Language, 4},
                   {SpecEnvironment::Prod, std::nullopt, SpecType::Language, 5},
                   {SpecEnvironment::Prod, std::nullopt, SpecType::EtcSpec, 2}};
    // Three kinds of stored data: a decodable text, an empty value, and bytes that are not a valid
    // compressed block.
    c.TextBinaries = {{SpecEnvironment::Prod, std::string("ko"), SpecType::Language, PayloadOf("sub")},
                      {SpecEnvironment::Prod, std::nullopt, SpecType::Language, Bytes{}},
                      {SpecEnvironment::Prod, std::nullopt, SpecType::EtcSpec, Bytes{1, 2, 3, 4, 5, 6}}};
    WriteShippedDb(PackagedDb(), c);
    BindShipped();
    // No Prod + Google record.
    EXPECT_EQ(Shipped().GetSpecGameVersion(), 0);
    EXPECT_FALSE(Shipped().GetSpecGame().has_value());
    EXPECT_EQ(Shipped().GetSpecGameVersion(SpecEnvironment::Dev, SpecPlatform::Google), 50);
    EXPECT_EQ(Shipped().GetSpecGame(SpecEnvironment::Dev, SpecPlatform::Google), PayloadOf("dev"));
    EXPECT_EQ(Shipped().GetSpecGameVersion(SpecEnvironment::Prod, SpecPlatform::Apple), 60);
    // The first record with an absent sub type, in insertion order.
    EXPECT_EQ(Shipped().GetSpecLanguageVersion(), 4);
    EXPECT_EQ(Shipped().GetSpecVersion(SpecEnvironment::Prod, SpecType::Language, std::string("ko")), 8);
    EXPECT_EQ(Shipped().GetSpecData(SpecEnvironment::Prod, SpecType::Language, std::string("ko")), "sub");
    // Empty data is none; data that does not decode is the empty text.
    EXPECT_FALSE(Shipped().GetSpecLanguage().has_value());
    // The result is an optional holding an empty text, not an empty optional; the latter would not
    // compare equal to "".
    EXPECT_EQ(Shipped().GetSpecEtc(), "");
    // The version comes from the info record, so it is still reported when the text cannot be
    // decoded.
    EXPECT_EQ(Shipped().GetSpecEtcVersion(), 2);
}

TEST_F(ShippedDb, LevelQueries) {
    ShippedContent c;
    // Group g2 shares a prefix with g, and level d exists only for development, so a loose group
    // or environment match would change the results below.
    c.LevelInfos = {{SpecEnvironment::Prod, "g", "a", 3},
                    {SpecEnvironment::Prod, "g", "x:y", 1},
                    {SpecEnvironment::Prod, "g2", "a", 9},
                    {SpecEnvironment::Dev, "g", "d", 2}};
    c.LevelBinaries = {{SpecEnvironment::Prod, "g", "a", PayloadOf("level a")},
                       {SpecEnvironment::Prod, "g", "empty", Bytes{}}};
    WriteShippedDb(PackagedDb(), c);
    BindShipped();
    auto& level = SpecDataResourceLoader::Level();
    EXPECT_EQ(level.GetLevelData("g", "a"), "level a");
    // A stored but empty level counts as no data, the same answer as for an empty level id.
    EXPECT_FALSE(level.GetLevelData("g", "empty").has_value());
    EXPECT_FALSE(level.GetLevelData("g", "").has_value());
    EXPECT_EQ(level.GetLevelDataVersion("g", "a"), 3);
    EXPECT_EQ(level.GetLevelDataVersion("g", ""), 0);
    EXPECT_EQ(level.GetLevelDataVersion(SpecEnvironment::Dev, "g", "d"), 2);
    // Counts a and x:y. Level a of g2 and the development level d are left out.
    EXPECT_EQ(level.GetAllLevelDataCountByGroup("g"), 2);
    EXPECT_EQ(level.GetAllLevelDataCountByGroup(""), 0);
    // The version map keeps the full id x:y, while the id list further down shortens it to y, so
    // listed ids cannot always be used to look up a version here.
    EXPECT_EQ(level.GetAllLevelDataVersionByGroup("g"), (LevelIdVersionMap{{"a", 3}, {"x:y", 1}}));
    EXPECT_EQ(level.GetAllLevelDataVersion(),
              (LevelVersionMap{{{"g", "a"}, 3}, {{"g", "x:y"}, 1}, {{"g2", "a"}, 9}}));
    // A level id with a colon is listed by the part after its last colon.
    EXPECT_EQ(level.GetAllLevelIdByGroup("g"), (std::vector<std::string>{"a", "y"}));
    // An unknown group yields an empty list, not an error.
    EXPECT_TRUE(level.GetAllLevelIdByGroup("none").empty());
}

TEST(SpecEnums, NamesAndPlatformStrings) {
    EXPECT_EQ(ToPlatformString(SpecPlatform::OneStore), "OneStore");
    // 4 is not a known platform, and the conversion throws instead of returning some default text.
    EXPECT_THROW(ToPlatformString(static_cast<SpecPlatform>(4)), std::out_of_range);
    EXPECT_EQ(SpecTypeFromName("LevelData"), SpecType::LevelData);
    // These numbers become part of stored record ids, so renumbering the enum would leave existing
    // records unreachable.
    EXPECT_EQ(static_cast<int>(SpecType::Game), 1);
    EXPECT_EQ(static_cast<int>(SpecEnvironment::Stage), 2);
    EXPECT_EQ(SpecEnvironmentName(SpecEnvironment::Prod), "Prod");
    // Sources combine as a set: All includes Cache, while Builtin alone does not.
    EXPECT_TRUE(HasSource(SpecDataSource::All, SpecDataSource::Cache));
    EXPECT_FALSE(HasSource(SpecDataSource::Builtin, SpecDataSource::Cache));
    // The parts are joined by colons without escaping, so a level id that contains a colon cannot
    // be told apart from extra parts when the id is split.
    EXPECT_EQ(DBLevelDataInfo::GenId(SpecEnvironment::Prod, "g", "l"), "Prod:g:l");
    // Experiment ids carry the number of the kind, whereas level ids carry the environment's name.
    EXPECT_EQ(RtSpecExperimentInfo::GenId(SpecType::Game, "k"), "1:k");
}

}  // namespace
}  // namespace cb::tables::testing
