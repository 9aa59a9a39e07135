#pragma once
// Writes table payloads: rows -> MessagePack -> size-prefixed LZ4 block, in the layout the
// decoder reads (every sheet with its full column list first, then its rows). Shared by the
// tests and the content tools, and driven by the same sheet description as the readers.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tables/schema/SpecRowSet.h"

namespace cb::tables {

class MsgPackWriter;

class SpecPayloadWriter {
public:
    // The whole payload: the MessagePack of WriteMessagePack in a size-prefixed LZ4 block.
    static std::vector<uint8_t> Write(const SpecRowSet& rows);

    // {"sheets": {<sheet>: {"struct": [...], "data": [...]}, ...}} with all 42 sheets in sheet
    // order (a sheet without rows has an empty "data").
    static std::vector<uint8_t> WriteMessagePack(const SpecRowSet& rows);

    // One sheet object {"struct": [...], "data": [...]} with the generated column list.
    template <SheetRow Row>
    static void WriteSheet(MsgPackWriter& writer, const std::vector<Row>& rows);

    // A sheet object whose columns come in another order: columnOrder lists generated column
    // indexes (a subset or a permutation); each row carries exactly those cells.
    template <SheetRow Row>
    static void WriteSheetColumns(MsgPackWriter& writer, const std::vector<Row>& rows,
                                  std::span<const size_t> columnOrder);

    // The size-prefixed LZ4 block of any MessagePack bytes.
    static std::vector<uint8_t> Compress(std::span<const uint8_t> messagePack);
};

}  // namespace cb::tables
