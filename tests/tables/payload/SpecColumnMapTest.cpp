/*
 * Checks how the column list of a payload is matched to the generated columns, from single type
 * comparisons up to a full build. ColumnList encodes descriptors as MessagePack, a reader walks
 * them, and Build returns one slot per payload column while filling the diagnostics it is given. A
 * slot holds the index of the generated field, or -1 when the column is not used.
 */
#include "tables/payload/SpecColumnMap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tables/wire/MsgPackWriter.h"

namespace cb::tables {
namespace {

struct TypeCase {
    // An empty optional is an absent type: it matches another absent type but not a named one.
    std::optional<std::string_view> Generated;
    std::optional<std::string_view> Payload;
    bool Same;
};

TEST(SpecColumnMap, TypeMatching) {
    const TypeCase cases[] = {
        {"int", "int", true},
        {"enum:Grade", "Enum:Grade", true},
        {"enum:Grade", "ENUM:Grade", true},
        {"enum[]:X", "ENUM[]:X", true},
        {"DateTime", "datetime", true},
        {"enum:Grade", "enum:grade", false},  // the part after ':' is exact
        {"int", "Int", false},                // only the two keywords fold case
        {"int", "int:GuideQuest", false},
        {"int:GuideQuest", "int:GuideQuest", true},
        {"int:GuideQuest", "INT:GuideQuest", false},
        {"enum:Grade", "enum", false},
        {"float", "int", false},
        {std::nullopt, std::nullopt, true},
        {"int", std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpecColumnMap::IsSameType(c.Generated, c.Payload), c.Same)
            << c.Generated.value_or("<none>") << " vs " << c.Payload.value_or("<none>");
    }
}

TEST(SpecColumnMap, Identity) {
    EXPECT_TRUE(SpecColumnMap::IsIdentity(SpecSlotMap{0, 1, 2}, 3));
    EXPECT_TRUE(SpecColumnMap::IsIdentity(SpecSlotMap{}, 0));
    // The map must have exactly as many slots as the count, so this one fails although both its
    // slots are in place.
    EXPECT_FALSE(SpecColumnMap::IsIdentity(SpecSlotMap{0, 1}, 3));
    EXPECT_FALSE(SpecColumnMap::IsIdentity(SpecSlotMap{0, 2, 1}, 3));
    EXPECT_FALSE(SpecColumnMap::IsIdentity(SpecSlotMap{0, 1, -1}, 3));
    // An absent map is not an identity even for zero columns, unlike the empty map above.
    EXPECT_FALSE(SpecColumnMap::IsIdentity(std::nullopt, 0));
}

// Encodes one map per column. A missing name or type is written as nil with its key still present,
// so the reader meets the key and an empty value.
std::vector<uint8_t> ColumnList(const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>>& columns) {
    std::vector<uint8_t> out;
    MsgPackWriter w(out);
    w.WriteArrayHeader(static_cast<uint32_t>(columns.size()));
    for (const auto& [name, type] : columns) {
        // The header promises three pairs, so it must change together with the keys written below
        // or the rest of the bytes are misread.
        w.WriteMapHeader(3);
        w.WriteString("note");  // other keys of a descriptor are skipped
        w.WriteArrayHeader(1);
        w.WriteInt(1);
        w.WriteString("name");
        if (name) w.WriteString(*name); else w.WriteNil();
        w.WriteString("type");
        if (type) w.WriteString(*type); else w.WriteNil();
    }
    return out;
}

TEST(SpecColumnMap, SlotsAndDiagnostics) {
    const std::string_view names[] = {"Id", "Hp", "Name"};
    const std::string_view types[] = {"int", "float", "string"};
    const auto bytes = ColumnList({{"Name", "string"}, {"X", "int"}, {"Id", "int"}, {"Id", "int"},
                                   {"Hp", "int"}, {std::nullopt, "int"}});
    MsgPackReader reader(bytes);
    SpecColumnDiagnostics d;
    const auto slots = SpecColumnMap::Build(reader, names, types, "S", d);
    // Build has to consume the whole list, including the descriptors it rejects, so that the
    // reader stands on whatever follows.
    EXPECT_TRUE(reader.AtEnd());
    ASSERT_TRUE(slots.has_value());
    // In payload order: Name is field 2, X is unknown, the first Id is field 0, the second Id is a
    // duplicate, Hp is int where float is expected, and the nil name matches nothing.
    EXPECT_EQ(*slots, (SpecSlotMap{2, -1, 0, -1, -1, -1}));
    // X and the column with the nil name.
    EXPECT_EQ(d.UnknownColumnCount, 2);
    EXPECT_EQ(d.DuplicateColumnCount, 1);
    EXPECT_EQ(d.MismatchedTypeCount, 1);
    EXPECT_EQ(d.MissingFieldCount, 0);  // a mistyped column counts as seen
    EXPECT_TRUE(d.IsFatal());
    // The findings follow payload order, and a nil name is shown as empty quotes.
    EXPECT_EQ(d.Detail, "sheet 'S': 모르는 컬럼 'X', 컬럼명 중복 'Id', 타입 불일치 'Hp' (expected 'float', actual 'int'), 모르는 컬럼 ''");
}

TEST(SpecColumnMap, UnknownColumnsAloneAreNotFatal) {
    const std::string_view names[] = {"Id"};
    const std::string_view types[] = {"int"};
    const auto bytes = ColumnList({{"Id", "int"}, {"New", "bool"}});
    MsgPackReader reader(bytes);
    SpecColumnDiagnostics d;
    SpecColumnMap::Build(reader, names, types, "S", d);
    EXPECT_TRUE(d.HasProblem());
    EXPECT_FALSE(d.IsFatal());
    const auto exact = ColumnList({{"Id", "int"}});
    MsgPackReader exactReader(exact);
    // The diagnostics still hold the unknown column from the first build, so this passes only if
    // Build clears the counts and the detail text before it starts.
    SpecColumnMap::Build(exactReader, names, types, "S", d);
    EXPECT_FALSE(d.HasProblem());
    EXPECT_FALSE(d.Detail.has_value());
}

}  // namespace
}  // namespace cb::tables
