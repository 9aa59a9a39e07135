#pragma once
// The table versions of the content (content/version.json) and the digests that keep them
// honest. A cached download of an equal or higher version wins over shipped tables, so shipped
// content that changes must carry a higher version. Each entry records the version and the
// SHA-256 of exactly what ships under it (the table payload's MessagePack, the language table's
// bytes); the build fails when what would ship no longer matches the recorded digest, and
// `content_builder --bump` raises the version by one and records the new digest.
//
//   { "GameTables": { "Version": 3, "Digest": "sha256:..." },
//     "Language":   { "Version": 2, "Digest": "sha256:..." } }

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ContentError.h"

namespace cb::content {

struct VersionEntry {
    int32_t Version = 0;
    std::string Digest;
};

struct ContentVersions {
    VersionEntry GameTables;
    VersionEntry Language;
};

// What the content would ship now, to be compared with the recorded versions.
struct ContentDigests {
    std::string GameTables;
    std::string Language;
};

class ContentVersionFile {
public:
    static constexpr std::string_view GameTablesName = "GameTables";
    static constexpr std::string_view LanguageName = "Language";

    // "sha256:" and 64 lowercase hexadecimal digits.
    static std::string Digest(std::span<const uint8_t> bytes);

    // The recorded versions, or none with the mistakes in errors (missing file, malformed
    // JSON, a missing or mistyped member, a version outside 0..2147483647).
    static std::optional<ContentVersions> Read(const std::filesystem::path& file, std::vector<ContentError>& errors);
    // Writes the file atomically; false with the reason in error.
    static bool Write(const std::filesystem::path& file, const ContentVersions& versions, std::string* error);

    // The mistakes of shipping the content under the recorded versions: a digest that differs
    // ("content changed: bump the version in <file> ...") or a version below 1.
    static std::vector<ContentError> Check(const std::filesystem::path& file, const ContentVersions& recorded,
                                           const ContentDigests& now);

    // The versions after a bump: each entry whose digest differs gets version + 1 and the new
    // digest; the others stay. changed tells whether anything moved. A version that cannot grow
    // any more is a mistake in errors.
    static ContentVersions Bump(const std::filesystem::path& file, const ContentVersions& recorded,
                                const ContentDigests& now, bool& changed, std::vector<ContentError>& errors);
};

}  // namespace cb::content
