/*
 * Checks that the game's behaviour types are registered and that table cells holding behaviour
 * JSON can be read with them. Register fills a registry, Columns lists the table columns that hold
 * such cells, and DeclaredOf finds a column's root type in the registry. ReadCell tests one cell
 * and ReadRows a whole sheet, both against the registry passed in, so it has to be filled first.
 */
#include <gtest/gtest.h>

#include <string>

#include "managers/behaviors/GameBehaviors.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SpecRowSet.h"

namespace cb::managers {
namespace {

TEST(GameBehaviorsTest, OneRegistrationCoversEveryBehaviourColumnAndTheStartEvents) {
    tables::BehaviorTypeRegistry registry;
    ASSERT_TRUE(GameBehaviors::Register(registry));
    ASSERT_TRUE(GameBehaviors::Register(registry));  // again: a no-op, still true
    // Every listed column must find its root type; a column added without a registration fails
    // here and is named in the message.
    for (const BehaviorColumn& column : GameBehaviors::Columns())
        EXPECT_TRUE(GameBehaviors::DeclaredOf(column, registry).has_value()) << column.Sheet << "." << column.Column;
    EXPECT_NE(registry.RootNamed("StartEventBehavior"), nullptr);
    EXPECT_NE(registry.RootNamed("SpiritDestroyCondition"), nullptr);
    // Without registration no root is there.
    tables::BehaviorTypeRegistry empty;
    EXPECT_FALSE(GameBehaviors::DeclaredOf(GameBehaviors::Columns()[0], empty).has_value());
}

TEST(GameBehaviorsTest, ACellReadsAsTheGameReadsIt) {
    tables::BehaviorTypeRegistry registry;
    ASSERT_TRUE(GameBehaviors::Register(registry));
    const BehaviorColumn* buff = nullptr;
    const BehaviorColumn* execute = nullptr;
    for (const BehaviorColumn& column : GameBehaviors::Columns()) {
        if (column.Sheet == "Buff") buff = &column;
        if (column.Column == "ExecuteBehaviors") execute = &column;
    }
    ASSERT_NE(buff, nullptr);
    ASSERT_NE(execute, nullptr);
    log::LogCapture quiet;
    // ReadCell returns a description of the problem, and nothing for a cell that reads. An unknown
    // type and broken JSON both give a description.
    EXPECT_EQ(GameBehaviors::ReadCell(*buff, R"({"$type":"BuffBhDotDamage","damagePercent":10})", registry), "");
    EXPECT_EQ(GameBehaviors::ReadCell(*buff, "", registry), "");
    EXPECT_NE(GameBehaviors::ReadCell(*buff, R"({"$type":"Nope"})", registry), "");
    EXPECT_NE(GameBehaviors::ReadCell(*execute, "{", registry), "");
    // A null element of a list is one the game skips with a warning: it still reads.
    EXPECT_EQ(GameBehaviors::ReadCell(*execute, "[null]", registry), "");
}

TEST(GameBehaviorsTest, ReadRowsCountsRowsWithCellsAndNamesTheUnreadableByKey) {
    tables::BehaviorTypeRegistry registry;
    ASSERT_TRUE(GameBehaviors::Register(registry));
    tables::SpecRowSet rows;
    rows.Buff.resize(3);
    rows.Buff[0].Id = 1;
    // The three rows stand for a good cell, a blank one and one of an unknown type.
    rows.Buff[0].Behavior = R"({"$type":"BuffBhDotDamage"})";
    rows.Buff[1].Id = 2;
    rows.Buff[1].Behavior = "  ";  // blank: no cell
    rows.Buff[2].Id = 3;
    rows.Buff[2].Behavior = R"({"$type":"BuffBhNope"})";
    const auto report = GameBehaviors::ReadRows(rows, "Buff", registry);
    // Rows 1 and 3 count, as an unreadable cell is still a cell; only the blank one is left out.
    EXPECT_EQ(report.WithCells, 2u);
    EXPECT_EQ(report.Unread, (std::vector<std::string>{"Id 3"}));
    // An unknown sheet name gives an empty report.
    EXPECT_EQ(GameBehaviors::ReadRows(rows, "NoSuchSheet", registry).WithCells, 0u);
}

}  // namespace
}  // namespace cb::managers
