#pragma once
// The clear condition of a growth fund step (the "DungeonClear" cell of "FundReward", grammar
// "dungeonClear"): a campaign completed or reached up to a row of its first chapter
// (CampaignClear), or a lobby dungeon cleared up to a floor (DailyClear). A value.

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "text/tokens/TokenRecord.h"

namespace cb::player {

struct CampaignClear {
    static constexpr std::string_view TypeName = "CampaignClear";
    static constexpr std::array<std::string_view, 2> FieldNames{"Code", "Row"};
    std::string Code;
    int32_t Row = 0;  // below 1: the campaign is completed
    auto Tie() const { return std::tie(Code, Row); }
    bool operator==(const CampaignClear&) const = default;
};

struct DailyClear {
    static constexpr std::string_view TypeName = "DailyClear";
    static constexpr std::array<std::string_view, 2> FieldNames{"Code", "Floor"};
    std::string Code;
    int32_t Floor = 1;
    auto Tie() const { return std::tie(Code, Floor); }
    bool operator==(const DailyClear&) const = default;
};

class DungeonClear {
public:
    using Kind = std::variant<CampaignClear, DailyClear>;
    DungeonClear(CampaignClear clear) : kind_(std::move(clear)) {}
    DungeonClear(DailyClear clear) : kind_(std::move(clear)) {}

    // «Campaign,<code>,<row>» (an empty row means completed; a written row must be at least 1)
    // or «Daily,<code>,<floor>» (at least 1), optional surrounding brackets, parts trimmed.
    // None for anything else.
    static std::optional<DungeonClear> Parse(std::string_view cell);

    const Kind& Variant() const { return kind_; }
    template <class T>
    const T* As() const {
        return std::get_if<T>(&kind_);
    }
    bool operator==(const DungeonClear&) const = default;
    uint64_t Hash() const { return text::Hash(kind_); }
    std::string ToString() const { return text::ToString(kind_); }

private:
    Kind kind_;
};

inline std::ostream& operator<<(std::ostream& out, const DungeonClear& c) { return out << c.ToString(); }

// The player's progress as the clear conditions read it; the campaign and lobby dungeon
// records answer it.
class IClearProgress {
public:
    virtual ~IClearProgress() = default;
    virtual bool IsCampaignCompleted(std::string_view campaignCode) const = 0;
    // The highest row reached in that chapter of the campaign; 0 when none.
    virtual int32_t GetHighestRow(std::string_view campaignCode, int32_t chapter) const = 0;
    // The highest cleared floor of the lobby dungeon; 0 when none.
    virtual int32_t GetClearedFloor(std::string_view lobbyDungeonCode) const = 0;
};

class DungeonProgress {
public:
    // False without progress or condition.
    static bool IsCleared(const IClearProgress* progress, const std::optional<DungeonClear>& clear);
    // The parsed cell's answer; an unparsable cell is never cleared.
    static bool IsCleared(const IClearProgress* progress, std::string_view cell);
};

}  // namespace cb::player
