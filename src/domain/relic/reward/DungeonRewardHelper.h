#pragma once
// Reward tokens into concrete items: a currency amount, an equipment piece, or rolls on a random
// reward pool whose entries may roll further pools, three levels deep at most. Serves the
// campaign settlement, the lobby dungeon floors and every grant list with random entries.
// Currencies of one roll are summed per code and come after the other items, in the order their
// codes first appeared. Table and token faults are logged and skipped; rolling goes on.
//
// These rolls use the unseeded random source the caller passes (they are settled once, never
// replayed); the seeded run streams are for what a resumed run must offer again.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/helpers/IRandomSource.h"
#include "domain/relic/reward/IRewardTables.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::domain {

class DungeonRewardHelper {
public:
    static constexpr int32_t MAX_ROLL_DEPTH = 3;

    DungeonRewardHelper(const IRewardTables& tables, core::IRandomSource& random) : tables_(tables), random_(random) {}

    // Appends the items of a list of "rollReward" tokens.
    void ExecuteRollTokens(std::vector<text::ObtainableItem>& rewards, std::span<const std::string> tokens);
    // The list with every random pool item replaced by what it rolls (a count below 1 drops it).
    std::vector<text::ObtainableItem> ResolveRandoms(const std::vector<text::ObtainableItem>& items);
    // The rewards of a finished campaign run: coins (all, or the part reached) and its tokens.
    std::vector<text::ObtainableItem> RollCampaignSettlement(std::string_view campaignCode, bool isSuccess,
                                                             int32_t lastChapterIndex, int32_t clearedRoomsInChapter);
    // Appends one currency item; nothing for an amount below 1 or a code that names no currency.
    void AddCurrency(std::vector<text::ObtainableItem>& rewards, std::string_view code, int32_t amount) const;

    // Coins reached in a failed campaign: the share of the boss heights reached, rounded half
    // away from zero.
    static int32_t PartialCoin(std::span<const int32_t> chapterBossHeights, int32_t rewardCoin, int32_t lastChapterIndex,
                               int32_t clearedRoomsInChapter);

    // Pools whose entries roll themselves, directly or through other pools: each a line naming the
    // chain ("A -> B -> A"). A content check run when the tables are built; at roll time such a
    // chain is cut by the depth limit.
    static std::vector<std::string> FindPoolCycles(const IRewardTables& tables, std::span<const std::string> poolCodes);

private:
    struct Tally {
        std::vector<std::pair<std::string, int64_t>> Amounts;  // first-appearance order
        void Add(const std::string& code, int32_t amount);
    };

    void ExecuteToken(std::vector<text::ObtainableItem>& rewards, Tally& tally, std::string_view token, int32_t depth);
    void ExecutePool(std::vector<text::ObtainableItem>& rewards, Tally& tally, const std::string& poolCode, int32_t n,
                     int32_t depth, std::string_view sourceToken);
    void ExecutePoolPick(std::vector<text::ObtainableItem>& rewards, Tally& tally, std::string_view entry,
                         int32_t depth);
    int32_t PickCandidate(std::string_view text, std::string_view token);
    int32_t Range(int32_t min, int32_t maxExclusive);
    void Settle(std::vector<text::ObtainableItem>& rewards, Tally& tally) const;

    const IRewardTables& tables_;
    core::IRandomSource& random_;
};

// The rewards of clearing (Roll) or failing (RollFail) a lobby dungeon floor.
class LobbyDungeonRewardRoller {
public:
    static std::vector<text::ObtainableItem> Roll(DungeonRewardHelper& helper, const IRewardTables& tables,
                                                  std::string_view dungeonCode, int32_t floor);
    static std::vector<text::ObtainableItem> RollFail(DungeonRewardHelper& helper, const IRewardTables& tables,
                                                      std::string_view dungeonCode, int32_t floor);
};

}  // namespace cb::domain
