#pragma once
// Reading and writing API records as JSON (nlohmann ordered_json), from each record's one
// member list (RecordShape.h). Only the clients' sources and the records' own sources include
// this header.
//
// Reading follows the markers under the shared settings (NetJsonSettings.h) and is strict about
// types: a member of the wrong JSON type, an enumeration text outside its table, bad Base64 or a
// malformed date fails the whole read with JsonReadError, so nothing half-read is kept. Members
// the record does not declare land in its AdditionalProperties. Writing puts the members in
// their declared order, then the extension members.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "net/api/records/NetJsonSettings.h"
#include "net/api/records/RecordShape.h"
#include "net/common/NetErrors.h"
#include "net/envelope/ErrorInfo.h"
#include "net/envelope/ResponseStatus.h"

namespace cb::net::api {

using Json = nlohmann::ordered_json;

template <class T>
concept ApiRecord = requires {
    { T::RecordName } -> std::convertible_to<std::string_view>;
};

// The envelope's own records (ResponseStatus, ErrorInfo), read and written by their own rules.
template <class T>
concept EnvelopePart = requires(const Json& json, const T& part) {
    { T::FromJson(json) } -> std::same_as<T>;
    { part.ToJson() } -> std::same_as<Json>;
};

template <class E>
concept ApiEnum = std::is_enum_v<E> && requires(E value) {
    EnumEntries(value);
};

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class V>
struct IsStringMap<StringMap<V>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// A value that cannot be absent: a JSON null for it is skipped under the lenient contract.
template <class T>
inline constexpr bool IsPlainValue = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, DateTimeOffset>;

[[noreturn]] void Fail(std::string_view where, std::string_view why);
std::string Compact(const Json& value);
bool Lenient();

int64_t ReadInteger(const Json& value, std::string_view where, int64_t min, int64_t max);
std::vector<uint8_t> ReadBytes(const Json& value, std::string_view where);
std::string WriteBytes(const std::vector<uint8_t>& bytes);
DateTimeOffset ReadDate(const Json& value, std::string_view where);
JsonValue ReadFree(const Json& value);
Json WriteFree(const JsonValue& value);

}  // namespace detail

enum class WriteMode { Json, Query };

template <class T>
void ReadValue(const Json& value, T& out, std::string_view where);
template <class T>
Json WriteValue(const T& value, WriteMode mode);

// Reads the members of one record from a JSON object.
class RecordReader {
public:
    RecordReader(const Json& object, std::string_view recordName) : object_(object), record_(recordName) {
        if (!object.is_object()) detail::Fail(recordName, "expected a JSON object");
    }

    template <class T>
    void operator()(std::string_view name, T& field, Presence presence) {
        seen_.push_back(name);
        const std::string where = std::string(record_) + "." + std::string(name);
        const bool lenient = detail::Lenient() && (presence == Presence::Required || presence == Presence::NonNull);
        const Presence rule = lenient ? Presence::Optional : presence;
        const auto it = object_.find(name);
        if (it == object_.end()) {
            if (rule == Presence::Required || rule == Presence::PresentMayBeNull) detail::Fail(where, "missing");
            return;
        }
        if (it->is_null()) {
            if (rule == Presence::Required || rule == Presence::NonNull) detail::Fail(where, "null");
            if constexpr (detail::IsOptional<T>::value) {
                field.reset();
                return;
            } else if constexpr (detail::IsPlainValue<T>) {
                if (lenient) return;
                detail::Fail(where, "null for a value that cannot be absent");
            } else {
                detail::Fail(where, "null");
            }
        }
        ReadValue(*it, field, where);
    }

    // The members not declared, in their order.
    void Extension(JsonExtensionData& extension) const {
        extension = {};
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            bool declared = false;
            for (const std::string_view name : seen_) declared = declared || name == it.key();
            if (!declared) extension.Members.Set(it.key(), detail::ReadFree(it.value()));
        }
    }

private:
    const Json& object_;
    std::string_view record_;
    std::vector<std::string_view> seen_;
};

// Writes the members of one record into a JSON object.
class RecordWriter {
public:
    RecordWriter(Json& object, WriteMode mode) : object_(object), mode_(mode) { object_ = Json::object(); }

    template <class T>
    void operator()(std::string_view name, const T& field, Presence presence) {
        if constexpr (detail::IsOptional<T>::value) {
            if (!field) {
                if (presence == Presence::Required || presence == Presence::PresentMayBeNull)
                    object_[std::string(name)] = nullptr;
                return;
            }
        }
        object_[std::string(name)] = WriteValue(field, mode_);
    }

    void Extension(const JsonExtensionData& extension) {
        for (const auto& [name, value] : extension.Members.Entries) {
            if (!object_.contains(name)) object_[name] = detail::WriteFree(value);
        }
    }

private:
    Json& object_;
    WriteMode mode_;
};

template <ApiRecord T>
void ReadRecord(const Json& object, T& record) {
    RecordReader reader(object, T::RecordName);
    T::Members(reader, record);
    if constexpr (requires { record.AdditionalProperties; }) reader.Extension(record.AdditionalProperties);
}

template <ApiRecord T>
Json WriteRecord(const T& record, WriteMode mode = WriteMode::Json) {
    Json object;
    RecordWriter writer(object, mode);
    T::Members(writer, record);
    if constexpr (requires { record.AdditionalProperties; }) writer.Extension(record.AdditionalProperties);
    return object;
}

