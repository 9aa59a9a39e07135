/*
 * Feeds the table manager payloads built in memory and checks three results of each load: the
 * published tables, the version handed to the sink and the log lines. A payload comes from whole
 * row sets, from sheets with altered column lists or raw cells, or from MessagePack written by
 * hand. The failure tests share one path: load a baseline, run a load that must fail, then check
 * that the baseline tables and version 10 are still in place. The two parameterised suites clear
 * the log between those loads, so what they count belongs to the failing one.
 */
#include "tables/manager/SpecDataManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/base/Log.h"
#include "tables/manager/SpecVersion.h"
#include "tests/fixtures/PayloadBuilder.h"
#include "tests/fixtures/SyntheticRows.h"

namespace cb::tables {
namespace {

using namespace cb::tables::testing;
using cb::log::Level;

class SpecDataManagerTest : public ::testing::Test {
protected:
    // The recorded version is reached through static calls and so outlives a fixture. Resetting it
    // on both sides keeps a test from seeing the version of the one before, and leaves none for
    // tests elsewhere in the process.
    void SetUp() override { SpecVersion::ResetForTesting(); }
    void TearDown() override { SpecVersion::ResetForTesting(); }

    // A first successful load whose tables a failing load must leave in place.
    void LoadBaseline() {
        SpecRowSet rows;
        rows.Ability.push_back(MakeSyntheticRow<AbilityRow>(1));
        rows.Stat.push_back(MakeSyntheticRow<StatRow>(1));
        // ASSERT_TRUE in a helper leaves only the helper, not the calling test. Should this load
        // fail, baseline stays null and the test goes on with the failure recorded.
        ASSERT_TRUE(manager.Load(10, SpecPayloadWriter::Write(rows)));
        baseline = manager.Tables();
    }
    // Compares the shared pointers, not the contents: after a failed load the manager must hold
    // the very same set, not an equal rebuild. The row check then shows that this set was not
    // altered in place either.
    void ExpectBaselineKept() {
        EXPECT_EQ(manager.Tables(), baseline);
        EXPECT_EQ(SpecVersion::Game(), 10);
        ASSERT_NE(manager.Ability(), nullptr);
        ASSERT_EQ(manager.Ability()->All().size(), 1u);
        EXPECT_EQ(manager.Ability()->All()[0], MakeSyntheticRow<AbilityRow>(1));
    }

