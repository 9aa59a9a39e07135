#pragma once
// One weighted entry of a draw's pool (the "gachaPool" grammar; the "Pool" cells of the
// "Gacha" sheet). The entry without its weight is an ordinary reward: a card entry gives one
// copy, a buddy entry an amount of 1, an equipment entry the piece at grade level 0.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "text/tokens/Grade.h"
#include "text/tokens/ObtainableItem.h"
#include "text/tokens/TokenRecord.h"

namespace cb::text {

struct CurrencyPoolEntry {
    static constexpr std::string_view TypeName = "CurrencyPoolEntry";
    static constexpr std::array<std::string_view, 3> FieldNames{"Code", "Amount", "Weight"};
    std::string Code;  // a "ServerItem" code
    int32_t Amount = 0;
    int32_t Weight = 0;
    auto Tie() const { return std::tie(Code, Amount, Weight); }
    bool operator==(const CurrencyPoolEntry&) const = default;
};

struct EquipPoolEntry {
    static constexpr std::string_view TypeName = "EquipPoolEntry";
    static constexpr std::array<std::string_view, 3> FieldNames{"Code", "Grade", "Weight"};
    std::string Code;  // an "Equip" code
    text::Grade Grade = text::Grade::C;
    int32_t Weight = 0;
    auto Tie() const { return std::tie(Code, Grade, Weight); }
    bool operator==(const EquipPoolEntry&) const = default;
};

struct CardPoolEntry {
    static constexpr std::string_view TypeName = "CardPoolEntry";
    static constexpr std::array<std::string_view, 2> FieldNames{"Code", "Weight"};
    std::string Code;  // a "Card" code
    int32_t Weight = 0;
    auto Tie() const { return std::tie(Code, Weight); }
    bool operator==(const CardPoolEntry&) const = default;
};

struct BuddyPoolEntry {
    static constexpr std::string_view TypeName = "BuddyPoolEntry";
    static constexpr std::array<std::string_view, 2> FieldNames{"Code", "Weight"};
    std::string Code;  // a "Buddy" code
    int32_t Weight = 0;
    auto Tie() const { return std::tie(Code, Weight); }
    bool operator==(const BuddyPoolEntry&) const = default;
};

using GachaPoolEntry = std::variant<CurrencyPoolEntry, EquipPoolEntry, CardPoolEntry, BuddyPoolEntry>;

// One element of a pool cell; none when it does not match, a code is empty, a number is not
// an integer or the grade names no member (any case).
std::optional<GachaPoolEntry> ParseGachaPoolEntry(std::string_view cell);

// The reward the entry stands for (without its weight).
ObtainableItem ItemOf(const GachaPoolEntry& entry);
// The entry's weight.
int32_t WeightOf(const GachaPoolEntry& entry);

}  // namespace cb::text
