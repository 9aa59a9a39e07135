/*
 * Stores JSON texts by key and lets pending writes sit in memory above the database. Outside a
 * batch, Begin, Commit and Rollback act on the database transaction itself; inside one they act on
 * request_, which merges into batch_, and CommitWrites later stores that map. Lookups go the
 * opposite way, from request_ to batch_ to the database, so the newest write wins. While reading_
 * is set, both overlays are skipped and the read-only connection answers instead.
 */
#include "BackendStore.h"

#include <set>
#include <stdexcept>

#include "platform/io/Collection.h"
#include "platform/io/CollectionSchema.h"
#include "platform/io/DocumentStore.h"

namespace cb::backend {

namespace {

// The writing and the reading connection both use this one schema, so they look at the same
// collection.
const platform::io::CollectionSchema& StateSchema() {
    static const platform::io::CollectionSchema schema{"state", {}};
    return schema;
}

}  // namespace

std::unique_ptr<BackendStore> BackendStore::Open(const std::filesystem::path& file) {
    platform::io::OpenOptions options;
    options.CreateIfMissing = true;
    // With a write-ahead log, a ReadScope can keep reading its snapshot while the other connection
    // commits.
    options.Journal = platform::io::JournalMode::Wal;
    options.VerifyIntegrity = true;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<BackendStore>(new BackendStore(file, platform::io::DocumentStore::Open(file, std::move(options))));
}

// The collection is looked up once: each lookup checks the table's columns, which cost more
// than the read or write it served.
BackendStore::BackendStore(std::filesystem::path file, std::unique_ptr<platform::io::DocumentStore> store)
    : file_(std::move(file)),
      store_(std::move(store)), collection_(std::make_unique<platform::io::Collection>(store_->GetCollection(StateSchema()))) {}

// Defined here because the header only forward-declares Collection and DocumentStore, and
// unique_ptr needs the complete types to delete them.
BackendStore::~BackendStore() = default;

BackendStore::ReadScope::ReadScope(BackendStore& store) : store_(store) {
    if (!store_.reader_) {
        platform::io::OpenOptions options;
        options.ReadOnly = true;
        store_.reader_ = platform::io::DocumentStore::Open(store_.file_, std::move(options));
        store_.readerCollection_ = std::make_unique<platform::io::Collection>(store_.reader_->GetCollection(StateSchema()));
    }
    store_.reader_->BeginTransaction();
    // Set last: if opening or BeginTransaction throws, no destructor runs for the scope, and the
    // flag must not stay on.
    store_.reading_ = true;
}

BackendStore::ReadScope::~ReadScope() {
    store_.reading_ = false;
    try {
        store_.reader_->Rollback();
    } catch (...) {
        // A read transaction holds nothing to undo; the next scope begins afresh.
    }
}

std::optional<std::string> BackendStore::StoredGet(const std::string& key) const {
    const auto& collection = reading_ ? readerCollection_ : collection_;
    const auto document = collection->FindById(platform::io::DocumentId{key});
    if (!document) return std::nullopt;
    return document->GetString("json");
}

// An overlay entry without a text marks an erased key and ends the search, so a value still in the
// database does not show through.
std::optional<std::string> BackendStore::Get(const std::string& key) const {
    if (reading_) return StoredGet(key);
    for (const auto* overlay : {request_ ? &*request_ : nullptr, batch_ ? &*batch_ : nullptr}) {
        if (!overlay) continue;
        if (const auto it = overlay->find(key); it != overlay->end()) return it->second;
    }
    return StoredGet(key);
}

void BackendStore::Write(const std::string& key, std::optional<std::string> json) {
    if (reading_) throw std::logic_error("a write to the backend store inside a read: " + key);
    // In a batch, a write made outside Begin and Commit goes straight into batch_, where Rollback
    // cannot take it back.
    if (batch_) {
        (request_ ? *request_ : *batch_)[key] = std::move(json);
        return;
    }
    StoredWrite(key, std::move(json));
}

// Touches only the writing connection and neither checks reading_ nor looks at the overlays, so
// CommitWrites can use it while a ReadScope is alive.
void BackendStore::StoredWrite(const std::string& key, std::optional<std::string> json) {
    platform::io::Document document{platform::io::DocumentId{key}};
    // The store has no delete: an erased key holds an empty text, which Get reports as absent.
    document.Set("json", json ? platform::io::Value{std::move(*json)} : platform::io::Value{std::monostate{}});
    collection_->Upsert(document);
}

void BackendStore::Put(const std::string& key, const std::string& json) { Write(key, json); }

void BackendStore::Erase(const std::string& key) { Write(key, std::nullopt); }

std::vector<std::string> BackendStore::KeysWithPrefix(const std::string& prefix) const {
    const std::string end = prefix + "\x7f";
    // The set sorts the keys and merges those found both in the database and in an overlay.
    std::set<std::string> candidates;
    const auto& collection = reading_ ? readerCollection_ : collection_;
    for (const auto& id : collection->FindIdsInRange(platform::io::DocumentId{prefix}, platform::io::DocumentId{end})) {
        if (const auto* text = std::get_if<std::string>(&id)) candidates.insert(*text);
    }
    for (const auto* overlay : {request_ ? &*request_ : nullptr, batch_ ? &*batch_ : nullptr}) {
        if (!overlay || reading_) continue;
        for (auto it = overlay->lower_bound(prefix); it != overlay->end() && it->first < end; ++it) candidates.insert(it->first);
    }
    std::vector<std::string> keys;
    for (const auto& key : candidates) {
        // Erased keys are still among the candidates, as stored documents or as overlay entries
        // without a text; Get filters them out.
        if (Get(key)) keys.push_back(key);
    }
    return keys;
}

void BackendStore::Clear() {
    // The keys are collected before the first Erase, and each Erase goes through Write, so a reset
    // inside a request is undone by Rollback.
    for (const auto& key : KeysWithPrefix(std::string())) Erase(key);
}

void BackendStore::Begin() {
    if (reading_) return;
    if (batch_) {
        request_.emplace();
        return;
    }
    store_->BeginTransaction();
}

void BackendStore::Commit() {
    if (reading_) return;
    if (batch_) {
        if (request_) {
            // The request's entry replaces the batch's for the same key, erasures included.
            // Nothing reaches the disk yet.
            for (auto& [key, json] : *request_) (*batch_)[key] = std::move(json);
            request_.reset();
        }
        return;
    }
    store_->Commit();
}

void BackendStore::Rollback() {
    if (reading_) return;
    if (batch_) {
        // Drops only this request's writes; those of requests already committed to the batch stay.
        request_.reset();
        return;
    }
    store_->Rollback();
}

void BackendStore::BeginBatch() {
    batch_.emplace();
    request_.reset();
}

void BackendStore::CommitBatch() { CommitWrites(TakeBatch()); }

// Without a batch the result is empty, which CommitWrites ignores. Writes of a request that has
// not committed are dropped.
BackendStore::Overlay BackendStore::TakeBatch() {
    Overlay batch = batch_ ? std::move(*batch_) : Overlay{};
    // A moved-from optional still holds a value, so without this reset later writes would keep
    // going to a batch that has ended.
    batch_.reset();
    request_.reset();
    return batch;
}

void BackendStore::CommitWrites(Overlay writes) {
    if (writes.empty()) return;
    store_->BeginTransaction();
    try {
        for (auto& [key, json] : writes) StoredWrite(key, std::move(json));
        store_->Commit();
    } catch (...) {
        store_->Rollback();
        throw;
    }
}

void BackendStore::Close() {
    // The collection goes before the connection it came from. The reader is missing when no
    // ReadScope was ever opened.
    readerCollection_.reset();
    if (reader_) reader_->Close();
    store_->Close();
}

}  // namespace cb::backend