template <class T>
void ReadValue(const Json& value, T& out, std::string_view where) {
    if constexpr (detail::IsOptional<T>::value) {
        if (value.is_null()) {
            out.reset();
        } else {
            typename T::value_type inner{};
            ReadValue(value, inner, where);
            out = std::move(inner);
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) detail::Fail(where, "expected true or false");
        out = value.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        out = static_cast<T>(
            detail::ReadInteger(value, where, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) detail::Fail(where, "expected a number");
        out = static_cast<T>(value.get<double>());
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) detail::Fail(where, "expected a string");
        out = value.get<std::string>();
    } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
        out = detail::ReadBytes(value, where);
    } else if constexpr (std::is_same_v<T, DateTimeOffset>) {
        out = detail::ReadDate(value, where);
    } else if constexpr (std::is_same_v<T, JsonValue>) {
        out = detail::ReadFree(value);
    } else if constexpr (ApiEnum<T>) {
        if (!value.is_string()) detail::Fail(where, "expected an enumeration text");
        const auto parsed = EnumFromJson(EnumEntries(T{}), value.get<std::string>());
        if (!parsed) detail::Fail(where, "unknown enumeration text");
        out = *parsed;
    } else if constexpr (std::is_enum_v<T>) {
        // An enumeration without a text table travels as its number; any number reads.
        using Number = std::underlying_type_t<T>;
        out = static_cast<T>(
            detail::ReadInteger(value, where, std::numeric_limits<Number>::min(), std::numeric_limits<Number>::max()));
    } else if constexpr (detail::IsVector<T>::value) {
        if (!value.is_array()) detail::Fail(where, "expected an array");
        T list;
        list.reserve(value.size());
        for (const Json& element : value) {
            typename T::value_type item{};
            if (element.is_null() && !detail::IsOptional<typename T::value_type>::value)
                detail::Fail(where, "null element");
            ReadValue(element, item, where);
            list.push_back(std::move(item));
        }
        out = std::move(list);
    } else if constexpr (detail::IsStringMap<T>::value) {
        if (!value.is_object()) detail::Fail(where, "expected an object");
        T map;
        for (auto it = value.begin(); it != value.end(); ++it) {
            typename T::mapped_type item{};
            if (it->is_null() && !detail::IsOptional<decltype(item)>::value) detail::Fail(where, "null value");
            ReadValue(it.value(), item, where);
            map.Set(it.key(), std::move(item));
        }
        out = std::move(map);
    } else if constexpr (ApiRecord<T>) {
        T record{};
        ReadRecord(value, record);
        out = std::move(record);
    } else if constexpr (EnvelopePart<T>) {
        if (!value.is_object()) detail::Fail(where, "expected an object");
        out = T::FromJson(value);
    } else {
        static_assert(sizeof(T) == 0, "no JSON reading for this member type");
    }
}

template <class T>
Json WriteValue(const T& value, WriteMode mode) {
    if constexpr (detail::IsOptional<T>::value) {
        return value ? WriteValue(*value, mode) : Json(nullptr);
    } else if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        // A whole number goes out without a fraction ("score":1234), as the backend's own writer does.
        const double number = static_cast<double>(value);
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.0e15) {
            return Json(static_cast<int64_t>(number));
        }
        return Json(number);
    } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
        return Json(detail::WriteBytes(value));
    } else if constexpr (std::is_same_v<T, DateTimeOffset>) {
        return Json(value.ToIso());
    } else if constexpr (std::is_same_v<T, JsonValue>) {
        return detail::WriteFree(value);
    } else if constexpr (ApiEnum<T>) {
        for (const auto& entry : EnumEntries(T{})) {
            if (entry.Value == value) return Json(std::string(mode == WriteMode::Query ? entry.Name : entry.Json));
        }
        return Json(static_cast<int64_t>(value));  // a value outside the table travels as its number
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<int64_t>(value));
    } else if constexpr (detail::IsVector<T>::value) {
        Json array = Json::array();
        for (const auto& element : value) array.push_back(WriteValue(element, mode));
        return array;
    } else if constexpr (detail::IsStringMap<T>::value) {
        Json object = Json::object();
        for (const auto& [key, element] : value.Entries) object[key] = WriteValue(element, mode);
        return object;
    } else if constexpr (ApiRecord<T>) {
        return WriteRecord(value, mode);
    } else if constexpr (EnvelopePart<T>) {
        return value.ToJson();
    } else {
        static_assert(sizeof(T) == 0, "no JSON writing for this member type");
    }
}

// The hooks the JSON library finds for records, maps and free values (ReadObjectResponse).
template <ApiRecord T>
void from_json(const Json& json, T& record) {
    ReadRecord(json, record);
}
template <ApiRecord T>
void to_json(Json& json, const T& record) {
    json = WriteRecord(record);
}
template <class V>
void from_json(const Json& json, StringMap<V>& map) {
    ReadValue(json, map, "map");
}
inline void from_json(const Json& json, JsonValue& value) {
    value = detail::ReadFree(json);
}

// The compact JSON text of a record (a request body); text that is not valid UTF-8 is replaced.
template <ApiRecord T>
std::string ToJsonText(const T& record) {
    return detail::Compact(WriteRecord(record));
}

// A record from JSON text; JsonReadError when the text is not JSON or not the record.
template <ApiRecord T>
T FromJsonText(std::string_view text) {
    Json parsed;
    try {
        parsed = Json::parse(text);
    } catch (const Json::exception& error) {
        throw JsonReadError(std::string(T::RecordName) + ": not JSON (" + error.what() + ")");
    }
    T record{};
    ReadRecord(parsed, record);
    return record;
}

}  // namespace cb::net::api
