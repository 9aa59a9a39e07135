/*
 * Serialises a row set from the outside in: root map, sheet map, then for each sheet its column
 * list and rows, with compression as a last, separate step. MessagePack containers state their
 * element count up front, so a header must agree with the values written after it; adding a key
 * means raising the count too. The column list precedes the rows because the decoder refuses a
 * sheet whose data comes first.
 */
#include "tables/payload/SpecPayloadWriter.h"

#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "tables/payload/SpecRowCodec.h"
#include "tables/schema/SpecColumnSnapshot.h"
#include "tables/wire/MsgPackWriter.h"

namespace cb::tables {

namespace {

// The order given here must also be the cell order of the rows, since the decoder pairs cells with
// columns by position. Indexes are not checked, so each must be below the generated column count.
void WriteColumnList(MsgPackWriter& writer, const SheetSchema& schema, std::span<const size_t> order) {
    writer.WriteArrayHeader(static_cast<uint32_t>(order.size()));
    for (size_t index : order) {
        writer.WriteMapHeader(2);
        writer.WriteString("name");
        writer.WriteString(schema.ColumnNames[index]);
        writer.WriteString("type");
        writer.WriteString(schema.ColumnTypes[index]);
    }
}

}  // namespace

// Columns go out in generated order, so a decoder with the same schema finds an identity map and
// reads the rows directly.
template <SheetRow Row>
void SpecPayloadWriter::WriteSheet(MsgPackWriter& writer, const std::vector<Row>& rows) {
    const SheetSchema& schema = SpecColumnSnapshot::Of<Row>();
    writer.WriteMapHeader(2);
    writer.WriteString("struct");
    writer.WriteArrayHeader(static_cast<uint32_t>(schema.ColumnNames.size()));
    for (size_t i = 0; i < schema.ColumnNames.size(); ++i) {
        writer.WriteMapHeader(2);
        writer.WriteString("name");
        writer.WriteString(schema.ColumnNames[i]);
        writer.WriteString("type");
        writer.WriteString(schema.ColumnTypes[i]);
    }
    writer.WriteString("data");
    writer.WriteArrayHeader(static_cast<uint32_t>(rows.size()));
    for (const Row& row : rows) WriteRow(writer, row);
}

// For columnOrder 2, 0 the list names columns 2 and 0, and each row is a two-cell array with cell
// 2 first. An order that leaves out a column produces a sheet the decoder rejects for the missing
// field.
template <SheetRow Row>
void SpecPayloadWriter::WriteSheetColumns(MsgPackWriter& writer, const std::vector<Row>& rows,
                                          std::span<const size_t> columnOrder) {
    const SheetSchema& schema = SpecColumnSnapshot::Of<Row>();
    writer.WriteMapHeader(2);
    writer.WriteString("struct");
    WriteColumnList(writer, schema, columnOrder);
    writer.WriteString("data");
    writer.WriteArrayHeader(static_cast<uint32_t>(rows.size()));
    for (const Row& row : rows) {
        writer.WriteArrayHeader(static_cast<uint32_t>(columnOrder.size()));
        for (size_t index : columnOrder) WriteColumnCell(writer, row, index);
    }
}

// Every sheet's instantiation, so the templates can live here.
#define CB_SHEET_BEGIN(Sheet, KeyColumn)                                                              \
    template void SpecPayloadWriter::WriteSheet<Sheet##Row>(MsgPackWriter&, const std::vector<Sheet##Row>&);   \
    template void SpecPayloadWriter::WriteSheetColumns<Sheet##Row>(MsgPackWriter&, const std::vector<Sheet##Row>&, \
                                                              std::span<const size_t>);
#include "tables/schema/Sheets.def"

std::vector<uint8_t> SpecPayloadWriter::WriteMessagePack(const SpecRowSet& rows) {
    std::vector<uint8_t> out;
    MsgPackWriter writer(out);
    writer.WriteMapHeader(1);
    writer.WriteString("sheets");
    // This count must equal the number of sheets visited below, as each visit writes one name and
    // one sheet object.
    writer.WriteMapHeader(static_cast<uint32_t>(SheetCount));
    // The lambda is instantiated for each row type; Row is recovered from the vector so that the
    // traits can supply the sheet name.
    rows.ForEachSheet([&writer](const auto& sheetRows) {
        using Row = typename std::decay_t<decltype(sheetRows)>::value_type;
        writer.WriteString(SheetTraits<Row>::Name);
        WriteSheet(writer, sheetRows);
    });
    return out;
}

std::vector<uint8_t> SpecPayloadWriter::Compress(std::span<const uint8_t> messagePack) {
    return cb::core::LZ4SizePrefixedBlock::Compress(messagePack);
}

std::vector<uint8_t> SpecPayloadWriter::Write(const SpecRowSet& rows) { return Compress(WriteMessagePack(rows)); }

}  // namespace cb::tables
