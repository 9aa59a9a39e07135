/*
 * Decides which names may become table and column names, and rejects a schema whose names break
 * the rules or clash. ValidateSchema applies IsValidIdentifier to the collection name first and
 * then to each query field, comparing each field with those before it. The first violation throws;
 * a schema that passes is left unchanged.
 */
#include "platform/io/CollectionSchema.h"

#include <cctype>

#include "platform/io/DocumentStoreError.h"

namespace cb::platform::io {

namespace {
// The cast matters because tolower is undefined for negative values other than EOF, which a signed
// char can hold.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}
}  // namespace

bool IsValidIdentifier(std::string_view name) {
    if (name.empty() || name.size() > 64) {
        return false;
    }
    // Explicit ranges keep the answer independent of the C locale, unlike isalpha.
    const auto isAsciiLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!isAsciiLetter(name.front())) {
        return false;
    }
    for (char c : name) {
        if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_') {
            return false;
        }
    }
    // SQLite reserves this prefix in any case, so "SQLite_x" is refused, while "sqlite" alone, at
    // six characters, passes.
    return !(name.size() >= 7 && EqualsIgnoreCase(name.substr(0, 7), "sqlite_"));
}

void ValidateSchema(const CollectionSchema& schema) {
    if (!IsValidIdentifier(schema.Name)) {
        throw DocumentStoreError(DocumentStoreErrorCode::InvalidArgument, "invalid collection name");
    }
    for (size_t i = 0; i < schema.QueryFields.size(); ++i) {
        const std::string& field = schema.QueryFields[i];
        if (!IsValidIdentifier(field)) {
            throw DocumentStoreError(DocumentStoreErrorCode::InvalidArgument,
                                     "invalid query field name in collection " + schema.Name);
        }
        // Looking back at earlier fields covers each pair once. "Owner" and "owner" clash here
        // because SQLite would see one column name twice.
        for (size_t j = 0; j < i; ++j) {
            if (EqualsIgnoreCase(schema.QueryFields[j], field)) {
                throw DocumentStoreError(DocumentStoreErrorCode::InvalidArgument,
                                         "query field " + field + " listed twice in collection " + schema.Name);
            }
        }
    }
}

}  // namespace cb::platform::io
