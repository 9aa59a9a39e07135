/*
 * Wraps a SQLite handle and its prepared statements, and turns documents into MessagePack maps and
 * back. A statement is prepared in its constructor, then bound, stepped and read column by column,
 * and finalised in its destructor; it borrows the connection's handle and never closes it. Failed
 * prepares, binds and steps go through Throw, which picks the store's error code and adds SQLite's
 * own message. EncodeDocument and DecodeDocument mirror each other, so a value type added to one
 * needs a branch in the other.
 */
#include "platform/io/SqliteDetail.h"

#include <msgpack.hpp>

#include <limits>

namespace cb::platform::io::detail {

Connection::~Connection() { CloseHandle(); }

void Connection::CloseHandle() {
    if (Db != nullptr) {
        // sqlite3_close_v2 finalises lazily should a statement still be alive; every statement
        // here is scoped, so the handle is released at once.
        sqlite3_close_v2(Db);
        // Clearing the pointer turns a second call, such as the destructor's, into a no-op and
        // lets Require report the closed store.
        Db = nullptr;
    }
}

sqlite3* Connection::Require() const {
    if (Db == nullptr) {
        throw DocumentStoreError(DocumentStoreErrorCode::CannotOpen, "the document store is closed");
    }
    return Db;
}

DocumentStoreErrorCode CodeFor(int resultCode) {
    // SQLite keeps the primary code in the low byte and the detail above it. SQLITE_BUSY_SNAPSHOT
    // is 517, and 517 & 0xff gives 5, which is SQLITE_BUSY.
    switch (resultCode & 0xff) {
        case SQLITE_NOTADB: return DocumentStoreErrorCode::NotADatabase;
        case SQLITE_CORRUPT: return DocumentStoreErrorCode::Corrupt;
        case SQLITE_CANTOPEN: return DocumentStoreErrorCode::CannotOpen;
        case SQLITE_READONLY: return DocumentStoreErrorCode::ReadOnly;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return DocumentStoreErrorCode::Busy;
        default: return DocumentStoreErrorCode::Io;
    }
}

void Throw(sqlite3* db, int resultCode, std::string_view what) {
    std::string message(what);
    message += ": ";
    // sqlite3_errmsg describes the latest failure on this connection, so Throw has to run before
    // another call on the same handle overwrites it.
    message += db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
    throw DocumentStoreError(CodeFor(resultCode), message);
}

Statement::Statement(sqlite3* db, const std::string& sql) : db_(db) {
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        // The destructor does not run when a constructor throws, so the clean-up is done here.
        // Finalising a null statement is a no-op and leaves the error message in place for Throw.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        Throw(db, rc, "prepare");
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::Bind(int index, const Value& value) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
        rc = sqlite3_bind_null(stmt_, index);
    } else if (const auto* b = std::get_if<bool>(&value)) {
        // SQLite has no boolean type: true is stored as the integer 1, and ColumnType reports an
        // integer for it.
        rc = sqlite3_bind_int64(stmt_, index, *b ? 1 : 0);
    } else if (const auto* i = std::get_if<int64_t>(&value)) {
        rc = sqlite3_bind_int64(stmt_, index, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(stmt_, index, *d);
    } else if (const auto* s = std::get_if<std::string>(&value)) {
        // SQLITE_TRANSIENT makes SQLite copy the text during the call. The DocumentId overload
        // depends on this, because the Value it passes is a temporary that is gone before Step.
        rc = sqlite3_bind_text64(stmt_, index, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
        BindBlob(index, std::get<Bytes>(value));
        return;
    }
    if (rc != SQLITE_OK) {
        Throw(db_, rc, "bind");
    }
}

void Statement::Bind(int index, const DocumentId& id) {
    // The id keeps its own type, so 42 is bound as an integer and "42" as text. ColumnId draws the
    // same line when it reads an id back.
    if (const auto* number = std::get_if<int64_t>(&id)) {
        Bind(index, Value{*number});
    } else {
        Bind(index, Value{std::get<std::string>(id)});
    }
}

void Statement::BindBlob(int index, const Bytes& bytes) {
    // An empty blob must stay a blob (not null), so it gets a non-null pointer.
    static const uint8_t empty = 0;
    const void* data = bytes.empty() ? static_cast<const void*>(&empty) : static_cast<const void*>(bytes.data());
    const int rc = sqlite3_bind_blob64(stmt_, index, data, bytes.size(), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
        Throw(db_, rc, "bind");
    }
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // Throw does not return, which is why no value follows. A busy database also ends here, as an
    // exception and not as false.
    Throw(db_, rc, "step");
}

int64_t Statement::ColumnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The size is asked after the text, because sqlite3_column_text may convert the value to UTF-8
    // and change its length. Using the size also keeps embedded zero bytes. A null column gives an
    // empty string, so a caller who must tell the two apart needs ColumnType.
    const int size = sqlite3_column_bytes(stmt_, column);
    return text == nullptr ? std::string() : std::string(text, static_cast<size_t>(size));
}

Bytes Statement::ColumnBlob(int column) const {
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    // SQLite returns a null pointer for a zero-length blob as well, so null and empty both come
    // out as empty Bytes.
    return data == nullptr ? Bytes() : Bytes(data, data + size);
}

DocumentId Statement::ColumnId(int column) const {
    // The type is read before the value, since a column conversion can make a later type query
    // meaningless.
    if (sqlite3_column_type(stmt_, column) == SQLITE_INTEGER) {
        return DocumentId{ColumnInt(column)};
    }
    return DocumentId{ColumnText(column)};
}

int Statement::ColumnType(int column) const { return sqlite3_column_type(stmt_, column); }

void Exec(sqlite3* db, const std::string& sql) {
    // Preparing compiles just the first statement in the text; anything behind it is ignored.
    Statement statement(db, sql);
    while (statement.Step()) {
    }
}

std::string Quote(std::string_view identifier) {
    std::string quoted;
    quoted.reserve(identifier.size() + 2);
    quoted += '"';
    quoted += identifier;
    quoted += '"';
    return quoted;
}

Bytes EncodeDocument(const Document& document) {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> packer(buffer);
    // The map header announces the number of pairs, so exactly that many names and values must
    // follow. A document with the one field "a" set to true becomes the bytes 81 a1 61 c3.
    packer.pack_map(static_cast<uint32_t>(document.Fields().size()));
    for (const auto& [name, value] : document.Fields()) {
        packer.pack_str(static_cast<uint32_t>(name.size()));
        packer.pack_str_body(name.data(), static_cast<uint32_t>(name.size()));
        if (std::holds_alternative<std::monostate>(value)) {
            packer.pack_nil();
        } else if (const auto* b = std::get_if<bool>(&value)) {
            if (*b) {
                packer.pack_true();
            } else {
                packer.pack_false();
            }
        } else if (const auto* i = std::get_if<int64_t>(&value)) {
            // The packer picks the shortest form, and a non-negative number is written as an
            // unsigned one: 5 takes one byte and comes back as POSITIVE_INTEGER.
            packer.pack_int64(*i);
        } else if (const auto* d = std::get_if<double>(&value)) {
            packer.pack_double(*d);
        } else if (const auto* s = std::get_if<std::string>(&value)) {
            packer.pack_str(static_cast<uint32_t>(s->size()));
            packer.pack_str_body(s->data(), static_cast<uint32_t>(s->size()));
        } else {
            const Bytes& bytes = std::get<Bytes>(value);
            packer.pack_bin(static_cast<uint32_t>(bytes.size()));
            packer.pack_bin_body(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        }
    }
    const auto* data = reinterpret_cast<const uint8_t*>(buffer.data());
    return Bytes(data, data + buffer.size());
}

namespace {
[[noreturn]] void BadDocument(const char* what) {
    throw DocumentStoreError(DocumentStoreErrorCode::BadDocument, std::string("stored document: ") + what);
}
}  // namespace

Document DecodeDocument(const Bytes& bytes) {
    msgpack::object_handle handle;
    try {
        std::size_t offset = 0;
        handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size(), offset);
        // Unpacking stops after the first complete value and leaves offset there, so a smaller
        // offset than the size means something follows the document.
        if (offset != bytes.size()) {
            BadDocument("trailing bytes");
        }
    } catch (const DocumentStoreError&) {
        // Passed on unchanged, so that the trailing-bytes error keeps its own message.
        throw;
    } catch (const std::exception&) {
        BadDocument("not a MessagePack value");
    }
    const msgpack::object& root = handle.get();
    if (root.type != msgpack::type::MAP) {
        BadDocument("not a map");
    }
    Document document;
    for (uint32_t i = 0; i < root.via.map.size; ++i) {
        const msgpack::object_kv& kv = root.via.map.ptr[i];
        if (kv.key.type != msgpack::type::STR) {
            BadDocument("field name is not a text");
        }
        std::string name(kv.key.via.str.ptr, kv.key.via.str.size);
        const msgpack::object& v = kv.val;
        switch (v.type) {
            case msgpack::type::NIL: document.Set(name, Value{}); break;
            case msgpack::type::BOOLEAN: document.Set(name, Value{v.via.boolean}); break;
            case msgpack::type::POSITIVE_INTEGER:
                // MessagePack integers reach 2^64-1 but Value holds an int64_t.
                // 9223372036854775808 is one too large and is refused; a plain cast would make it
                // negative.
                if (v.via.u64 > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                    BadDocument("integer out of range");
                }
                document.Set(name, Value{static_cast<int64_t>(v.via.u64)});
                break;
            case msgpack::type::NEGATIVE_INTEGER: document.Set(name, Value{v.via.i64}); break;
            case msgpack::type::FLOAT32:
            // The unpacker widens a 32-bit float to double, so both types are read from f64.
            case msgpack::type::FLOAT64: document.Set(name, Value{v.via.f64}); break;
            case msgpack::type::STR: document.Set(name, Value{std::string(v.via.str.ptr, v.via.str.size)}); break;
            case msgpack::type::BIN: {
                const auto* data = reinterpret_cast<const uint8_t*>(v.via.bin.ptr);
                document.Set(name, Value{Bytes(data, data + v.via.bin.size)});
                break;
            }
            // Arrays, nested maps and extension types end here: a stored document is flat.
            default: BadDocument("unsupported field type");
        }
    }
    return document;
}

}  // namespace cb::platform::io::detail
