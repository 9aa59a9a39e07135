#pragma once
// The kinds of shop products, one per product sheet ("ShopProd_" + the member name).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cb::profile {

enum class ShopProdKind : int32_t {
    Chapter = 0,
    Currency = 1,
    Reset = 2,
    SpPack = 3,
    Subscribe = 4,
    Fund = 5,
    Stamina = 6,
    Alram = 7,
};

inline constexpr std::array<std::string_view, 8> ShopProdKindNames{"Chapter",   "Currency", "Reset",   "SpPack",
                                                                   "Subscribe", "Fund",     "Stamina", "Alram"};

// Every kind in value order.
inline constexpr std::array<ShopProdKind, 8> AllShopProdKinds{
    ShopProdKind::Chapter, ShopProdKind::Currency, ShopProdKind::Reset,   ShopProdKind::SpPack,
    ShopProdKind::Subscribe, ShopProdKind::Fund,   ShopProdKind::Stamina, ShopProdKind::Alram};

// The member name, or the empty text for a value that is no member.
constexpr std::string_view ToString(ShopProdKind kind) {
    const auto v = static_cast<int32_t>(kind);
    return v >= 0 && v < static_cast<int32_t>(ShopProdKindNames.size()) ? ShopProdKindNames[static_cast<size_t>(v)]
                                                                        : std::string_view{};
}

// The member of that exact (case-sensitive) name.
constexpr std::optional<ShopProdKind> ShopProdKindFromName(std::string_view name) {
    for (size_t i = 0; i < ShopProdKindNames.size(); ++i) {
        if (ShopProdKindNames[i] == name) return static_cast<ShopProdKind>(i);
    }
    return std::nullopt;
}

}  // namespace cb::profile
