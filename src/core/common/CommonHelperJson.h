#pragma once
// The JSON operations of CommonHelper: the text of player records and of list records
// ({"Items": [...]}, see Wrapper). A record type is written and read through its nlohmann
// to_json/from_json functions (for nlohmann::ordered_json when it has them, so members keep their
// declared order; otherwise for nlohmann::json).
//
// Failures never throw and never write the value or the text to the log, because those are
// whole player records: the log line names the type and the error only (for a syntax error, the
// byte offset).

#include <concepts>
#include <exception>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/collections/Wrapper.h"
#include "core/common/TypeName.h"

namespace cb::core::CommonHelper {

namespace detail {
// Records are written with nlohmann::ordered_json when they support it, so that members keep
// their declared order in stored texts; otherwise with nlohmann::json (members sorted by name).
template <class T>
inline constexpr bool WritesOrdered = std::is_constructible_v<nlohmann::ordered_json, const T&>;
template <class T>
inline constexpr bool ReadsOrdered = nlohmann::detail::has_from_json<nlohmann::ordered_json, T>::value;

template <class T>
std::string Dump(const T& value, int indent) {
    if constexpr (WritesOrdered<T>) {
        return nlohmann::ordered_json(value).dump(indent);
    } else {
        return nlohmann::json(value).dump(indent);
    }
}

template <class T>
T Parse(std::string_view text) {
    if constexpr (ReadsOrdered<T>) {
        return nlohmann::ordered_json::parse(text).template get<T>();
    } else {
        return nlohmann::json::parse(text).template get<T>();
    }
}

// A description of a JSON failure that holds no part of the document.
std::string DescribeJsonFailure(const std::exception& failure);
void LogJsonFailure(std::string_view operation, const std::string& typeName, const std::exception& failure);
}  // namespace detail

// A text is its own JSON; any other value is written indented by four spaces. The empty text on
// failure, with "[CommonHelper] SerializeObject Error: <error>\ntype : <type>" logged.
template <class T>
std::string SerializeObject(const T& value) {
    if constexpr (std::convertible_to<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        try {
            return detail::Dump(value, 4);
        } catch (const std::exception& failure) {
            detail::LogJsonFailure("SerializeObject", TypeNameOf<T>(), failure);
            return {};
        }
    }
}

// The text itself when T is a text; otherwise the record read from the JSON, or none with
// "[CommonHelper] DeserializeObject Error: <error>\ntype : <type>" logged.
template <class T>
std::optional<T> DeserializeObject(std::string_view value) {
    if constexpr (std::same_as<T, std::string>) {
        return std::string(value);
    } else {
        try {
            return detail::Parse<T>(value);
        } catch (const std::exception& failure) {
            detail::LogJsonFailure("DeserializeObject", TypeNameOf<T>(), failure);
            return std::nullopt;
        }
    }
}

// {"Items": [...]}, compact unless prettyPrint (then indented by four spaces). The empty text on
// failure, logged as SerializeObject's.
template <class T>
std::string ToJsonList(const std::vector<T>& list, bool prettyPrint = false) {
    try {
        return detail::Dump(Wrapper<T>{list}, prettyPrint ? 4 : -1);
    } catch (const std::exception& failure) {
        detail::LogJsonFailure("ToJsonList", TypeNameOf<std::vector<T>>(), failure);
        return {};
    }
}

// The items of {"Items": [...]}; an empty list when "Items" is missing or null. None when the
// text is not such an object (logged as DeserializeObject's), so that a caller never mistakes
// unreadable data for an empty list.
template <class T>
std::optional<std::vector<T>> FromJsonList(std::string_view json) {
    try {
        auto wrapper = detail::Parse<Wrapper<T>>(json);
        return wrapper.Items ? std::move(*wrapper.Items) : std::vector<T>{};
    } catch (const std::exception& failure) {
        detail::LogJsonFailure("FromJsonList", TypeNameOf<std::vector<T>>(), failure);
        return std::nullopt;
    }
}

// SerializeObject of the items as one JSON array.
template <std::ranges::input_range R>
std::string SerializeObject_H(const R& list) {
    using Item = std::ranges::range_value_t<R>;
    return SerializeObject(std::vector<Item>(std::ranges::begin(list), std::ranges::end(list)));
}

}  // namespace cb::core::CommonHelper
