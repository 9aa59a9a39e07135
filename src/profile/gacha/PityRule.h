#pragma once
// One pity rule of a draw: after PityAt draws without it, the draw guarantees the target
// (an item grade, a card category or a buddy grade).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tables/schema/SheetEnums.h"
#include "text/tokens/IObtainableLookup.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::profile {

enum class PityTargetKind : int32_t { Grade = 0, Card = 1, Buddy = 2 };

inline constexpr std::array<std::string_view, 3> PityTargetKindNames{"Grade", "Card", "Buddy"};

constexpr std::string_view ToString(PityTargetKind kind) {
    const auto v = static_cast<int32_t>(kind);
    return v >= 0 && v < 3 ? PityTargetKindNames[static_cast<size_t>(v)] : std::string_view{};
}

constexpr std::optional<PityTargetKind> PityTargetKindFromName(std::string_view name) {
    for (size_t i = 0; i < PityTargetKindNames.size(); ++i) {
        if (PityTargetKindNames[i] == name) return static_cast<PityTargetKind>(i);
    }
    return std::nullopt;
}

struct PityRule {
    std::string PityId;
    int32_t PityAt = 0;
    PityTargetKind TargetKind = PityTargetKind::Grade;
    cb::tables::Grade TargetGrade = cb::tables::Grade::C;
    cb::tables::CardCategory TargetCategory = cb::tables::CardCategory::Normal;

    friend bool operator==(const PityRule&, const PityRule&) = default;

    // Whether the item meets the target: a buddy (Buddy kind) or any item (Grade kind) of at
    // least TargetGrade, or a card whose category ranks at least as high as TargetCategory.
    // False for no item. Grades and categories are read through the lookup.
    bool Matches(const cb::text::ObtainableItem* item, const cb::text::IObtainableLookup& lookup) const;
    // Normal 0, Rare 1, Hero 2, Special 3; Curse, Event and anything else -1.
    static int32_t CategoryRank(cb::tables::CardCategory category);
};

}  // namespace cb::profile
