/*
 * Reads a price cell in steps: strip the brackets, split at commas, check the type and shop id
 * parts that all prices share, then read the rest by type. The result is a complete price or none,
 * and failures are not logged here.
 */
#include "profile/shop/ShopProdPrice.h"

#include <vector>

#include "core/common/CommonHelper.h"

namespace cb::profile {

namespace {

std::string_view Trim(std::string_view s) { return cb::core::CommonHelper::TrimNumberWhite(s); }

// Empty parts are kept so that positions hold: "Free,,x" gives three parts, and an empty text
// gives one. The parts are views into the text, so it must outlive them.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

// The optional text part at index i, trimmed; empty when missing.
std::string OptionalPart(const std::vector<std::string_view>& parts, size_t i) {
    return i < parts.size() ? std::string(Trim(parts[i])) : std::string();
}

}  // namespace

std::optional<ShopProdPrice> ShopProdPrice::Parse(std::string_view cell) {
    std::string_view text = Trim(cell);
    if (text.empty()) return std::nullopt;
    if (text.front() == '[') {
        text.remove_prefix(1);
        // A closing bracket is dropped only after an opening one; without that it stays in the
        // last part.
        if (!text.empty() && text.back() == ']') text.remove_suffix(1);
    }
    const auto parts = Split(text);
    if (parts.size() < 2) return std::nullopt;
    ShopProdPrice price;
    price.Type = std::string(Trim(parts[0]));
    price.ServerShopId = std::string(Trim(parts[1]));
    if (price.ServerShopId.empty()) return std::nullopt;
    if (price.Type == "Currency") {
        if (parts.size() < 4) return std::nullopt;
        price.Code = std::string(Trim(parts[2]));
        int32_t amount = 0;
        if (price.Code.empty() || !cb::core::CommonHelper::IntTryParse(Trim(parts[3]), amount) || amount <= 0) {
            return std::nullopt;
        }
        price.Amount = amount;
        // Parts after this one are ignored, so a display text cannot contain a comma.
        price.DisplayText = OptionalPart(parts, 4);
        return price;
    }
    if (price.Type == "Pay") return price;
    if (price.Type == "Free" || price.Type == "Ad") {
        price.DisplayText = OptionalPart(parts, 2);
        return price;
    }
    return std::nullopt;
}

}  // namespace cb::profile
