#pragma once
// Localization keys of table texts: the sheet name, each primary-key part and the column name
// joined by ".". There is no escaping: a part holding "." simply adds a level. A key is none
// when the sheet or column is empty, no part is given or any part is empty; callers then show
// the cell's own text.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cb::text {

class LocalizationKey {
public:
    static std::optional<std::string> For(std::string_view table, std::string_view column,
                                          std::initializer_list<std::string_view> pkParts);
    static std::optional<std::string> For(std::string_view table, std::string_view column,
                                          std::span<const std::string> pkParts);
    static std::optional<std::string> For(std::string_view table, std::string_view column,
                                          std::span<const std::string_view> pkParts);
    // A second, integer key part written in invariant decimal digits
    // ("Card_Ability.C1.2.Description").
    static std::optional<std::string> For(std::string_view table, std::string_view column,
                                          std::string_view pk0, int32_t pk1);

    // For(...) + "." + field ("ShopProd_Currency.101.Price.DisplayText"); none when the field
    // is empty or For gives none.
    static std::optional<std::string> ForField(std::string_view table, std::string_view column,
                                               std::string_view field,
                                               std::initializer_list<std::string_view> pkParts);
    static std::optional<std::string> ForField(std::string_view table, std::string_view column,
                                               std::string_view field,
                                               std::span<const std::string> pkParts);
};

}  // namespace cb::text
