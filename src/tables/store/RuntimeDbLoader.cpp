/*
 * Keeps at most one open store in db_ and reaches it through EnsureDb, which opens the file on
 * first need and replaces one it cannot read. Collection getters and BeginTrans may therefore
 * trigger the open, while Commit, Rollback and Checkpoint act only on a store that is already
 * open. Saves go through RunInTransaction, which turns exceptions into a log line and false. db_
 * is shared without a lock here, so calls must not overlap.
 */
#include "tables/store/RuntimeDbLoader.h"

#include "platform/base/Log.h"
#include "platform/io/DocumentStoreError.h"
#include "tables/store/DBSpecInfoConst.h"
#include "tables/store/RuntimeSpecRecords.h"

namespace cb::tables {

using platform::io::DocumentStoreError;
using platform::io::DocumentStoreErrorCode;

// Only stores the folder; no file is touched until the first call that needs the store.
RuntimeDbLoader::RuntimeDbLoader(std::filesystem::path persistentDataPath)
    : persistentDataPath_(std::move(persistentDataPath)) {}

RuntimeDbLoader::~RuntimeDbLoader() { DisposeDb(); }

std::filesystem::path RuntimeDbLoader::FilePath() const {
    return persistentDataPath_ / DBSpecInfoConst::DBRuntimeSubDir / DBSpecInfoConst::DBRuntimeFileName;
}

// A sibling in the same folder, so SetAside can move the file by a plain rename.
std::filesystem::path RuntimeDbLoader::SetAsidePath() const {
    return FilePath().string() + ".unreadable";
}

// The password counts only when this call opens the file; while db_ is set it is ignored. The
// returned pointer is owned by db_ and ends with DisposeDb.
platform::io::DocumentStore* RuntimeDbLoader::EnsureDb(const std::string& password) {
    if (db_) {
        return db_.get();
    }
    std::error_code ec;
    std::filesystem::create_directories(FilePath().parent_path(), ec);
    try {
        db_ = OpenFile(password);
    } catch (const DocumentStoreError& error) {
        // Only these two codes speak about the file's content. Any other failure leaves the file
        // in place and db_ empty, so the next call tries again.
        const bool unreadable = error.Code() == DocumentStoreErrorCode::NotADatabase ||
                                error.Code() == DocumentStoreErrorCode::Corrupt;
        if (!unreadable) {
            cb::log::Error(std::string("[RuntimeDbLoader] Runtime spec DB 열기 실패: ") + error.what());
            return nullptr;
        }
        // Must come before the second open, which would otherwise meet the same file. There is one
        // retry, not a loop.
        SetAside();
        cb::log::Warning(std::string("[RuntimeDbLoader] The runtime table cache could not be read (") +
                         std::string(platform::io::DocumentStoreErrorCodeName(error.Code())) +
                         "); it was set aside and an empty cache is created");
        try {
            db_ = OpenFile(password);
        } catch (const DocumentStoreError& again) {
            cb::log::Error(std::string("[RuntimeDbLoader] Runtime spec DB 열기 실패: ") + again.what());
            return nullptr;
        }
    }
    return db_.get();
}

std::unique_ptr<platform::io::DocumentStore> RuntimeDbLoader::OpenFile(const std::string& password) {
    platform::io::OpenOptions options;
    options.Password = password;
    options.Journal = platform::io::JournalMode::Wal;
    // Asks for the check at open time because only EnsureDb sets a file aside; an error met later
    // in Get is just logged.
    options.VerifyIntegrity = true;
    return platform::io::DocumentStore::Open(FilePath(), std::move(options));
}

void RuntimeDbLoader::SetAside() {
    std::error_code ec;
    const std::string from = FilePath().string();
    const std::string to = SetAsidePath().string();
    // Clears side files of an earlier set-aside copy first; a leftover
    // "rt_specdata.unreadable-wal" would otherwise sit beside a newer file it does not belong to.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::filesystem::remove(to + suffix, ec);
    }
    std::filesystem::rename(from, to, ec);
    if (ec) {
        // Freeing the path matters more than keeping the copy, so a file that cannot be moved is
        // deleted.
        std::filesystem::remove(from, ec);
    }
    // The log and journal belong to the file set aside; a new file must not pick them up.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::filesystem::rename(from + suffix, to + suffix, ec);
        // A side file that does not exist also ends up here; removing it then does nothing.
        if (ec) {
            std::filesystem::remove(from + suffix, ec);
        }
    }
}

