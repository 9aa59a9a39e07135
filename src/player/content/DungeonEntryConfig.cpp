/*
 * Reads the entry cost of a run from a JSON asset and turns it into the list of currencies to
 * charge. Load reads the file and passes its text to FromJson, which fills a fresh config member
 * by member and returns it only if the whole asset is accepted. When the file cannot be opened or
 * is refused, Load logs that and returns a default-built config, so callers get a usable cost
 * either way.
 */
#include "player/content/DungeonEntryConfig.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/base/Log.h"

namespace cb::player {

namespace {

using Json = nlohmann::json;

// The position of a name is its CurrencyType value, and FromJson casts the index straight to the
// enum, so the order and the count must match the enumeration.
constexpr std::array<std::string_view, 4> kTypeNames{"None", "Free", "Ad", "Currency"};

// Folds only A to Z, independent of locale. The sizes are compared first because std::equal is
// given no end for b and would otherwise read past a shorter one.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

std::string Fail(std::string_view what) { return "[DungeonEntryConfig] " + std::string(what); }

}  // namespace

std::vector<text::CurrencyValue> DungeonEntryConfig::EntryCost() const {
    if (_currencyType != CurrencyType::Currency) return {};
    // A negative value is charged as 0: with _itemValue -5 the list still has its one entry, with
    // amount 0.
    return {text::CurrencyValue(_itemCodeName, std::max(0, _itemValue))};
}

Result<DungeonEntryConfig> DungeonEntryConfig::FromJson(std::string_view text) {
    using R = Result<DungeonEntryConfig>;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // and is reported as a Result.
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return R::Failure(Fail("the asset is not valid JSON"));
    if (!doc.is_object()) return R::Failure(Fail("the asset must be a JSON object"));
    DungeonEntryConfig config;
    for (const auto& [key, value] : doc.items()) {
        if (key == "_currencyType") {
            // Only JSON integers pass; 3.0 is a floating-point number and ends in the error below.
            if (value.is_number_integer()) {
                const auto number = value.get<int64_t>();
                // Checked while still 64 bits wide, before the cast: 3 is Currency, 4 is refused.
                if (number < 0 || number >= static_cast<int64_t>(kTypeNames.size())) {
                    return R::Failure(Fail("_currencyType: " + std::to_string(number) + " is no member of CurrencyType"));
                }
                config._currencyType = static_cast<CurrencyType>(number);
            } else if (value.is_string()) {
                const auto name = value.get<std::string>();
                const auto it = std::find_if(kTypeNames.begin(), kTypeNames.end(),
                                             [&](std::string_view member) { return SameIgnoringCase(member, name); });
                if (it == kTypeNames.end()) return R::Failure(Fail("_currencyType: '" + name + "' is no member of CurrencyType"));
                // The index becomes the value: "ad" matches "Ad" at index 2, which is
                // CurrencyType::Ad.
                config._currencyType = static_cast<CurrencyType>(it - kTypeNames.begin());
            } else {
                return R::Failure(Fail("_currencyType must be a member name or number"));
            }
        } else if (key == "_itemCodeName") {
            if (!value.is_string()) return R::Failure(Fail("_itemCodeName must be a text"));
            config._itemCodeName = value.get<std::string>();
        } else if (key == "_itemValue") {
            if (!value.is_number_integer()) return R::Failure(Fail("_itemValue must be an integer"));
            const auto number = value.get<int64_t>();
            // Without this test the cast below would change a larger number, such as 2147483648,
            // instead of reporting it.
            if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
                return R::Failure(Fail("_itemValue does not fit 32 bits"));
            }
            config._itemValue = static_cast<int32_t>(number);
        } else {
            // A misspelled member is an error, since otherwise its default would apply unnoticed.
            return R::Failure(Fail("unknown member '" + key + "'"));
        }
    }
    // Waits until all members are read, as they may come in any order. An absent _itemCodeName
    // keeps its default, so only an explicit empty text fails here, and the other types accept
    // even that.
    if (config._currencyType == CurrencyType::Currency && config._itemCodeName.empty()) {
        return R::Failure(Fail("a Currency entry cost needs _itemCodeName"));
    }
    return R::Success(std::move(config));
}

DungeonEntryConfig DungeonEntryConfig::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log::Warning("[DungeonEntryConfig] no asset at " + file.string() + "; the built-in entry cost applies");
        return {};
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto result = FromJson(text);
    // An empty file also ends here, because empty text is not valid JSON.
    if (!result.Ok()) {
        log::Error(result.Error + " (" + file.string() + "); the built-in entry cost applies");
        return {};
    }
    return std::move(result.Value);
}

}  // namespace cb::player
