#pragma once
// Lobby dungeons, climbed floor by floor: the ticket of each attempt (a tower's stage or a
// boss floor), the settlement of a cleared or failed floor, the boss sweep of the highest
// cleared floor for one ticket, and leaving the active dungeon.

#include <string>

#include "services/contracts/RunServices.h"
#include "text/tokens/ClaimGuard.h"

namespace cb::player {
class UserCurrencyData;
class UserDungeonData;
class UserDungeonProgressData;
class UserLobbyDungeonData;
}  // namespace cb::player

namespace cb::domain {
class DungeonRewardHelper;
class IRewardTables;
}  // namespace cb::domain

namespace cb::tables {
struct LobbyDungeonRow;
}

namespace cb::services {

class IServiceHost;
class IRunSignals;
class IInventoryGateway;

struct LobbyDungeonRecords {
    player::UserLobbyDungeonData& Lobby;
    player::UserDungeonProgressData& Progress;
    player::UserDungeonData& Dungeon;
    player::UserCurrencyData& Currency;
};

class LobbyDungeonService final : public ILobbyDungeonService {
public:
    LobbyDungeonService(IServiceHost& host, IRunSignals& signals, LobbyDungeonRecords records,
                        IInventoryGateway& inventory, domain::DungeonRewardHelper& rewards,
                        const domain::IRewardTables& rewardTables);

    Task<LobbyDungeonGetInfoResponse> GetInfo(LobbyDungeonGetInfoRequest request) override;
    Task<LobbyDungeonBeginStageResponse> BeginStage(LobbyDungeonBeginStageRequest request) override;
    Task<LobbyDungeonBeginFloorResponse> BeginFloor(LobbyDungeonBeginFloorRequest request) override;
    Task<LobbyDungeonClearFloorResponse> ClearFloor(LobbyDungeonClearFloorRequest request) override;
    Task<LobbyDungeonFailFloorResponse> FailFloor(LobbyDungeonFailFloorRequest request) override;
    Task<LobbyDungeonSweepFloorResponse> SweepFloor(LobbyDungeonSweepFloorRequest request) override;
    Task<LobbyDungeonAbandonResponse> Abandon(LobbyDungeonAbandonRequest request) override;

private:
    // The ticket of one attempt of the current floor; the response carries the balance.
    template <class Response>
    Task<Response> PayTicketAsync(const tables::LobbyDungeonRow& row, int32_t floor);
    // The entry both dungeon kinds share: the row of the right kind, a floor left, one entry at a
    // time, the ticket; `onPaid` records what the kind keeps before the save.
    template <class Response, class WrongKind, class OnPaid>
    Task<Response> BeginPaidAsync(std::string code, WrongKind wrongKind, OnPaid onPaid);
    int32_t Balance(const tables::LobbyDungeonRow& row) const;

    IServiceHost& host_;
    IRunSignals& signals_;
    LobbyDungeonRecords records_;
    IInventoryGateway& inventory_;
    domain::DungeonRewardHelper& rewards_;
    const domain::IRewardTables& rewardTables_;
    // Dungeons whose ticket payment or floor settlement is in flight: one at a time per dungeon.
    text::ClaimGuard busy_;
};

}  // namespace cb::services
