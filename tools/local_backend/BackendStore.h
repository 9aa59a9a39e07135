#pragma once
// The backend's state in one SQLCipher document store (write-ahead log) at DIR/backend.db:
// JSON documents by text key in one collection ("account:<uid>", "session:<id>",
// "request:<uid>:<request id>", ...). Each request runs in one transaction, so its effect and
// its stored answer are both committed or both absent. The file is not keyed: the accounts are
// development accounts only.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cb::platform::io {
class Collection;
class DocumentStore;
}

namespace cb::backend {

class BackendStore {
public:
    // Opens (creating when missing) the database file. Throws io::DocumentStoreError.
    static std::unique_ptr<BackendStore> Open(const std::filesystem::path& file);
    ~BackendStore();

    // A read that waits for no commit: while one lives, Get and KeysWithPrefix read the last
    // committed state through a second, read-only connection, in one snapshot for the scope's
    // whole life, and never see a batch's pending writes; Begin, Commit and Rollback do nothing
    // and a write is a fault. The writing connection may meanwhile commit on another thread
    // (CommitWrites); everything else of the store is the caller's to serialize, scopes included.
    class ReadScope {
    public:
        explicit ReadScope(BackendStore& store);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        BackendStore& store_;
    };

    std::optional<std::string> Get(const std::string& key) const;
    void Put(const std::string& key, const std::string& json);
    void Erase(const std::string& key);
    // Keys from prefix (inclusive) to prefix + "\x7f" in ascending order.
    std::vector<std::string> KeysWithPrefix(const std::string& prefix) const;
    // Removes every document (the test control's reset).
    void Clear();

    void Begin();
    void Commit();
    void Rollback();
    void Close();

    // Grouped commits: between BeginBatch and CommitBatch each request's Begin, Commit and
    // Rollback work in memory (a request's writes join the batch on its Commit and vanish on
    // its Rollback, and later requests of the batch read them); CommitBatch writes the whole
    // batch in one transaction, so requests that arrived together cost one sync to disk, and
    // none of them is answered before it is durable. Throws when the commit fails (the batch is
    // dropped then, nothing of it stored).
    void BeginBatch();
    void CommitBatch();

    // A key's pending text, or none when it is erased.
    using Overlay = std::map<std::string, std::optional<std::string>>;
    // CommitBatch in two steps: TakeBatch ends the batch and hands over its writes (the next
    // batch may begin at once), CommitWrites stores them in one transaction and syncs. Between
    // the two only ReadScope reads may run, so a caller commits without holding its own lock;
    // the next batch's work must wait for the commit, or it would read state that lacks it.
    Overlay TakeBatch();
    void CommitWrites(Overlay writes);

private:
    explicit BackendStore(std::filesystem::path file, std::unique_ptr<platform::io::DocumentStore> store);
    std::optional<std::string> StoredGet(const std::string& key) const;
    void Write(const std::string& key, std::optional<std::string> json);
    void StoredWrite(const std::string& key, std::optional<std::string> json);

    std::filesystem::path file_;
    std::unique_ptr<platform::io::DocumentStore> store_;
    std::unique_ptr<platform::io::Collection> collection_;
    // The read-only connection of ReadScope, opened on first use.
    std::unique_ptr<platform::io::DocumentStore> reader_;
    std::unique_ptr<platform::io::Collection> readerCollection_;
    bool reading_ = false;
    std::optional<Overlay> batch_;
    std::optional<Overlay> request_;
};

}  // namespace cb::backend
