#pragma once
// The leaderboards. The campaign board ("campaign") ranks the furthest campaign position, one
// board per lobby dungeon ("dungeon_" + code) the highest cleared floor. Scores are computed
// afresh from the records at every report, so a report lost to a failure is made good by the
// next one; nothing is queued.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "services/contracts/EconomyServices.h"

namespace cb::net::api {
class ILeaderboardClient;
struct LeaderboardEntryResponse;
}

namespace cb::player {
class IReadOnlyUserCampaignData;
class IReadOnlyUserLobbyDungeonData;
}

namespace cb::services {

class RankingService final : public IRankingService {
public:
    static constexpr std::string_view CampaignBoard = "campaign";
    static constexpr std::string_view DungeonBoardPrefix = "dungeon_";
    static constexpr int32_t DefaultLimit = 100;

    // online: the backend client is started and the player is logged in. playerName: the
    // nickname, or the player id without one.
    RankingService(net::api::ILeaderboardClient& client, player::IReadOnlyUserCampaignData& campaign,
                   const player::IReadOnlyUserLobbyDungeonData& lobbyDungeon, std::function<bool()> online,
                   std::function<std::string()> playerName);

    Task<void> ReportCampaignAsync() override;
    Task<void> ReportLobbyDungeonAsync(std::string lobbyDungeonCode) override;
    Task<RankingBoardResponse> GetBoardAsync(RankingBoardRequest request) override;

    // The largest encoded (order, chapter, row) over the campaigns with any progress; 0 without.
    int32_t ComputeCampaignScore() const;
    // The profile's "n" when present and not empty, else the player id, else "".
    static std::string ParseName(const std::optional<std::string>& profile, const std::optional<std::string>& playerId);
    static RankingEntryDto ToDto(const net::api::LeaderboardEntryResponse& entry);

private:
    bool Online() const { return online_ && online_(); }
    Task<void> SetScoreAsync(std::string board, int32_t score);

    net::api::ILeaderboardClient& client_;
    player::IReadOnlyUserCampaignData& campaign_;
    const player::IReadOnlyUserLobbyDungeonData& lobbyDungeon_;
    std::function<bool()> online_;
    std::function<std::string()> playerName_;
};

}  // namespace cb::services
