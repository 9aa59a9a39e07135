/*
 * Runs the content build over a temporary content folder and checks its exit code, its messages
 * and the files it leaves behind. The fixture writes a small sound folder whose recorded digests
 * do not match its content; tests then overwrite single files and run the build again, so versions
 * and output carry over from one run to the next within a test. One test takes the built database
 * on through the game's loader, and another hands the gate a database that differs from its
 * expectation. The tests without the fixture check version and digest handling, behaviour class
 * names and the repository's own sample content.
 */
#include "ContentBuilder.h"

#include "ContentGate.h"
#include "ShippedDbWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "BehaviorClassCheck.h"
#include "ContentReader.h"
#include "ContentVersion.h"
#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "platform/base/Log.h"
#include "support/Corpus.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/manager/SpecVersion.h"
#include "tables/payload/SpecPayloadWriter.h"
#include "tables/local/SpecLocalLoads.h"
#include "tests/fixtures/StoreFixture.h"
#include "support/SourceTree.h"

namespace cb::content {
namespace {

using tables::testing::StoreTest;

// The shipped database must give this text back unchanged, spaces included, because a test
// compares it with the string the store returns. It has an entry for the Strike card and none for
// the Burn buff.
const char* kLanguage = R"({"LocalizationTable": [{"Key": "Card.Strike.DisplayName", "ko-KR": "타격", "en-US": "Strike"}]})";

// An output stream does not create folders, so the parents are made first. Opening for output also
// truncates, which lets a test call this again on the same path to replace a file.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A content folder in a temporary place, built into <temp>/out.
class ContentBuild : public StoreTest {
protected:
    // SpecVersion is reached through static calls, so a version loaded by one test would still be
    // there in the next. It is therefore reset both before and after each test.
    void SetUp() override {
        StoreTest::SetUp();
        tables::SpecVersion::ResetForTesting();
        WriteText(Content() / "tables" / "Card.json",
                  R"([{"Id": 101, "CardCode": "Strike", "CardCategory": "Normal", "IsCollectible": true, "BeginningCount": 5}])");
        WriteText(Content() / "tables" / "Buff.json",
                  R"([{"Id": 201, "CodeName": "Burn", "BuffType": "Stack", "Behavior": {"$type": "BuffBhBurn"}}])");
        WriteText(Content() / "text" / "language.json", kLanguage);
        // The digests recorded here do not match the two contents written above. A plain run
        // therefore stops, and the first successful bump takes the tables from 4 to 5 and the
        // language from 0 to 1.
        WriteText(Content() / "version.json", R"({"GameTables": {"Version": 4, "Digest": ""}, "Language": {"Version": 0, "Digest": ""}})");
    }
    void TearDown() override {
        tables::SpecVersion::ResetForTesting();
        StoreTest::TearDown();
    }
    std::filesystem::path Content() const { return work_.Path() / "content"; }
    std::filesystem::path Out() const { return work_.Path() / "out"; }

    // Both streams are emptied first, so a message found after a call belongs to that run and not
    // to an earlier one in the same test. The return value is the build's exit code: 0 for
    // success, 1 when the content stops it.
    int Run(bool bump = false) {
        out_.str("");
        err_.str("");
        return ContentBuilder::Run({Content(), Out(), bump}, out_, err_);
    }

