/*
 * Sends the player's best results to the leaderboards and reads a board back for display. Both
 * directions build the board name from the same constants, so a reported score lands on the board
 * that GetBoardAsync asks for. A failed report is only logged, while a failed list read becomes an
 * error answer with localized text. Scores are computed from the player records at the moment of
 * the report.
 */
#include "services/economy/RankingService.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/CampaignRankScore.h"
#include "net/api/clients/ILeaderboardClient.h"
#include "platform/base/Log.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "services/economy/ServerAnswers.h"
#include "session/gate/NetGate.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::services {

namespace {

using session::NetCallKind;
using session::NetGate;

}  // namespace

// The two functions are stored and asked again on use, so a later login or a changed name is
// picked up without a new service.
RankingService::RankingService(net::api::ILeaderboardClient& client, player::IReadOnlyUserCampaignData& campaign,
                               const player::IReadOnlyUserLobbyDungeonData& lobbyDungeon,
                               std::function<bool()> online, std::function<std::string()> playerName)
    : client_(client),
      campaign_(campaign),
      lobbyDungeon_(lobbyDungeon),
      online_(std::move(online)),
      playerName_(std::move(playerName)) {}

// The score is the highest encoded value over all campaigns, not a sum. It is 0 without tables or
// progress, and SetScoreAsync does not send a 0.
int32_t RankingService::ComputeCampaignScore() const {
    const auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup) return 0;
    const auto& campaigns = lookup->AllCampaigns();
    if (!campaigns) return 0;
    int32_t best = 0;
    for (const auto& campaign : *campaigns) {
        if (!campaign) continue;
        const int32_t chapter = campaign_.GetHighestChapter(campaign->CodeName());
        // The row is looked up within the highest chapter just found, so the pair describes one
        // position, not the best of each taken separately.
        const int32_t row = campaign_.GetHighestRow(campaign->CodeName(), chapter);
        // An untouched campaign is left out, so its order index alone can't produce a score.
        if (chapter > 0 || row > 0) {
            best = std::max(best, domain::CampaignRankScore::Encode(campaign->OrderIndex(), chapter, row));
        }
    }
    return best;
}

std::string RankingService::ParseName(const std::optional<std::string>& profile,
                                      const std::optional<std::string>& playerId) {
    if (profile) {
        // With exceptions turned off, malformed text parses to a discarded value; that is no
        // object, so the player id is used below.
        const auto json = nlohmann::json::parse(*profile, nullptr, false);
        if (json.is_object()) {
            const auto it = json.find("n");
            // A profile of {"n":"Mina"} gives Mina; {"n":""}, {"n":5} and a profile without the
            // key all fall back to the player id, or to an empty name when that is missing too.
            if (it != json.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
                return it->get<std::string>();
            }
        }
    }
    return playerId.value_or("");
}

RankingEntryDto RankingService::ToDto(const net::api::LeaderboardEntryResponse& entry) {
    RankingEntryDto dto;
    dto.Rank = entry.Rank;
    dto.Score = entry.Score;
    dto.Name = ParseName(entry.PlayerProfile, entry.PlayerId);
    return dto;
}

Task<void> RankingService::ReportCampaignAsync() {
    co_await SetScoreAsync(std::string(CampaignBoard), ComputeCampaignScore());
}

Task<void> RankingService::ReportLobbyDungeonAsync(std::string lobbyDungeonCode) {
    if (lobbyDungeonCode.empty()) co_return;
    // The cleared floor is itself the score: floor 12 is sent as 12, and a dungeon with no floor
    // cleared gives a value below 1 that is not sent.
    const int32_t floor = lobbyDungeon_.GetClearedFloor(lobbyDungeonCode);
    co_await SetScoreAsync(std::string(DungeonBoardPrefix) + lobbyDungeonCode, floor);
}

