#include "platform/io/DocumentStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <set>
#include <utility>

#include "platform/io/Pbkdf2Sha1.h"
#include "platform/io/SqliteDetail.h"

namespace cb::platform::io {

using detail::Connection;
using detail::Exec;
using detail::Quote;
using detail::Statement;

namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string QueryFieldColumn(const std::string& field) { return Quote("q_" + field); }

// The first row's first column of a pragma, or empty.
std::string PragmaText(sqlite3* db, const char* pragma) {
    Statement statement(db, pragma);
    return statement.Step() ? statement.ColumnText(0) : std::string();
}

// SQLCipher 3 turns a passphrase into the page key with PBKDF2-HMAC-SHA1 over the 16-byte salt
// at the start of the file, at its default round count; that derivation, done by the library,
// was most of a database open. For an existing file this derives the same key here and gives
// it in SQLCipher's raw-key form (x'<64 hex digits>'), so the library skips its own. Nothing for
// another SQLCipher version, a password already in raw form or a file without a salt: the
// library then derives the key itself, with the same result.
std::optional<std::string> RawKeyOf(sqlite3* db, const std::filesystem::path& path, const std::string& password,
                                    bool twoThreads) {
    constexpr size_t kSaltBytes = 16;
    constexpr size_t kKeyBytes = 32;
    if (password.rfind("x'", 0) == 0) return std::nullopt;
    if (PragmaText(db, "PRAGMA cipher_version").rfind("3.", 0) != 0) return std::nullopt;
    const std::string rounds = PragmaText(db, "PRAGMA cipher_default_kdf_iter");
    uint32_t iterations = 0;
    const auto [end, ec] = std::from_chars(rounds.data(), rounds.data() + rounds.size(), iterations);
    if (ec != std::errc() || end != rounds.data() + rounds.size() || iterations == 0) return std::nullopt;
    std::array<uint8_t, kSaltBytes> salt{};
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(salt.data()), salt.size())) return std::nullopt;
    std::array<uint8_t, kKeyBytes> key{};
    Pbkdf2Sha1::Derive({reinterpret_cast<const uint8_t*>(password.data()), password.size()}, salt, iterations, key, twoThreads);
    // Written into one string, so no copy of the key is left unwiped.
    constexpr char kDigits[] = "0123456789abcdef";
    std::string raw;
    raw.reserve(3 + 2 * kKeyBytes);
    raw += "x'";
    for (const uint8_t byte : key) {
        raw += kDigits[byte >> 4];
        raw += kDigits[byte & 0x0f];
    }
    raw += '\'';
    OPENSSL_cleanse(key.data(), key.size());
    return raw;
}

}  // namespace

std::unique_ptr<DocumentStore> DocumentStore::Open(const std::filesystem::path& path, OpenOptions options) {
    int flags = SQLITE_OPEN_NOMUTEX;
    if (options.ReadOnly) {
        flags |= SQLITE_OPEN_READONLY;
    } else {
        flags |= SQLITE_OPEN_READWRITE;
        if (options.CreateIfMissing) {
            flags |= SQLITE_OPEN_CREATE;
        }
    }
    auto connection = std::make_shared<Connection>();
    connection->ReadOnly = options.ReadOnly;
    const std::string pathText = path.string();
    const int rc = sqlite3_open_v2(pathText.c_str(), &connection->Db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = "cannot open " + path.filename().string() + ": " +
                              (connection->Db != nullptr ? sqlite3_errmsg(connection->Db) : sqlite3_errstr(rc));
        connection->CloseHandle();
        throw DocumentStoreError(DocumentStoreErrorCode::CannotOpen, message);
    }
    sqlite3* db = connection->Db;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 1000);

    if (!options.Password.empty()) {
        std::optional<std::string> raw = RawKeyOf(db, path, options.Password, options.DeriveKeyOnTwoThreads);
        const std::string& key = raw ? *raw : options.Password;
        const int keyRc = sqlite3_key(db, key.data(), static_cast<int>(key.size()));
        if (raw) OPENSSL_cleanse(raw->data(), raw->size());
        OPENSSL_cleanse(options.Password.data(), options.Password.size());
        if (keyRc != SQLITE_OK) {
            detail::Throw(db, keyRc, "set key");
        }
    }

    // The first read of the schema proves the password (or that the file is a database at all).
    Exec(db, "SELECT count(*) FROM sqlite_master");

    if (!options.ReadOnly) {
        const bool wal = options.Journal == JournalMode::Wal;
        Statement journal(db, wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
        std::string mode;
        if (journal.Step()) {
            mode = LowerAscii(journal.ColumnText(0));
        }
        if (mode != (wal ? "wal" : "delete")) {
            throw DocumentStoreError(DocumentStoreErrorCode::Io, "cannot set the journal mode of " +
                                                                     path.filename().string());
        }
        connection->Wal = wal;
        // Every commit reaches the disk before it is reported.
        Exec(db, "PRAGMA synchronous=FULL");
    }

    if (options.VerifyIntegrity) {
        Statement check(db, "PRAGMA quick_check");
        if (!check.Step() || check.ColumnText(0) != "ok") {
            throw DocumentStoreError(DocumentStoreErrorCode::Corrupt,
                                     "integrity check of " + path.filename().string() + " failed");
        }
    }

    return std::unique_ptr<DocumentStore>(new DocumentStore(path, options.ReadOnly, std::move(connection)));
}

