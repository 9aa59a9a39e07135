// Replays the seed corpus of the lookup fuzz target, and (disabled) writes its table seeds.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "fuzz/lookup_cells/Fuzz.h"
#include "support/Corpus.h"
#include "tables/payload/SpecPayloadWriter.h"
#include "tests/fixtures/LookupFixture.h"
#include "support/SourceTree.h"

namespace cb::catalog {
namespace {

using namespace cb::tables::testing;

// Both tests meet at the lookup fuzz target's input format, from opposite ends. The replay hands
// the bytes of each loaded file to FuzzOne and expects 0. The disabled writer builds a small row
// set in memory, turns it into a payload and stores it behind one leading byte. An ordinary run
// therefore writes nothing to the source tree.
TEST(LookupCellsCorpus, SeedCorpusReplaysCleanly) {
    const auto files = cb::testsupport::LoadCorpus("lookup_cells");
    // With no files the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(cb::fuzz::lookup_cells::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
}

// Run by hand (--gtest_also_run_disabled_tests) to regenerate the table seeds.
TEST(LookupCellsCorpus, DISABLED_WriteTableSeeds) {
    tables::SpecRowSet rows;
    tables::CardRow theme = MakeCard(1, "C1", tables::CardCategory::Hero, true, 2, tables::CardRoute::Pain);
    theme.LevelUnlocks = {"Stat,2,Atk,5", "Enhance,3,1"};
    // Cards 1 and 2 share the code C1, so the seed holds a duplicate code.
    rows.Card = {theme, MakeCard(2, "C1", tables::CardCategory::Special), MakeCard(3, "C3", tables::CardCategory::Normal, false)};
    // 4294967295 is the largest 32-bit unsigned value.
    rows.ServerItem = {CurrencyRow(1, "Coin"), CurrencyRow(4294967295u, "Piece")};
    rows.Buddy = {MakeBuddy(1, "B1", "Piece"), MakeBuddy(2, "B2", "Piece")};
    rows.Relics = {RelicRow(1, "R1", true), RelicRow(2, "R1", true)};
    rows.Stat = {Coded<tables::StatRow>(1, "Hp")};
    tables::SpiritRow spirit = Coded<tables::SpiritRow>(1, "S1");
    spirit.ColliderOffset = "1/2";
    rows.Spirit = {spirit};
    tables::BootyRow booty = Coded<tables::BootyRow>(1, "Bt");
    booty.AllowedRoomTypes = {"Elite", "Boss"};
    rows.Booty = {booty};
    // 1e30 fits a float but no 32-bit integer, and the divisor is zero.
    rows.GameConfig = {ConfigRow("CardLevelUp_Hero_Coeff", "1e30"), ConfigRow("BuddyLevelUpCurrency_Divisor", "0")};
    const auto payload = tables::SpecPayloadWriter::Write(rows);
    // Opening the file this way replaces an earlier seed, and binary mode keeps payload bytes from
    // being changed as line endings.
    std::ofstream out(cb::testsupport::SourceDir() + "/fuzz/lookup_cells/corpus/tables_small", std::ios::binary);
    out.put('\x01');
    out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
}

}  // namespace
}  // namespace cb::catalog
