/*
 * Turns reward tokens, weighted random pools and campaign or lobby floor results into a flat list
 * of obtainable items. A token is parsed and either yields an item, adds currency to a tally, or
 * rolls a pool whose entries may roll further pools, one depth level deeper each time. The tally
 * is turned into currency items once a batch is finished, so currency follows the other items of
 * its batch. Random choices go through one shared generator, so the order of calls decides the
 * results. Bad data is skipped, in most cases with a warning, rather than failing the whole
 * reward.
 */
#include "domain/relic/reward/DungeonRewardHelper.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "core/common/CommonHelper.h"
#include "platform/base/Log.h"
#include "text/tokens/CurrencyValue.h"
#include "text/tokens/RandomPoolToken.h"
#include "text/tokens/RollRewardToken.h"

namespace cb::domain {

namespace {

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

bool IsBlank(std::string_view s) { return Trim(s).empty(); }

void DepthExceeded(std::string_view token) {
    cb::log::Warning("[DungeonReward] rollReward 중첩 깊이 초과(" + std::to_string(DungeonRewardHelper::MAX_ROLL_DEPTH) +
                     "): '" + std::string(token) + "' — 풀 순환 참조 확인");
}

// The entry without its brackets and its last comma-separated field (the weight).
std::string_view WithoutWeight(std::string_view entry) {
    std::string_view s = Trim(entry);
    while (!s.empty() && s.front() == '[') s.remove_prefix(1);
    while (!s.empty() && s.back() == ']') s.remove_suffix(1);
    const auto comma = s.rfind(',');
    return comma == std::string_view::npos ? s : s.substr(0, comma);
}

}  // namespace

// A linear search keeps codes in the order they first appeared, which is the order Settle writes
// them out.
void DungeonRewardHelper::Tally::Add(const std::string& code, int32_t amount) {
    for (auto& [c, total] : Amounts) {
        if (c == code) {
            total += amount;
            return;
        }
    }
    Amounts.emplace_back(code, amount);
}

// An empty or reversed range returns min without using a draw; any other range uses exactly one.
// For Range(1, 11) a draw of 0.5 gives 1 + floor(0.5 * 10) = 6.
int32_t DungeonRewardHelper::Range(int32_t min, int32_t maxExclusive) {
    if (maxExclusive <= min) return min;
    // The subtraction is done in double because the distance between two int32 values can overflow
    // int32.
    const double span = static_cast<double>(maxExclusive) - static_cast<double>(min);
    const auto offset = static_cast<int64_t>(std::floor(random_.NextDouble() * span));
    return static_cast<int32_t>(std::min<int64_t>(min + offset, maxExclusive - 1));
}

// Picks one of the '|' separated numbers with equal chance: "10|10|50" gives 10 two times in
// three. A single number still uses a draw, so adding or dropping that draw would shift every
// later roll. Blank or unparsable text counts as 0, which callers treat as no reward.
int32_t DungeonRewardHelper::PickCandidate(std::string_view text, std::string_view token) {
    if (IsBlank(text)) return 0;
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const auto bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    const std::string_view part = Trim(parts[static_cast<size_t>(Range(0, static_cast<int32_t>(parts.size())))]);
    int32_t value = 0;
    if (!core::CommonHelper::IntTryParse(part, value)) {
        cb::log::Warning("[DungeonReward] 금액/횟수 후보 파싱 실패: '" + std::string(part) + "' in '" + std::string(token) +
                         "'");
        return 0;
    }
    return value;
}

// Sums above the int32 maximum are cut to it. The tally is emptied at the end, so settling it
// again adds nothing.
void DungeonRewardHelper::Settle(std::vector<text::ObtainableItem>& rewards, Tally& tally) const {
    for (const auto& [code, amount] : tally.Amounts) {
        AddCurrency(rewards, code, static_cast<int32_t>(std::min<int64_t>(amount, std::numeric_limits<int32_t>::max())));
    }
    tally.Amounts.clear();
}

void DungeonRewardHelper::ExecuteRollTokens(std::vector<text::ObtainableItem>& rewards,
                                            std::span<const std::string> tokens) {
    if (tokens.empty()) return;
    Tally tally;
    // One tally spans all the tokens, so two tokens worth 100 and 50 of the same currency end up
    // as one item of 150, even if one of them came out of a nested pool.
    for (const auto& token : tokens) ExecuteToken(rewards, tally, token, 0);
    Settle(rewards, tally);
}

void DungeonRewardHelper::ExecuteToken(std::vector<text::ObtainableItem>& rewards, Tally& tally, std::string_view token,
                                       int32_t depth) {
    if (depth > MAX_ROLL_DEPTH) {
        DepthExceeded(token);
        return;
    }
    const auto parsed = text::ParseRollRewardToken(token);
    if (!parsed) {
        // Blank tokens are passed over silently; only text that fails to parse is worth a warning.
        if (!IsBlank(token)) cb::log::Warning("[DungeonReward] rollReward 토큰 파싱 실패: '" + std::string(token) + "'");
        return;
    }
    if (const auto* currency = std::get_if<text::CurrencyRoll>(&*parsed)) {
        const int32_t amount = PickCandidate(currency->Amount, token);
        if (amount >= 1) tally.Add(currency->Code, amount);
    } else if (std::holds_alternative<text::EquipRoll>(*parsed)) {
        if (auto item = tables_.ParseObtainItem(token)) rewards.push_back(std::move(*item));
    } else if (const auto* random = std::get_if<text::RandomRoll>(&*parsed)) {
        const int32_t n = PickCandidate(random->Count, token);
        // The pool runs one level below its token, so a pool named by a top-level token starts at
        // depth 1.
        if (n > 0) ExecutePool(rewards, tally, random->Code, n, depth + 1, token);
    }
}

void DungeonRewardHelper::ExecutePool(std::vector<text::ObtainableItem>& rewards, Tally& tally,
                                      const std::string& poolCode, int32_t n, int32_t depth,
                                      std::string_view sourceToken) {
    // This check ends the recursion when pools name each other in a circle. What was rolled before
    // the limit was reached is kept.
    if (depth > MAX_ROLL_DEPTH) {
        DepthExceeded(sourceToken);
        return;
    }
    const auto pool = tables_.RandomRewardObject(poolCode);
    if (!pool || pool->Row().Rewards.empty()) {
        cb::log::Warning("[DungeonReward] RandomReward 풀 없음/비어있음: '" + std::string(sourceToken) + "'");
        return;
    }
    // Entry points into the pool row's text, so a candidate may only be used while pool is in
    // scope.
    struct Candidate {
        std::string_view Entry;
        int32_t Weight;
    };
    std::vector<Candidate> candidates;
    int64_t total = 0;
    for (const auto& entry : pool->Row().Rewards) {
        const auto parsed = text::ParseRandomPoolToken(entry.view());
        const int32_t weight = parsed ? std::visit([](const auto& t) { return t.Weight; }, *parsed) : 0;
        if (!parsed || weight < 1) {
            cb::log::Warning("[DungeonReward] randomPool 토큰 파싱 실패/Weight 오류: '" + entry.str() + "' (pool=" +
                             poolCode + ")");
            continue;
        }
        // An excluded card leaves before the total is summed, so its weight is shared out among
        // the rest: of weights 50, 30 and 20, dropping the 50 makes the others 30 and 20 out of
        // 50.
        if (const auto* card = std::get_if<text::WeightedCardRoll>(&*parsed); card && tables_.IsCardExcluded(card->Code)) {
            continue;
        }
        candidates.push_back({entry.view(), weight});
        total += weight;
    }
    // Accepted weights are at least 1, so a total of 0 means that no candidate was left.
    if (total == 0) {
        cb::log::Warning("[DungeonReward] randomPool 유효 후보 없음: pool=" + poolCode);
        return;
    }
    // Capped one below the int32 maximum so that top + 1 in the roll below cannot overflow.
    const int32_t top = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max() - 1));
    // The n picks are independent and nothing is taken out of the pool, so the same entry can come
    // up repeatedly.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = Range(1, top + 1);
        // Walks the running sum until it reaches r. With weights 30, 50 and 20, a roll of 30 takes
        // the first entry, 31 to 80 the second and 81 to 100 the third.
        int64_t sum = 0;
        for (const auto& c : candidates) {
            sum += c.Weight;
            if (sum >= r) {
                ExecutePoolPick(rewards, tally, c.Entry, depth);
                break;
            }
        }
    }
}

