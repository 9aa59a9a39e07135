#pragma once
// The one exception type of the document store. Every failure of the database (cannot open,
// wrong password, damaged file, schema mismatch, I/O error, a bad name or argument from code)
// is raised as a DocumentStoreError with a code that callers can branch on. Messages carry the
// database's own error text and never a password.

#include <stdexcept>
#include <string>
#include <string_view>

namespace cb::platform::io {

enum class DocumentStoreErrorCode {
    // The file does not exist (read-only or no-create opening) or cannot be opened at all
    // (missing folder, no permission).
    CannotOpen = 1,
    // The file is not a database readable with the given password: a wrong password or a file
    // that is not a database (garbage, truncated header).
    NotADatabase = 2,
    // The file opens but its content is damaged (integrity check failed or a damaged page read).
    Corrupt = 3,
    // A collection's stored table lacks a column that the code-defined schema declares.
    SchemaMismatch = 4,
    // A write was asked of a store opened read-only.
    ReadOnly = 5,
    // A collection or field name from code is not a plain identifier, or an argument is invalid
    // (a document without an id handed to Upsert, a filter on an undeclared field).
    InvalidArgument = 6,
    // The database is locked by another connection.
    Busy = 7,
    // Disk full, a failed read or write, or any other error of the database.
    Io = 8,
    // A stored document cannot be decoded.
    BadDocument = 9,
};

std::string_view DocumentStoreErrorCodeName(DocumentStoreErrorCode code);

class DocumentStoreError : public std::runtime_error {
public:
    DocumentStoreError(DocumentStoreErrorCode code, const std::string& message)
        : std::runtime_error(message), code_(code) {}

    DocumentStoreErrorCode Code() const { return code_; }

private:
    DocumentStoreErrorCode code_;
};

}  // namespace cb::platform::io
