#pragma once
// The 42 row records of the game tables, expanded from Sheets.def: one plain struct per sheet,
// named like the sheet, with one member per column in column order.
//
// Construction gives the defaults every loader relies on: numbers 0, false, the enumeration
// member of value 0, empty text and empty lists. A text or list cell that arrives as nil is read
// as empty text or an empty list; no rule in the game tells "none" from "empty" for a cell.
//
// Plain data, no behaviour, no MessagePack: include freely.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/schema/SheetEnums.h"
#include "tables/schema/TableText.h"

// Member type of each column kind (see Sheets.def).
#define CB_CELL_TYPE_Int(Arg) std::int32_t
#define CB_CELL_TYPE_UInt(Arg) std::uint32_t
#define CB_CELL_TYPE_Float(Arg) float
#define CB_CELL_TYPE_Bool(Arg) bool
#define CB_CELL_TYPE_String(Arg) ::cb::tables::TableText
#define CB_CELL_TYPE_StringList(Arg) ::cb::tables::TableTextList
#define CB_CELL_TYPE_IntList(Arg) ::cb::tables::TableIntList
#define CB_CELL_TYPE_Enum(Arg) ::cb::tables::Arg
#define CB_CELL_TYPE_Ref(Arg) std::int32_t

namespace cb::tables {

#define CB_SHEET_BEGIN(Sheet, KeyColumn) struct Sheet##Row;
#include "tables/schema/Sheets.def"

#define CB_SHEET_BEGIN(Sheet, KeyColumn) struct Sheet##Row {
#define CB_COLUMN(Sheet, Column, Kind, Arg) CB_CELL_TYPE_##Kind(Arg) Column{};
#define CB_SHEET_MEMBER(Sheet, Type, Member) Type Member{};
#define CB_SHEET_END(Sheet, KeyColumn) \
    }                                  \
    ;
#include "tables/schema/Sheets.def"

// Rows are equal when every column is; members that are no column (StepToData) do not count.
#define CB_SHEET_BEGIN(Sheet, KeyColumn) \
    inline bool operator==(const Sheet##Row& a, const Sheet##Row& b) { return true
#define CB_COLUMN(Sheet, Column, Kind, Arg) &&a.Column == b.Column
#define CB_SHEET_END(Sheet, KeyColumn) \
    ;                                  \
    }
#include "tables/schema/Sheets.def"

// SheetTraits<Row>: the sheet's name, its position in the sheet order, its column count, and
// its key (always the first column).
template <class Row>
struct SheetTraits;

namespace detail {
enum class SheetIndexCounter : std::size_t {
#define CB_SHEET_BEGIN(Sheet, KeyColumn) Sheet,
#include "tables/schema/Sheets.def"
    Count
};
}  // namespace detail

inline constexpr std::size_t SheetCount = static_cast<std::size_t>(detail::SheetIndexCounter::Count);

#define CB_SHEET_BEGIN(Sheet, KeyColumn)                                                       \
    template <>                                                                                \
    struct SheetTraits<Sheet##Row> {                                                                \
        static constexpr std::string_view Name = #Sheet;                                       \
        static constexpr std::string_view KeyName = #KeyColumn;                                \
        static constexpr std::size_t Index = static_cast<std::size_t>(detail::SheetIndexCounter::Sheet); \
        using Key = decltype(Sheet##Row::KeyColumn);                                                \
        static const Key& KeyOf(const Sheet##Row& row) { return row.KeyColumn; }                   \
        static constexpr std::size_t ColumnCount = 0
#define CB_COLUMN(Sheet, Column, Kind, Arg) +1
#define CB_SHEET_END(Sheet, KeyColumn) \
    ;                                  \
    }                                  \
    ;
#include "tables/schema/Sheets.def"

template <class Row>
concept SheetRow = requires { SheetTraits<Row>::ColumnCount; };

// Calls visit(columnName, member) for every column of the row, in column order. The content
// tools map authored cells by name through it; generic tests fill rows with it.
#define CB_SHEET_BEGIN(Sheet, KeyColumn)          \
    template <class Visit>                        \
    void VisitColumns(Sheet##Row& row, Visit&& visit) {
#define CB_COLUMN(Sheet, Column, Kind, Arg) visit(std::string_view(#Column), row.Column);
#define CB_SHEET_END(Sheet, KeyColumn) }
#include "tables/schema/Sheets.def"

#define CB_SHEET_BEGIN(Sheet, KeyColumn)                \
    template <class Visit>                              \
    void VisitColumns(const Sheet##Row& row, Visit&& visit) {
#define CB_COLUMN(Sheet, Column, Kind, Arg) visit(std::string_view(#Column), row.Column);
#define CB_SHEET_END(Sheet, KeyColumn) }
#include "tables/schema/Sheets.def"

}  // namespace cb::tables
