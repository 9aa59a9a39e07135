#pragma once
// A pity rule of a draw (the "pity" grammar; the "Pities" cells of the "Gacha" sheet).
// PityId names the counter the rule uses, PityAt the number of draws at which it applies,
// Target what it guarantees: an item of at least that grade, a card of at least that
// category's rank, or a buddy of at least that grade.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "text/tokens/CardCategory.h"
#include "text/tokens/Grade.h"
#include "text/tokens/TokenRecord.h"

namespace cb::text {

struct GradePityToken {
    static constexpr std::string_view TypeName = "GradePityToken";
    static constexpr std::array<std::string_view, 3> FieldNames{"PityId", "PityAt", "Target"};
    std::string PityId;
    int32_t PityAt = 0;
    Grade Target = Grade::C;
    auto Tie() const { return std::tie(PityId, PityAt, Target); }
    bool operator==(const GradePityToken&) const = default;
};

struct CardPityToken {
    static constexpr std::string_view TypeName = "CardPityToken";
    static constexpr std::array<std::string_view, 3> FieldNames{"PityId", "PityAt", "Target"};
    std::string PityId;
    int32_t PityAt = 0;
    CardCategory Target = CardCategory::Normal;
    auto Tie() const { return std::tie(PityId, PityAt, Target); }
    bool operator==(const CardPityToken&) const = default;
};

struct BuddyPityToken {
    static constexpr std::string_view TypeName = "BuddyPityToken";
    static constexpr std::array<std::string_view, 3> FieldNames{"PityId", "PityAt", "Target"};
    std::string PityId;
    int32_t PityAt = 0;
    Grade Target = Grade::C;
    auto Tie() const { return std::tie(PityId, PityAt, Target); }
    bool operator==(const BuddyPityToken&) const = default;
};

using PityToken = std::variant<GradePityToken, CardPityToken, BuddyPityToken>;

// One element of a pity cell; none when it does not match (the kind is case-sensitive),
// PityAt is not an integer, or Target names no member (any case) of the kind's enumeration.
std::optional<PityToken> ParsePityToken(std::string_view cell);

}  // namespace cb::text
