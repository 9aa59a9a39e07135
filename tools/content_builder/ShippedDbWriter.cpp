/*
 * Builds a fresh database file from the two payloads. Both are checked before the old file is
 * touched, then four records go in within one transaction: a version record and a binary record
 * for the game tables, and the same pair for the language table.
 */
#include "ShippedDbWriter.h"

#include <stdexcept>

#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "platform/io/DocumentStore.h"
#include "tables/store/ShippedSpecRecords.h"

namespace cb::content {

void ShippedDbWriter::Write(const std::filesystem::path& path, const ShippedContent& content,
                            const std::string& password) {
    using namespace cb::tables;
    // Done first, so that an unusable payload throws while the existing file is still in place.
    const auto languageBlock = core::LZ4SizePrefixedBlock::CompressFromUtf8String(content.LanguageJson);
    if (languageBlock.empty()) throw std::runtime_error("the language table cannot be compressed (empty or too large)");
    if (content.GamePayload.empty()) throw std::runtime_error("the game table payload is empty");

    if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path());
    std::filesystem::remove(path);
    try {
        platform::io::OpenOptions options;
        options.Password = password;
        options.Journal = platform::io::JournalMode::Rollback;
        auto store = platform::io::DocumentStore::Open(path, options);
        store->BeginTransaction();
        store->GetCollection(DBSpecGameMsgPackInfo::Schema())
            .Insert(DBSpecGameMsgPackInfo{SpecEnvironment::Prod, SpecPlatform::Google, content.GameVersion}.ToDocument());
        store->GetCollection(DBSpecGameMsgPackBinary::Schema())
            .Insert(DBSpecGameMsgPackBinary{SpecEnvironment::Prod, SpecPlatform::Google, content.GamePayload}.ToDocument());
        store->GetCollection(DBSpecInfo::Schema())
            .Insert(DBSpecInfo{SpecEnvironment::Prod, std::nullopt, SpecType::Language, content.LanguageVersion}.ToDocument());
        store->GetCollection(DBSpecBinary::Schema())
            .Insert(DBSpecBinary{SpecEnvironment::Prod, std::nullopt, SpecType::Language, languageBlock}.ToDocument());
        store->Commit();
        store->Close();
    } catch (...) {
        // The store is local to the try block, so it is already destroyed here. The error_code
        // overload keeps a failed removal from replacing the exception that is rethrown.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        throw;
    }
}

}  // namespace cb::content
