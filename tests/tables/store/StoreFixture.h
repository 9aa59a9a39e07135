/*
 * A test fills a ShippedContent, has WriteShippedDb turn it into a file at PackagedDb(), binds a
 * database and reads it through Shipped() or Runtime(). Both databases are reached through static
 * instances, so StoreTest resets them before and after its tests. The temporary folder and the
 * preferences live as long as one test, so a second bind in the same test meets the files and
 * markers that the first one left.
 */
#pragma once
// Builds shipped "specdata" files the way the content builder does (the document store and the
// records' ToDocument) and binds the two table databases over temporary folders.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/io/DocumentStore.h"
#include "support/Corpus.h"
#include "tables/store/RuntimeSpecDataCache.h"
#include "tables/store/RuntimeSpecDataCacheFallback.h"
#include "tables/store/ShippedSpecRecords.h"
#include "tables/store/SpecDataResourceLoader.h"

namespace cb::tables::testing {

inline const std::string kAppId = "com.example.cardbattle";

// Nothing ties an info row to a binary row, so a test can leave one out or add duplicates to build
// uneven content.
struct ShippedContent {
    std::vector<DBSpecGameMsgPackInfo> GameInfos;
    std::vector<DBSpecGameMsgPackBinary> GameBinaries;
    std::vector<DBSpecInfo> TextInfos;
    std::vector<DBSpecBinary> TextBinaries;
    std::vector<DBLevelDataInfo> LevelInfos;
    std::vector<DBLevelDataBinary> LevelBinaries;

    // Prod/Google game payload and Prod language text, the usual content.
    static ShippedContent Usual(int32_t gameVersion, const Bytes& payload, int32_t languageVersion,
                                const std::string& language) {
        ShippedContent c;
        c.GameInfos.push_back({SpecEnvironment::Prod, SpecPlatform::Google, gameVersion});
        // The game payload is stored as given, while the language text is compressed below: a
        // caller passes PayloadOf("v1") but plain "l1".
        c.GameBinaries.push_back({SpecEnvironment::Prod, SpecPlatform::Google, payload});
        c.TextInfos.push_back({SpecEnvironment::Prod, std::nullopt, SpecType::Language, languageVersion});
        c.TextBinaries.push_back({SpecEnvironment::Prod, std::nullopt, SpecType::Language,
                                  core::LZ4SizePrefixedBlock::CompressFromUtf8String(language)});
        return c;
    }
};

inline void WriteShippedDb(const std::filesystem::path& path, const ShippedContent& content,
                           const std::string& password = SpecDbKeySettings::DefaultShippedDbPassword()) {
    std::filesystem::create_directories(path.parent_path());
    // Starts from an empty store, so rows of an earlier write to this path cannot mix with the new
    // ones. A path without a file is no error here.
    std::filesystem::remove(path);
    io::OpenOptions options;
    options.Password = password;
    options.Journal = io::JournalMode::Rollback;
    auto store = io::DocumentStore::Open(path, options);
    store->BeginTransaction();
    // The record type comes from the vector, not from an element, so an empty list still asks for
    // its collection.
    auto insertAll = [&](const auto& records) {
        using Record = typename std::decay_t<decltype(records)>::value_type;
        auto collection = store->GetCollection(Record::Schema());
        for (const auto& record : records) {
            collection.Insert(record.ToDocument());
        }
    };
    insertAll(content.GameInfos);
    insertAll(content.GameBinaries);
    insertAll(content.TextInfos);
    insertAll(content.TextBinaries);
    insertAll(content.LevelInfos);
    insertAll(content.LevelBinaries);
    store->Commit();
    store->Close();
}

inline Bytes PayloadOf(const std::string& text) { return core::LZ4SizePrefixedBlock::CompressFromUtf8String(text); }

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        SpecDataResourceLoader::Reset();
        RuntimeSpecDataCache::Reset();
    }
    // Runs before the fixture's members are destroyed, so the bound instances go while the folder
    // and the preferences still exist.
    void TearDown() override {
        RuntimeSpecDataCache::Reset();
        SpecDataResourceLoader::Reset();
    }

    std::filesystem::path Package() const { return dir_.Path() / "package"; }
    std::filesystem::path Data() const { return dir_.Path() / "data"; }
    // The guard test finds the copy of this file under the same name, at
    // Data()/streaming/specdata.
    std::filesystem::path PackagedDb() const { return Package() / "specdata"; }

    // After a copy, the guard test reads the version bound here back from its marker in prefs_.
    void BindShipped(const std::string& appVersion = "1.0.0", SpecDbKeySettings settings = {}) {
        SpecDataResourceLoader::Bind(std::make_unique<SpecDataResourceLoader>(
            std::make_unique<StreamingDbLoader>(Package(), Data(), appVersion, prefs_), std::move(settings)));
    }
    void BindRuntime(const std::string& appId = kAppId, SpecDbKeySettings settings = {}) {
        RuntimeSpecDataCache::Bind(std::make_unique<RuntimeSpecDataCache>(std::make_unique<RuntimeDbLoader>(Data()),
                                                                          appId, std::move(settings)));
    }
    // Needs BindRuntime first, as Shipped() needs BindShipped: the instance is dereferenced as it
    // is.
    RuntimeSpecDataCache& Runtime() { return *RuntimeSpecDataCache::Instance(); }
    SpecDataResourceLoader& Shipped() { return *SpecDataResourceLoader::Instance(); }

    testsupport::TempDir dir_;
    MemoryPreferences prefs_;
};

}  // namespace cb::tables::testing
