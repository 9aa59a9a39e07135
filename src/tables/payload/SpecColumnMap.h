#pragma once
// Column matching: maps each column of a payload sheet's column list ("struct") onto a column
// of the schema the client was built with. Columns may arrive in another order (rows are then
// rearranged); columns the client does not know are dropped with an information line; a
// retyped, missing or doubled column, or no column list at all, is fatal to the load.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tables/wire/MsgPackReader.h"

namespace cb::tables {

struct SpecColumnDiagnostics {
    int32_t UnknownColumnCount = 0;
    int32_t MismatchedTypeCount = 0;
    int32_t MissingFieldCount = 0;
    int32_t DuplicateColumnCount = 0;
    bool ColumnListUnavailable = false;
    std::optional<std::string> Detail;

    bool IsFatal() const {
        return MismatchedTypeCount > 0 || MissingFieldCount > 0 || DuplicateColumnCount > 0 || ColumnListUnavailable;
    }
    bool HasProblem() const { return IsFatal() || UnknownColumnCount > 0; }
};

// A payload whose columns the client cannot absorb.
class SpecColumnSchemaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One slot per payload column: the generated column it feeds, or NoField.
using SpecSlotMap = std::vector<int32_t>;

struct SpecColumnMap {
    static constexpr int32_t NoField = -1;

    // Reads the column list at the reader (an array of {"name", "type"} maps, or nil) and
    // matches it against the generated names and types. No slot map when the list is nil.
    static std::optional<SpecSlotMap> Build(MsgPackReader& reader, std::span<const std::string_view> generatedNames,
                                            std::span<const std::string_view> generatedTypes,
                                            std::string_view sheetName, SpecColumnDiagnostics& diagnostics);

    // Slot i feeds column i for every one of exactly fieldCount columns.
    static bool IsIdentity(const std::optional<SpecSlotMap>& slots, size_t fieldCount);

    // Exact equality, except that the heads "enum" and "DateTime" (before any '[' and ':')
    // compare ignoring case; the part from ':' on is always exact.
    static bool IsSameType(std::optional<std::string_view> generated, std::optional<std::string_view> payload);
};

struct SpecRowDefaults {
    // The MessagePack nil, the default cell of a position beyond the record's columns.
    static constexpr uint8_t NilCell = 0xC0;
};

}  // namespace cb::tables
