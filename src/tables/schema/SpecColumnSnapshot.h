#pragma once
// The column schema this client was built with, expanded from Sheets.def: for every sheet the
// list of column names and the list of their type strings, in column order
// (AbilityColumnNames, AbilityColumnTypes, ...). A payload's column list is matched against
// these (payload/SpecColumnMap.h).

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "tables/schema/SheetRecords.h"

// Schema type string of each column kind (see Sheets.def).
#define CB_CELL_TYPESTR_Int(Arg) "int"
#define CB_CELL_TYPESTR_UInt(Arg) "uint"
#define CB_CELL_TYPESTR_Float(Arg) "float"
#define CB_CELL_TYPESTR_Bool(Arg) "bool"
#define CB_CELL_TYPESTR_String(Arg) "string"
#define CB_CELL_TYPESTR_StringList(Arg) "string[]"
#define CB_CELL_TYPESTR_IntList(Arg) "int[]"
#define CB_CELL_TYPESTR_Enum(Arg) "enum:" #Arg
#define CB_CELL_TYPESTR_Ref(Arg) "int:" #Arg

namespace cb::tables {

// One sheet's generated schema.
struct SheetSchema {
    std::string_view SheetName;
    std::string_view KeyColumn;
    std::span<const std::string_view> ColumnNames;
    std::span<const std::string_view> ColumnTypes;
};

struct SpecColumnSnapshot {
#define CB_SHEET_BEGIN(Sheet, KeyColumn) static constexpr std::string_view Sheet##ColumnNames[] = {
#define CB_COLUMN(Sheet, Column, Kind, Arg) #Column,
#define CB_SHEET_END(Sheet, KeyColumn) \
    }                                  \
    ;
#include "tables/schema/Sheets.def"

#define CB_SHEET_BEGIN(Sheet, KeyColumn) static constexpr std::string_view Sheet##ColumnTypes[] = {
#define CB_COLUMN(Sheet, Column, Kind, Arg) CB_CELL_TYPESTR_##Kind(Arg),
#define CB_SHEET_END(Sheet, KeyColumn) \
    }                                  \
    ;
#include "tables/schema/Sheets.def"

    // The 42 sheets in sheet order.
    static constexpr std::array<SheetSchema, SheetCount> Sheets = {{
#define CB_SHEET_BEGIN(Sheet, KeyColumn) {#Sheet, #KeyColumn, Sheet##ColumnNames, Sheet##ColumnTypes},
#include "tables/schema/Sheets.def"
    }};

    // The schema of the sheet of that name (exact), or nullptr.
    static constexpr const SheetSchema* Find(std::string_view sheetName) {
        for (const auto& sheet : Sheets) {
            if (sheet.SheetName == sheetName) return &sheet;
        }
        return nullptr;
    }

    template <SheetRow Row>
    static constexpr const SheetSchema& Of() {
        return Sheets[SheetTraits<Row>::Index];
    }
};

// The record and the schema lists come from the same description; check them anyway.
#define CB_SHEET_BEGIN(Sheet, KeyColumn)                                                         \
    static_assert(std::size(SpecColumnSnapshot::Sheet##ColumnNames) == SheetTraits<Sheet##Row>::ColumnCount); \
    static_assert(std::size(SpecColumnSnapshot::Sheet##ColumnTypes) == SheetTraits<Sheet##Row>::ColumnCount); \
    static_assert(SpecColumnSnapshot::Sheet##ColumnNames[0] == #KeyColumn, #Sheet " must be keyed by its first column");
#include "tables/schema/Sheets.def"

}  // namespace cb::tables
