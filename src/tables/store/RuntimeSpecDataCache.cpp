/*
 * Answers reads of tables and levels from two sides, the local document database behind loader_
 * and the shipped queries in fallback_, with SpecDataSource saying which may take part. A read
 * compares the two versions first and then fetches the payload from the winning side; on equal
 * versions the cache wins. Experiment tables have no shipped side and come from the database
 * alone. A save writes a version record and a payload record under one id in one transaction,
 * because readers trust the version to tell whether a payload exists. Database access goes through
 * the key that GetKey works out once per instance.
 */
#include "tables/store/RuntimeSpecDataCache.h"

#include <algorithm>
#include <limits>
#include <set>
#include <stdexcept>

#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "platform/base/Log.h"
#include "platform/io/Base64.h"
#include "platform/io/DocumentStoreError.h"
#include "platform/io/Sha256.h"
#include "tables/store/RuntimeSpecDataCacheFallback.h"
#include "tables/store/SpecDataResourceLoader.h"

namespace cb::tables {

using Bytes = std::vector<uint8_t>;

namespace {

// Runs a read; a database error is logged and gives the fallback answer.
template <typename T, typename F>
T Guarded(const char* what, T fallback, F&& query) {
    // Just DocumentStoreError is turned into the fallback answer; another exception type passes
    // through to the caller. T is deduced from the fallback argument, so that argument also fixes
    // the return type.
    try {
        return query();
    } catch (const platform::io::DocumentStoreError& error) {
        cb::log::Error(std::string("[RuntimeSpecDataCache] ") + what + " failed: " + error.what());
        return fallback;
    }
}

// Zero covers both a source without Builtin and a fallback without a version query, so callers
// need no separate test for either.
int32_t BuiltinVersion(const SpecCacheFallback& fallback, SpecType type, SpecDataSource source) {
    if (HasSource(source, SpecDataSource::Builtin) && fallback.GetSpecVersion) {
        return fallback.GetSpecVersion(type);
    }
    return 0;
}

}  // namespace

// ---- interface statics ----------------------------------------------------------------------

bool IRuntimeSpecDataCache::IsValidExperimentKey(std::string_view key) {
    if (key.empty()) {
        return false;
    }
    // Length in UTF-16 code units: one per code point, two for those beyond the BMP (4-byte
    // UTF-8 sequences).
    size_t units = 0;
    // For "a", "é" and an emoji the bytes are 61, C3 A9 and F0 9F 98 80: the continuation bytes
    // (10xxxxxx) are skipped and the sum is 1 + 1 + 2 = 4 units. The loop variable must stay
    // unsigned, since a signed char could never reach 0xF0.
    for (unsigned char c : key) {
        if ((c & 0xC0) != 0x80) {
            units += (c >= 0xF0) ? 2 : 1;
        }
    }
    return units <= MaxExperimentKeyLength;
}

// Takes the higher version for each key and keeps keys that just one side has. Local {A:3, B:1}
// with build {A:2, B:4, C:1} gives {A:3, B:4, C:1}.
LevelVersionMap IRuntimeSpecDataLevelCache::MergeLevelVersions(const LevelVersionMap& local,
                                                               const LevelVersionMap& build) {
    if (local.empty()) {
        return build;
    }
    LevelVersionMap merged = local;
    for (const auto& [key, version] : build) {
        auto it = merged.find(key);
        // The end test must come first, as the iterator can't be read for a missing key. An equal
        // version leaves the local entry, which matches the tie rule in GetLevelData.
        if (it == merged.end() || it->second < version) {
            merged[key] = version;
        }
    }
    return merged;
}

// Same rule as MergeLevelVersions, but keyed by level id alone, so both maps must belong to the
// same group.
LevelIdVersionMap IRuntimeSpecDataLevelCache::MergeLevelVersionsByGroup(const LevelIdVersionMap& local,
                                                                        const LevelIdVersionMap& build) {
    if (local.empty()) {
        return build;
    }
    LevelIdVersionMap merged = local;
    for (const auto& [key, version] : build) {
        auto it = merged.find(key);
        if (it == merged.end() || it->second < version) {
            merged[key] = version;
        }
    }
    return merged;
}

// ---- binding --------------------------------------------------------------------------------

RuntimeSpecDataCache::RuntimeSpecDataCache(std::unique_ptr<RuntimeDbLoader> loader, std::string appIdentifier,
                                           SpecDbKeySettings settings, SpecCacheFallback fallback)
    : loader_(std::move(loader)),
      appIdentifier_(std::move(appIdentifier)),
      settings_(std::move(settings)),
      fallback_(std::move(fallback)) {}

// The pointer is borrowed: the access point keeps ownership, and Reset ends the instance's life.
RuntimeSpecDataCache* RuntimeSpecDataCache::Instance() { return Point::Get().get(); }

IRuntimeSpecDataCache& RuntimeSpecDataCache::Spec() {
    return *Point::Required();
}

IRuntimeSpecDataLevelCache& RuntimeSpecDataCache::Level() {
    return *Point::Required();
}

// The instance is built before the slots are filled. That order works for one made with
// Registered(), because its queries look up the slots when they are called and not when they are
// made.
void RuntimeSpecDataCache::Bind(std::unique_ptr<RuntimeSpecDataCache> instance) {
    Point::Bind(std::move(instance));
    RegisterBuildFallback();
}

void RuntimeSpecDataCache::Reset() {
    Point::Reset();
    RuntimeSpecDataCacheFallback::Reset();
}

void RuntimeSpecDataCache::RegisterBuildFallback() {
    RuntimeSpecDataCacheFallback::Register(ShippedFallback(&SpecDataResourceLoader::Instance));
}

// The key is worked out on the first call and then kept, so later calls skip the hash and give the
// same string for the life of the instance.
std::string RuntimeSpecDataCache::GetKey() {
    if (!cachedKey_) {
        if (!settings_.RuntimeDbPassword.empty()) {
            cachedKey_ = settings_.RuntimeDbPassword;
        } else {
            // The digest has 32 bytes, which Base64 turns into 44 characters with padding. A
            // different app identifier gives a different key, so changing it affects access to a
            // database already written under the old one.
            const auto digest = platform::io::Sha256::Hash(core::AsBytes(appIdentifier_));
            cachedKey_ = platform::io::Base64::Encode(digest);
        }
    }
    return *cachedKey_;
}

// ---- tables and texts -----------------------------------------------------------------------

int32_t RuntimeSpecDataCache::GetSpecGameVersion(SpecDataSource source) {
    return ResolveSpecVersion(SpecType::Game, source);
}
// The game table is handed over as the stored bytes, while the language and etc tables below go
// through the string path, which compresses on save and decompresses on read.
std::optional<Bytes> RuntimeSpecDataCache::GetSpecGame(SpecDataSource source) {
    return ResolveSpecBinary(SpecType::Game, source);
}
bool RuntimeSpecDataCache::SaveSpecGame(int32_t version, const Bytes& data) {
    return SaveSpecBinaryInternal(SpecType::Game, version, data);
}
int32_t RuntimeSpecDataCache::GetSpecLanguageVersion(SpecDataSource source) {
    return ResolveSpecVersion(SpecType::Language, source);
}
std::optional<std::string> RuntimeSpecDataCache::GetSpecLanguage(SpecDataSource source) {
    return ResolveSpecString(SpecType::Language, source);
}
bool RuntimeSpecDataCache::SaveSpecLanguage(int32_t version, const std::string& text) {
    return SaveSpecStringInternal(SpecType::Language, version, text);
}
int32_t RuntimeSpecDataCache::GetSpecEtcVersion(SpecDataSource source) {
    return ResolveSpecVersion(SpecType::EtcSpec, source);
}
std::optional<std::string> RuntimeSpecDataCache::GetSpecEtc(SpecDataSource source) {
    return ResolveSpecString(SpecType::EtcSpec, source);
}
bool RuntimeSpecDataCache::SaveSpecEtc(int32_t version, const std::string& text) {
    return SaveSpecStringInternal(SpecType::EtcSpec, version, text);
}

// Gives the highest version among the sides asked for: cache 5 and shipped 7 give 7, and 0 means
// that neither has the table.
int32_t RuntimeSpecDataCache::ResolveSpecVersion(SpecType type, SpecDataSource source) {
    const int32_t c = HasSource(source, SpecDataSource::Cache) ? GetSpecVersionInternal(type) : 0;
    if (HasSource(source, SpecDataSource::Builtin) && fallback_.GetSpecVersion) {
        return std::max(c, fallback_.GetSpecVersion(type));
    }
    // With the cache alone, a stored version below 1 is reported as 0, the same answer as for no
    // record.
    return c > 0 ? c : 0;
}

// Picks a side by version before loading any payload. With cache 5 and shipped 7 the shipped table
// is returned, with 7 and 7 the cached one, and with 0 and 0 the c < 1 test leads to none.
std::optional<Bytes> RuntimeSpecDataCache::ResolveSpecBinary(SpecType type, SpecDataSource source) {
    const int32_t c = HasSource(source, SpecDataSource::Cache) ? GetSpecVersionInternal(type) : 0;
    const int32_t b = BuiltinVersion(fallback_, type, source);
    if (c < 1 || c < b) {
        if (b > 0 && fallback_.GetSpecBinary) {
            return fallback_.GetSpecBinary(type);
        }
        return std::nullopt;
    }
    // Once the cache has won there is no second try on the shipped side, so a version record
    // without its payload would give none. The saves guard against this by refusing empty data and
    // writing both records together.
    return GetSpecBinaryInternal(type);
}

// Chooses exactly as ResolveSpecBinary does. The shipped query already yields text, whereas the
// cached bytes still have to be decompressed.
std::optional<std::string> RuntimeSpecDataCache::ResolveSpecString(SpecType type, SpecDataSource source) {
    const int32_t c = HasSource(source, SpecDataSource::Cache) ? GetSpecVersionInternal(type) : 0;
    const int32_t b = BuiltinVersion(fallback_, type, source);
    if (c < 1 || c < b) {
        if (b > 0 && fallback_.GetSpecString) {
            return fallback_.GetSpecString(type);
        }
        return std::nullopt;
    }
    return GetSpecStringInternal(type);
}

// A missing collection, a missing record and a failed read all give 0, which the resolvers take as
// "not cached", so the shipped table can step in.
int32_t RuntimeSpecDataCache::GetSpecVersionInternal(SpecType type) {
    return Guarded("GetSpecVersion", 0, [&] {
        const auto collection = loader_->GetSpecInfoCollection(GetKey());
        if (!collection) {
            return 0;
        }
        // The enum's number is the record id, and SaveSpecBinaryInternal uses the same number.
        // Renumbering SpecType would make stored records answer for the wrong kind.
        const auto document = collection->FindById(platform::io::DocumentId{int64_t{static_cast<int32_t>(type)}});
        return document ? RtSpecInfo::FromDocument(*document).Version : 0;
    });
}

std::optional<Bytes> RuntimeSpecDataCache::GetSpecBinaryInternal(SpecType type) {
    return Guarded("GetSpecBinary", std::optional<Bytes>(), [&]() -> std::optional<Bytes> {
        const auto collection = loader_->GetSpecBinaryCollection(GetKey());
        if (!collection) {
            return std::nullopt;
        }
        const auto document = collection->FindById(platform::io::DocumentId{int64_t{static_cast<int32_t>(type)}});
        if (!document) {
            return std::nullopt;
        }
        return RtSpecBinary::FromDocument(*document).BinaryData;
    });
}

std::optional<std::string> RuntimeSpecDataCache::GetSpecStringInternal(SpecType type) {
    const auto data = GetSpecBinaryInternal(type);
    // Empty data is turned into none here, so the decompressor is not handed a block without
    // content.
    if (!data || data->empty()) {
        return std::nullopt;
    }
    return core::LZ4SizePrefixedBlock::DecompressToUtf8String(*data);
}

// Keeps one record pair per table kind. Versions are not compared, so a save with a lower number
// replaces a higher one; a caller that wants to avoid this has to check beforehand.
bool RuntimeSpecDataCache::SaveSpecBinaryInternal(SpecType type, int32_t version, const std::optional<Bytes>& data) {
    if (!data || data->empty()) {
        // A record without data would win over the shipped table of the same kind and leave
        // nothing to read; keep the previous record instead.
        cb::log::Warning("[RuntimeSpecDataCache] Refused to cache an empty " + std::string(SpecTypeName(type)) +
                         " table (version " + std::to_string(version) + ")");
        return false;
    }
    const std::string key = GetKey();
    auto info = loader_->GetSpecInfoCollection(key);
    auto binary = loader_->GetSpecBinaryCollection(key);
    // Both collections must be at hand before the transaction starts, since one record without the
    // other is of no use to the readers.
    if (!info || !binary) {
        return false;
    }
    const int32_t id = static_cast<int32_t>(type);
    // The two upserts belong together: if just the first took effect, the new version number would
    // stand beside the old table's bytes.
    return loader_->RunInTransaction(key, [&] {
        info->Upsert(RtSpecInfo{id, type, version}.ToDocument());
        binary->Upsert(RtSpecBinary{id, *data}.ToDocument());
    });
}

bool RuntimeSpecDataCache::SaveSpecStringInternal(SpecType type, int32_t version, const std::string& text) {
    // Stays unset for empty text, so SaveSpecBinaryInternal refuses and logs it. Compressing first
    // would make that refusal depend on what the compressor produces for empty input.
    std::optional<Bytes> bytes;
    if (!text.empty()) {
        bytes = core::LZ4SizePrefixedBlock::CompressFromUtf8String(text, false);
    }
    return SaveSpecBinaryInternal(type, version, bytes);
}

// ---- experiments ----------------------------------------------------------------------------

bool RuntimeSpecDataCache::SaveSpecGameExperiment(int32_t tableVersion, std::string_view experimentKey,
                                                  std::string_view variant, int32_t experimentVersion,
                                                  const Bytes& payload) {
    // The table version is not part of this check, but the getters below treat a stored value of 0
    // or less as no table, so it must be positive for the payload to be read back.
    const bool validExperiment = !experimentKey.empty() && !variant.empty() && experimentVersion > 0;
    if (!validExperiment || !IsValidExperimentKey(experimentKey)) {
        return false;
    }
    return SaveSpecExperimentInternal(SpecType::Game, tableVersion, experimentKey, variant, experimentVersion,
                                      payload);
}

// The info record decides whether there is a table; the payload is fetched only when its
// SpecVersion is above 0.
std::optional<Bytes> RuntimeSpecDataCache::GetSpecGameExperiment(std::string_view experimentKey) {
    if (!IsValidExperimentKey(experimentKey)) {
        return std::nullopt;
    }
    const auto info = GetSpecExperimentInfoInternal(SpecType::Game, experimentKey);
    if (!info || info->SpecVersion <= 0) {
        return std::nullopt;
    }
    return GetSpecExperimentBinaryInternal(SpecType::Game, experimentKey);
}

int32_t RuntimeSpecDataCache::GetSpecGameExperimentSpecVersion(std::string_view experimentKey) {
    if (!IsValidExperimentKey(experimentKey)) {
        return 0;
    }
    const auto info = GetSpecExperimentInfoInternal(SpecType::Game, experimentKey);
    // Clamped, so a negative stored version looks the same as a missing record.
    return info ? std::max(info->SpecVersion, 0) : 0;
}

std::optional<RtSpecExperimentInfo> RuntimeSpecDataCache::GetSpecGameExperimentInfo(std::string_view experimentKey) {
    if (!IsValidExperimentKey(experimentKey)) {
        return std::nullopt;
    }
    auto info = GetSpecExperimentInfoInternal(SpecType::Game, experimentKey);
    if (!info || info->SpecVersion <= 0) {
        return std::nullopt;
    }
    return info;
}

// The id is made from the table kind and the experiment key. The variant is not in it, so there is
// one record per key, and saving another variant of that experiment replaces the earlier one.
std::optional<RtSpecExperimentInfo> RuntimeSpecDataCache::GetSpecExperimentInfoInternal(SpecType type,
                                                                                         std::string_view key) {
    using Result = std::optional<RtSpecExperimentInfo>;
    return Guarded("GetSpecExperimentInfo", Result(), [&]() -> Result {
        const auto collection = loader_->GetSpecExperimentInfoCollection(GetKey());
        if (!collection) {
            return std::nullopt;
        }
        const auto document = collection->FindById(platform::io::DocumentId{RtSpecExperimentInfo::GenId(type, key)});
        // The record is wrapped in Result because the conditional operator finds no common type
        // for a bare record and nullopt.
        return document ? Result(RtSpecExperimentInfo::FromDocument(*document)) : std::nullopt;
    });
}

std::optional<Bytes> RuntimeSpecDataCache::GetSpecExperimentBinaryInternal(SpecType type, std::string_view key) {
    return Guarded("GetSpecExperimentBinary", std::optional<Bytes>(), [&]() -> std::optional<Bytes> {
        const auto collection = loader_->GetSpecExperimentBinaryCollection(GetKey());
        if (!collection) {
            return std::nullopt;
        }
        // The payload uses the id generator of the info record, so the two collections can be
        // looked up independently with the same kind and key.
        const auto document = collection->FindById(platform::io::DocumentId{RtSpecExperimentInfo::GenId(type, key)});
        if (!document) {
            return std::nullopt;
        }
        return RtSpecExperimentBinary::FromDocument(*document).BinaryData;
    });
}

// Expects a key, variant and version already checked by SaveSpecGameExperiment, as it does no
// checks of its own.
bool RuntimeSpecDataCache::SaveSpecExperimentInternal(SpecType type, int32_t tableVersion, std::string_view key,
                                                      std::string_view variant, int32_t experimentVersion,
                                                      const Bytes& payload) {
    const std::string id = RtSpecExperimentInfo::GenId(type, key);
    const std::string password = GetKey();
    auto info = loader_->GetSpecExperimentInfoCollection(password);
    auto binary = loader_->GetSpecExperimentBinaryCollection(password);
    if (!info || !binary) {
        return false;
    }
    return loader_->RunInTransaction(password, [&] {
        info->Upsert(RtSpecExperimentInfo{id, type, std::string(key), std::string(variant), experimentVersion,
                                          tableVersion}
                         .ToDocument());
        binary->Upsert(RtSpecExperimentBinary{id, payload}.ToDocument());
    });
}

// ---- level data -----------------------------------------------------------------------------

bool RuntimeSpecDataCache::SaveLevelData(const std::string& group, const std::string& levelId, int32_t version,
                                         const std::string& data) {
    // Both names go into the record id, so neither may be blank; the level getters turn such
    // requests away in the same manner.
    if (group.empty() || levelId.empty()) {
        return false;
    }
    if (data.empty()) {
        // As with the tables: an empty cached entry would hide the shipped one.
        cb::log::Warning("[RuntimeSpecDataCache] Refused to cache empty level data (version " +
                         std::to_string(version) + ")");
        return false;
    }
    // This id serves both records, yet GetLevelDataLocalInternal searches with RtLevelData::GenId.
    // The two generators must therefore give the same id for the same group and level.
    const std::string id = RtLevelInfo::GenId(group, levelId);
    const std::string password = GetKey();
    auto info = loader_->GetLevelInfoCollection(password);
    auto dataCollection = loader_->GetLevelDataCollection(password);
    if (!info || !dataCollection) {
        return false;
    }
    // Written as one unit so that the version GetLevelData compares always describes the stored
    // text. The text goes into the record as given, without the LZ4 step used for the language
    // table.
    return loader_->RunInTransaction(password, [&] {
        info->Upsert(RtLevelInfo{id, group, levelId, version}.ToDocument());
        dataCollection->Upsert(RtLevelData{id, group, levelId, data}.ToDocument());
    });
}

std::optional<std::string> RuntimeSpecDataCache::GetLevelData(const std::string& group, const std::string& levelId,
                                                              SpecDataSource source) {
    if (group.empty() || levelId.empty()) {
        return std::nullopt;
    }
    const int32_t c = HasSource(source, SpecDataSource::Cache) ? GetLevelDataVersionLocalInternal(group, levelId) : 0;
    const int32_t b = HasSource(source, SpecDataSource::Builtin) && fallback_.GetLevelVersion
                          ? fallback_.GetLevelVersion(group, levelId)
                          : 0;
    // Cache 3 and shipped 3 give the cached level, and cache 4 and shipped 0 do too. Cache 2 and
    // shipped 3 fall through to the shipped query.
    if (c > 0 && c >= b) {
        return GetLevelDataLocalInternal(group, levelId);
    }
    if (b > 0 && fallback_.GetLevel) {
        return fallback_.GetLevel(group, levelId);
    }
    // Also reached when the shipped version is higher but no level query is set: the older cached
    // text is not used in its place.
    return std::nullopt;
}

// Uses the same two versions as GetLevelData, so the number reported is that of the side whose
// text would be chosen.
int32_t RuntimeSpecDataCache::GetLevelDataVersion(const std::string& group, const std::string& levelId,
                                                  SpecDataSource source) {
    if (group.empty() || levelId.empty()) {
        return 0;
    }
    const int32_t c = HasSource(source, SpecDataSource::Cache) ? GetLevelDataVersionLocalInternal(group, levelId) : 0;
    if (HasSource(source, SpecDataSource::Builtin) && fallback_.GetLevelVersion) {
        return std::max(c, fallback_.GetLevelVersion(group, levelId));
    }
    return c > 0 ? c : 0;
}

// A side that is not asked for, or has no query, takes part as an empty map, so the merge needs no
// special case for it.
LevelVersionMap RuntimeSpecDataCache::GetAllLevelDataVersion(SpecDataSource source) {
    const LevelVersionMap local =
        HasSource(source, SpecDataSource::Cache) ? GetAllLevelDataVersionLocalInternal() : LevelVersionMap();
    const LevelVersionMap build = HasSource(source, SpecDataSource::Builtin) && fallback_.GetAllLevelVersionAll
                                      ? fallback_.GetAllLevelVersionAll()
                                      : LevelVersionMap();
    return MergeLevelVersions(local, build);
}

LevelIdVersionMap RuntimeSpecDataCache::GetAllLevelDataVersionByGroup(const std::string& group,
                                                                      SpecDataSource source) {
    if (group.empty()) {
        return {};
    }
    const LevelIdVersionMap local = HasSource(source, SpecDataSource::Cache)
                                        ? GetAllLevelDataVersionByGroupLocalInternal(group)
                                        : LevelIdVersionMap();
    const LevelIdVersionMap build = HasSource(source, SpecDataSource::Builtin) && fallback_.GetAllLevelVersionByGroup
                                        ? fallback_.GetAllLevelVersionByGroup(group)
                                        : LevelIdVersionMap();
    return MergeLevelVersionsByGroup(local, build);
}

// Counts the merged map and does not add up the two sides, so a level present in both counts once:
// cached {1, 2} and shipped {2, 3} give 3.
int32_t RuntimeSpecDataCache::GetAllLevelDataCountByGroup(const std::string& group, SpecDataSource source) {
    if (group.empty()) {
        return 0;
    }
    const size_t count = GetAllLevelDataVersionByGroup(group, source).size();
    // The size is limited before the cast, because a count above the int32_t range would not
    // survive the narrowing.
    return static_cast<int32_t>(std::min<size_t>(count, std::numeric_limits<int32_t>::max()));
}

std::vector<std::string> RuntimeSpecDataCache::GetAllLevelIdByGroup(const std::string& group, SpecDataSource source) {
    if (group.empty()) {
        return {};
    }
    // The set also drops duplicates, so an id known to both sides appears once in the result.
    std::set<std::string> ids;  // byte-wise order of UTF-8, the ordinal order
    if (HasSource(source, SpecDataSource::Cache)) {
        // The returned vector lives until the loop ends and nobody else uses it, so its strings
        // can be moved out.
        for (auto& id : GetAllLevelIdByGroupLocalInternal(group)) {
            ids.insert(std::move(id));
        }
    }
    if (HasSource(source, SpecDataSource::Builtin) && fallback_.GetAllLevelIdByGroup) {
        // The shipped query may answer none, which adds nothing and leaves the cached ids as the
        // result.
        if (auto shipped = fallback_.GetAllLevelIdByGroup(group)) {
            ids.insert(shipped->begin(), shipped->end());
        }
    }
    return std::vector<std::string>(ids.begin(), ids.end());
}

std::optional<std::string> RuntimeSpecDataCache::GetLevelDataLocalInternal(const std::string& group,
                                                                           const std::string& levelId) {
    return Guarded("GetLevelData", std::optional<std::string>(), [&]() -> std::optional<std::string> {
        const auto collection = loader_->GetLevelDataCollection(GetKey());
        if (!collection) {
            return std::nullopt;
        }
        const auto document = collection->FindById(platform::io::DocumentId{RtLevelData::GenId(group, levelId)});
        if (!document) {
            return std::nullopt;
        }
        return RtLevelData::FromDocument(*document).Data;
    });
}

int32_t RuntimeSpecDataCache::GetLevelDataVersionLocalInternal(const std::string& group, const std::string& levelId) {
    return Guarded("GetLevelDataVersion", 0, [&] {
        const auto collection = loader_->GetLevelInfoCollection(GetKey());
        if (!collection) {
            return 0;
        }
        const auto document = collection->FindById(platform::io::DocumentId{RtLevelInfo::GenId(group, levelId)});
        return document ? RtLevelInfo::FromDocument(*document).Version : 0;
    });
}

LevelVersionMap RuntimeSpecDataCache::GetAllLevelDataVersionLocalInternal() {
    // The map is built inside the guarded query, so an error halfway through the scan discards it
    // and gives an empty map, not a partial one.
    return Guarded("GetAllLevelDataVersion", LevelVersionMap(), [&] {
        LevelVersionMap versions;
        const auto collection = loader_->GetLevelInfoCollection(GetKey());
        if (collection) {
            for (const auto& document : collection->Find()) {
                const RtLevelInfo record = RtLevelInfo::FromDocument(document);
                // Group and level id together form the key, since the same level id may occur in
                // several groups.
                versions[LevelKey{record.Group, record.LevelId}] = record.Version;
            }
        }
        return versions;
    });
}

LevelIdVersionMap RuntimeSpecDataCache::GetAllLevelDataVersionByGroupLocalInternal(const std::string& group) {
    return Guarded("GetAllLevelDataVersionByGroup", LevelIdVersionMap(), [&] {
        LevelIdVersionMap versions;
        const auto collection = loader_->GetLevelInfoCollection(GetKey());
        if (collection) {
            // The filter names the stored field as text, so "Group" has to stay in step with the
            // field name RtLevelInfo writes; a mismatch would not show up at compile time.
            for (const auto& document : collection->Find(platform::io::Filter().Eq("Group", platform::io::Value{group}))) {
                const RtLevelInfo record = RtLevelInfo::FromDocument(document);
                versions[record.LevelId] = record.Version;
            }
        }
        return versions;
    });
}

std::vector<std::string> RuntimeSpecDataCache::GetAllLevelIdByGroupLocalInternal(const std::string& group) {
    // Declared outside the try block, unlike the maps above: if the scan fails partway, the ids
    // gathered so far are still returned after the error is logged.
    std::vector<std::string> ids;
    try {
        const auto collection = loader_->GetLevelInfoCollection(GetKey());
        if (collection) {
            for (const auto& document : collection->Find(platform::io::Filter().Eq("Group", platform::io::Value{group}))) {
                ids.push_back(RtLevelInfo::FromDocument(document).LevelId);
            }
        }
    } catch (const platform::io::DocumentStoreError& error) {
        cb::log::Error(std::string("[RuntimeSpecDataCache] GetAllLevelIdByGroup failed: ") + error.what());
    }
    return ids;
}

}  // namespace cb::tables
