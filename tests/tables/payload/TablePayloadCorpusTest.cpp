// Replays the seed corpus of fuzz/table_payload through the fuzz body, and checks that every
// seed named ok_* loads and every seed named bad_* is refused. The seeds are written by
// WriteSeeds below (run it to rewrite them after a schema change).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/table_payload/Fuzz.h"
#include "platform/base/Log.h"
#include "support/Corpus.h"
#include "tables/manager/SpecDataManager.h"
#include "tables/manager/SpecVersion.h"
#include "tests/fixtures/PayloadBuilder.h"
#include "tests/fixtures/SyntheticRows.h"
#include "support/SourceTree.h"

namespace cb::tables {
namespace {

using namespace cb::tables::testing;

// Builds the seeds in memory for both the writer and the staleness test. The bytes are compared
// exactly, so they must come out the same on every run, and the name prefix decides whether a load
// is expected to succeed.
std::vector<std::pair<std::string, Bytes>> Seeds() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    seeds.emplace_back("ok_all_sheets", SpecPayloadWriter::WriteMessagePack(MakeSyntheticRowSet(2)));

    SpecRowSet few;
    few.Card = {MakeSyntheticRow<CardRow>(1), MakeSyntheticRow<CardRow>(2)};
    few.GuideQuest = {MakeSyntheticRow<GuideQuestRow>(1)};
    few.GuideQuest_Task = {MakeSyntheticRow<GuideQuest_TaskRow>(1), MakeSyntheticRow<GuideQuest_TaskRow>(2)};
    few.GameConfig = {MakeSyntheticRow<GameConfigRow>(1)};
    few.ServerItem = {MakeSyntheticRow<ServerItemRow>(1)};
    // Encoded before the duplicate card is added to the set below, so neither this seed nor the
    // truncated one contains it.
    const Bytes fewBytes = SpecPayloadWriter::WriteMessagePack(few);
    seeds.emplace_back("ok_few_sheets", fewBytes);
    // 0xC0 is a MessagePack nil, so a payload whose root is nil still counts as a successful load.
    seeds.emplace_back("ok_nil_root", Bytes{0xC0});

    // Only the Id is overwritten: the later row repeats a key while its other cells stay those of
    // row 3.
    CardRow duplicate = MakeSyntheticRow<CardRow>(3);
    duplicate.Id = 1;
    few.Card.push_back(duplicate);
    seeds.emplace_back("ok_duplicate_keys", SpecPayloadWriter::WriteMessagePack(few));

    // A column spec carries its cell writer along with its name and type, so reversing the list
    // moves header and cells together. The load then depends on matching by name, not by position.
    auto moved = AllGenerated<BuffRow>();
    std::reverse(moved.begin(), moved.end());
    const std::vector<BuffRow> buffs{MakeSyntheticRow<BuffRow>(1), MakeSyntheticRow<BuffRow>(2)};
    seeds.emplace_back("ok_moved_columns", SheetsMessagePack({{"Buff", SheetWith(moved, buffs)}}));

    auto unknown = AllGenerated<BuffRow>();
    // Inserted at index 3, so the columns from there on shift by one, and the value 4 in each row
    // has to be skipped for them to line up.
    unknown.insert(unknown.begin() + 3, ColumnSpec<BuffRow>{"Foo", "int", [](MsgPackWriter& w, const BuffRow&) { w.WriteInt(4); }});
    seeds.emplace_back("ok_unknown_column", SheetsMessagePack({{"Buff", SheetWith(unknown, buffs)}}));

    // Training has three columns. The first row stops after one cell and the second has five, and
    // both are accepted.
    seeds.emplace_back("ok_short_and_long_rows", SheetsMessagePack({{"Training", [](MsgPackWriter& w) {
        SheetWithRawRows<TrainingRow>({[](MsgPackWriter& r) {
                                        r.WriteArrayHeader(1);
                                        r.WriteInt(1);
                                    },
                                    [](MsgPackWriter& r) {
                                        // Four numbers, 2 to 5, plus the text make the five cells.
                                        // The surplus text does not cause a type error.
                                        r.WriteArrayHeader(5);
                                        for (int i = 0; i < 4; ++i) r.WriteInt(i + 2);
                                        r.WriteString("extra");
                                    }})(w);
    }}}));

    Bytes truncated = fewBytes;
    // Cutting the bytes in half leaves headers that promise more data than follows.
    truncated.resize(truncated.size() / 2);
    seeds.emplace_back("bad_truncated", truncated);

    seeds.emplace_back("bad_wrong_type", SheetsMessagePack({{"Training", SheetWithRawRows<TrainingRow>({[](MsgPackWriter& r) {
        r.WriteArrayHeader(3);
        r.WriteInt(1);
        // Digits in a text cell are not converted to a number, so the row is refused.
        r.WriteString("20");
        r.WriteInt(3);
    }})}}));