    // GoogleTest makes a new fixture object for each test, so each one starts with its own work
    // folder. Content and output are siblings inside it.
    testsupport::TempDir work_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(ContentBuild, ChangedContentWithoutABumpStopsTheBuildNamingTheVersionFile) {
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(err_.str().find("content changed: bump the version in " + (Content() / "version.json").string() +
                              " (GameTables.Version 4 -> 5"),
              std::string::npos)
        << err_.str();
    // Both halves are reported in the same run: the stale table version does not hide the stale
    // language version.
    EXPECT_NE(err_.str().find("(Language.Version 0 -> 1"), std::string::npos) << err_.str();
    // A build that stops must not leave a database which a later step could pick up.
    EXPECT_FALSE(std::filesystem::exists(Out() / "specdata"));
}

TEST_F(ContentBuild, BumpRaisesOnlyWhatChangedAndTheBuildShipsItThroughTheGamesLoader) {
    // The streamed error text is shown if the build fails, which tells the reader why without a
    // debugger.
    ASSERT_EQ(Run(true), 0) << err_.str();
    std::vector<ContentError> errors;
    // The versions are read back from disk, since the bump has to end up in the author's file and
    // not just in the build's memory.
    auto versions = ContentVersionFile::Read(Content() / "version.json", errors);
    ASSERT_TRUE(versions) << ::testing::PrintToString(errors.size());
    EXPECT_EQ(versions->GameTables.Version, 5);
    EXPECT_EQ(versions->Language.Version, 1);

    // Only the tables change: the language version stays.
    WriteText(Content() / "tables" / "Card.json",
              R"([{"Id": 101, "CardCode": "Strike", "CardCategory": "Normal", "IsCollectible": true, "BeginningCount": 4}])");
    // BeginningCount went from 5 to 4 in Card.json and nothing else was touched. The table digest
    // changes, so its version goes from 5 to 6, while the language digest still matches and its
    // version stays at 1.
    ASSERT_EQ(Run(true), 0) << err_.str();
    versions = ContentVersionFile::Read(Content() / "version.json", errors);
    ASSERT_TRUE(versions);
    EXPECT_EQ(versions->GameTables.Version, 6);
    EXPECT_EQ(versions->Language.Version, 1);
    // Nothing changed: a bump moves nothing and the plain build passes.
    ASSERT_EQ(Run(true), 0) << err_.str();
    EXPECT_NE(out_.str().find("content unchanged"), std::string::npos);
    // The last bump recorded the current digests, so a run without a bump has nothing to object
    // to. Its output is the database copied below.
    ASSERT_EQ(Run(), 0) << err_.str();

    // The game reads what was built, the way it reads its packaged file.
    std::filesystem::create_directories(Package());
    // copy_file does not create the target's folder, which is why the package folder is made just
    // before.
    std::filesystem::copy_file(Out() / "specdata", PackagedDb());
    BindShipped();
    // The manager gets the SpecVersion sink, and that is how loading the tables makes the version
    // readable through SpecVersion::Game() below.
    tables::SpecDataManager manager(&tables::SpecVersion::Sink());
    ASSERT_TRUE(tables::LoadFromResource(manager, tables::SpecDataResourceLoader::Instance()));
    EXPECT_EQ(tables::SpecVersion::Game(), 6);
    // This has to be an ASSERT: the next line dereferences the row, and a null pointer there would
    // end the whole test program.
    ASSERT_NE(manager.Card()->Get(101), nullptr);
    EXPECT_EQ(manager.Card()->Get(101)->BeginningCount, 4);
    // The author wrote this cell as a JSON object with a space after the colon. It ships as
    // compact text, so the expected string has no space.
    EXPECT_EQ(manager.Buff()->All().at(0).Behavior, R"({"$type":"BuffBhBurn"})");
    EXPECT_EQ(Shipped().GetSpecLanguageVersion(), 1);
    // Unlike a behaviour cell, the language table is not reformatted: it comes back with the
    // authored spacing.
    EXPECT_EQ(Shipped().GetSpecLanguage(), kLanguage);
    // The working folder of the build must be gone once the build has succeeded.
    EXPECT_FALSE(std::filesystem::exists(Out() / ".staging"));
}

TEST_F(ContentBuild, AnAuthorsMistakeStopsTheBuildAndKeepsTheEarlierOutput) {
    ASSERT_EQ(Run(true), 0) << err_.str();
    // The earlier output is kept as bytes, so the comparison after the failed run would also
    // notice a file that was rewritten with other content, not just one that was deleted.
    const std::string before = ReadText(Out() / "specdata");
    // One mistake in each of two rows: an enum name that does not exist and a column that does not
    // exist. Both must be reported in a single run, so that an author can correct them together.
    WriteText(Content() / "tables" / "Card.json", R"([{"Id": 101, "CardCategory": "Rar"}, {"Id": 102, "Bogus": 1}])");
    EXPECT_EQ(Run(true), 1);
    const std::string card = (Content() / "tables" / "Card.json").string();
    EXPECT_NE(err_.str().find(card + ": row 1 (Id 101), column \"CardCategory\": unknown CardCategory member \"Rar\""),
              std::string::npos)
        << err_.str();
    EXPECT_NE(err_.str().find(card + ": row 2 (Id 102), column \"Bogus\": unknown column"), std::string::npos);
    EXPECT_NE(err_.str().find("2 mistakes in the content; nothing was written"), std::string::npos);
    EXPECT_EQ(ReadText(Out() / "specdata"), before);
    // The version was not raised for content that did not build.
    std::vector<ContentError> errors;
    // The fixture starts at 4 and the first bump made it 5. The second run also asked for a bump,
    // and a 6 here would mean that the version file was written before the content had been
    // accepted.
    EXPECT_EQ(ContentVersionFile::Read(Content() / "version.json", errors)->GameTables.Version, 5);
}

TEST_F(ContentBuild, GoldARunCannotSpendStopsTheBuildNamingWhereItIsGranted) {
    // One scripted chapter without a shop, whose first battle grants gold.
    WriteText(Content() / "tables" / "Booty.json",
              R"([{"Id": 1, "CodeName": "Purse", "BehaviorJson": [{"$type": "BootyBehaviorTakeCurrency", "currencyCode": "Gold", "minValue": 1, "maxValue": 2}]}])");
    WriteText(Content() / "tables" / "Campaign.json", R"([{"Id": 1, "CampaignCodeName": "Tale", "Order": 1, "DungeonCodes": "TaleA"}])");
    // Builds the chapter as text. Without a shop the path is s, m, b; with one it is s, m, shop,
    // b. The conditional part supplies the target of the monster node's "out" list and closes that
    // node, so both variants must end where the boss node begins.
    auto chapter = [](bool shop) {
        return std::string(R"({"graph": "DungeonMapGraph", "name": "TaleA", "start": "s", "nodes": [)"
                           R"({"id": "s", "$type": "StartRoomNode", "NodeId": 1, "out": ["m"]},)"
                           R"({"id": "m", "$type": "MonsterRoomNode", "NodeId": 2, "Waves": [{"Enemies": [{"EnemyCode": "Slime"}]}],)"
                           R"( "Booties": [{"Code": "Purse"}], "out": [")") +
               (shop ? R"(shop"]}, {"id": "shop", "$type": "ShopRoomNode", "NodeId": 4, "out": ["b"]},)" : R"(b"]},)") +
               R"({"id": "b", "$type": "BossRoomNode", "NodeId": 3, "Waves": [{"Enemies": [{"EnemyCode": "Orc"}]}]}]})";
    };
    WriteText(Content() / "Maps" / "TaleA.json", chapter(false));
    EXPECT_EQ(Run(true), 1);
    // The mistake is reported against Campaign.json, because it concerns the campaign as a whole.
    // The message then leads to the source: chapter TaleA, node 2, booty Purse.
    EXPECT_NE(err_.str().find((Content() / "tables" / "Campaign.json").string() +
                              ": [DungeonGold] 'Tale'에 상점 방이 없는데 Gold 획득처가 저작돼 있다 — 쓸 곳 없는 Gold:\n - TaleA 노드 2 전리품 'Purse'"),
              std::string::npos)
        << err_.str();
    EXPECT_NE(err_.str().find("1 mistake in the content; nothing was written"), std::string::npos) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(Out() / "specdata"));

