#pragma once
// The code-defined shape of a collection: its name and the fields that are also kept as
// indexed columns so that filters can select on them. Names come only from code and must be
// plain identifiers (a letter, then letters, digits or '_', at most 64 characters, not
// beginning with "sqlite_"); they are checked before any SQL is built, so no text from data
// ever reaches a statement.

#include <string>
#include <string_view>
#include <vector>

namespace cb::platform::io {

struct CollectionSchema {
    std::string Name;
    std::vector<std::string> QueryFields;
};

bool IsValidIdentifier(std::string_view name);

// Throws DocumentStoreError (InvalidArgument) when the name or a query field is not a valid
// identifier or a query field is listed twice (names compare ignoring case, as the database
// does).
void ValidateSchema(const CollectionSchema& schema);

}  // namespace cb::platform::io
