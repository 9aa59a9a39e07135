#include "tables/schema/TableText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "tables/manager/SpecDataManager.h"
#include "tables/manager/SpecVersion.h"
#include "tables/payload/SpecPayloadWriter.h"
#include "tables/schema/TableArena.h"
#include "tests/fixtures/SyntheticRows.h"

namespace cb::tables {
namespace {

using namespace cb::tables::testing;

TEST(TableText, ACopyOfABorrowedTextOwnsItsBytes) {
    std::string copied;
    TableText copy;
    {
        TableArena arena;
        const TableText borrowed = arena.Text("Strike of the arena");
        ASSERT_TRUE(borrowed.IsBorrowed());
        copy = borrowed;
        copied = borrowed;
        EXPECT_FALSE(copy.IsBorrowed());
        EXPECT_NE(copy.data(), borrowed.data());
    }
    // The arena is gone; the copies are not (AddressSanitizer checks the reads).
    EXPECT_EQ(copy, "Strike of the arena");
    EXPECT_EQ(copied, "Strike of the arena");
    EXPECT_STREQ(copy.c_str(), "Strike of the arena");
}

TEST(TableText, ReadsLikeAStandardText) {
    const TableText text = std::string("Card_Strike");
    EXPECT_EQ(text.size(), 11u);
    EXPECT_TRUE(text.starts_with("Card_"));
    EXPECT_EQ(text.substr(5), "Strike");
    EXPECT_EQ("[" + text + "]", "[Card_Strike]");
    EXPECT_LT(text, TableText("Card_Z"));
    const std::string_view view = text;
    EXPECT_EQ(view, "Card_Strike");

    const TableText empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_STREQ(empty.c_str(), "");
    EXPECT_EQ(empty, "");
}

TEST(TableText, AMovedFromTextIsEmptyAndTheTargetKeepsTheBytes) {
    TableText a("a text longer than any inline buffer would hold");
    const char* bytes = a.data();
    TableText b = std::move(a);
    EXPECT_EQ(b.data(), bytes);
    EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): the moved-from state is specified
    a = b;
    EXPECT_EQ(a, b);
    a = a;  // self-assignment keeps the text
    EXPECT_EQ(a, "a text longer than any inline buffer would hold");
}

// Both cell kinds share their borrowed-or-owned handling: the same moves, assignments and
// clear over a text, a text list and a number list (under AddressSanitizer a double free, a
// leak or a read of released elements fails here).
template <class Cell>
void CheckMovesAndAssignments(const Cell& sample, const Cell& other) {
    Cell a = sample;
    const auto* elements = a.data();
    Cell b = std::move(a);
    EXPECT_EQ(b.data(), elements) << "a move hands the elements over";
    EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): the moved-from state is specified
    EXPECT_FALSE(a.IsBorrowed());

    Cell c = other;
    c = std::move(b);  // releases what c owned
    EXPECT_EQ(c, sample);
    EXPECT_TRUE(b.empty());  // NOLINT(bugprone-use-after-move)
    c = c;
    EXPECT_EQ(c, sample);
    c = other;
    EXPECT_EQ(c, other);
    EXPECT_NE(c.data(), other.data()) << "a copy owns its own elements";

    TableArena arena;
    Cell borrowed;
    if constexpr (std::is_same_v<Cell, TableText>) {
        borrowed = arena.Text(sample.view());
    } else {
        using Element = typename Cell::value_type;
        auto* items = arena.Array<Element>(sample.size());
        for (size_t i = 0; i < sample.size(); ++i) {
            if constexpr (std::is_same_v<Element, TableText>) {
                items[i] = arena.Text(sample[i].view());  // the arena keeps only borrowed texts
            } else {
                items[i] = sample[i];
            }
        }
        borrowed = Cell::Borrow(items, sample.size());
    }
    ASSERT_TRUE(borrowed.IsBorrowed());
    Cell moved = std::move(borrowed);
    EXPECT_TRUE(moved.IsBorrowed()) << "a move keeps borrowing";
    c = moved;
    EXPECT_FALSE(c.IsBorrowed());
    EXPECT_EQ(c, sample);
    c.clear();
    EXPECT_TRUE(c.empty());
    moved.clear();  // a borrowed cell frees nothing
    EXPECT_TRUE(moved.empty());
}

