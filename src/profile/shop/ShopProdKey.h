#pragma once
// The key of a shop product across all product sheets: "<kind name>:<id>", e.g. "Currency:101".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "profile/shop/ShopProdKind.h"

namespace cb::profile {

class ShopProdKey {
public:
    // The kind's member name, ":" and the id in decimal.
    static std::string Build(ShopProdKind kind, int32_t id);
    // (kind, id), or none: for an empty key, a key without ":" or starting with it, a text
    // before the first ":" that names no kind (exact letter case), or a text after it that is
    // not a 32-bit decimal integer (an optional "-" and digits only).
    static std::optional<std::pair<ShopProdKind, int32_t>> TryParse(std::string_view key);
};

}  // namespace cb::profile