void DocumentStore::PrepareCipher() {
    // The pages' cipher as SQLCipher starts it: the first start finds and builds OpenSSL's
    // ciphers, every later one reuses them.
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (context == nullptr) return;
    (void)EVP_CipherInit_ex(context, EVP_aes_256_cbc(), nullptr, nullptr, nullptr, 0);
    EVP_CIPHER_CTX_free(context);
}

DocumentStore::DocumentStore(std::filesystem::path path, bool readOnly, std::shared_ptr<Connection> connection)
    : path_(std::move(path)), readOnly_(readOnly), connection_(std::move(connection)) {}

DocumentStore::~DocumentStore() {
    try {
        Close();
    } catch (...) {
        // The connection is closed even when the checkpoint fails; nothing to report here.
    }
}

bool DocumentStore::IsOpen() const { return connection_->Db != nullptr; }

Collection DocumentStore::GetCollection(const CollectionSchema& schema) {
    ValidateSchema(schema);
    sqlite3* db = connection_->Require();
    bool exists = false;
    {
        Statement find(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1");
        find.Bind(1, Value{schema.Name});
        exists = find.Step();
    }
    const std::string table = Quote(schema.Name);
    if (exists) {
        std::set<std::string> columns;
        Statement info(db, "PRAGMA table_info(" + table + ")");
        while (info.Step()) {
            columns.insert(LowerAscii(info.ColumnText(1)));
        }
        std::vector<std::string> required{"id", "doc"};
        for (const auto& field : schema.QueryFields) {
            required.push_back(LowerAscii("q_" + field));
        }
        for (const auto& column : required) {
            if (columns.count(column) == 0) {
                throw DocumentStoreError(DocumentStoreErrorCode::SchemaMismatch,
                                         "collection " + schema.Name + " lacks the column " + column);
            }
        }
    } else if (readOnly_) {
        return Collection(connection_, schema, false);
    } else {
        std::string create = "CREATE TABLE " + table + " (id NOT NULL PRIMARY KEY, doc BLOB NOT NULL";
        for (const auto& field : schema.QueryFields) {
            create += ", " + QueryFieldColumn(field);
        }
        create += ")";
        Exec(db, create);
    }
    if (!readOnly_) {
        for (const auto& field : schema.QueryFields) {
            Exec(db, "CREATE INDEX IF NOT EXISTS " + Quote(schema.Name + "__" + field) + " ON " + table + " (" +
                         QueryFieldColumn(field) + ")");
        }
    }
    return Collection(connection_, schema, true);
}

bool DocumentStore::InTransaction() const {
    return connection_->Db != nullptr && sqlite3_get_autocommit(connection_->Db) == 0;
}

bool DocumentStore::BeginTransaction() {
    sqlite3* db = connection_->Require();
    if (InTransaction()) {
        return false;
    }
    // A writer takes the write lock at once, so a begun transaction cannot fail later for want
    // of it.
    Exec(db, readOnly_ ? "BEGIN" : "BEGIN IMMEDIATE");
    return true;
}

bool DocumentStore::Commit() {
    sqlite3* db = connection_->Require();
    if (!InTransaction()) {
        return false;
    }
    try {
        Exec(db, "COMMIT");
    } catch (const DocumentStoreError&) {
        if (InTransaction()) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
    return true;
}

bool DocumentStore::Rollback() {
    sqlite3* db = connection_->Require();
    if (!InTransaction()) {
        return false;
    }
    Exec(db, "ROLLBACK");
    return true;
}

void DocumentStore::Checkpoint() {
    sqlite3* db = connection_->Require();
    if (readOnly_ || !connection_->Wal) {
        return;
    }
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        detail::Throw(db, rc, "checkpoint");
    }
}

void DocumentStore::Close() {
    if (connection_->Db == nullptr) {
        return;
    }
    if (InTransaction()) {
        sqlite3_exec(connection_->Db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    std::optional<DocumentStoreError> failure;
    try {
        Checkpoint();
    } catch (const DocumentStoreError& error) {
        failure = error;
    }
    connection_->CloseHandle();
    if (failure) {
        throw *failure;
    }
}

}  // namespace cb::platform::io
