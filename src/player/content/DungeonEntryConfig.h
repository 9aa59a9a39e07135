#pragma once
// The entry cost of a campaign run and of an expedition: the configuration asset
// "DungeonEntryConfig" (content/config/DungeonEntryConfig.json, shipped beside the tables).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "text/tokens/CurrencyValue.h"

namespace cb::player {

class DungeonEntryConfig {
public:
    enum class CurrencyType : int32_t { None = 0, Free = 1, Ad = 2, Currency = 3 };

    // The address the configuration asset is found under.
    static constexpr std::string_view ADDRESS = "DungeonEntryConfig";

    CurrencyType Currency() const { return _currencyType; }
    const std::string& ItemCodeName() const { return _itemCodeName; }
    int32_t ItemValue() const { return _itemValue; }
    // The cost to charge: ItemValue (at least 0) of ItemCodeName with the Currency type; none
    // with any other type.
    std::vector<text::CurrencyValue> EntryCost() const;

    // Reads the asset: a JSON object with the members "_currencyType" (a member name, letter
    // case ignored, or its number), "_itemCodeName" (text) and "_itemValue" (integer). Absent
    // members keep their defaults. Malformed JSON, a member of the wrong type, an unknown member,
    // a currency type outside the enumeration or a Currency-type cost without a currency code
    // refuse the whole asset with a "[DungeonEntryConfig] ..." error.
    static Result<DungeonEntryConfig> FromJson(std::string_view text);
    // The asset of that file. A missing file gives the defaults with a warning; a refused one
    // gives the defaults with the error logged (never half of a bad asset).
    static DungeonEntryConfig Load(const std::filesystem::path& file);

    CurrencyType _currencyType = CurrencyType::Currency;
    std::string _itemCodeName = "Stamina";
    int32_t _itemValue = 5;
};

}  // namespace cb::player
