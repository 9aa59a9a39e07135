#pragma once
// Writes the shipped table database "specdata" the way the game reads it: one game table
// payload record pair for the production environment and the Google store platform, and one
// language table record pair (type Language, no sub type) holding the size-prefixed LZ4 block
// of the language table's UTF-8 JSON. Written with a rollback journal so the file stands alone,
// under the given password (never logged).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cb::content {

struct ShippedContent {
    int32_t GameVersion = 0;
    std::vector<uint8_t> GamePayload;  // the table payload (size-prefixed LZ4 of MessagePack)
    int32_t LanguageVersion = 0;
    std::string LanguageJson;  // UTF-8 JSON text; stored as a size-prefixed LZ4 block
};

class ShippedDbWriter {
public:
    // Replaces any file at the path. Throws (the database's error) when the file cannot be
    // written; a partly written file is removed first.
    static void Write(const std::filesystem::path& path, const ShippedContent& content, const std::string& password);
};

}  // namespace cb::content
