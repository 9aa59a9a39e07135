#include "tables/store/RuntimeSpecRecords.h"

#include "tables/store/DBSpecInfoConst.h"
#include "tables/store/RecordFields.h"

namespace cb::tables {

using namespace detail;
using platform::io::CollectionSchema;
using platform::io::Document;
using platform::io::DocumentId;
using platform::io::Value;

namespace {
std::string IdText(const Document& d) {
    if (d.Id() && std::holds_alternative<std::string>(*d.Id())) {
        return std::get<std::string>(*d.Id());
    }
    return ReadText(d, "Id");
}
}  // namespace

const CollectionSchema& RtSpecInfo::Schema() {
    static const CollectionSchema schema{std::string(DBSpecInfoConst::CollectionRtSpecInfo), {}};
    return schema;
}

Document RtSpecInfo::ToDocument() const {
    Document d(DocumentId{int64_t{Id}});
    d.Set("Id", Id).Set("Type", EnumValue(Type)).Set("Version", Version);
    return d;
}

RtSpecInfo RtSpecInfo::FromDocument(const Document& d) {
    return {ReadInt32(d, "Id"), ReadEnum<SpecType>(d, "Type"), ReadInt32(d, "Version")};
}

const CollectionSchema& RtSpecBinary::Schema() {
    static const CollectionSchema schema{std::string(DBSpecInfoConst::CollectionRtSpecBinary), {}};
    return schema;
}

Document RtSpecBinary::ToDocument() const {
    Document d(DocumentId{int64_t{Id}});
    d.Set("Id", Id).Set("BinaryData", Value{BinaryData});
    return d;
}

RtSpecBinary RtSpecBinary::FromDocument(const Document& d) { return {ReadInt32(d, "Id"), ReadBytes(d, "BinaryData")}; }

std::string RtSpecExperimentInfo::GenId(SpecType type, std::string_view experimentKey) {
    std::string id = std::to_string(static_cast<int32_t>(type));
    id += ':';
    id += experimentKey;
    return id;
}

const CollectionSchema& RtSpecExperimentInfo::Schema() {
    static const CollectionSchema schema{std::string(DBSpecInfoConst::CollectionRtSpecExperimentInfo), {}};
    return schema;
}

Document RtSpecExperimentInfo::ToDocument() const {
    Document d(DocumentId{Id});
    d.Set("Id", Value{Id})
        .Set("Type", EnumValue(Type))
        .Set("ExperimentKey", Value{ExperimentKey})
        .Set("Variant", Value{Variant})
        .Set("ExperimentVersion", ExperimentVersion)
        .Set("SpecVersion", SpecVersion);
    return d;
}

RtSpecExperimentInfo RtSpecExperimentInfo::FromDocument(const Document& d) {
    return {IdText(d),
            ReadEnum<SpecType>(d, "Type"),
            ReadText(d, "ExperimentKey"),
            ReadText(d, "Variant"),
            ReadInt32(d, "ExperimentVersion"),
            ReadInt32(d, "SpecVersion")};
}

const CollectionSchema& RtSpecExperimentBinary::Schema() {
    static const CollectionSchema schema{std::string(DBSpecInfoConst::CollectionRtSpecExperimentBinary), {}};
    return schema;
}

Document RtSpecExperimentBinary::ToDocument() const {
    Document d(DocumentId{Id});
    d.Set("Id", Value{Id}).Set("BinaryData", Value{BinaryData});
    return d;
}

RtSpecExperimentBinary RtSpecExperimentBinary::FromDocument(const Document& d) {
    return {IdText(d), ReadBytes(d, "BinaryData")};
}

std::string RtLevelInfo::GenId(std::string_view group, std::string_view levelId) {
    std::string id(group);
    id += ':';
    id += levelId;
    return id;
}

const CollectionSchema& RtLevelInfo::Schema() {
    static const CollectionSchema schema{std::string(DBSpecInfoConst::CollectionRtLevelInfo), {"Group"}};
    return schema;
}

Document RtLevelInfo::ToDocument() const {
    Document d(DocumentId{Id});
    d.Set("Id", Value{Id}).Set("Group", Value{Group}).Set("LevelId", Value{LevelId}).Set("Version", Version);
    return d;
}

RtLevelInfo RtLevelInfo::FromDocument(const Document& d) {
    return {IdText(d), ReadText(d, "Group"), ReadText(d, "LevelId"), ReadInt32(d, "Version")};
}

const CollectionSchema& RtLevelData::Schema() {
    static const CollectionSchema schema{std::string(DBSpecInfoConst::CollectionRtLevelData), {"Group"}};
    return schema;
}

Document RtLevelData::ToDocument() const {
    Document d(DocumentId{Id});
    d.Set("Id", Value{Id}).Set("Group", Value{Group}).Set("LevelId", Value{LevelId}).Set("Data", Value{Data});
    return d;
}

RtLevelData RtLevelData::FromDocument(const Document& d) {
    return {IdText(d), ReadText(d, "Group"), ReadText(d, "LevelId"), ReadText(d, "Data")};
}

}  // namespace cb::tables