    // A shop on the way gives the gold somewhere to go.
    WriteText(Content() / "Maps" / "TaleA.json", chapter(true));
    // The map is joined from string pieces, so this confirms that the result parses. A failure of
    // the build below is then not due to a slip in the joining.
    ASSERT_TRUE(nlohmann::json::accept(chapter(true)));
    // The stopped run recorded no new digests, so this run still needs the bump.
    EXPECT_EQ(Run(true), 0) << err_.str();
}

// The two rows differ in one respect: Strike has an entry whose ko-KR text is blank, while Burn
// has no entry at all. The first counts as a mistake and the second as a warning.
TEST_F(ContentBuild, ABlankSourceTextOfAnAuthoredRowStopsTheBuildAMissingOneOnlyWarns) {
    WriteText(Content() / "tables" / "Card.json",
              R"([{"Id": 101, "CardCode": "Strike", "DisplayName": "Strike", "CardCategory": "Normal"}])");
    WriteText(Content() / "tables" / "Buff.json",
              R"([{"Id": 201, "CodeName": "Burn", "DisplayName": "Burn", "Behavior": {"$type": "BuffBhBurn"}}])");
    WriteText(Content() / "text" / "language.json",
              R"({"LocalizationTable": [{"Key": "Card.Strike.DisplayName", "ko-KR": "", "en-US": "Strike"}]})");
    EXPECT_EQ(Run(true), 1);
    const std::string card = (Content() / "tables" / "Card.json").string();
    EXPECT_NE(err_.str().find(card + ": row 1 (Id 101), column \"DisplayName\": sheet Card, key "
                                     "\"Card.Strike.DisplayName\": [BlankKo]"),
              std::string::npos)
        << err_.str();
    // Burn's missing entry is present in this run as well, so a count of 1 shows that warnings are
    // not added to the mistakes.
    EXPECT_NE(err_.str().find("1 mistake in the content; nothing was written"), std::string::npos) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(Out() / "specdata"));
    // Nothing was bumped for content that did not build.
    std::vector<ContentError> errors;
    // No build has succeeded yet in this test, so the version is still the 4 that SetUp wrote.
    EXPECT_EQ(ContentVersionFile::Read(Content() / "version.json", errors)->GameTables.Version, 4);

    // Fills in the Strike text and leaves Burn without an entry, so that the warning is the one
    // thing left to report.
    WriteText(Content() / "text" / "language.json",
              R"({"LocalizationTable": [{"Key": "Card.Strike.DisplayName", "ko-KR": "타격", "en-US": "Strike"}]})");
    // A warning goes to the error stream although the exit code is 0, so success here does not
    // mean that the stream is empty.
    ASSERT_EQ(Run(true), 0) << err_.str();
    const std::string buff = (Content() / "tables" / "Buff.json").string();
    EXPECT_NE(err_.str().find(buff + ": row 1 (Id 201), column \"DisplayName\": warning: sheet Buff, key "
                                     "\"Buff.Burn.DisplayName\": [NoEntry]"),
              std::string::npos)
        << err_.str();
    EXPECT_TRUE(std::filesystem::exists(Out() / "specdata"));
}