std::optional<platform::io::Collection> RuntimeDbLoader::Get(const platform::io::CollectionSchema& schema, const std::string& password) {
    platform::io::DocumentStore* db = EnsureDb(password);
    if (db == nullptr) {
        return std::nullopt;
    }
    try {
        // A failure affects this collection only: db_ stays open and the others can still be
        // fetched.
        return db->GetCollection(schema);
    } catch (const DocumentStoreError& error) {
        cb::log::Error("[RuntimeDbLoader] The runtime table cache has no usable collection " + schema.Name + ": " +
                       error.what());
        return std::nullopt;
    }
}

std::optional<platform::io::Collection> RuntimeDbLoader::GetSpecInfoCollection(const std::string& password) {
    return Get(RtSpecInfo::Schema(), password);
}
std::optional<platform::io::Collection> RuntimeDbLoader::GetSpecBinaryCollection(const std::string& password) {
    return Get(RtSpecBinary::Schema(), password);
}
std::optional<platform::io::Collection> RuntimeDbLoader::GetSpecExperimentInfoCollection(const std::string& password) {
    return Get(RtSpecExperimentInfo::Schema(), password);
}
std::optional<platform::io::Collection> RuntimeDbLoader::GetSpecExperimentBinaryCollection(const std::string& password) {
    return Get(RtSpecExperimentBinary::Schema(), password);
}
std::optional<platform::io::Collection> RuntimeDbLoader::GetLevelInfoCollection(const std::string& password) {
    return Get(RtLevelInfo::Schema(), password);
}
std::optional<platform::io::Collection> RuntimeDbLoader::GetLevelDataCollection(const std::string& password) {
    return Get(RtLevelData::Schema(), password);
}

bool RuntimeDbLoader::BeginTrans(const std::string& password) {
    platform::io::DocumentStore* db = EnsureDb(password);
    return db != nullptr && db->BeginTransaction();
}

bool RuntimeDbLoader::Commit() { return db_ && db_->Commit(); }

bool RuntimeDbLoader::Rollback() { return db_ && db_->Rollback(); }

void RuntimeDbLoader::Checkpoint() {
    if (db_) {
        db_->Checkpoint();
    }
}

bool RuntimeDbLoader::RunInTransaction(const std::string& password, const std::function<void()>& body) {
    bool began = false;
    try {
        // A RunInTransaction called from inside another one's body gets false here, and the outer
        // transaction stays open.
        began = BeginTrans(password);
        if (!began) {
            // Writing outside a transaction of our own would report success for writes that a
            // later rollback of someone else's transaction could still undo.
            cb::log::Error("[RuntimeDbLoader] Runtime table cache save failed: no transaction of its own could begin");
            return false;
        }
        body();
        // Commit gives false when no transaction is open, for example when the body ended it
        // itself or called DisposeDb.
        if (!Commit()) {
            cb::log::Error("[RuntimeDbLoader] 런타임 Spec 캐시 저장 실패: 트랜잭션 커밋이 수행되지 않음");
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        // Each test guards a case: began keeps a transaction started elsewhere untouched, db_ may
        // have been disposed by the body, and a failed commit may already have ended the
        // transaction. The rollback has its own try, since an exception leaving this handler would
        // reach the caller.
        if (began && db_ && db_->InTransaction()) {
            try {
                db_->Rollback();
            } catch (const std::exception& rollbackError) {
                cb::log::Warning(std::string("[RuntimeDbLoader] 런타임 Spec 캐시 롤백 실패: ") + rollbackError.what());
            }
        }
        cb::log::Error(std::string("[RuntimeDbLoader] 런타임 Spec 캐시 저장 실패(롤백됨): ") + error.what());
        return false;
    } catch (...) {
        // Same steps for thrown values not derived from std::exception, which carry no message to
        // log.
        if (began && db_ && db_->InTransaction()) {
            try {
                db_->Rollback();
            } catch (...) {
                cb::log::Warning("[RuntimeDbLoader] 런타임 Spec 캐시 롤백 실패: unknown error");
            }
        }
        cb::log::Error("[RuntimeDbLoader] 런타임 Spec 캐시 저장 실패(롤백됨): unknown error");
        return false;
    }
}

// Also run by the destructor, where an escaping exception would end the program, hence the
// catches. A repeated call returns at once.
void RuntimeDbLoader::DisposeDb() {
    if (!db_) {
        return;
    }
    try {
        db_->Checkpoint();
    } catch (const std::exception& error) {
        cb::log::Warning(std::string("[RuntimeDbLoader] Runtime spec DB Checkpoint 실패: ") + error.what());
    }
    try {
        db_->Close();
    } catch (const std::exception&) {
        // Close checkpoints again; its failure was reported just above and the file is closed.
    }
    // Emptying db_ is what lets EnsureDb open again; pointers obtained from Database() are invalid
    // from here on.
    db_.reset();
}

}  // namespace cb::tables
