// The key index of a loaded table: every key finds its last row, absent keys find nothing,
// and the answers survive moving the table, at sizes that force the open-addressing array to
// grow and its probes to wrap around.

#include "tables/schema/SpecData.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace cb::tables {
namespace {

CardRow MakeCard(int32_t id, std::string code) {
    CardRow row;
    row.Id = id;
    row.CardCode = std::move(code);
    return row;
}

GameConfigRow ConfigRow(std::string key, std::string value) {
    GameConfigRow row;
    row.Key = std::move(key);
    row.Value = std::move(value);
    return row;
}

TEST(SpecDataIndex, EmptyTableFindsNothing) {
    SpecDataOf<CardRow> table;
    EXPECT_EQ(table.Get(0), nullptr);
    SpecDataOf<CardRow> fromEmpty{std::vector<CardRow>{}};
    EXPECT_EQ(fromEmpty.Get(1), nullptr);
    EXPECT_TRUE(fromEmpty.All().empty());
}

TEST(SpecDataIndex, NumberKeysFindTheirLastRowAtEverySize) {
    for (int32_t count : {1, 7, 8, 9, 1000, 100000}) {
        SCOPED_TRACE(count);
        std::vector<CardRow> rows;
        for (int32_t i = 0; i < count; ++i) rows.push_back(MakeCard(i * 3 - count, "first" + std::to_string(i)));
        // Every tenth key again later in the table: the later row must win.
        for (int32_t i = 0; i < count; i += 10) rows.push_back(MakeCard(i * 3 - count, "last" + std::to_string(i)));
        SpecDataOf<CardRow> table{std::move(rows)};
        for (int32_t i = 0; i < count; ++i) {
            const CardRow* row = table.Get(i * 3 - count);
            ASSERT_NE(row, nullptr) << i;
            EXPECT_EQ(row->CardCode, (i % 10 == 0 ? "last" : "first") + std::to_string(i));
            // Keys between the authored ones are absent.
            EXPECT_EQ(table.Get(i * 3 - count + 1), nullptr);
        }
        EXPECT_EQ(table.All().size(), static_cast<size_t>(count + (count + 9) / 10));
    }
}

TEST(SpecDataIndex, TextKeysAreExactAndSurviveMoves) {
    std::vector<GameConfigRow> rows;
    for (int i = 0; i < 5000; ++i) rows.push_back(ConfigRow("Key_" + std::to_string(i), std::to_string(i)));
    rows.push_back(ConfigRow("Key_42", "again"));
    rows.push_back(ConfigRow("", "empty key"));
    SpecDataOf<GameConfigRow> original{std::move(rows)};
    SpecDataOf<GameConfigRow> moved = std::move(original);
    SpecDataOf<GameConfigRow> table;
    table = std::move(moved);

    EXPECT_EQ(table.Get("Key_42")->Value, "again");
    EXPECT_EQ(table.Get("Key_4999")->Value, "4999");
    EXPECT_EQ(table.Get("")->Value, "empty key");
    EXPECT_EQ(table.Get("key_1"), nullptr);  // ordinal, case-sensitive
    EXPECT_EQ(table.Get("Key_1 "), nullptr);
    EXPECT_EQ(table.Get("Key_5000"), nullptr);
    EXPECT_EQ(table["Key_7"]->Value, "7");
}

}  // namespace
}  // namespace cb::tables
