#pragma once
// The JSON operations of CommonHelper: the text of player records and of list records
// ({"Items": [...]}, see Wrapper). A record type is written and read through its nlohmann
// to_json/from_json functions.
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
#include <vector>

#include <nlohmann/json.hpp>

#include "core/collections/Wrapper.h"
#include "core/common/TypeName.h"

namespace cb::core::CommonHelper {

namespace detail {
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
            return nlohmann::json(value).dump(4);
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
            return nlohmann::json::parse(value).template get<T>();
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
        const nlohmann::json j = Wrapper<T>{list};
        return prettyPrint ? j.dump(4) : j.dump();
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
        auto wrapper = nlohmann::json::parse(json).template get<Wrapper<T>>();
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
