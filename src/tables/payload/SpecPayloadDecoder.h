#pragma once
// Reads the decoded (decompressed) MessagePack of a table payload into the rows of the 42
// sheets, matching every sheet's columns against the generated schema.
//
// Layout: root map, key "sheets" -> map of sheet name -> {"struct": [{"name","type"}...],
// "data": [row...]}; a row is an array of cells in the order of "struct". Other keys and
// unknown sheet names are skipped; a nil root, an absent or nil "sheets", an absent or nil
// sheet, and nil "data" all mean "no rows". "struct" must come before "data".

#include <cstdint>
#include <span>
#include <stdexcept>

#include "platform/base/DataError.h"
#include "tables/schema/SpecRowSet.h"

namespace cb::tables {


class SpecPayloadDecoder {
public:
    // Throws SpecColumnSchemaException (columns the client cannot absorb) or
    // DataError; logs the "[SpecData]" column difference lines.
    static SpecRowSet Decode(std::span<const uint8_t> messagePack);
};

}  // namespace cb::tables