// Resolves the drawn entry. Currency goes to the tally and a nested pool rolls one level deeper;
// anything else is read as an item once its weight is cut off, and is dropped if the tables cannot
// parse it.
void DungeonRewardHelper::ExecutePoolPick(std::vector<text::ObtainableItem>& rewards, Tally& tally,
                                          std::string_view entry, int32_t depth) {
    const auto parsed = text::ParseRandomPoolToken(entry);
    if (!parsed) return;
    if (const auto* currency = std::get_if<text::WeightedCurrencyRoll>(&*parsed)) {
        const int32_t amount = PickCandidate(currency->Amount, entry);
        if (amount > 0) tally.Add(currency->Code, amount);
    } else if (const auto* random = std::get_if<text::WeightedRandomRoll>(&*parsed)) {
        const int32_t n = PickCandidate(random->Count, entry);
        if (n > 0) ExecutePool(rewards, tally, random->Code, n, depth + 1, entry);
    } else if (auto item = tables_.ParseObtainItem(WithoutWeight(entry))) {
        rewards.push_back(std::move(*item));
    }
}

// Amounts of 0 or less are dropped without a message, while a code the tables do not know as a
// currency is dropped with a warning.
void DungeonRewardHelper::AddCurrency(std::vector<text::ObtainableItem>& rewards, std::string_view code,
                                      int32_t amount) const {
    if (amount <= 0) return;
    if (!tables_.IsCurrency(code)) {
        cb::log::Warning("[DungeonReward] Currency 없음: " + std::string(code));
        return;
    }
    rewards.push_back(text::ObtainableItem::FromCurrency(text::CurrencyValue(std::string(code), amount)));
}

