#pragma once
// The records of the shipped table database "specdata", one collection each, and their
// document form. Fields are stored under their own names; enumerations as integers; an absent
// SubType as an absent field. The content builder writes the same documents with ToDocument.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/CollectionSchema.h"
#include "platform/io/Document.h"
#include "tables/store/SpecEnums.h"

namespace cb::tables {

using Bytes = std::vector<uint8_t>;

// "specinfo": versions of the text tables. Document id generated, never read.
struct DBSpecInfo {
    SpecEnvironment Environment = SpecEnvironment::Dev;
    std::optional<std::string> SubType;
    SpecType Type = SpecType::Game;
    int32_t Version = 0;

    static const platform::io::CollectionSchema& Schema();
    platform::io::Document ToDocument() const;
    static DBSpecInfo FromDocument(const platform::io::Document& document);
};

// "specbinary": the text tables, each a size-prefixed LZ4 block of UTF-8 text.
struct DBSpecBinary {
    SpecEnvironment Environment = SpecEnvironment::Dev;
    std::optional<std::string> SubType;
    SpecType Type = SpecType::Game;
    Bytes BinaryData;

    static const platform::io::CollectionSchema& Schema();
    platform::io::Document ToDocument() const;
    static DBSpecBinary FromDocument(const platform::io::Document& document);
};

// "specgamemsgpackinfo": versions of the game table payload per environment and platform.
struct DBSpecGameMsgPackInfo {
    SpecEnvironment Environment = SpecEnvironment::Dev;
    SpecPlatform Platform = SpecPlatform::Google;
    int32_t Version = 0;

    static const platform::io::CollectionSchema& Schema();
    platform::io::Document ToDocument() const;
    static DBSpecGameMsgPackInfo FromDocument(const platform::io::Document& document);
};

// "specgamemsgpackbinary": the game table payloads, unchanged (still compressed).
struct DBSpecGameMsgPackBinary {
    SpecEnvironment Environment = SpecEnvironment::Dev;
    SpecPlatform Platform = SpecPlatform::Google;
    Bytes BinaryData;

    static const platform::io::CollectionSchema& Schema();
    platform::io::Document ToDocument() const;
    static DBSpecGameMsgPackBinary FromDocument(const platform::io::Document& document);
};

// "levelinfo": level data versions (patch counts). Document id: Id().
struct DBLevelDataInfo {
    SpecEnvironment Environment = SpecEnvironment::Dev;
    std::string Group;
    std::string LevelId;
    int32_t PatchCount = 0;

    // The environment's name, a colon, the group, a colon, the level id.
    std::string Id() const { return GenId(Environment, Group, LevelId); }
    static std::string GenId(SpecEnvironment environment, std::string_view group, std::string_view levelId);

    static const platform::io::CollectionSchema& Schema();
    platform::io::Document ToDocument() const;
    static DBLevelDataInfo FromDocument(const platform::io::Document& document);
};

// "levelbinary": level data texts, each a size-prefixed LZ4 block of UTF-8 text.
struct DBLevelDataBinary {
    SpecEnvironment Environment = SpecEnvironment::Dev;
    std::string Group;
    std::string LevelId;
    Bytes BinaryData;

    std::string Id() const { return GenId(Environment, Group, LevelId); }
    static std::string GenId(SpecEnvironment environment, std::string_view group, std::string_view levelId) {
        return DBLevelDataInfo::GenId(environment, group, levelId);
    }

    static const platform::io::CollectionSchema& Schema();
    platform::io::Document ToDocument() const;
    static DBLevelDataBinary FromDocument(const platform::io::Document& document);
};

}  // namespace cb::tables
