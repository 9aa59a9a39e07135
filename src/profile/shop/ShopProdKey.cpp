/*
 * Converts a product's kind and id to a text key and back; the two directions mirror each other
 * for named kinds.
 */
#include "profile/shop/ShopProdKey.h"

#include <charconv>

namespace cb::profile {

std::string ShopProdKey::Build(ShopProdKind kind, int32_t id) {
    std::string key(ToString(kind));
    // An unnamed kind is written as its number, such as "9:4", which TryParse rejects.
    if (key.empty()) key = std::to_string(static_cast<int32_t>(kind));
    key += ':';
    key += std::to_string(id);
    return key;
}

std::optional<std::pair<ShopProdKind, int32_t>> ShopProdKey::TryParse(std::string_view key) {
    const auto colon = key.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const auto kind = ShopProdKindFromName(key.substr(0, colon));
    if (!kind) return std::nullopt;
    const std::string_view digits = key.substr(colon + 1);
    if (digits.empty()) return std::nullopt;
    int32_t id = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The end check refuses trailing text: "12x" reads 12 but stops at the x. Overflow shows up in
    // ec.
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return std::pair{*kind, id};
}

}  // namespace cb::profile
