// The current dungeon's hint cards, from its behaviour info rows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/stage/DungeonHintCardIndex.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/dungeon/DungeonData.h"
#include "tests/fixtures/LookupFixture.h"

namespace cb::battle {
namespace {

using namespace cb::tables::testing;

// The hint codes go into the row as given, empty ones included, so dropping and ordering them is
// left to the index under test.
tables::EnemyBehaviorInfoRow Info(int32_t id, const char* code, std::vector<std::string> hints) {
    auto row = Coded<tables::EnemyBehaviorInfoRow>(id, code);
    row.HintCard = tables::TableTextList(hints);
    return row;
}

// Thorns and Summoner both name Defend, which forces a choice between them, while Flier names a
// card that neither of the others has.
class DungeonHintCardIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The index sits in static state that outlasts a test, and more than one test asks for
        // scenario S1, so it is dropped before and after each one.
        DungeonHintCardIndex::ResetStatics();
        tables::SpecRowSet rows;
        rows.EnemyBehaviorInfo = {Info(1, "Thorns", {"Defend", "", "Parry"}), Info(2, "Summoner", {"Cleave", "Defend"}),
                                  Info(3, "Flier", {"Arrow"})};
        manager_ = LoadedManager(rows);
        lookup_.Build(*manager_);
    }
    void TearDown() override { DungeonHintCardIndex::ResetStatics(); }

    static domain::DungeonData Dungeon(std::string scenario, std::vector<std::string> infos) {
        domain::DungeonData d;
        d.CodeName = "Chapter";
        d.DeterministicId = std::move(scenario);
        d.BehaviorInfoCodes = std::move(infos);
        return d;
    }

    // Declared before lookup_, which is built from it, so that it is destroyed after lookup_.
    std::unique_ptr<tables::SpecDataManager> manager_;
    catalog::SpecLookup lookup_;
};

// Each behaviour's hint cards in the dungeon's order: a missing row and an empty code are
// skipped, and a card two behaviours name answers the first of them.
TEST_F(DungeonHintCardIndexTest, TheFirstBehaviourNamingACardWinsAndMissingRowsAndEmptyCodesAreSkipped) {
    // Missing has no row and adds nothing. Summoner gives Cleave and Defend. Thorns then gives
    // Defend again, which is already taken, an empty code, which is skipped, and Parry. The
    // dungeon's list sets the order, not the row ids, or Thorns (id 1) would own Defend.
    const domain::DungeonData dungeon = Dungeon("S1", {"Missing", "Summoner", "Thorns"});
    const auto hints = DungeonHintCardIndex::Get(&dungeon, &lookup_);
    EXPECT_EQ(hints->Codes, (std::vector<std::string>{"Cleave", "Defend", "Parry"}));
    EXPECT_EQ(hints->BehaviorOf("Defend"), "Summoner");
    EXPECT_EQ(hints->BehaviorOf("Parry"), "Thorns");
    // Arrow has a row in the tables, but this dungeon does not list Flier, so no behaviour answers
    // for it.
    EXPECT_EQ(hints->BehaviorOf("Arrow"), "");
    EXPECT_FALSE(hints->Contains(""));
}

TEST_F(DungeonHintCardIndexTest, NothingToIndexGivesNoHintCards) {
    const domain::DungeonData noScenario = Dungeon("", {"Thorns"});
    const domain::DungeonData noInfos = Dungeon("S2", {});
    struct Case {
        const char* Name;
        const domain::DungeonData* Dungeon;
        const catalog::SpecLookup* Lookup;
    };
    for (const Case& c : {Case{"no dungeon", nullptr, &lookup_}, Case{"an empty scenario id", &noScenario, &lookup_},
                          Case{"no tables", &noInfos, nullptr}, Case{"no behaviours", &noInfos, &lookup_}}) {
        SCOPED_TRACE(c.Name);
        const auto hints = DungeonHintCardIndex::Get(c.Dungeon, c.Lookup);
        // Even with nothing to index an object must come back, so the lists can be read without a
        // null check.
        ASSERT_NE(hints, nullptr);
        EXPECT_TRUE(hints->Codes.empty());
        EXPECT_TRUE(hints->BehaviorByCard.empty());
    }
    EXPECT_TRUE(DungeonHintCardIndex::Codes(nullptr, &lookup_).empty());
}

// The index is kept for the scenario asked for last: the same id gives the same index, another
// id (or other tables) builds a new one.
TEST_F(DungeonHintCardIndexTest, TheIndexIsKeptPerScenarioAndRebuiltForAnother) {
    const domain::DungeonData first = Dungeon("S1", {"Flier"});
    const domain::DungeonData sameId = Dungeon("S1", {"Thorns"});
    const domain::DungeonData other = Dungeon("S3", {"Thorns"});
    const auto a = DungeonHintCardIndex::Get(&first, &lookup_);
    // Under the same tables the scenario id alone decides: sameId lists Thorns, yet the index
    // built from Flier is returned.
    EXPECT_EQ(DungeonHintCardIndex::Get(&sameId, &lookup_), a);
    EXPECT_EQ(a->Codes, std::vector<std::string>{"Arrow"});
    const auto b = DungeonHintCardIndex::Get(&other, &lookup_);
    EXPECT_EQ(b->Codes, (std::vector<std::string>{"Defend", "Parry"}));
    catalog::SpecLookup otherTables;
    otherTables.Build(*manager_);
    // Both lookups hold the rows of one manager, so it is the lookup object, not its content, that
    // makes the index be built again.
    EXPECT_NE(DungeonHintCardIndex::Get(&other, &otherTables), b);
    DungeonHintCardIndex::ResetStatics();
    // After the reset S1 is read from sameId's own list, so Thorns' cards replace the Arrow of the
    // first build.
    EXPECT_EQ(DungeonHintCardIndex::Get(&sameId, &lookup_)->Codes, (std::vector<std::string>{"Defend", "Parry"}));
}

}  // namespace
}  // namespace cb::battle
