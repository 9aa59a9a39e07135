#pragma once
// The one-member record through which a list travels as a JSON object: {"Items": [...]}.
// Items is absent until set; an absent list is written as an empty array, and a missing or
// null "Items" reads as absent.

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace cb::core {

template <class T>
struct Wrapper {
    std::optional<std::vector<T>> Items;
};

template <class T>
void to_json(nlohmann::json& j, const Wrapper<T>& wrapper) {
    j = nlohmann::json::object();
    j["Items"] = wrapper.Items ? nlohmann::json(*wrapper.Items) : nlohmann::json::array();
}

template <class T>
void from_json(const nlohmann::json& j, Wrapper<T>& wrapper) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a list wrapper must be a JSON object", &j);
    const auto it = j.find("Items");
    if (it == j.end() || it->is_null()) {
        wrapper.Items.reset();
        return;
    }
    wrapper.Items = it->template get<std::vector<T>>();
}

}  // namespace cb::core