    auto mistyped = AllGenerated<BuffRow>();
    // Only the declared type changes and the cells are written as before, so the refusal rests on
    // the column list rather than on the data.
    mistyped[8].Type = "float";
    seeds.emplace_back("bad_mistyped_column", SheetsMessagePack({{"Buff", SheetWith(mistyped, buffs)}}));

    auto missing = AllGenerated<BuffRow>();
    // A generated column absent from the payload is refused, while the surplus column of
    // ok_unknown_column is accepted.
    missing.pop_back();
    seeds.emplace_back("bad_missing_column", SheetsMessagePack({{"Buff", SheetWith(missing, buffs)}}));

    // The data array is empty, so the nil column list is the only thing left to refuse.
    seeds.emplace_back("bad_nil_struct", SheetsMessagePack({{"Stat", [](MsgPackWriter& w) {
        w.WriteMapHeader(2);
        w.WriteString("struct");
        w.WriteNil();
        w.WriteString("data");
        w.WriteArrayHeader(0);
    }}}));

    // Both entries are well formed and only their order is wrong: rows cannot be mapped to fields
    // until the column list has been read.
    seeds.emplace_back("bad_data_before_struct", SheetsMessagePack({{"Stat", [](MsgPackWriter& w) {
        w.WriteMapHeader(2);
        w.WriteString("data");
        w.WriteArrayHeader(1);
        WriteRow(w, MakeSyntheticRow<StatRow>(1));
        w.WriteString("struct");
        WriteColumnList(w, AllGenerated<StatRow>());
    }}}));

    RelicsRow badGrade = MakeSyntheticRow<RelicsRow>(1);
    // The cast puts a number in the cell that belongs to no Grade member, which the load has to
    // notice because the wire type is still correct.
    badGrade.Grade = static_cast<Grade>(9);
    seeds.emplace_back("bad_enum_out_of_range", SheetsMessagePack({{"Relics", SheetWith(AllGenerated<RelicsRow>(), std::vector{badGrade})}}));

    // The row itself is nil where an array of cells is expected.
    seeds.emplace_back("bad_nil_row", SheetsMessagePack({{"Training", SheetWithRawRows<TrainingRow>({[](MsgPackWriter& r) { r.WriteNil(); }})}}));
    return seeds;
}

// Not a check: rewrites the seed files. Run with
//   tables_tests --gtest_also_run_disabled_tests --gtest_filter='*WriteSeeds'
TEST(TablePayloadCorpus, DISABLED_WriteSeeds) {
    // The stream creates files but not directories, so the corpus directory must already exist in
    // the source tree.
    const std::string dir = cb::testsupport::SourceDir() + "/fuzz/table_payload/corpus/";
    for (const auto& [name, bytes] : Seeds()) {
        std::ofstream out(dir + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << name;
    }
}

TEST(TablePayloadCorpus, ReplaysEverySeedThroughTheFuzzBody) {
    const auto corpus = cb::testsupport::LoadCorpus("table_payload");
    // The corpus may hold more files than are generated here. One without either prefix only has
    // to run through without a failure.
    ASSERT_GE(corpus.size(), Seeds().size());
    for (const auto& file : corpus) {
        SCOPED_TRACE(file.Name);
        // The fuzz body takes the raw seed bytes, whereas Load below is given them compressed.
        cb::fuzz::table_payload::FuzzOne(file.Bytes.data(), file.Bytes.size());

        cb::log::LogCapture log;
        // A new manager for each file, so tables from an earlier success cannot influence the next
        // result.
        SpecDataManager manager;
        const bool loaded = manager.Load(1, SpecPayloadWriter::Compress(file.Bytes));
        if (file.Name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(loaded);
        }
        if (file.Name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(loaded);
        }
    }
    // The version record is shared by the whole process, so it is put back for the tests that
    // follow.
    SpecVersion::ResetForTesting();
}

// The search runs from generated to committed seeds, so it reports missing and outdated files but
// lets additional corpus files pass.
TEST(TablePayloadCorpus, TheCommittedSeedsAreTheGeneratedOnes) {
    const auto corpus = cb::testsupport::LoadCorpus("table_payload");
    for (const auto& [name, bytes] : Seeds()) {
        const auto it = std::find_if(corpus.begin(), corpus.end(), [&](const auto& f) { return f.Name == name; });
        // Has to stop the test here, because the next check dereferences the iterator.
        ASSERT_NE(it, corpus.end()) << name << " is missing; rewrite with DISABLED_WriteSeeds";
        EXPECT_EQ(it->Bytes, bytes) << name << " is stale; rewrite with DISABLED_WriteSeeds";
    }
}

}  // namespace
}  // namespace cb::tables