TEST_F(ContentBuild, ABrokenLanguageTableOrVersionFileStopsTheBuild) {
    // The array and the object are left open, so the text ends in the middle of the JSON value.
    WriteText(Content() / "text" / "language.json", "{\"LocalizationTable\": [");
    EXPECT_EQ(Run(true), 1);
    EXPECT_NE(err_.str().find((Content() / "text" / "language.json").string() + ": not valid JSON"), std::string::npos)
        << err_.str();

    // The language table is put back first; otherwise its error could be the one that stops the
    // second run.
    WriteText(Content() / "text" / "language.json", kLanguage);
    // Two separate mistakes: a version written as text and a member the file does not know. The
    // reader must report both instead of stopping at the first, and must not convert "4" to a
    // number.
    WriteText(Content() / "version.json", R"({"GameTables": {"Version": "4", "Digest": ""}, "Language": {"Version": 0, "Digest": ""}, "Extra": 1})");
    EXPECT_EQ(Run(true), 1);
    const std::string file = (Content() / "version.json").string();
    EXPECT_NE(err_.str().find(file + ": member \"Extra\": unknown member"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find(file + ": member \"GameTables.Version\": expected an integer from 0 to 2147483647"),
              std::string::npos)
        << err_.str();
}

TEST_F(ContentBuild, TheGateCatchesADatabaseThatDoesNotGiveBackWhatWasAuthored) {
    tables::SpecRowSet written;
    // A default row with two fields set is enough, because the gate compares rows with rows and
    // does not run the author checks.
    written.Card.push_back({});
    written.Card[0].Id = 1;
    written.Card[0].CardCode = "Strike";
    // Written directly, without the builder, so that the test decides what is in the file: table
    // version 3, one card and language version 2.
    ShippedDbWriter::Write(work_.Path() / "pkg" / "specdata",
                           ShippedContent{3, tables::SpecPayloadWriter::Write(written), 2, kLanguage},
                           tables::SpecDbKeySettings::DefaultShippedDbPassword());

    GateExpectation expected{3, written, 2, kLanguage};
    // The matching case comes first. It shows that the problems found below come from the changed
    // expectation and not from the way the file was written.
    EXPECT_TRUE(ContentGate::Verify(work_.Path() / "pkg", work_.Path() / "gate1", expected).empty());

    // Three of the four expected values are changed and the language version stays at 2. Three
    // problems must come back, one for each change, in the order the checks below index them.
    expected.GameVersion = 4;
    expected.Rows.Card[0].LimitCount = 2;
    expected.LanguageJson = "{}";
    const auto problems = ContentGate::Verify(work_.Path() / "pkg", work_.Path() / "gate2", expected);
    // The count is asserted before indexing, since a shorter list would make the lines below read
    // past its end.
    ASSERT_EQ(problems.size(), 3u) << ::testing::PrintToString(problems);
    EXPECT_EQ(problems[0], "the loaded table version is 3, not 4");
    // Both sides have one row, so the counts alone would agree. The difference is in a cell:
    // LimitCount is 2 in the expectation and was left at its default in the file.
    EXPECT_EQ(problems[1], "sheet Card: loaded 1 rows that differ from the 1 authored");
    EXPECT_EQ(problems[2], "the shipped language table does not read back as the authored text");

    // Under another password the game cannot open the file at all.
    ShippedDbWriter::Write(work_.Path() / "pkg" / "specdata", ShippedContent{3, tables::SpecPayloadWriter::Write(written), 2, kLanguage},
                           "another password");
    // The capture has to exist before Verify runs, or log entries made while opening the file
    // would be missed.
    log::LogCapture capture;
    // The expectation fits what was written, so the password is the one reason left for a refusal.
    const auto refused = ContentGate::Verify(work_.Path() / "pkg", work_.Path() / "gate3", GateExpectation{3, written, 2, kLanguage});
    // One problem and no more: when the file does not open, the version, row and language
    // comparisons must not add complaints of their own.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("refused the shipped database"), std::string::npos);
    // Neither the password used for the file nor the one the game tries may appear in a log
    // message about the failed opening.
    for (const auto& entry : capture.Entries()) {
        EXPECT_EQ(entry.Message.find("another password"), std::string::npos) << entry.Message;
        EXPECT_EQ(entry.Message.find(tables::SpecDbKeySettings::DefaultShippedDbPassword()), std::string::npos);
    }
}

TEST(ContentVersionTest, CheckAndBumpFollowTheDigests) {
    // A bare name is enough here: the versions and digests are passed in as values, and the path
    // turns up in the error text.
    const std::filesystem::path file = "version.json";
    const ContentDigests now{"sha256:aa", "sha256:bb"};
    const ContentVersions same{{3, "sha256:aa"}, {2, "sha256:bb"}};
    EXPECT_TRUE(ContentVersionFile::Check(file, same, now).empty());

    // Only the table digest differs from the current one, so one error is expected and the
    // language must not be mentioned.
    const ContentVersions tablesChanged{{3, "sha256:old"}, {2, "sha256:bb"}};
    const auto errors = ContentVersionFile::Check(file, tablesChanged, now);
    ASSERT_EQ(errors.size(), 1u);
    // The message gives the author both values to enter: the recorded version plus one, 3 to 4,
    // and the digest of the content as it is now.
    EXPECT_EQ(errors[0].ToString(),
              "version.json: member \"GameTables\": content changed: bump the version in version.json "
              "(GameTables.Version 3 -> 4, GameTables.Digest \"sha256:aa\"); `cmake --build <build> --target "
              "content_bump` does both");

    // A recorded digest that matches but a version of 0 would ship as "no data".
    const ContentVersions zero{{0, "sha256:aa"}, {2, "sha256:bb"}};
    ASSERT_EQ(ContentVersionFile::Check(file, zero, now).size(), 1u);

    bool changed = false;
    std::vector<ContentError> bumpErrors;
    // Bump works on the table entry alone: version 3 becomes 4 and the current digest replaces the
    // old one. The language entry already matches and keeps version 2.
    const auto bumped = ContentVersionFile::Bump(file, tablesChanged, now, changed, bumpErrors);
    EXPECT_TRUE(changed);
    EXPECT_EQ(bumped.GameTables.Version, 4);
    EXPECT_EQ(bumped.GameTables.Digest, "sha256:aa");
    EXPECT_EQ(bumped.Language.Version, 2);
    // What Bump returns has to satisfy Check for the same digests; otherwise a build would ask for
    // another bump straight after one.
    EXPECT_TRUE(ContentVersionFile::Check(file, bumped, now).empty());

    // 2147483647 is the largest 32-bit signed integer, so adding one would overflow. Bump must
    // report an error instead.
    const ContentVersions atTheTop{{2147483647, "sha256:old"}, {2, "sha256:bb"}};
    ContentVersionFile::Bump(file, atTheTop, now, changed, bumpErrors);
    // The list is shared with the earlier call, so a size of 1 also shows that the successful bump
    // added no error.
    EXPECT_EQ(bumpErrors.size(), 1u);
}

TEST(ContentVersionTest, DigestIsSha256OfTheBytes) {
    // SHA-256 of "abc" (FIPS 180-2 test vector).
    const std::string abc = "abc";
    // The expected form is the prefix "sha256:" followed by 64 lowercase hex digits. Digests are
    // compared as text, so a change of case or prefix would make recorded digests look stale.
    EXPECT_EQ(ContentVersionFile::Digest(core::AsBytes(abc)),
              "sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// The repository's own content is a small but whole sample: what a battle needs is there.
// The sample buffs exercise every buff behaviour the game registers, so each class is played
// by the program's battles and the tests that load the shipped content.
TEST(RepositoryContent, UsesEveryRegisteredBuffBehaviourClass) {
    const ReadResult read = ContentReader::ReadFolder(std::filesystem::path(cb::testsupport::SourceDir()) / "content" / "tables");
    // The streamed part is evaluated only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(read.Errors.empty()) << read.Errors.front().ToString();
    const auto& registry = BehaviorClassCheck::GameRegistry();
    const auto* root = registry.RootNamed("BuffBehavior");
    ASSERT_NE(root, nullptr);
    for (const auto* info : registry.AllConcrete()) {
        // AllConcrete also lists classes of other roots, such as card behaviours. Comparing the
        // root pointers leaves the buff classes.
        if (info->Root != root) continue;
        // The search relies on cells being stored as compact JSON, with no space after the colon.
        // The closing quote matters too: without it, a class name would also match a longer name
        // that starts the same way.
        const std::string type = "\"$type\":\"" + info->Name + "\"";
        EXPECT_TRUE(std::any_of(read.Rows.Buff.begin(), read.Rows.Buff.end(),
                                [&](const auto& row) { return row.Behavior.find(type) != std::string::npos; }))
            << "no sample buff uses " << info->Name;
    }
}

// Every card behaviour, gate and keyword class the game registers is named by a sample card.
TEST(RepositoryContent, UsesEveryRegisteredCardClass) {
    const ReadResult read = ContentReader::ReadFolder(std::filesystem::path(cb::testsupport::SourceDir()) / "content" / "tables");
    ASSERT_TRUE(read.Errors.empty()) << read.Errors.front().ToString();
    // Comparing with an empty list, instead of asking whether the result is empty, makes a failure
    // print the names of the unused classes.
    EXPECT_EQ(BehaviorClassCheck::UnusedCardClasses(), std::vector<std::string>{});
}

TEST(BehaviorClassCheckTest, CardCellsMustNameRegisteredClassesOfTheirRoot) {
    struct Case {
        const char* column;
        const char* cell;
        bool ok;
    };
    // Each refused cell is well-formed JSON with a single thing wrong: an unregistered class, a
    // class of another root, a null element, a field of the wrong type, an unknown name inside a
    // nested value, or an unregistered gate inside "conditions".
    const Case cases[] = {
        {"ExecuteBehaviors", R"([{"$type":"CardBhApplyDamage","damageValue":6}])", true},
        {"ExecuteBehaviors", R"([{"$type":"CardBhNoSuchThing"}])", false},               // the game would skip it
        {"ExecuteBehaviors", R"([{"$type":"CKeyVolatile"}])", false},                    // another root
        {"ExecuteBehaviors", R"([null])", false},
        {"ExecuteBehaviors", R"([{"$type":"CardBhApplyDamage","damageValue":"six"}])", false},
        {"Keywords", R"([{"$type":"CKeyVolatile"}])", true},
        {"NextTurnBehaviors", R"([{"$type":"CardBhShield","count":{"count":4,"type":"Nope"}}])", false},
        {"ExecuteBehaviors", R"([{"$type":"CardBhDraw","conditions":[{"$type":"BhCdNoSuchGate"}]}])", false},
    };
    for (const auto& c : cases) {
        // The column and cell are streamed because the cases share one line of code; without them
        // a failure would not say which case it was. EXPECT lets the remaining cases run.
        EXPECT_EQ(BehaviorClassCheck::Check("Card_Ability", c.column, c.cell).Ok(), c.ok) << c.column << " " << c.cell;
    }
    // Charge holds one plain object without a "$type", so what gets checked is its trigger name,
    // not a class name.
    EXPECT_TRUE(BehaviorClassCheck::Check("Card", "Charge", R"({"trigger":"AttackCardExecute","count":3})").Ok());
    EXPECT_FALSE(BehaviorClassCheck::Check("Card", "Charge", R"({"trigger":"NoSuchTrigger"})").Ok());
}

TEST(BehaviorClassCheckTest, RoomRewardCellsMustNameRegisteredRewardClasses) {
    struct Case {
        const char* cell;
        bool ok;
    };
    // The refusals mirror those for cards: an unregistered name, a registered class that belongs
    // to the card root, and a text where a count must be a number.
    const Case cases[] = {
        {R"([{"$type":"BootyBehaviorTakeCurrency","currencyCode":"Gold","minValue":10,"maxValue":20}])", true},
        {R"([{"$type":"BootyBhRelics","relicPoolCodes":["Lamp"]}])", true},
        {R"([{"$type":"BootyBhManna"}])", false},             // no such class: the reward would have none
        {R"([{"$type":"CardBhApplyDamage"}])", false},        // another root
        {R"([{"$type":"BootyBhMana","count":"two"}])", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BehaviorClassCheck::Check("Booty", "BehaviorJson", c.cell).Ok(), c.ok) << c.cell;
    }
}

TEST(RepositoryContent, HoldsWhatABattleNeeds) {
    const ReadResult read = ContentReader::ReadFolder(std::filesystem::path(cb::testsupport::SourceDir()) / "content" / "tables");
    ASSERT_TRUE(read.Errors.empty()) << read.Errors.front().ToString();
    const auto& rows = read.Rows;
    // Sums the starting copies of collectible cards. Two such cards with a BeginningCount of 5 and
    // 4 would give 9 and pass the minimum of 8; copies on a card that is not collectible do not
    // count.
    int deck = 0;
    for (const auto& card : rows.Card) {
        if (card.IsCollectible) deck += card.BeginningCount;
        // A base ability is a row with the card's code at level 0 that does something. An authored
        // empty list is stored as empty text, so a row with no behaviours does not qualify.
        const bool hasBase = std::any_of(rows.Card_Ability.begin(), rows.Card_Ability.end(), [&](const auto& a) {
            return a.CardCode == card.CardCode && a.Level == 0 && !a.ExecuteBehaviors.empty();
        });
        EXPECT_TRUE(hasBase) << card.CardCode << " has no base ability";
    }
    EXPECT_GE(deck, 8);
    // The names are compared exactly, including case, so renaming one of these stats in the
    // content fails here.
    for (const char* stat : {"Hp", "Atk", "Shield", "Mana", "Hands"}) {
        EXPECT_TRUE(std::any_of(rows.Stat.begin(), rows.Stat.end(), [&](const auto& s) { return s.CodeName == stat; }))
            << stat;
    }
    for (const char* currency : {"Coin", "Dia"}) {
        EXPECT_TRUE(std::any_of(rows.ServerItem.begin(), rows.ServerItem.end(),
                                [&](const auto& s) { return s.CodeName == currency; }))
            << currency;
    }
    EXPECT_TRUE(std::any_of(rows.Campaign.begin(), rows.Campaign.end(), [](const auto& c) { return c.Order == 1; }));
    // The size is asserted because the next line reads the first row, and the balance sheet must
    // have exactly one.
    ASSERT_EQ(rows.GameBalance.size(), 1u);
    EXPECT_GT(rows.GameBalance[0].InitMana, 0);
    // These are lower bounds, so authors can add rows without touching this test.
    EXPECT_GE(rows.Buff.size(), 4u);
    EXPECT_GE(rows.Relics.size(), 3u);
    EXPECT_FALSE(rows.Booty.empty());
}

}  // namespace
}  // namespace cb::content
