#pragma once
// What an ability does (the "abilityMeta" grammar; the "Metadata" cells of the "Ability"
// sheet, one token per element): the typed form of the grammar's variants. The ability bonus
// cache and the ability texts read the matches directly; these records are the values a
// caller may keep or compare.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "text/tokens/TokenRecord.h"

namespace cb::text {

// Adds Value to the daily charge of currency Code.
struct DailyChargeMeta {
    static constexpr std::string_view TypeName = "DailyChargeMeta";
    static constexpr std::array<std::string_view, 2> FieldNames{"Code", "Value"};
    std::string Code;  // a "ServerItem" code
    int32_t Value = 0;
    auto Tie() const { return std::tie(Code, Value); }
    bool operator==(const DailyChargeMeta&) const = default;
};

// Adds Value to the daily charge of every lobby dungeon's currency.
struct LobbyDungeonDailyChargeMeta {
    static constexpr std::string_view TypeName = "LobbyDungeonDailyChargeMeta";
    static constexpr std::array<std::string_view, 1> FieldNames{"Value"};
    int32_t Value = 0;
    auto Tie() const { return std::tie(Value); }
    bool operator==(const LobbyDungeonDailyChargeMeta&) const = default;
};

// Adds Value to the charge maximum of currency Code.
struct CurrencyMaxMeta {
    static constexpr std::string_view TypeName = "CurrencyMaxMeta";
    static constexpr std::array<std::string_view, 2> FieldNames{"Code", "Value"};
    std::string Code;  // a "ServerItem" code
    int32_t Value = 0;
    auto Tie() const { return std::tie(Code, Value); }
    bool operator==(const CurrencyMaxMeta&) const = default;
};

// Adds Value percent to the idle expedition's currency rewards.
struct ScoutRewardMeta {
    static constexpr std::string_view TypeName = "ScoutRewardMeta";
    static constexpr std::array<std::string_view, 1> FieldNames{"Value"};
    int32_t Value = 0;
    auto Tie() const { return std::tie(Value); }
    bool operator==(const ScoutRewardMeta&) const = default;
};

// The idle expedition's fast-forward needs no stamina.
struct ScoutFastUnlimitedMeta {
    static constexpr std::string_view TypeName = "ScoutFastUnlimitedMeta";
    static constexpr std::array<std::string_view, 0> FieldNames{};
    auto Tie() const { return std::tie(); }
    bool operator==(const ScoutFastUnlimitedMeta&) const = default;
};

// Ads are removed.
struct AdRemoveMeta {
    static constexpr std::string_view TypeName = "AdRemoveMeta";
    static constexpr std::array<std::string_view, 0> FieldNames{};
    auto Tie() const { return std::tie(); }
    bool operator==(const AdRemoveMeta&) const = default;
};

using AbilityMetaToken = std::variant<DailyChargeMeta, LobbyDungeonDailyChargeMeta, CurrencyMaxMeta, ScoutRewardMeta,
                                      ScoutFastUnlimitedMeta, AdRemoveMeta>;

// The record of one "Metadata" element; none when it does not match the grammar.
std::optional<AbilityMetaToken> ParseAbilityMetaToken(std::string_view cell);

}  // namespace cb::text
