#pragma once
// The records of the runtime table cache "rt_specdata" and their document form. Every record's
// Id is its document id (kind number, or text).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/CollectionSchema.h"
#include "platform/io/Document.h"
#include "tables/store/SpecEnums.h"

namespace cb::tables {

// "rt_spec_info": version of the newest cached download of a kind; Id = the kind's number.
struct RtSpecInfo {
    int32_t Id = 0;
    SpecType Type = SpecType::Game;
    int32_t Version = 0;

    static const platform::io::CollectionSchema& Schema();
    platform::io::Document ToDocument() const;
    static RtSpecInfo FromDocument(const platform::io::Document& document);
};

// "rt_spec_binary": its data (the payload for Game, an LZ4 block of UTF-8 text otherwise).
struct RtSpecBinary {
    int32_t Id = 0;
    std::vector<uint8_t> BinaryData;

    static const platform::io::CollectionSchema& Schema();
    platform::io::Document ToDocument() const;
    static RtSpecBinary FromDocument(const platform::io::Document& document);
};

// "rt_spec_experiment_info": one record per kind and experiment key.
struct RtSpecExperimentInfo {
    std::string Id;
    SpecType Type = SpecType::Game;
    std::string ExperimentKey;
    std::string Variant;
    int32_t ExperimentVersion = 0;
    int32_t SpecVersion = 0;

    // The kind's number in decimal, a colon, the key.
    static std::string GenId(SpecType type, std::string_view experimentKey);

    static const platform::io::CollectionSchema& Schema();
    platform::io::Document ToDocument() const;
    static RtSpecExperimentInfo FromDocument(const platform::io::Document& document);
};

// "rt_spec_experiment_binary": the variant's payload, same id as its info record.
struct RtSpecExperimentBinary {
    std::string Id;
    std::vector<uint8_t> BinaryData;

    static const platform::io::CollectionSchema& Schema();
    platform::io::Document ToDocument() const;
    static RtSpecExperimentBinary FromDocument(const platform::io::Document& document);
};

// "rt_level_info": a cached level data entry's version.
struct RtLevelInfo {
    std::string Id;
    std::string Group;
    std::string LevelId;
    int32_t Version = 0;

    // The group, a colon, the level id.
    static std::string GenId(std::string_view group, std::string_view levelId);

    static const platform::io::CollectionSchema& Schema();
    platform::io::Document ToDocument() const;
    static RtLevelInfo FromDocument(const platform::io::Document& document);
};

// "rt_level_data": the cached level data text itself (not compressed).
struct RtLevelData {
    std::string Id;
    std::string Group;
    std::string LevelId;
    std::string Data;

    static std::string GenId(std::string_view group, std::string_view levelId) {
        return RtLevelInfo::GenId(group, levelId);
    }

    static const platform::io::CollectionSchema& Schema();
    platform::io::Document ToDocument() const;
    static RtLevelData FromDocument(const platform::io::Document& document);
};

}  // namespace cb::tables
