#include "BackendStore.h"

#include "platform/io/Collection.h"
#include "platform/io/CollectionSchema.h"
#include "platform/io/DocumentStore.h"

namespace cb::backend {

namespace {

const io::CollectionSchema& StateSchema() {
    static const io::CollectionSchema schema{"state", {}};
    return schema;
}

}  // namespace

std::unique_ptr<BackendStore> BackendStore::Open(const std::filesystem::path& file) {
    io::OpenOptions options;
    options.CreateIfMissing = true;
    options.Journal = io::JournalMode::Wal;
    options.VerifyIntegrity = true;
    return std::unique_ptr<BackendStore>(new BackendStore(io::DocumentStore::Open(file, std::move(options))));
}

BackendStore::BackendStore(std::unique_ptr<io::DocumentStore> store) : store_(std::move(store)) {}

BackendStore::~BackendStore() = default;

std::optional<std::string> BackendStore::Get(const std::string& key) const {
    const auto document = store_->GetCollection(StateSchema()).FindById(io::DocumentId{key});
    if (!document) return std::nullopt;
    return document->GetString("json");
}

void BackendStore::Put(const std::string& key, const std::string& json) {
    io::Document document{io::DocumentId{key}};
    document.Set("json", io::Value{json});
    store_->GetCollection(StateSchema()).Upsert(document);
}

void BackendStore::Erase(const std::string& key) {
    // The store has no delete: an erased key holds an empty text, which Get reports as absent.
    io::Document document{io::DocumentId{key}};
    document.Set("json", io::Value{std::monostate{}});
    store_->GetCollection(StateSchema()).Upsert(document);
}

std::vector<std::string> BackendStore::KeysWithPrefix(const std::string& prefix) const {
    const auto collection = store_->GetCollection(StateSchema());
    std::vector<std::string> keys;
    for (const auto& id : collection.FindIdsInRange(io::DocumentId{prefix}, io::DocumentId{prefix + "\x7f"})) {
        if (const auto* text = std::get_if<std::string>(&id)) {
            if (Get(*text)) keys.push_back(*text);
        }
    }
    return keys;
}

void BackendStore::Clear() {
    const auto collection = store_->GetCollection(StateSchema());
    for (const auto& id : collection.FindIdsInRange(io::DocumentId{std::string()}, io::DocumentId{std::string("\x7f")})) {
        if (const auto* text = std::get_if<std::string>(&id)) Erase(*text);
    }
}

void BackendStore::Begin() { store_->BeginTransaction(); }
void BackendStore::Commit() { store_->Commit(); }
void BackendStore::Rollback() { store_->Rollback(); }
void BackendStore::Close() { store_->Close(); }

}  // namespace cb::backend