    // Declared before the manager, so it is constructed first and destroyed last.
    cb::log::LogCapture log;
    // Wired to the SpecVersion sink, which is why the tests can read the result of a load from
    // SpecVersion::Game().
    SpecDataManager manager{&SpecVersion::Sink()};
    // Shares ownership of the first set, so its rows stay readable after the manager moves on to
    // another one.
    std::shared_ptr<const SpecTables> baseline;
};

TEST_F(SpecDataManagerTest, AllSheetsWrittenByTheWriterReadBackEqual) {
    const SpecRowSet rows = MakeSyntheticRowSet(7);
    ASSERT_TRUE(manager.Load(42, SpecPayloadWriter::Write(rows)));
    // Compares every sheet in one step, so a column that is lost or misplaced on the way shows up
    // here without a check of its own.
    EXPECT_EQ(manager.Tables()->CopyRows(), rows);
    EXPECT_EQ(SpecVersion::Game(), 42);
    EXPECT_EQ(log.Entries().size(), 0u);
    // Keys by the sheet's key column, text and unsigned ones included.
    ASSERT_NE(manager.Card()->Get(3), nullptr);
    EXPECT_EQ(manager.Card()->Get(3)->Id, 3);
    // The row set was made with size 7, so key 3 is found and key 8 is not; a miss gives null.
    EXPECT_EQ(manager.Card()->Get(8), nullptr);
    ASSERT_NE(manager.GameConfig()->Get("Key_5"), nullptr);
    EXPECT_EQ((*manager.GameConfig())["Key_5"]->Value, "Value_5");
    // Text keys are case-sensitive: "Key_5" exists, "key_5" does not.
    EXPECT_EQ(manager.GameConfig()->Get("key_5"), nullptr);
    // 0x80000002 is 2147483650, above the largest signed 32-bit value 2147483647. It is found only
    // if the key stays unsigned from the payload to the lookup.
    ASSERT_NE(manager.ServerItem()->Get(0x80000002u), nullptr);
    EXPECT_EQ(manager.ServerItem()->Get(0x80000002u)->ItemId, 0x80000002u);
    EXPECT_EQ(manager.TrainingAdvance()->Get(4)->id, 4);
}

TEST_F(SpecDataManagerTest, TablesAreAbsentBeforeTheFirstLoad) {
    EXPECT_FALSE(manager.IsLoaded());
    // Before a load the accessors give null, not an empty table. After a successful load, a sheet
    // the payload left out gives an empty table instead, so callers can tell the two states apart.
    EXPECT_EQ(manager.Card(), nullptr);
    EXPECT_EQ(manager.Tables(), nullptr);
}

TEST_F(SpecDataManagerTest, NilRootLoadsFortyTwoEmptyTables) {
    // 0xC0 is the MessagePack nil. A nil root counts as a payload without sheets and loads, unlike
    // a payload of zero bytes, which fails.
    const Bytes nilRoot{0xC0};
    ASSERT_TRUE(manager.Load(5, SpecPayloadWriter::Compress(nilRoot)));
    EXPECT_EQ(manager.Tables()->CopyRows(), SpecRowSet{});
    EXPECT_TRUE(manager.Relics()->All().empty());
    EXPECT_EQ(SpecVersion::Game(), 5);
}

TEST_F(SpecDataManagerTest, AbsentSheetsUnknownSheetsAndOtherRootKeys) {
    Bytes mp;
    MsgPackWriter w(mp);
    // The map headers state how many key and value pairs follow, so a pair added or removed below
    // needs its header count changed too.
    w.WriteMapHeader(3);
    w.WriteString("version");
    w.WriteInt(3);
    w.WriteString("sheets");
    w.WriteMapHeader(3);
    // The reader must skip the whole value of an unknown sheet, here the array [1]. Stopping
    // inside it would make it take the 1 for the next sheet name.
    w.WriteString("NotASheet");
    w.WriteArrayHeader(1);
    w.WriteInt(1);
    w.WriteString("Buff");
    // A sheet that is present but nil reads like one that is absent: Buff and Card both end up as
    // empty tables.
    w.WriteNil();
    w.WriteString("Stat");
    SpecPayloadWriter::WriteSheet(w, std::vector<StatRow>{MakeSyntheticRow<StatRow>(4)});
    // A key after the sheets checks that an unknown root entry at the end does not fail the load.
    w.WriteString("extra");
    w.WriteMapHeader(0);
    ASSERT_TRUE(manager.Load(1, SpecPayloadWriter::Compress(mp)));
    EXPECT_EQ(manager.Stat()->All(), std::vector<StatRow>{MakeSyntheticRow<StatRow>(4)});
    EXPECT_TRUE(manager.Buff()->All().empty());
    EXPECT_TRUE(manager.Card()->All().empty());
}

TEST_F(SpecDataManagerTest, DuplicateKeysKeepBothRowsAndTheLastWins) {
    SpecRowSet rows;
    CardRow first = MakeSyntheticRow<CardRow>(1), second = MakeSyntheticRow<CardRow>(2);
    // Only the key is changed to collide. The other columns still come from synthetic row 2, so
    // the two rows can be told apart.
    second.Id = 1;
    rows.Card = {first, second};
    ASSERT_TRUE(manager.Load(1, SpecPayloadWriter::Write(rows)));
    ASSERT_EQ(manager.Card()->All().size(), 2u);
    EXPECT_EQ(manager.Card()->All()[0], first);
    // Compares addresses: the lookup returns a pointer into All(), here to index 1, the later of
    // the two rows with key 1.
    EXPECT_EQ(manager.Card()->Get(1), &manager.Card()->All()[1]);
}

TEST_F(SpecDataManagerTest, GuideQuestTasksPointAtTheirStep) {
    SpecRowSet rows;
    rows.GuideQuest = {MakeSyntheticRow<GuideQuestRow>(1), MakeSyntheticRow<GuideQuestRow>(2)};
    GuideQuest_TaskRow onStep2 = MakeSyntheticRow<GuideQuest_TaskRow>(1), onNoStep = MakeSyntheticRow<GuideQuest_TaskRow>(2);
    onStep2.Step = 2;
    // No GuideQuest row has key 9. Such a task must keep a null StepToData without failing the
    // load.
    onNoStep.Step = 9;
    rows.GuideQuest_Task = {onStep2, onNoStep};
    ASSERT_TRUE(manager.Load(1, SpecPayloadWriter::Write(rows)));
    EXPECT_EQ(manager.GuideQuest_Task()->Get(1)->StepToData, manager.GuideQuest()->Get(2));
    // Guards the line above, which would also pass if both sides were null.
    EXPECT_NE(manager.GuideQuest_Task()->Get(1)->StepToData, nullptr);
    EXPECT_EQ(manager.GuideQuest_Task()->Get(2)->StepToData, nullptr);
}

TEST_F(SpecDataManagerTest, AHeldTableSetOutlivesTheNextLoad) {
    LoadBaseline();
    // A raw pointer into the baseline set. It stays valid through the next load only because the
    // fixture's shared pointer still owns that set.
    const AbilityRow* row = baseline->Ability.Get(1);
    ASSERT_TRUE(manager.Load(11, SpecPayloadWriter::Write(MakeSyntheticRowSet(2))));
    // A load publishes a new set instead of refilling the old one, and that is what lets readers
    // hold on to a set across loads.
    EXPECT_NE(manager.Tables(), baseline);
    EXPECT_EQ(row->CodeName, "CodeName_1");  // still readable through the held set
}

TEST_F(SpecDataManagerTest, AnEmptyPayloadFailsDecompressionAndKeepsTheTables) {
    LoadBaseline();
    EXPECT_FALSE(manager.Load(11, Bytes{}));
    // The log is not cleared after the baseline load here, so this count also shows that the
    // baseline logged no error.
    EXPECT_EQ(log.Count(Level::Error), 1);
    EXPECT_TRUE(log.Contains(
        "[SpecDataManager] 압축 해제 실패 - 입력 0 bytes, 요청 version: 11, 생성 SpecVersion: 448, ClusterId: 242"));
    ExpectBaselineKept();
}

TEST_F(SpecDataManagerTest, AnExperimentIsRecordedOnlyWhenValid) {
    const auto payload = SpecPayloadWriter::Write(SpecRowSet{});
    ASSERT_TRUE(manager.Load(3, payload, SpecExperiment{"exp", "B", 2}));
    EXPECT_EQ(SpecVersion::GameExperiment(), (SpecExperiment{"exp", "B", 2}));
    // The empty second field makes the experiment invalid. The load still succeeds and records
    // version 4, and the experiment recorded with version 3 is cleared, not kept beside the new
    // version.
    ASSERT_TRUE(manager.Load(4, payload, SpecExperiment{"exp", "", 2}));
    EXPECT_EQ(SpecVersion::Game(), 4);
    EXPECT_EQ(SpecVersion::GameExperiment(), SpecExperiment{});
}

// Records every version a manager hands it.
struct RecordedVersions final : ISpecVersionSink {
    // Stores the arguments without judging them, so a test sees exactly what the manager passed
    // on, even an experiment that SpecVersion would drop.
    void SetGame(int32_t version, const SpecExperiment& experiment) override {
        Calls.emplace_back(version, experiment);
    }
    std::vector<std::pair<int32_t, SpecExperiment>> Calls;
};

TEST_F(SpecDataManagerTest, TheVersionGoesOnlyToTheSinkTheManagerWasMadeWith) {
    const auto payload = SpecPayloadWriter::Write(SpecRowSet{});
    RecordedVersions recorded;
    SpecDataManager own(&recorded);
    ASSERT_TRUE(own.Load(7, payload, SpecExperiment{"exp", "", 2}));
    EXPECT_FALSE(own.Load(8, Bytes{}));  // a failed load records nothing
    ASSERT_EQ(recorded.Calls.size(), 1u);
    EXPECT_EQ(recorded.Calls[0].first, 7);
    EXPECT_EQ(recorded.Calls[0].second, (SpecExperiment{"exp", "", 2}));  // as given; the sink decides
    EXPECT_EQ(SpecVersion::Game(), 0);

    // A manager made without a sink must still load; its version is then reported nowhere.
    SpecDataManager silent;
    ASSERT_TRUE(silent.Load(9, payload));
    EXPECT_TRUE(silent.IsLoaded());
    EXPECT_EQ(SpecVersion::Game(), 0);
    EXPECT_EQ(recorded.Calls.size(), 1u);
}

// ---- column matching ----

TEST_F(SpecDataManagerTest, MovedColumnsAreRearrangedSilently) {
    // SheetWith gets the reversed list, so the payload order is the opposite of the generated one.
    // The rows come out equal only if columns are matched by name, and a mere change of order must
    // log nothing.
    auto columns = AllGenerated<BuffRow>();
    std::reverse(columns.begin(), columns.end());
    const std::vector<BuffRow> rows{MakeSyntheticRow<BuffRow>(1), MakeSyntheticRow<BuffRow>(2)};
    ASSERT_TRUE(manager.Load(1, SheetsPayload({{"Buff", SheetWith(columns, rows)}})));
    EXPECT_EQ(manager.Buff()->All(), rows);
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(SpecDataManagerTest, AnUnknownColumnIsDroppedWithOneInformationLine) {
    auto columns = AllGenerated<BuffRow>();
    // Inserted at index 5, so every later column sits one place further on in the payload. Its
    // cell is an array, which the reader must skip as one value, inner string included, to reach
    // the next column.
    columns.insert(columns.begin() + 5, ColumnSpec<BuffRow>{"Foo", "string[]", [](MsgPackWriter& w, const BuffRow&) {
                                                             w.WriteArrayHeader(1);
                                                             w.WriteString("dropped");
                                                         }});
    const std::vector<BuffRow> rows{MakeSyntheticRow<BuffRow>(1), MakeSyntheticRow<BuffRow>(2)};
    ASSERT_TRUE(manager.Load(1, SheetsPayload({{"Buff", SheetWith(columns, rows)}})));
    EXPECT_EQ(manager.Buff()->All(), rows);
    const auto entries = log.Entries();
    // Two rows carry the unknown cell but one line is logged: the report is per sheet, not per
    // row.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Severity, Level::Info);
    EXPECT_EQ(entries[0].Message, "[SpecData] 컬럼 스키마 차이 - sheet 'Buff': 모르는 컬럼 'Foo'");
}

struct FatalColumnCase {
    const char* Name;
    // A function and not ready-made bytes, so a case builds its payload when its test runs.
    std::function<Bytes()> Payload;
    std::string SchemaLine;  // the "[SpecData]" error line
};

class FatalColumns : public SpecDataManagerTest, public ::testing::WithParamInterface<FatalColumnCase> {};

TEST_P(FatalColumns, FailTheLoadAndKeepThePreviousTables) {
    LoadBaseline();
    // Drops anything logged by the baseline load, so that the exact count of two below concerns
    // the failing load alone.
    log.Clear();
    EXPECT_FALSE(manager.Load(11, GetParam().Payload()));
    const auto entries = log.Entries();
    // The order matters: first the schema line on its own, then the manager's summary, which
    // repeats that line after a line break.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Severity, Level::Error);
    EXPECT_EQ(entries[0].Message, GetParam().SchemaLine);
    EXPECT_EQ(entries[1].Severity, Level::Error);
    EXPECT_EQ(entries[1].Message, "[SpecDataManager] Spec 로드 실패 - 요청 version: 11, 생성 SpecVersion: 448, ClusterId: 242\n" +
                                      GetParam().SchemaLine);
    ExpectBaselineKept();
}

// New Ability rows come first in every payload: a load that fails on a later sheet must not
// leave them behind.
std::pair<std::string, Emit> NewAbilities() {
    // Row 5 differs from the baseline's row 1, so an Ability table replaced too early is caught by
    // ExpectBaselineKept.
    return {"Ability", SheetWith(AllGenerated<AbilityRow>(), std::vector<AbilityRow>{MakeSyntheticRow<AbilityRow>(5)})};
}

// Hands the full generated column list to the callback for editing in place, so each case states
// only its difference from a valid sheet.
std::vector<ColumnSpec<StatRow>> StatColumnsWith(std::function<void(std::vector<ColumnSpec<StatRow>>&)> change) {
    auto columns = AllGenerated<StatRow>();
    change(columns);
    return columns;
}

const std::vector<StatRow> OneStat{MakeSyntheticRow<StatRow>(2)};
const std::string Prefix = "[SpecData] 컬럼 스키마 차이 - sheet 'Stat': ";

// Indexes into the Stat columns count from 0: 1 is CodeName, 5 is MaxValue and 9 is Description. A
// change to the generated column order moves these indexes and the names in the expected lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, FatalColumns,
    ::testing::Values(
        FatalColumnCase{"Missing",
                        [] {
                            return SheetsPayload({NewAbilities(),
                                                  {"Stat", SheetWith(StatColumnsWith([](auto& c) { c.erase(c.begin() + 9); }), OneStat)}});
                        },
                        Prefix + "없어진 컬럼 'Description'"},
        FatalColumnCase{"Mistyped",
                        [] {
                            // The declared type alone is fatal. An integer cell can be read into a
                            // float column, as NumbersAreReadIntoTheirColumnTypes shows, but a
                            // column list that says int where float is expected still fails the
                            // load.
                            return SheetsPayload({NewAbilities(),
                                                  {"Stat", SheetWith(StatColumnsWith([](auto& c) { c[5].Type = "int"; }), OneStat)}});
                        },
                        Prefix + "타입 불일치 'MaxValue' (expected 'float', actual 'int')"},
        FatalColumnCase{"Duplicate",
                        [] {
                            // Appends CodeName a second time. No column is missing, yet the load
                            // fails because the name no longer stands for one position.
                            return SheetsPayload(
                                {NewAbilities(),
                                 {"Stat", SheetWith(StatColumnsWith([](auto& c) { c.push_back(Generated<StatRow>(1)); }), OneStat)}});
                        },
                        Prefix + "컬럼명 중복 'CodeName'"},
        FatalColumnCase{"UnknownMistypedAndMissingInOneLine",
                        [] {
                            return SheetsPayload({NewAbilities(),
                                                  {"Stat", SheetWith(StatColumnsWith([](auto& c) {
                                                                         // The order of the edits matters. Inserting at 2
                                                                         // first would shift the later columns by one, so
                                                                         // index 9 would erase CombatValue and index 5 would
                                                                         // retype IsPercentType.
                                                                         c.erase(c.begin() + 9);
                                                                         c[5].Type = "int";
                                                                         // An unknown column alone is only information.
                                                                         // Together with fatal differences it joins their
                                                                         // error line, and no separate information line is
                                                                         // logged.
                                                                         c.insert(c.begin() + 2, ColumnSpec<StatRow>{"Foo", "int",
                                                                             [](MsgPackWriter& w, const StatRow&) { w.WriteInt(1); }});
                                                                     }),
                                                                     OneStat)}});
                        },
                        Prefix + "모르는 컬럼 'Foo', 타입 불일치 'MaxValue' (expected 'float', actual 'int'), 없어진 컬럼 'Description'"},
        FatalColumnCase{"LowerCaseEnumTail",
                        [] {
                            auto columns = AllGenerated<RelicsRow>();
                            // After the colon the enumeration name is compared with case, so
                            // "grade" does not match "Grade"; the head before the colon is not.
                            columns[6].Type = "enum:grade";
                            return SheetsPayload({NewAbilities(),
                                                  {"Relics", SheetWith(columns, std::vector<RelicsRow>{MakeSyntheticRow<RelicsRow>(1)})}});
                        },
                        "[SpecData] 컬럼 스키마 차이 - sheet 'Relics': 타입 불일치 'Grade' (expected 'enum:Grade', actual 'enum:grade')"},
        FatalColumnCase{"NilColumnList",
                        [] {
                            return SheetsPayload({NewAbilities(), {"Stat", [](MsgPackWriter& w) {
                                                      w.WriteMapHeader(2);
                                                      w.WriteString("struct");
                                                      // A nil column list fails even though the data array
                                                      // below is empty, so the list is required whether or
                                                      // not there are rows.
                                                      w.WriteNil();
                                                      w.WriteString("data");
                                                      w.WriteArrayHeader(0);
                                                  }}});
                        },
                        Prefix + "컬럼 목록(struct)이 비어 있어 자리 대응표를 만들 수 없음"},
        FatalColumnCase{"DataBeforeColumnList",
                        [] {
                            return SheetsPayload({NewAbilities(), {"Stat", [](MsgPackWriter& w) {
                                                      w.WriteMapHeader(2);
                                                      // Cells can be placed only once the column list is
                                                      // known, so data that comes first fails the load,
                                                      // here even with no rows in it. The list that
                                                      // follows is complete, which leaves the order as the
                                                      // only difference.
                                                      w.WriteString("data");
                                                      w.WriteArrayHeader(0);
                                                      w.WriteString("struct");
                                                      WriteColumnList(w, AllGenerated<StatRow>());
                                                  }}});
                        },
                        Prefix + "컬럼 목록(struct)보다 data 가 먼저 나와 자리 대응표를 만들 수 없음"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SpecDataManagerTest, EnumTypeHeadsCompareIgnoringCase) {
    auto columns = AllGenerated<RelicsRow>();
    // Counterpart of the LowerCaseEnumTail case: "Enum" for "enum" is accepted and logs nothing.
    columns[6].Type = "Enum:Grade";
    const std::vector<RelicsRow> rows{MakeSyntheticRow<RelicsRow>(1)};
    ASSERT_TRUE(manager.Load(1, SheetsPayload({{"Relics", SheetWith(columns, rows)}})));
    EXPECT_EQ(manager.Relics()->All(), rows);
    EXPECT_EQ(log.Entries().size(), 0u);
}

// ---- row shapes and cells ----

// Rows of the Training sheet (floor:int, cost:int, RewardValue:int) and of GameBalance.
Emit Cells(std::vector<Emit> cells) {
    // The emitter owns its cells, since it runs later, when the sheet is written.
    return [cells = std::move(cells)](MsgPackWriter& w) {
        // The row length comes from the cells given, not from the column list, which is how the
        // tests write rows that are too short or too long.
        w.WriteArrayHeader(static_cast<uint32_t>(cells.size()));
        for (const auto& c : cells) c(w);
    };
}
// Takes 64 bits so that a test can also write integers that a 32-bit column must refuse.
Emit Int(int64_t v) { return [v](MsgPackWriter& w) { w.WriteInt(v); }; }
Emit Nil() { return [](MsgPackWriter& w) { w.WriteNil(); }; }
Emit Str(std::string s) { return [s](MsgPackWriter& w) { w.WriteString(s); }; }

TEST_F(SpecDataManagerTest, LongerRowsSkipTheirExtraCellsOnBothPaths) {
    // An extra cell with values nested inside it. Skipping it must consume the map, its key and
    // the inner array, or the next read starts in the middle.
    const Emit nested = [](MsgPackWriter& w) {
        w.WriteMapHeader(1);
        w.WriteString("k");
        w.WriteArrayHeader(2);
        w.WriteNil();
        w.WriteFloat(1.5f);
    };
    // Five cells for three columns: the first three fill the row, the map and the text are
    // skipped.
    const auto direct = SheetWithRawRows<TrainingRow>({Cells({Int(1), Int(20), Int(300), nested, Str("x")})});
    auto swapped = AllGenerated<TrainingRow>();
    // Any change of column order takes the reader off the direct path, and both paths have to skip
    // extra cells.
    std::swap(swapped[1], swapped[2]);
    // Swapped list: payload cells are floor, RewardValue, cost.
    const Emit rearranged = [&](MsgPackWriter& w) {
        w.WriteMapHeader(2);
        w.WriteString("struct");
        WriteColumnList(w, swapped);
        w.WriteString("data");
        w.WriteArrayHeader(1);
        Cells({Int(2), Int(400), Int(30), nested})(w);
    };
    // Another sheet follows Training, so the load succeeds only if the skipping stopped exactly at
    // the end of the row.
    ASSERT_TRUE(manager.Load(1, SheetsPayload({{"Training", direct}, {"TrainingAdvance", SheetWithRawRows<TrainingAdvanceRow>({})}})));
    EXPECT_EQ(manager.Training()->All(), (std::vector<TrainingRow>{{1, 20, 300}}));
    ASSERT_TRUE(manager.Load(2, SheetsPayload({{"Training", rearranged}})));
    // The payload row was 2, 400, 30. By the swapped list 400 belongs to RewardValue and 30 to
    // cost, which gives {2, 30, 400} in field order.
    EXPECT_EQ(manager.Training()->All(), (std::vector<TrainingRow>{{2, 30, 400}}));
}

TEST_F(SpecDataManagerTest, ShorterRowsKeepTheDefaultsOnBothPaths) {
    // Two cells only: the columns after CodeName get no value and must equal those of a
    // default-constructed BuffRow.
    ASSERT_TRUE(manager.Load(1, SheetsPayload({{"Buff", SheetWithRawRows<BuffRow>({Cells({Int(7), Str("Burn")})})}})));
    BuffRow expected;
    expected.Id = 7;
    expected.CodeName = "Burn";
    EXPECT_EQ(manager.Buff()->All(), std::vector<BuffRow>{expected});

    auto columns = AllGenerated<BuffRow>();
    std::swap(columns[0], columns[1]);
    const Emit rearranged = [&](MsgPackWriter& w) {
        w.WriteMapHeader(2);
        w.WriteString("struct");
        WriteColumnList(w, columns);
        w.WriteString("data");
        w.WriteArrayHeader(1);
        // The text comes first because the column list is swapped too. Both payloads describe the
        // same short row, so one expected row serves both.
        Cells({Str("Burn"), Int(7)})(w);
    };
    ASSERT_TRUE(manager.Load(2, SheetsPayload({{"Buff", rearranged}})));
    EXPECT_EQ(manager.Buff()->All(), std::vector<BuffRow>{expected});
}

TEST_F(SpecDataManagerTest, NilTextAndListCellsReadAsEmpty) {
    // Ability: Id, CodeName, Metadata (string[]), DisplayName, IconKey.
    ASSERT_TRUE(manager.Load(1, SheetsPayload({{"Ability", SheetWithRawRows<AbilityRow>({Cells({Int(1), Nil(), Nil(), Str("A"), Nil()})})}})));
    const AbilityRow* row = manager.Ability()->Get(1);
    ASSERT_NE(row, nullptr);
    // Nil is accepted because CodeName is not the key of this sheet. A nil in a text key, an
    // integer or a bool column fails the load, as the BadCells cases show.
    EXPECT_TRUE(row->CodeName.empty());
    EXPECT_TRUE(row->Metadata.empty());
    EXPECT_EQ(row->DisplayName, "A");
}

TEST_F(SpecDataManagerTest, NumbersAreReadIntoTheirColumnTypes) {
    // Stat: Id, CodeName, DisplayName, IconKey, IsPercentType, MaxValue, MinValue, DefaultValue, ...
    const Emit f64 = [](MsgPackWriter& w) {
        // 0xCB marks a float 64 and eight big-endian bytes follow. The exponent bits 0x3FF stand
        // for a factor of 1 and the next set bit adds 0.5. The sum 1.5 is exact in 32 bits as
        // well, so the float column can be compared for equality.
        const uint8_t bytes[] = {0xCB, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0};  // 1.5 as float 64
        w.WriteRaw(bytes);
    };
    const Emit yes = [](MsgPackWriter& w) { w.WriteBool(true); };
    ASSERT_TRUE(manager.Load(1, SheetsPayload({{"Stat", SheetWithRawRows<StatRow>({Cells(
        {Int(-70000), Str("Atk"), Nil(), Nil(), yes, Int(3), f64, Int(-2), Int(5)})})}})));
    // -70000 does not fit 16 bits, so the key has to be read from a wider signed integer, and
    // negative keys must be found by the lookup.
    const StatRow* row = manager.Stat()->Get(-70000);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->IsPercentType);
    // MaxValue and DefaultValue were written as the integers 3 and -2; a float column accepts
    // integers and converts them.
    EXPECT_EQ(row->MaxValue, 3.0f);
    EXPECT_EQ(row->MinValue, 1.5f);
    EXPECT_EQ(row->DefaultValue, -2.0f);
    EXPECT_EQ(row->CombatValue, 5);
}

struct BadCellCase {
    const char* Name;
    std::function<Bytes()> Payload;
    // Matched as a part of the log text, so a case may give only the piece it cares about, unlike
    // SchemaLine, which is compared in full.
    std::string Detail;  // expected in the load's error line
};

class BadCells : public SpecDataManagerTest, public ::testing::WithParamInterface<BadCellCase> {};

TEST_P(BadCells, FailTheLoadAndKeepThePreviousTables) {
    LoadBaseline();
    log.Clear();
    EXPECT_FALSE(manager.Load(11, GetParam().Payload()));
    EXPECT_EQ(log.Count(Level::Error, "[SpecDataManager] Spec 로드 실패 - 요청 version: 11"), 1);
    EXPECT_TRUE(log.Contains(GetParam().Detail)) << log.Entries().back().Message;
    ExpectBaselineKept();
}

// The valid Ability sheet goes first, so its row has been read by the time the Training row fails.
Bytes MakeTraining(Emit row) { return SheetsPayload({NewAbilities(), {"Training", SheetWithRawRows<TrainingRow>({row})}}); }

// Rows are counted from 0 within their sheet, and a bad cell is reported by its column name. The
// integer limits are tested just past their edge: 2147483648 is one above the signed 32-bit
// maximum, and -1 is one below the unsigned minimum. In RootIsNoMap the byte 0x05 is the
// MessagePack integer 5, which is refused as a root although nil is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCells,
    ::testing::Values(
        BadCellCase{"NilInAnIntCell", [] { return MakeTraining(Cells({Int(1), Nil(), Int(2)})); },
                    "sheet 'Training' row 0: column 'cost': MessagePack: expected an integer"},
        BadCellCase{"TextInAnIntCell", [] { return MakeTraining(Cells({Int(1), Str("3"), Int(2)})); },
                    "sheet 'Training' row 0: column 'cost'"},
        BadCellCase{"IntAbove32Bits", [] { return MakeTraining(Cells({Int(1), Int(2147483648LL), Int(2)})); },
                    "column 'cost': MessagePack: integer does not fit 32 bits"},
        BadCellCase{"NilInABoolCell",
                    [] { return SheetsPayload({NewAbilities(), {"Stat", SheetWithRawRows<StatRow>({Cells({Int(1), Nil(), Nil(), Nil(), Nil()})})}}); },
                    "sheet 'Stat' row 0: column 'IsPercentType'"},
        BadCellCase{"NegativeUnsignedKey",
                    [] { return SheetsPayload({NewAbilities(), {"ServerItem", SheetWithRawRows<ServerItemRow>({Cells({Int(-1)})})}}); },
                    "sheet 'ServerItem' row 0: column 'ItemId': MessagePack: integer does not fit 32 bits unsigned"},
        BadCellCase{"NilRow", [] { return MakeTraining(Nil()); }, "sheet 'Training' row 0: the row is nil"},
        BadCellCase{"NilTextKey",
                    [] { return SheetsPayload({NewAbilities(), {"GameConfig", SheetWithRawRows<GameConfigRow>({Cells({Nil(), Str("1")})})}}); },
                    "sheet 'GameConfig' row 0: key 'Key' is nil"},
        BadCellCase{"EnumValueOfNoMember",
                    [] {
                        // Relics column 6 is Grade; 9 names no grade.
                        return SheetsPayload({NewAbilities(), {"Relics", SheetWithRawRows<RelicsRow>({Cells(
                                                  {Int(1), Str("R"), Nil(), Nil(), Int(1), Nil(), Int(9)})})}});
                    },
                    "sheet 'Relics' row 0: column 'Grade': 9 is no member of enumeration Grade"},
        BadCellCase{"EquipTypeOfNoMember",
                    [] {
                        // Equip column 4 is Type (Weapon, Armor, Accessory); 3 names none.
                        return SheetsPayload({NewAbilities(), {"Equip", SheetWithRawRows<EquipRow>({Cells(
                                                  {Int(1), Str("W"), Nil(), Nil(), Int(3)})})}});
                    },
                    "sheet 'Equip' row 0: column 'Type': 3 is no member of enumeration EquipType"},
        BadCellCase{"ResetTypeOfNoMember",
                    [] {
                        // ShopProd_Reset column 1 is ResetType (None to Month); -1 names none.
                        return SheetsPayload({NewAbilities(), {"ShopProd_Reset", SheetWithRawRows<ShopProd_ResetRow>({Cells(
                                                  {Int(1), Int(-1)})})}});
                    },
                    "sheet 'ShopProd_Reset' row 0: column 'ResetType': -1 is no member of enumeration ResetDateType"},
        BadCellCase{"TruncatedRow",
                    [] {
                        auto mp = SheetsMessagePack({NewAbilities(), {"Training", SheetWithRawRows<TrainingRow>({Cells({Int(1), Int(2), Int(3)})})}});
                        // Removes the last byte, which holds the cell 3. The row header still
                        // promises three cells while two bytes are left, so the count is refused.
                        // The cut is made before compressing, so decompression succeeds and the
                        // failure comes from decoding.
                        mp.pop_back();
                        return SpecPayloadWriter::Compress(mp);
                    },
                    "sheet 'Training' row 0: MessagePack: element count exceeds the data"},
        BadCellCase{"RootIsNoMap", [] { return SpecPayloadWriter::Compress(Bytes{0x05}); }, "expected a map"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace cb::tables