TEST(TableCells, MovesAssignmentsAndClearAreTheSameForEveryCellKind) {
    CheckMovesAndAssignments(TableText("a text of some length"), TableText("other"));
    CheckMovesAndAssignments(TableTextList({"first", "second"}), TableTextList({"x"}));
    CheckMovesAndAssignments(TableIntList({1, -2, 3}), TableIntList({9, 9}));
}

TEST(TableList, ACopyOfABorrowedListOwnsItsElements) {
    TableTextList texts;
    TableIntList numbers;
    {
        TableArena arena;
        TableText* items = arena.Array<TableText>(2);
        items[0] = arena.Text("first");
        items[1] = arena.Text("second");
        const TableTextList borrowedTexts = TableTextList::Borrow(items, 2);
        int32_t* ints = arena.Array<int32_t>(3);
        ints[0] = 1;
        ints[1] = -2;
        ints[2] = 3;
        const TableIntList borrowedNumbers = TableIntList::Borrow(ints, 3);
        ASSERT_TRUE(borrowedTexts.IsBorrowed());
        texts = borrowedTexts;
        numbers = borrowedNumbers;
        EXPECT_FALSE(texts.IsBorrowed());
        EXPECT_FALSE(texts[0].IsBorrowed());
    }
    EXPECT_EQ(texts, TableTextList({"first", "second"}));
    EXPECT_EQ(numbers, TableIntList({1, -2, 3}));
    const std::vector<std::string> standard = texts;
    EXPECT_EQ(standard, (std::vector<std::string>{"first", "second"}));
}

class TableSetCopies : public ::testing::Test {
protected:
    void SetUp() override { SpecVersion::ResetForTesting(); }
    void TearDown() override { SpecVersion::ResetForTesting(); }
    SpecDataManager manager;
};

// Rows and fields copied out of a loaded set stay readable after the set is replaced twice and
// freed: under AddressSanitizer a copy that still pointed into the freed arena fails here.
TEST_F(TableSetCopies, SurviveTwoReloads) {
    ASSERT_TRUE(manager.Load(1, SpecPayloadWriter::Write(MakeSyntheticRowSet(3))));
    const AbilityRow& loaded = manager.Ability()->All().at(1);
    ASSERT_TRUE(loaded.CodeName.IsBorrowed());
    ASSERT_TRUE(loaded.Metadata.IsBorrowed());
    const AbilityRow rowCopy = loaded;
    const TableText fieldCopy = loaded.CodeName;
    const TableTextList listCopy = loaded.Metadata;
    const std::string textCopy = loaded.DisplayName;
    const SpecRowSet allCopied = manager.Tables()->CopyRows();

    ASSERT_TRUE(manager.Load(2, SpecPayloadWriter::Write(MakeSyntheticRowSet(1))));
    ASSERT_TRUE(manager.Load(3, SpecPayloadWriter::Write(MakeSyntheticRowSet(2))));

    const AbilityRow expected = MakeSyntheticRow<AbilityRow>(2);
    EXPECT_EQ(rowCopy, expected);
    EXPECT_EQ(fieldCopy, expected.CodeName);
    EXPECT_EQ(listCopy, expected.Metadata);
    EXPECT_EQ(textCopy, std::string(expected.DisplayName));
    EXPECT_EQ(allCopied, MakeSyntheticRowSet(3));
}

// A set's texts and lists live in its arena: the decoded rows borrow, and the set keeps the arena
// alive while anyone holds the set.
TEST_F(TableSetCopies, AHeldSetKeepsItsArena) {
    ASSERT_TRUE(manager.Load(1, SpecPayloadWriter::Write(MakeSyntheticRowSet(2))));
    std::shared_ptr<const SpecTables> held = manager.Tables();
    const TableText* borrowed = &held->Ability.All().at(0).CodeName;
    manager = SpecDataManager();  // the manager lets go; the holder still reads the set
    EXPECT_EQ(*borrowed, "CodeName_1");
    EXPECT_TRUE(borrowed->IsBorrowed());
}

}  // namespace
}  // namespace cb::tables
