#pragma once
// Internal to platform/io: the SQLCipher connection and statement wrappers shared by
// DocumentStore and Collection. Not to be included from outside this directory.

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <string>
#include <string_view>

#include "platform/io/Document.h"
#include "platform/io/DocumentStoreError.h"

namespace cb::platform::io::detail {

struct Connection {
    sqlite3* Db = nullptr;
    bool ReadOnly = false;
    bool Wal = false;

    ~Connection();
    // Closes the handle; safe to call twice.
    void CloseHandle();
    sqlite3* Require() const;
};

DocumentStoreErrorCode CodeFor(int resultCode);
[[noreturn]] void Throw(sqlite3* db, int resultCode, std::string_view what);

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(int index, const Value& value);
    void Bind(int index, const DocumentId& id);
    void BindBlob(int index, const Bytes& bytes);
    // True while a row is available; false when done. Throws on error.
    bool Step();
    int64_t ColumnInt(int column) const;
    std::string ColumnText(int column) const;
    Bytes ColumnBlob(int column) const;
    DocumentId ColumnId(int column) const;
    int ColumnType(int column) const;

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs one statement that takes no parameters and whose rows are ignored.
void Exec(sqlite3* db, const std::string& sql);

// Double-quoted identifier; the name must already be a validated identifier.
std::string Quote(std::string_view identifier);

Bytes EncodeDocument(const Document& document);
Document DecodeDocument(const Bytes& bytes);

}  // namespace cb::platform::io::detail
