/*
 * Reads a table cell that names a dungeon goal and tells whether a player's progress has reached
 * it. Parse turns the text into a campaign or daily goal, or nothing when it cannot be read, and
 * IsCleared compares that goal with the progress interface.
 */
#include "player/fund/DungeonClear.h"

#include <vector>

#include "core/common/CommonHelper.h"

namespace cb::player {

namespace {
std::string_view Trim(std::string_view s) { return cb::core::CommonHelper::TrimNumberWhite(s); }
}  // namespace

std::optional<DungeonClear> DungeonClear::Parse(std::string_view cell) {
    std::string_view text = Trim(cell);
    if (text.empty()) return std::nullopt;
    // Each bracket is optional by itself, so "[Campaign,A,3]" and "Campaign,A,3" read the same.
    if (text.front() == '[') text.remove_prefix(1);
    if (!text.empty() && text.back() == ']') text.remove_suffix(1);
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(Trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Parts after the third are ignored. "Campaign,A" has only two and is refused, while
    // "Campaign,A," has an empty third and passes.
    if (parts.size() < 3 || parts[1].empty()) return std::nullopt;
    const std::string code(parts[1]);
    int32_t number = 0;
    const bool isNumber = cb::core::CommonHelper::IntTryParse(parts[2], number);
    if (parts[0] == "Campaign") {
        // No number means the whole campaign, stored as row 0; a written row must be at least 1,
        // so the two cannot be confused.
        if (parts[2].empty()) return DungeonClear(CampaignClear{code, 0});
        if (!isNumber || number < 1) return std::nullopt;
        return DungeonClear(CampaignClear{code, number});
    }
    if (parts[0] == "Daily") {
        if (!isNumber || number < 1) return std::nullopt;
        return DungeonClear(DailyClear{code, number});
    }
    return std::nullopt;
}

bool DungeonProgress::IsCleared(const IClearProgress* progress, const std::optional<DungeonClear>& clear) {
    if (progress == nullptr || !clear) return false;
    if (const auto* campaign = clear->As<CampaignClear>()) {
        if (campaign->Row < 1) return progress->IsCampaignCompleted(campaign->Code);
        // A higher row covers the lower ones: a highest row of 5 clears a goal of row 3.
        return progress->GetHighestRow(campaign->Code, 0) >= campaign->Row;
    }
    // std::get throws if the variant holds something else, so a further kind of goal needs its own
    // branch before this line.
    const auto& daily = std::get<DailyClear>(clear->Variant());
    return progress->GetClearedFloor(daily.Code) >= daily.Floor;
}

// A cell that cannot be read counts as not cleared.
bool DungeonProgress::IsCleared(const IClearProgress* progress, std::string_view cell) {
    return IsCleared(progress, DungeonClear::Parse(cell));
}

}  // namespace cb::player
