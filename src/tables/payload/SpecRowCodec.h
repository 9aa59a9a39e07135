#pragma once
// The row readers and writers of the 42 row records, expanded from Sheets.def. A row is a
// MessagePack array whose element i is the cell of column i.
//
// Internal to the table decoding and the payload writer: includes the MessagePack reader.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "tables/schema/SheetRecords.h"
#include "tables/schema/TableArena.h"
#include "tables/wire/MsgPackReader.h"
#include "tables/wire/MsgPackWriter.h"

namespace cb::tables {


namespace Cells {

// Cells are read into freshly constructed rows. With an arena, texts and lists are copied into
// it and the row borrows them (one bump allocation each instead of a heap block); without one
// (rows that do not belong to a table set) every cell owns its bytes.
inline void Read(MsgPackReader& r, int32_t& v, TableArena*) { v = r.ReadInt32(); }
inline void Read(MsgPackReader& r, uint32_t& v, TableArena*) { v = r.ReadUInt32(); }
inline void Read(MsgPackReader& r, float& v, TableArena*) { v = r.ReadFloat(); }
inline void Read(MsgPackReader& r, bool& v, TableArena*) { v = r.ReadBool(); }
inline TableText ReadText(MsgPackReader& r, TableArena* arena) {
    if (r.TryReadNil()) return TableText();
    const std::string_view s = r.ReadStr();
    return arena != nullptr ? arena->Text(s) : TableText(s);
}
inline void Read(MsgPackReader& r, TableText& v, TableArena* arena) { v = ReadText(r, arena); }
inline void Read(MsgPackReader& r, TableTextList& v, TableArena* arena) {
    v.clear();
    if (r.TryReadNil()) return;
    const uint32_t n = r.ReadArrayHeader();
    if (arena != nullptr) {
        TableText* items = arena->Array<TableText>(n);
        for (uint32_t i = 0; i < n; ++i) items[i] = ReadText(r, arena);
        v = TableTextList::Borrow(items, n);
        return;
    }
    std::vector<TableText> items;
    items.reserve(n);
    for (uint32_t i = 0; i < n; ++i) items.push_back(ReadText(r, nullptr));
    v = std::move(items);
}
inline void Read(MsgPackReader& r, TableIntList& v, TableArena* arena) {
    v.clear();
    if (r.TryReadNil()) return;
    const uint32_t n = r.ReadArrayHeader();
    if (arena != nullptr) {
        int32_t* items = arena->Array<int32_t>(n);
        for (uint32_t i = 0; i < n; ++i) items[i] = r.ReadInt32();
        v = TableIntList::Borrow(items, n);
        return;
    }
    std::vector<int32_t> items(n);
    for (auto& i : items) i = r.ReadInt32();
    v = std::move(items);
}
// An enumeration cell must name a member: rule code switches over these values and indexes
// tables by them, so a value outside the enumeration is refused here rather than passed on.
template <SheetEnumeration E>
void Read(MsgPackReader& r, E& v, TableArena*) {
    const int32_t raw = r.ReadInt32();
    if (raw < 0 || raw >= SheetEnumTraits<E>::Count) {
        throw DataError(std::to_string(raw) + " is no member of enumeration " +
                            std::string(SheetEnumTraits<E>::Name));
    }
    v = static_cast<E>(raw);
}

inline void Write(MsgPackWriter& w, int32_t v) { w.WriteInt(v); }
inline void Write(MsgPackWriter& w, uint32_t v) { w.WriteUInt(v); }
inline void Write(MsgPackWriter& w, float v) { w.WriteFloat(v); }
inline void Write(MsgPackWriter& w, bool v) { w.WriteBool(v); }
// Empty text is written as nil (text "none"); empty lists as empty arrays.
inline void Write(MsgPackWriter& w, const TableText& v) {
    if (v.empty()) w.WriteNil();
    else w.WriteString(v.view());
}
inline void Write(MsgPackWriter& w, const TableTextList& v) {
    w.WriteArrayHeader(static_cast<uint32_t>(v.size()));
    for (const auto& s : v) w.WriteString(s.view());
}
inline void Write(MsgPackWriter& w, const TableIntList& v) {
    w.WriteArrayHeader(static_cast<uint32_t>(v.size()));
    for (int32_t i : v) w.WriteInt(i);
}
template <SheetEnumeration E>
void Write(MsgPackWriter& w, E v) {
    w.WriteInt(static_cast<int32_t>(v));
}

}  // namespace cells

// Reads the first min(cellCount, column count) cells of a row array (whose header has been
// read) into the row; column tells the caller which column was being read when a cell fails
// and, on return, how many cells were consumed.
#define CB_SHEET_BEGIN(Sheet, KeyColumn)                                                          \
    inline void ReadRowCells(MsgPackReader& r, uint32_t cellCount, Sheet##Row& row, uint32_t& column,   \
                             TableArena* arena = nullptr) {                                     \
        column = 0;
#define CB_COLUMN(Sheet, Column, Kind, Arg) \
    if (column == cellCount) return;        \
    Cells::Read(r, row.Column, arena);      \
    ++column;
#define CB_SHEET_END(Sheet, KeyColumn) }
#include "tables/schema/Sheets.def"

// Writes the row as an array of all its columns in column order.
#define CB_SHEET_BEGIN(Sheet, KeyColumn)                      \
    inline void WriteRow(MsgPackWriter& w, const Sheet##Row& row) { \
        w.WriteArrayHeader(static_cast<uint32_t>(SheetTraits<Sheet##Row>::ColumnCount));
#define CB_COLUMN(Sheet, Column, Kind, Arg) Cells::Write(w, row.Column);
#define CB_SHEET_END(Sheet, KeyColumn) }
#include "tables/schema/Sheets.def"

// Writes the cell of one column (by its index in column order).
#define CB_SHEET_BEGIN(Sheet, KeyColumn)                                                \
    inline void WriteColumnCell(MsgPackWriter& w, const Sheet##Row& row, std::size_t index) { \
        std::size_t i = 0;
#define CB_COLUMN(Sheet, Column, Kind, Arg) \
    if (index == i++) return Cells::Write(w, row.Column);
#define CB_SHEET_END(Sheet, KeyColumn)                                        \
    (void)i;                                                                  \
    throw std::out_of_range("no column " + std::to_string(index) + " in sheet " #Sheet); \
    }
#include "tables/schema/Sheets.def"

}  // namespace cb::tables
