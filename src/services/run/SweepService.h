#pragma once
// The general sweep of a dungeon, paid with sweep tickets (free ones first, then paid ones) and
// the dungeon entry cost, and the recharge of free sweep tickets. Every cost of a sweep is a
// deferred spend of the ledger, so all of them reach the backend in one settlement.

#include <vector>

#include "services/contracts/RunServices.h"

namespace cb::player {
class UserCurrencyData;
}

namespace cb::domain {
class IIODatabaseService;
struct DungeonData;
}  // namespace cb::domain

namespace cb::services {

class IServiceHost;
class IRunSignals;
class IInventoryGateway;

class SweepService final : public ISweepService {
public:
    SweepService(IServiceHost& host, IRunSignals& signals, const domain::IIODatabaseService& ioDatabase,
                 player::UserCurrencyData& currency, IInventoryGateway& inventory);

    Task<SweepRechargeResponse> Recharge(SweepRechargeRequest request) override;
    Task<SweepExecuteResponse> Execute(SweepExecuteRequest request) override;

private:
    // What the sweeps of a dungeon yield: nothing today; the content sets no sweep rewards.
    static std::vector<text::ObtainableItem> CalculateSweepRewards(const domain::DungeonData& dungeon, int32_t count);

    IServiceHost& host_;
    IRunSignals& signals_;
    const domain::IIODatabaseService& ioDatabase_;
    player::UserCurrencyData& currency_;
    IInventoryGateway& inventory_;
};

}  // namespace cb::services
