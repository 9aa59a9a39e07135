/*
 * Composes MessagePack sheet payloads out of closures: a sheet body is an Emit that writes into
 * whatever writer it is handed, so nothing is encoded until SheetsMessagePack or MessagePackOf
 * runs it. Descriptors and cells come from one ColumnSpec list, so a test can alter a single
 * generated column and still get a framed sheet. Array and map headers are written from container
 * sizes before their contents, so an Emit used as a sheet body or a row has to write exactly one
 * value.
 */
#pragma once
// Builds odd table payloads for tests: sheets with hand-made column lists and cells.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tables/payload/SpecPayloadWriter.h"
#include "tables/payload/SpecRowCodec.h"
#include "tables/schema/SpecColumnSnapshot.h"
#include "tables/wire/MsgPackWriter.h"

namespace cb::tables::testing {

using Bytes = std::vector<uint8_t>;
using Emit = std::function<void(MsgPackWriter&)>;

// One payload column: its descriptor and how each row writes its cell.
template <class Row>
struct ColumnSpec {
    // An empty optional is written as nil; the key itself stays in the descriptor.
    std::optional<std::string> Name;
    std::optional<std::string> Type;
    // Has to write exactly one value, because the row's array header counts one per column.
    std::function<void(MsgPackWriter&, const Row&)> Cell;
};

// The generated column at that index, written from the row.
template <class Row>
ColumnSpec<Row> Generated(size_t index) {
    const auto& schema = SpecColumnSnapshot::Of<Row>();
    // The cell writer keeps only the index, so changing Name or Type in the result leaves the
    // generated cell as it was.
    return {std::string(schema.ColumnNames[index]), std::string(schema.ColumnTypes[index]),
            [index](MsgPackWriter& w, const Row& row) { WriteColumnCell(w, row, index); }};
}

template <class Row>
std::vector<ColumnSpec<Row>> AllGenerated() {
    std::vector<ColumnSpec<Row>> columns;
    for (size_t i = 0; i < SheetTraits<Row>::ColumnCount; ++i) columns.push_back(Generated<Row>(i));
    return columns;
}

inline void WriteOptionalText(MsgPackWriter& w, const std::optional<std::string>& text) {
    if (text) w.WriteString(*text);
    else w.WriteNil();
}

template <class Row>
void WriteColumnList(MsgPackWriter& w, const std::vector<ColumnSpec<Row>>& columns) {
    w.WriteArrayHeader(static_cast<uint32_t>(columns.size()));
    for (const auto& c : columns) {
        w.WriteMapHeader(2);
        w.WriteString("name");
        WriteOptionalText(w, c.Name);
        w.WriteString("type");
        WriteOptionalText(w, c.Type);
    }
}

// A sheet object {"struct": columns, "data": rows written through the columns}.
template <class Row>
Emit SheetWith(std::vector<ColumnSpec<Row>> columns, std::vector<Row> rows) {
    // Columns and rows are moved into the closure, so it can run after the caller's own lists are
    // gone.
    return [columns = std::move(columns), rows = std::move(rows)](MsgPackWriter& w) {
        w.WriteMapHeader(2);
        w.WriteString("struct");
        WriteColumnList(w, columns);
        w.WriteString("data");
        w.WriteArrayHeader(static_cast<uint32_t>(rows.size()));
        for (const Row& row : rows) {
            w.WriteArrayHeader(static_cast<uint32_t>(columns.size()));
            for (const auto& c : columns) c.Cell(w, row);
        }
    };
}

// A sheet object with the generated column list and hand-written rows.
template <class Row>
Emit SheetWithRawRows(std::vector<Emit> rows) {
    return [rows = std::move(rows)](MsgPackWriter& w) {
        w.WriteMapHeader(2);
        w.WriteString("struct");
        WriteColumnList(w, AllGenerated<Row>());
        w.WriteString("data");
        w.WriteArrayHeader(static_cast<uint32_t>(rows.size()));
        // A row writes its own array header, so a test can give it too few cells, too many, or
        // something that is no array.
        for (const auto& row : rows) row(w);
    };
}

// {"sheets": {name: body, ...}} as MessagePack.
inline Bytes SheetsMessagePack(const std::vector<std::pair<std::string, Emit>>& sheets) {
    // Names go out in the given order and repeated ones are kept, so a test can also build a map
    // with duplicate keys.
    Bytes out;
    MsgPackWriter w(out);
    w.WriteMapHeader(1);
    w.WriteString("sheets");
    w.WriteMapHeader(static_cast<uint32_t>(sheets.size()));
    for (const auto& [name, body] : sheets) {
        w.WriteString(name);
        body(w);
    }
    return out;
}

inline Bytes SheetsPayload(const std::vector<std::pair<std::string, Emit>>& sheets) {
    return SpecPayloadWriter::Compress(SheetsMessagePack(sheets));
}

inline Bytes MessagePackOf(const Emit& emit) {
    Bytes out;
    MsgPackWriter w(out);
    emit(w);
    return out;
}

}  // namespace cb::tables::testing
