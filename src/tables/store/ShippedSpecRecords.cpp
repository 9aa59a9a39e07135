#include "tables/store/ShippedSpecRecords.h"

#include "tables/store/DBSpecInfoConst.h"
#include "tables/store/RecordFields.h"

namespace cb::tables {

using namespace detail;
using platform::io::CollectionSchema;
using platform::io::Document;
using platform::io::Value;

namespace {
Value OptionalText(const std::optional<std::string>& text) { return text ? Value{*text} : Value{}; }
}  // namespace

const CollectionSchema& DBSpecInfo::Schema() {
    static const CollectionSchema schema{std::string(DBSpecInfoConst::CollectionSpecName),
                                         {"Environment", "SubType", "Type"}};
    return schema;
}

Document DBSpecInfo::ToDocument() const {
    Document d;
    d.Set("Environment", EnumValue(Environment))
        .Set("SubType", OptionalText(SubType))
        .Set("Type", EnumValue(Type))
        .Set("Version", Version);
    return d;
}

DBSpecInfo DBSpecInfo::FromDocument(const Document& d) {
    return {ReadEnum<SpecEnvironment>(d, "Environment"), d.GetString("SubType"), ReadEnum<SpecType>(d, "Type"),
            ReadInt32(d, "Version")};
}

const CollectionSchema& DBSpecBinary::Schema() {
    static const CollectionSchema schema{std::string(DBSpecInfoConst::CollectionSpecBinaryName),
                                         {"Environment", "SubType", "Type"}};
    return schema;
}

Document DBSpecBinary::ToDocument() const {
    Document d;
    d.Set("Environment", EnumValue(Environment))
        .Set("SubType", OptionalText(SubType))
        .Set("Type", EnumValue(Type))
        .Set("BinaryData", Value{BinaryData});
    return d;
}

DBSpecBinary DBSpecBinary::FromDocument(const Document& d) {
    return {ReadEnum<SpecEnvironment>(d, "Environment"), d.GetString("SubType"), ReadEnum<SpecType>(d, "Type"),
            ReadBytes(d, "BinaryData")};
}

const CollectionSchema& DBSpecGameMsgPackInfo::Schema() {
    static const CollectionSchema schema{std::string(DBSpecInfoConst::CollectionSpecGameMsgPackName),
                                         {"Environment", "Platform"}};
    return schema;
}

Document DBSpecGameMsgPackInfo::ToDocument() const {
    Document d;
    d.Set("Environment", EnumValue(Environment)).Set("Platform", EnumValue(Platform)).Set("Version", Version);
    return d;
}

DBSpecGameMsgPackInfo DBSpecGameMsgPackInfo::FromDocument(const Document& d) {
    return {ReadEnum<SpecEnvironment>(d, "Environment"), ReadEnum<SpecPlatform>(d, "Platform"),
            ReadInt32(d, "Version")};
}

const CollectionSchema& DBSpecGameMsgPackBinary::Schema() {
    static const CollectionSchema schema{std::string(DBSpecInfoConst::CollectionSpecGameMsgPackBinaryName),
                                         {"Environment", "Platform"}};
    return schema;
}

Document DBSpecGameMsgPackBinary::ToDocument() const {
    Document d;
    d.Set("Environment", EnumValue(Environment))
        .Set("Platform", EnumValue(Platform))
        .Set("BinaryData", Value{BinaryData});
    return d;
}

DBSpecGameMsgPackBinary DBSpecGameMsgPackBinary::FromDocument(const Document& d) {
    return {ReadEnum<SpecEnvironment>(d, "Environment"), ReadEnum<SpecPlatform>(d, "Platform"),
            ReadBytes(d, "BinaryData")};
}

std::string DBLevelDataInfo::GenId(SpecEnvironment environment, std::string_view group, std::string_view levelId) {
    std::string id(SpecEnvironmentName(environment));
    id += ':';
    id += group;
    id += ':';
    id += levelId;
    return id;
}

const CollectionSchema& DBLevelDataInfo::Schema() {
    static const CollectionSchema schema{std::string(DBSpecInfoConst::CollectionLevelName), {"Environment", "Group"}};
    return schema;
}

Document DBLevelDataInfo::ToDocument() const {
    Document d(platform::io::DocumentId{Id()});
    d.Set("Environment", EnumValue(Environment))
        .Set("Group", Value{Group})
        .Set("LevelId", Value{LevelId})
        .Set("PatchCount", PatchCount);
    return d;
}

DBLevelDataInfo DBLevelDataInfo::FromDocument(const Document& d) {
    return {ReadEnum<SpecEnvironment>(d, "Environment"), ReadText(d, "Group"), ReadText(d, "LevelId"),
            ReadInt32(d, "PatchCount")};
}

const CollectionSchema& DBLevelDataBinary::Schema() {
    static const CollectionSchema schema{std::string(DBSpecInfoConst::CollectionLevelBinaryName),
                                         {"Environment", "Group"}};
    return schema;
}

Document DBLevelDataBinary::ToDocument() const {
    Document d(platform::io::DocumentId{Id()});
    d.Set("Environment", EnumValue(Environment))
        .Set("Group", Value{Group})
        .Set("LevelId", Value{LevelId})
        .Set("BinaryData", Value{BinaryData});
    return d;
}

DBLevelDataBinary DBLevelDataBinary::FromDocument(const Document& d) {
    return {ReadEnum<SpecEnvironment>(d, "Environment"), ReadText(d, "Group"), ReadText(d, "LevelId"),
            ReadBytes(d, "BinaryData")};
}

}  // namespace cb::tables
