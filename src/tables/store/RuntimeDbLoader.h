#pragma once
// Opens the runtime table cache <persistent data>/specdata/rt_specdata on demand (read-write,
// write-ahead log, created when missing) and runs its writes in transactions.
//
// A file that exists but cannot be read (damaged, or written under another password, e.g. after
// the app identifier changed) is set aside as "rt_specdata.unreadable" (replacing an earlier
// one) and a new empty cache is created, so the cache works again at once instead of failing
// every later operation. Other open failures (no permission, full disk) are logged and retried
// by the next operation.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/io/Collection.h"
#include "platform/io/DocumentStore.h"

namespace cb::tables {

class RuntimeDbLoader {
public:
    explicit RuntimeDbLoader(std::filesystem::path persistentDataPath);
    // Checkpoints and closes (what the app does when it quits).
    ~RuntimeDbLoader();
    RuntimeDbLoader(const RuntimeDbLoader&) = delete;
    RuntimeDbLoader& operator=(const RuntimeDbLoader&) = delete;

    std::optional<platform::io::Collection> GetSpecInfoCollection(const std::string& password);
    std::optional<platform::io::Collection> GetSpecBinaryCollection(const std::string& password);
    std::optional<platform::io::Collection> GetSpecExperimentInfoCollection(const std::string& password);
    std::optional<platform::io::Collection> GetSpecExperimentBinaryCollection(const std::string& password);
    std::optional<platform::io::Collection> GetLevelInfoCollection(const std::string& password);
    std::optional<platform::io::Collection> GetLevelDataCollection(const std::string& password);

    // False when the cache cannot be opened or a transaction is already open.
    bool BeginTrans(const std::string& password);
    // False when no database or no transaction is open.
    bool Commit();
    bool Rollback();
    void Checkpoint();

    // Runs the body in a transaction of its own; true only when it began, the body returned and
    // the commit succeeded. A body that throws is rolled back and logged; nothing reaches the
    // caller. When no transaction can begin the body is not run and the result is false.
    bool RunInTransaction(const std::string& password, const std::function<void()>& body);

    // Checkpoint (a failure is a warning), then close; the next operation opens again.
    void DisposeDb();

    std::filesystem::path FilePath() const;
    std::filesystem::path SetAsidePath() const;
    platform::io::DocumentStore* Database() const { return db_.get(); }

private:
    platform::io::DocumentStore* EnsureDb(const std::string& password);
    std::unique_ptr<platform::io::DocumentStore> OpenFile(const std::string& password);
    void SetAside();
    std::optional<platform::io::Collection> Get(const platform::io::CollectionSchema& schema, const std::string& password);

    std::filesystem::path persistentDataPath_;
    std::unique_ptr<platform::io::DocumentStore> db_;
};

}  // namespace cb::tables