// Replaces each random item by what its pool yields, at the same place in the list. Without any
// random item the input is returned as a copy and no draw is used.
std::vector<text::ObtainableItem> DungeonRewardHelper::ResolveRandoms(const std::vector<text::ObtainableItem>& items) {
    bool anyRandom = false;
    for (const auto& item : items) anyRandom = anyRandom || item.As<text::RandomObtain>() != nullptr;
    if (!anyRandom) return items;
    std::vector<text::ObtainableItem> resolved;
    for (const auto& item : items) {
        const auto* random = item.As<text::RandomObtain>();
        if (random == nullptr) {
            resolved.push_back(item);
            continue;
        }
        if (random->Count < 1) continue;
        // The tally is per item, so currency from two random items stays in separate entries, each
        // next to the item it came from.
        Tally tally;
        const std::string source = "[Random," + random->Code + "," + std::to_string(random->Count) + "]";
        // Depth 1 matches a pool reached from a top-level token, so both have the same nesting
        // allowance. The source text is used only in log messages.
        ExecutePool(resolved, tally, random->Code, random->Count, 1, source);
        Settle(resolved, tally);
    }
    return resolved;
}

// Pays the share of the full coin reward that matches the rooms climbed. With boss heights 10, 15
// and 25, a reward of 200, chapter index 1 and 4 rooms cleared, 10 + 4 = 14 of 50 rooms give 56
// coins. Heights summing to less than 1 pay nothing, which also avoids dividing by zero.
int32_t DungeonRewardHelper::PartialCoin(std::span<const int32_t> chapterBossHeights, int32_t rewardCoin,
                                         int32_t lastChapterIndex, int32_t clearedRoomsInChapter) {
    int64_t total = 0;
    for (int32_t h : chapterBossHeights) total += h;
    if (total < 1) return 0;
    int64_t reached = 0;
    const auto chapters = static_cast<int64_t>(chapterBossHeights.size());
    // The index is used as the number of finished chapters. Clamping it keeps the loop inside the
    // span for negative or too large values.
    const int64_t done = std::clamp<int64_t>(lastChapterIndex, 0, chapters);
    for (int64_t i = 0; i < done; ++i) reached += chapterBossHeights[static_cast<size_t>(i)];
    if (clearedRoomsInChapter >= 0) reached += clearedRoomsInChapter;
    // Clearing more rooms than the heights add up to still pays no more than the full reward.
    reached = std::clamp<int64_t>(reached, 0, total);
    const double coins = static_cast<double>(reached) * static_cast<double>(rewardCoin) / static_cast<double>(total);
    return static_cast<int32_t>(std::round(coins));
}

