#include "tables/payload/SpecPayloadDecoder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/Log.h"
#include "tables/payload/SpecColumnMap.h"
#include "tables/payload/SpecRowCodec.h"
#include "tables/schema/SpecColumnSnapshot.h"
#include "tables/wire/MsgPackReader.h"
#include "tables/wire/MsgPackWriter.h"

namespace cb::tables {

namespace {

constexpr std::string_view SchemaPrefix = "[SpecData] 컬럼 스키마 차이 - ";

[[noreturn]] void FailSchema(const std::string& message) {
    cb::log::Error(message);
    throw SpecColumnSchemaException(message);
}

void Report(const SpecColumnDiagnostics& diagnostics) {
    if (!diagnostics.HasProblem()) return;
    const std::string message = std::string(SchemaPrefix) + diagnostics.Detail.value_or(std::string{});
    if (!diagnostics.IsFatal()) {
        cb::log::Info(message);
        return;
    }
    FailSchema(message);
}

template <SheetRow Row>
[[noreturn]] void FailRow(size_t rowIndex, std::string_view what) {
    throw DataError("sheet '" + std::string(SheetTraits<Row>::Name) + "' row " + std::to_string(rowIndex) +
                                 ": " + std::string(what));
}

// Reads one row array (not nil) into a fresh row; extra cells are skipped, missing trailing
// cells keep the record's defaults.
template <SheetRow Row>
void ReadRow(MsgPackReader& reader, Row& row, size_t rowIndex, TableArena& arena) {
    uint32_t column = UINT32_MAX;  // no cell being read yet
    // The row's own failures are raised after the try: inside it they would be taken for a
    // cell's and named twice.
    bool keyIsNil = false;
    std::string cellFailure;
    try {
        const uint32_t cellCount = reader.ReadArrayHeader();
        if constexpr (std::is_same_v<typename SheetTraits<Row>::Key, TableText>) {
            // A row without its text key cannot be indexed.
            keyIsNil = cellCount == 0 || reader.IsNil();
        }
        if (!keyIsNil) {
            ReadRowCells(reader, cellCount, row, column, &arena);
            for (uint32_t extra = column; extra < cellCount; ++extra) reader.Skip();
        }
    } catch (const DataError& e) {
        const auto& names = SpecColumnSnapshot::Of<Row>().ColumnNames;
        const std::string where = column < names.size() ? "column '" + std::string(names[column]) + "': " : "";
        cellFailure = where + e.what();
    }
    if (keyIsNil) FailRow<Row>(rowIndex, "key '" + std::string(SheetTraits<Row>::KeyName) + "' is nil");
    if (!cellFailure.empty()) FailRow<Row>(rowIndex, cellFailure);
}

// Rows whose columns match the schema exactly are read straight from the payload.
template <SheetRow Row>
void ReadRowsDirect(MsgPackReader& reader, uint32_t count, std::vector<Row>& rows, TableArena& arena) {
    for (uint32_t i = 0; i < count; ++i) {
        if (reader.IsNil()) FailRow<Row>(i, "the row is nil");
        ReadRow(reader, rows.emplace_back(), i, arena);
    }
}

// Other rows are rebuilt cell by cell, as raw bytes, into the generated column order; a column
// the row does not carry gets the cell of a freshly constructed record.
template <SheetRow Row>
void ReadRowsRearranged(MsgPackReader& reader, uint32_t count, const SpecSlotMap& slots, std::vector<Row>& rows,
                        TableArena& arena) {
    constexpr size_t fieldCount = SheetTraits<Row>::ColumnCount;
    std::vector<uint8_t> defaultsBytes;
    {
        MsgPackWriter writer(defaultsBytes);
        WriteRow(writer, Row{});
    }
    std::array<std::span<const uint8_t>, fieldCount> defaults;
    {
        MsgPackReader defaultsReader(defaultsBytes);
        defaultsReader.ReadArrayHeader();
        for (auto& cell : defaults) cell = defaultsReader.ReadRaw();
    }
    std::array<std::span<const uint8_t>, fieldCount> cells;
    std::array<bool, fieldCount> filled;
    std::vector<uint8_t> scratch;
    for (uint32_t i = 0; i < count; ++i) {
        if (reader.IsNil()) FailRow<Row>(i, "the row is nil");
        filled.fill(false);
        try {
            const uint32_t cellCount = reader.ReadArrayHeader();
            for (uint32_t c = 0; c < cellCount; ++c) {
                const auto raw = reader.ReadRaw();
                if (c < slots.size() && slots[c] >= 0) {
                    cells[static_cast<size_t>(slots[c])] = raw;
                    filled[static_cast<size_t>(slots[c])] = true;
                }
            }
        } catch (const DataError& e) {
            FailRow<Row>(i, e.what());
        }
        scratch.clear();
        MsgPackWriter writer(scratch);
        writer.WriteArrayHeader(static_cast<uint32_t>(fieldCount));
        for (size_t j = 0; j < fieldCount; ++j) writer.WriteRaw(filled[j] ? cells[j] : defaults[j]);
        MsgPackReader rowReader(scratch);
        ReadRow(rowReader, rows.emplace_back(), i, arena);
    }
}

template <SheetRow Row>
void ReadRows(MsgPackReader& reader, const std::optional<SpecSlotMap>& slots, std::vector<Row>& rows,
              TableArena& arena) {
    rows.clear();
    if (reader.TryReadNil()) return;
    const uint32_t count = reader.ReadArrayHeader();
    rows.reserve(count);
    if (SpecColumnMap::IsIdentity(slots, SheetTraits<Row>::ColumnCount)) ReadRowsDirect(reader, count, rows, arena);
    else ReadRowsRearranged(reader, count, *slots, rows, arena);
}

template <SheetRow Row>
void ReadSheet(MsgPackReader& reader, std::vector<Row>& rows, TableArena& arena) {
    rows.clear();
    if (reader.TryReadNil()) return;
    const SheetSchema& schema = SpecColumnSnapshot::Of<Row>();
    std::optional<SpecSlotMap> slots;
    bool columnsSeen = false;
    const uint32_t entries = reader.ReadMapHeader();
    for (uint32_t e = 0; e < entries; ++e) {
        const std::string_view key = reader.ReadStr();
        if (key == "struct") {
            SpecColumnDiagnostics diagnostics;
            slots = SpecColumnMap::Build(reader, schema.ColumnNames, schema.ColumnTypes, schema.SheetName, diagnostics);
            Report(diagnostics);
            columnsSeen = true;
        } else if (key == "data") {
            if (!columnsSeen) {
                FailSchema(std::string(SchemaPrefix) + "sheet '" + std::string(schema.SheetName) +
                           "': 컬럼 목록(struct)보다 data 가 먼저 나와 자리 대응표를 만들 수 없음");
            }
            ReadRows(reader, slots, rows, arena);
        } else {
            reader.Skip();
        }
    }
}

using SheetReader = void (*)(MsgPackReader&, SpecRowSet&, TableArena&);

constexpr std::array<SheetReader, SheetCount> SheetReaders = {{
#define CB_SHEET_BEGIN(Sheet, KeyColumn) \
    [](MsgPackReader& r, SpecRowSet& rows, TableArena& arena) { ReadSheet(r, rows.Sheet, arena); },
#include "tables/schema/Sheets.def"
}};

void ReadSheets(MsgPackReader& reader, SpecRowSet& rows, TableArena& arena) {
    if (reader.TryReadNil()) return;
    const uint32_t entries = reader.ReadMapHeader();
    for (uint32_t e = 0; e < entries; ++e) {
        const std::string_view name = reader.ReadStr();
        const SheetSchema* schema = SpecColumnSnapshot::Find(name);
        if (schema == nullptr) {
            reader.Skip();
            continue;
        }
        SheetReaders[static_cast<size_t>(schema - SpecColumnSnapshot::Sheets.data())](reader, rows, arena);
    }
}

}  // namespace

SpecRowSet SpecPayloadDecoder::Decode(std::span<const uint8_t> messagePack) {
    SpecRowSet rows;
    // Every text takes its length plus at least one header byte in the payload and its length
    // plus a NUL in the arena, so a first block of the payload's size holds all the texts
    // without the arena growing block by block while the rows are read; only the element
    // handles of long lists can need a further block. Pages of the block the load never writes
    // are never touched.
    auto arena = std::make_shared<TableArena>(messagePack.size());
    MsgPackReader reader(messagePack);
    if (reader.TryReadNil()) return rows;
    const uint32_t entries = reader.ReadMapHeader();
    for (uint32_t e = 0; e < entries; ++e) {
        const std::string_view key = reader.ReadStr();
        if (key == "sheets") ReadSheets(reader, rows, *arena);
        else reader.Skip();
    }
    rows.Arena = std::move(arena);
    return rows;
}

}  // namespace cb::tables
