#pragma once
// The hero's attack and HP training: each step is paid in coins through the ledger's deferred
// operations and applied to the training record at once; the owned settlement sends the batch
// after a quiet time, saves the record once the backend accepted it and rolls the batch's steps
// back when the backend refused it.

#include <memory>

#include "player/user/TrainingSettlement.h"
#include "services/contracts/GrowthServices.h"

namespace cb::player {
class UserTrainingData;
}

namespace cb::services {

class IGrowthSignals;
class IInventoryGateway;
class IServiceHost;

class TrainingService final : public ITrainingService {
public:
    static constexpr std::string_view FailMessage = "강화할 수 없습니다.";

    // delay waits in unscaled time (the time service's clock) and ends early on its token.
    TrainingService(IServiceHost& host, IGrowthSignals& signals, player::UserTrainingData& training,
                    IInventoryGateway& inventory, player::TrainingSettlement::DelayFn delay);

    Task<UpgradeTrainingResponse> UpgradeTraining(UpgradeTrainingRequest request) override;
    Task<void> FlushSettlement() override;
    cb::Event<>& OnSettleRejected() override { return onSettleRejected_; }

private:
    IServiceHost& host_;
    IGrowthSignals& signals_;
    player::UserTrainingData& training_;
    IInventoryGateway& inventory_;
    cb::Event<> onSettleRejected_;
    std::unique_ptr<player::TrainingSettlement> settlement_;
    cb::Subscription rejected_;
};

}  // namespace cb::services
