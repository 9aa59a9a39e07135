#pragma once
// The one-member record through which a list travels as a JSON object: {"Items": [...]}.
// Items is absent until set; an absent list is written as an empty array, and a missing or
// null "Items" reads as absent.

#include <optional>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace cb::core {

template <class T>
struct Wrapper {
    std::optional<std::vector<T>> Items;
};

// For nlohmann::json and nlohmann::ordered_json alike, as far as the items support them.
template <class Json, class T>
    requires std::is_constructible_v<Json, const std::vector<T>&>
void to_json(Json& j, const Wrapper<T>& wrapper) {
    j = Json::object();
    j["Items"] = wrapper.Items ? Json(*wrapper.Items) : Json::array();
}

template <class Json, class T>
    requires nlohmann::detail::has_from_json<Json, std::vector<T>>::value
void from_json(const Json& j, Wrapper<T>& wrapper) {
    if (!j.is_object()) throw nlohmann::detail::type_error::create(302, "a list wrapper must be a JSON object", &j);
    const auto it = j.find("Items");
    if (it == j.end() || it->is_null()) {
        wrapper.Items.reset();
        return;
    }
    wrapper.Items = it->template get<std::vector<T>>();
}

}  // namespace cb::core
