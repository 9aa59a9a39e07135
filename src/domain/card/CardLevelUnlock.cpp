/*
 * Reads the level unlock cells of a card and works out what they give at a certain card level.
 * Parse turns one cell into a typed unlock, and ParseAll collects the readable ones.
 * AggregateStats then sums the stat unlocks reached so far, while ResolveEnhance picks a single
 * enhance unlock instead of summing.
 */
#include "domain/card/CardLevelUnlock.h"

#include <algorithm>

#include "core/common/CommonHelper.h"

namespace cb::domain {

namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits "[Stat, 3, X, 10]" into "Stat", "3", "X" and "10". The brackets are optional, and each is
// dropped independently of the other. The fields are views into the cell, so they must not outlive
// it.
std::vector<std::string_view> SplitFields(std::string_view cell) {
    cell = Trim(cell);
    if (!cell.empty() && cell.front() == '[') cell.remove_prefix(1);
    if (!cell.empty() && cell.back() == ']') cell.remove_suffix(1);
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = cell.find(',', start);
        // Empty fields are kept so that later ones hold their position; even an empty cell gives
        // one empty field, which Parse rejects by its count.
        fields.push_back(Trim(cell.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return fields;
}

int32_t IntOrZero(std::string_view text) {
    int32_t v = 0;
    return core::CommonHelper::IntTryParse(text, v) ? v : 0;
}

}  // namespace

std::string_view ToString(CardLevelUnlockType type) {
    switch (type) {
        case CardLevelUnlockType::Stat: return "Stat";
        case CardLevelUnlockType::Enhance: return "Enhance";
    }
    return {};
}

std::optional<CardLevelUnlockType> CardLevelUnlockTypeFromName(std::string_view name) {
    if (name == "Stat") return CardLevelUnlockType::Stat;
    if (name == "Enhance") return CardLevelUnlockType::Enhance;
    return std::nullopt;
}

// The layout depends on the type: Stat is type, level, stat code, value; Enhance is type, level,
// value. Further fields are ignored.
std::optional<CardLevelUnlock> CardLevelUnlock::Parse(std::string_view cell) {
    const auto fields = SplitFields(cell);
    if (fields.size() < 3) return std::nullopt;
    const auto type = CardLevelUnlockTypeFromName(fields[0]);
    if (!type) return std::nullopt;
    if (*type == CardLevelUnlockType::Stat && fields.size() < 4) return std::nullopt;
    CardLevelUnlock unlock;
    unlock.Type = *type;
    // An unreadable level rejects the whole cell, whereas an unreadable value counts as 0.
    if (!core::CommonHelper::IntTryParse(fields[1], unlock.Level)) return std::nullopt;
    if (*type == CardLevelUnlockType::Stat) {
        unlock.StatCode = std::string(fields[2]);
        unlock.Value = IntOrZero(fields[3]);
    } else {
        unlock.Value = IntOrZero(fields[2]);
    }
    return unlock;
}

std::vector<CardLevelUnlock> CardLevelUnlock::ParseAll(std::span<const std::string> cells) {
    std::vector<CardLevelUnlock> out;
    out.reserve(cells.size());
    for (const auto& cell : cells) {
        // Unreadable cells are left out, so an index in the result need not match the index of its
        // cell.
        if (auto unlock = Parse(cell)) out.push_back(std::move(*unlock));
    }
    return out;
}

std::vector<std::pair<std::string, int64_t>> CardLevelUnlock::AggregateStats(std::span<const CardLevelUnlock> unlocks,
                                                                             int32_t cardLevel) {
    std::vector<std::pair<std::string, int64_t>> out;
    for (const auto& unlock : unlocks) {
        // An unlock counts from its own level on: level 3 applies at card level 3 but not at 2.
        if (unlock.Type != CardLevelUnlockType::Stat || unlock.Level > cardLevel || unlock.StatCode.empty()) continue;
        // A linear search keeps the stats in the order of their first unlock. Unlocks of 10 and 5
        // for the same code end as one entry of 15.
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == unlock.StatCode; });
        if (it == out.end()) {
            out.emplace_back(unlock.StatCode, unlock.Value);
        } else {
            it->second += unlock.Value;
        }
    }
    return out;
}

int32_t CardLevelUnlock::ResolveEnhance(std::span<const CardLevelUnlock> unlocks, int32_t cardLevel) {
    const CardLevelUnlock* best = nullptr;
    for (const auto& unlock : unlocks) {
        if (unlock.Type != CardLevelUnlockType::Enhance || unlock.Level > cardLevel) continue;
        // The highest reached level wins, not the highest value. With unlocks of value 1 at level
        // 2, 3 at level 5 and 5 at level 8, card level 6 gives 3. On equal levels the earlier
        // entry stays, because the comparison is strict.
        if (!best || unlock.Level > best->Level) best = &unlock;
    }
    return best ? best->Value : 0;
}

}  // namespace cb::domain