Task<void> RankingService::SetScoreAsync(std::string board, int32_t score) {
    // Both conditions end the report silently, before a request is built.
    if (score < 1 || !Online()) co_return;
    net::api::LeaderboardSetRequest body;
    body.PlayerRankId = board;
    body.Score = static_cast<float>(score);
    body.PlayerProfile = net::api::LeaderboardSetRequest::ProfileText(playerName_ ? playerName_() : std::string());
    // The call refers to body by reference, so body must live until the await below has finished.
    NetGate::Call call = [this, &body] { return client_.SetPlayerAsync(&body); };
    const auto result =
        co_await NetGate::RunAsync(call, NetCallKind::Mutation, false, true, false, platform::async::CancellationToken{}, "SetScoreAsync");
    // The failure stops here: callers awaiting the report get no error, only the log carries the
    // outcome.
    if (!result.IsSuccess()) {
        log::Warning("[Ranking] '" + board + "' 점수 " + std::to_string(score) + " 전송 실패 (" +
                     std::string(session::NetOutcomeName(result.Outcome)) + "/" + result.ErrorType.value_or("") +
                     ") — 다음 클리어 때 재전송됨");
    }
}

Task<RankingBoardResponse> RankingService::GetBoardAsync(RankingBoardRequest request) {
    if (!Online()) {
        co_return Failed<RankingBoardResponse>("OFFLINE",
                                               text::ExtensionLocalization::Localize("Code.Common.NetworkRequired"));
    }
    // An empty dungeon code selects the campaign board; otherwise the code follows the prefix, as
    // in ReportLobbyDungeonAsync.
    const std::string board = request.LobbyDungeonCode.empty() ? std::string(CampaignBoard)
                                                                : std::string(DungeonBoardPrefix) + request.LobbyDungeonCode;
    net::api::LeaderboardListRequest listBody;
    listBody.PlayerRankId = board;
    // A limit of 0 or less takes the default; 1 and above is passed on unchanged.
    listBody.Limit = request.Limit >= 1 ? request.Limit : DefaultLimit;
    net::api::LeaderboardGetRequest ownBody;
    ownBody.PlayerRankId = board;
    NetGate::CallOf<net::api::LeaderboardListResponse> listCall = [this, &listBody] {
        return client_.ListPlayerAsync(&listBody);
    };
    NetGate::CallOf<net::api::LeaderboardEntryResponse> ownCall = [this, &ownBody] {
        return client_.GetPlayerAsync(&ownBody);
    };
    // Both start before either is awaited.
    auto list = NetGate::RunAsync<net::api::LeaderboardListResponse>(listCall, NetCallKind::Read, true, true, true,
                                                                     platform::async::CancellationToken{}, "GetBoardAsync");
    auto own = NetGate::RunAsync<net::api::LeaderboardEntryResponse>(ownCall, NetCallKind::Read, false, true, true,
                                                                    platform::async::CancellationToken{}, "GetBoardAsync");
    const auto listResult = co_await std::move(list);
    // Awaited before the list result is judged: its call refers to ownBody in this frame, so
    // returning early on a failed list would leave that request behind.
    const auto ownResult = co_await std::move(own);
    if (!listResult.IsSuccess()) {
        // An unknown outcome asks the player to check the network; other failures say that the
        // ranking could not be loaded.
        const bool lost = listResult.Outcome == session::NetOutcome::Unknown;
        co_return Failed<RankingBoardResponse>(
            ErrorCodeOf(listResult),
            text::ExtensionLocalization::Localize(lost ? "Code.Common.NetworkCheck" : "Code.Common.RankingLoadFailed"));
    }
    RankingBoardResponse response;
    response.Succeed();
    // Created even when the server sends no items, so a successful answer holds an empty list
    // instead of none.
    response.Entries.emplace();
    if (listResult.Value && listResult.Value->Items) {
        for (const auto& item : *listResult.Value->Items) response.Entries->push_back(ToDto(item));
    }
    // The player's own entry is optional: if its read fails or finds nothing, MyEntry stays unset
    // and the board still succeeds.
    if (ownResult.IsSuccess() && ownResult.Value) response.MyEntry = ToDto(*ownResult.Value);
    co_return response;
}

}  // namespace cb::services
