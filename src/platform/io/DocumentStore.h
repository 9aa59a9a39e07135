#pragma once
// A single-file document database over SQLCipher: collections of documents keyed by id, each
// collection one table (id primary key, the query fields as indexed columns, the document as a
// MessagePack map in a blob). Opened read-write (created when missing) or read-only, with an
// optional password given through the API (never spliced into SQL, never logged).
//
// Every failure throws DocumentStoreError (DocumentStoreError.h); the transaction calls answer
// false for the states they refuse, as documented on each.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/io/Collection.h"
#include "platform/io/CollectionSchema.h"

namespace cb::platform::io {

enum class JournalMode {
    // Rollback journal: the file stands alone when closed; the mode for files that are shipped
    // and later opened read-only.
    Rollback = 0,
    // Write-ahead log: committed writes go to the log and reach the file at a checkpoint.
    Wal = 1,
};

struct OpenOptions {
    bool ReadOnly = false;
    // Read-write only: create the file when it does not exist (otherwise CannotOpen).
    bool CreateIfMissing = true;
    // Empty: the file is not encrypted. A text of the form x'<64 hex digits>' is taken as a
    // raw key by SQLCipher, any other text as a passphrase.
    std::string Password;
    // Read-write only; a read-only open uses whatever the file was written with.
    JournalMode Journal = JournalMode::Rollback;
    // Reads every page at open (quick integrity check), so a damaged file fails here with
    // Corrupt rather than at some later query.
    bool VerifyIntegrity = false;
    // The process runs several threads anyway: a passphrase's key may be derived on two (see
    // Pbkdf2Sha1::Derive), halving most of the time of an open.
    bool DeriveKeyOnTwoThreads = false;
};

class DocumentStore {
public:
    // Opens the file and proves the password by reading the schema: a wrong password or a file
    // that is not a database throws NotADatabase; a missing file CannotOpen (read-only or no
    // create).
    static std::unique_ptr<DocumentStore> Open(const std::filesystem::path& path, OpenOptions options);
    // Readies the page cipher for an encrypted file's first read: OpenSSL sets up its ciphers
    // on their first use, about a millisecond, and an open pays it right after the key. A
    // thread with time to spare while the key is derived calls this so that the open does not.
    // Safe on any thread, at any time; changes nothing an open or a read gives.
    static void PrepareCipher();

    ~DocumentStore();
    DocumentStore(const DocumentStore&) = delete;
    DocumentStore& operator=(const DocumentStore&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    bool IsReadOnly() const { return readOnly_; }
    bool IsOpen() const;

    // The collection of that schema. Read-write: its table and indexes are created when missing.
    // Read-only: a missing table gives a collection that reads as empty. An existing table that
    // lacks a declared column throws SchemaMismatch; a bad name InvalidArgument.
    Collection GetCollection(const CollectionSchema& schema);

    bool InTransaction() const;
    // Begins a transaction; false when one is already open (nothing is begun then).
    bool BeginTransaction();
    // Commits the open transaction; false when none is open. Throws when the commit fails; the
    // transaction is rolled back then.
    bool Commit();
    // Rolls the open transaction back; false when none is open.
    bool Rollback();

    // Moves committed writes from the write-ahead log into the file (nothing to do for a
    // rollback journal or a read-only store).
    void Checkpoint();

    // Rolls back an open transaction, checkpoints and closes. The connection is closed in every
    // case; a failed checkpoint throws afterwards. Closing twice does nothing. The destructor
    // closes without throwing.
    void Close();

private:
    DocumentStore(std::filesystem::path path, bool readOnly, std::shared_ptr<detail::Connection> connection);

    std::filesystem::path path_;
    bool readOnly_ = false;
    std::shared_ptr<detail::Connection> connection_;
};

}  // namespace cb::platform::io