std::vector<text::ObtainableItem> DungeonRewardHelper::RollCampaignSettlement(std::string_view campaignCode,
                                                                              bool isSuccess, int32_t lastChapterIndex,
                                                                              int32_t clearedRoomsInChapter) {
    std::vector<text::ObtainableItem> rewards;
    if (campaignCode.empty()) return rewards;
    const auto campaign = tables_.Campaign(campaignCode);
    if (!campaign) return rewards;
    const int32_t coins = isSuccess ? campaign->RewardCoin
                                    : PartialCoin(campaign->ChapterBossHeights, campaign->RewardCoin, lastChapterIndex,
                                                  clearedRoomsInChapter);
    // Added directly rather than through the tally, so a token that also yields this currency
    // produces a second entry instead of raising this one. The coins come first in the list.
    AddCurrency(rewards, "Coin", coins);
    ExecuteRollTokens(rewards, isSuccess ? campaign->RewardsSuccess : campaign->RewardsFail);
    return rewards;
}

// Walks the pools reachable from the given codes without rolling anything, and returns one line of
// text per loop found. If A rolls B and B rolls A, starting at A reports "A -> B -> A".
std::vector<std::string> DungeonRewardHelper::FindPoolCycles(const IRewardTables& tables,
                                                             std::span<const std::string> poolCodes) {
    std::vector<std::string> lines;
    std::set<std::string> reported;
    // Depth-first over "Random" entries, with the current chain on the path.
    std::vector<std::string> path;
    std::set<std::string> done;
    std::function<void(const std::string&)> visit = [&](const std::string& code) {
        // The path is checked before the done set: a code still on the current chain closes a
        // loop, while a finished one is merely shared by several pools.
        for (size_t i = 0; i < path.size(); ++i) {
            if (path[i] != code) continue;
            std::string chain;
            for (size_t j = i; j < path.size(); ++j) chain += path[j] + " -> ";
            chain += code;
            if (reported.insert(code).second) {
                lines.push_back("random reward pool '" + code + "' rolls itself: " + chain);
            }
            return;
        }
        if (done.count(code) != 0) return;
        const auto pool = tables.RandomRewardObject(code);
        if (!pool) return;
        path.push_back(code);
        for (const auto& entry : pool->Row().Rewards) {
            const auto parsed = text::ParseRandomPoolToken(entry.view());
            if (!parsed) continue;
            if (const auto* random = std::get_if<text::WeightedRandomRoll>(&*parsed)) visit(random->Code);
        }
        // Leaving the path and entering done belong together: a pool left on the path would make a
        // later, unrelated visit look like a loop.
        path.pop_back();
        done.insert(code);
    };
    for (const auto& code : poolCodes) visit(code);
    return lines;
}

std::vector<text::ObtainableItem> LobbyDungeonRewardRoller::Roll(DungeonRewardHelper& helper,
                                                                 const IRewardTables& tables,
                                                                 std::string_view dungeonCode, int32_t floor) {
    std::vector<text::ObtainableItem> rewards;
    const auto row = tables.LobbyDungeonFloor(dungeonCode, floor);
    if (!row) {
        cb::log::Warning("[LobbyDungeonReward] LobbyDungeonFloor 행 없음: " + std::string(dungeonCode) + " " +
                         std::to_string(floor) + "층");
        return rewards;
    }
    helper.ExecuteRollTokens(rewards, row->Rewards);
    return rewards;
}

// Uses the floor's fail rewards. Unlike Roll, it returns an empty list without a warning when the
// floor has no row.
std::vector<text::ObtainableItem> LobbyDungeonRewardRoller::RollFail(DungeonRewardHelper& helper,
                                                                     const IRewardTables& tables,
                                                                     std::string_view dungeonCode, int32_t floor) {
    std::vector<text::ObtainableItem> rewards;
    const auto row = tables.LobbyDungeonFloor(dungeonCode, floor);
    if (!row) return rewards;
    helper.ExecuteRollTokens(rewards, row->RewardsFail);
    return rewards;
}

}  // namespace cb::domain
