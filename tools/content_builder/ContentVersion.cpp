/*
 * Keeps the recorded version and digest of the game tables and the language table in step with the
 * content. Digest fingerprints the bytes, Read loads the record, and Check compares the two and
 * words the mistakes. Bump works out the raised versions in memory, and only Write puts them on
 * disk. No state is held between calls, so the caller carries the record and the digests from one
 * step to the next.
 */
#include "ContentVersion.h"

#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ContentReader.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/PosixFileSystem.h"
#include "platform/io/Sha256.h"

namespace cb::content {
namespace {

using Json = nlohmann::ordered_json;

// Stops at the entry's first mistake. The error's column field carries the member's path, such as
// "Language.Version".
std::optional<VersionEntry> ReadEntry(const Json& root, std::string_view name, const std::string& file,
                                      std::vector<ContentError>& errors) {
    const std::string section(name);
    const auto it = root.find(section);
    if (it == root.end() || !it->is_object()) {
        errors.push_back({file, 0, "", section, "expected an object {\"Version\": <integer>, \"Digest\": <text>}"});
        return std::nullopt;
    }
    VersionEntry entry;
    const auto version = it->find("Version");
    // The range is tested at 64 bits before narrowing. A number above the int64_t range wraps to a
    // negative one and is caught by the test below 0. Zero is let through here: Check reports it
    // and Bump can raise it to 1.
    if (version == it->end() || !version->is_number_integer() || version->get<int64_t>() < 0 ||
        version->get<int64_t>() > std::numeric_limits<int32_t>::max()) {
        errors.push_back({file, 0, "", section + ".Version", "expected an integer from 0 to 2147483647"});
        return std::nullopt;
    }
    entry.Version = static_cast<int32_t>(version->get<int64_t>());
    const auto digest = it->find("Digest");
    // Only the type is tested. A text that is no real digest simply differs from the current one,
    // which Check reports and Bump replaces.
    if (digest == it->end() || !digest->is_string()) {
        errors.push_back({file, 0, "", section + ".Digest", "expected a text"});
        return std::nullopt;
    }
    entry.Digest = digest->get<std::string>();
    return entry;
}

Json EntryJson(const VersionEntry& entry) {
    Json json = Json::object();
    json["Version"] = entry.Version;
    json["Digest"] = entry.Digest;
    return json;
}

}  // namespace

std::string ContentVersionFile::Digest(std::span<const uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto digest = platform::io::Sha256::Hash(bytes);
    std::string text = "sha256:";
    for (uint8_t b : digest) {
        // High half first, so the byte 0xa7 becomes "a7"; the 32 bytes of a SHA-256 give 64
        // digits.
        text += kHex[b >> 4];
        text += kHex[b & 0x0f];
    }
    return text;
}

std::optional<ContentVersions> ContentVersionFile::Read(const std::filesystem::path& path,
                                                        std::vector<ContentError>& errors) {
    const std::string file = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back({file, 0, "", "", "the content's version file is missing or cannot be read"});
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    Json root;
    try {
        root = Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        errors.push_back({file, 0, "", "", std::string("not valid JSON: ") + e.what()});
        return std::nullopt;
    }
    if (!root.is_object()) {
        errors.push_back({file, 0, "", "", "expected an object with \"GameTables\" and \"Language\""});
        return std::nullopt;
    }
    // An unknown member does not end the reading, so mistakes inside the two entries are still
    // listed, but it does make the result none.
    for (const auto& [name, value] : root.items()) {
        if (name != GameTablesName && name != LanguageName) {
            errors.push_back({file, 0, "", name, "unknown member (expected \"GameTables\" and \"Language\")"});
        }
    }
    const auto game = ReadEntry(root, GameTablesName, file, errors);
    const auto language = ReadEntry(root, LanguageName, file, errors);
    // Tests the whole list, including errors that were there before the call, so callers must pass
    // an empty list to get a result from a sound file.
    if (!game || !language || !errors.empty()) return std::nullopt;
    return ContentVersions{*game, *language};
}

bool ContentVersionFile::Write(const std::filesystem::path& file, const ContentVersions& versions, std::string* error) {
    Json root = Json::object();
    root[std::string(GameTablesName)] = EntryJson(versions.GameTables);
    root[std::string(LanguageName)] = EntryJson(versions.Language);
    const std::string text = root.dump(2) + "\n";
    platform::engine::PosixFileSystem files;
    // A bare file name has an empty parent path and needs no folder.
    if (!file.parent_path().empty() && !files.CreateDirectories(file.parent_path())) {
        if (error != nullptr) *error = "cannot create the folder of " + file.filename().string();
        return false;
    }
    return platform::engine::AtomicFile::Write(files, file, text, error);
}

std::vector<ContentError> ContentVersionFile::Check(const std::filesystem::path& path, const ContentVersions& recorded,
                                                    const ContentDigests& now) {
    std::vector<ContentError> errors;
    const std::string file = path.string();
    auto check = [&](std::string_view name, const VersionEntry& entry, const std::string& digest) {
        const std::string section(name);
        // The version is looked at only when the digest matches, so an entry yields at most one
        // error. With version 3 and a changed digest the message proposes 3 -> 4. Adding 1LL
        // widens the sum, so the largest int32_t does not overflow in the text.
        if (entry.Digest != digest) {
            errors.push_back({file, 0, "", section,
                              "content changed: bump the version in " + file + " (" + section + ".Version " +
                                  std::to_string(entry.Version) + " -> " + std::to_string(entry.Version + 1LL) +
                                  ", " + section + ".Digest \"" + digest +
                                  "\"); `cmake --build <build> --target content_bump` does both"});
        } else if (entry.Version < 1) {
            errors.push_back({file, 0, "", section + ".Version",
                              "the version must be at least 1: a shipped version of 0 counts as no data"});
        }
    };
    check(GameTablesName, recorded.GameTables, now.GameTables);
    check(LanguageName, recorded.Language, now.Language);
    return errors;
}

ContentVersions ContentVersionFile::Bump(const std::filesystem::path& path, const ContentVersions& recorded,
                                         const ContentDigests& now, bool& changed, std::vector<ContentError>& errors) {
    // Works on a copy, so recorded keeps the old values for the caller.
    ContentVersions bumped = recorded;
    changed = false;
    auto bump = [&](std::string_view name, VersionEntry& entry, const std::string& digest) {
        // An entry at version 3 stays when its digest matches and becomes 4 when it differs; one
        // at version 0 becomes 1 even with a matching digest, because Check refuses versions below
        // 1.
        if (entry.Digest == digest && entry.Version >= 1) return;
        // Must come before the increment, since signed overflow is undefined. The entry keeps its
        // old digest, so Check goes on reporting the change. The other entry may still move, so
        // changed can be true while errors is not empty.
        if (entry.Version == std::numeric_limits<int32_t>::max()) {
            errors.push_back({path.string(), 0, "", std::string(name) + ".Version", "the version cannot grow any more"});
            return;
        }
        ++entry.Version;
        entry.Digest = digest;
        changed = true;
    };
    bump(GameTablesName, bumped.GameTables, now.GameTables);
    bump(LanguageName, bumped.Language, now.Language);
    return bumped;
}

}  // namespace cb::content
