#include "services/growth/TrainingService.h"

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "platform/async/ExceptionText.h"
#include "platform/base/Log.h"
#include "player/user/TrainingCalc.h"
#include "player/user/UserTrainingData.h"
#include "profile/currency/Currency.h"
#include "services/growth/IGrowthSignals.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"

namespace cb::services {

TrainingService::TrainingService(IServiceHost& host, IGrowthSignals& signals, player::UserTrainingData& training,
                                 IInventoryGateway& inventory, player::TrainingSettlement::DelayFn delay)
    : host_(host), signals_(signals), training_(training), inventory_(inventory) {
    settlement_ = std::make_unique<player::TrainingSettlement>(
        &training_,
        [this]() -> Task<player::TrainingSettleOutcome> {
            const SettleOutcome outcome = co_await inventory_.SettleAsync();
            co_return static_cast<player::TrainingSettleOutcome>(static_cast<int32_t>(outcome));
        },
        [this]() -> Task<void> { co_await host_.SaveDirtyAsync(); }, std::move(delay));
    rejected_ = settlement_->OnRejected.Subscribe([this] {
        signals_.UpdateStats();
        onSettleRejected_.Raise();
    });
}

Task<UpgradeTrainingResponse> TrainingService::UpgradeTraining(UpgradeTrainingRequest request) {
    using Response = UpgradeTrainingResponse;
    using player::TrainingCalc;
    co_await host_.YieldAsync();
    if (request.Count <= 0) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, "요청이 비어있거나 Count가 0 이하입니다.");
    }
    auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup) co_return Failed<Response>(ServiceError::NOT_FOUND, "SpecLookup 미초기화");
    const auto coin = lookup->CurrencyObject(TrainingCalc::COST_CURRENCY);
    if (!coin) co_return Failed<Response>(ServiceError::NOT_FOUND, "재화 없음: Coin");

    int32_t atk = training_.AtkLevel();
    int32_t hp = training_.HpLevel();
    const int32_t startAtk = atk;
    const int32_t startHp = hp;
    const int32_t startTier = TrainingCalc::Tier(atk, hp);
    const bool trainsHp = request.StatType == TrainingStatType::Hp;
    std::string_view failure = ServiceError::MAX_LEVEL;
    int32_t applied = 0;
    int32_t rewarded = 0;
    bool advanced = false;
    for (int32_t step = 0; step < request.Count; ++step) {
        const int32_t tier = TrainingCalc::Tier(atk, hp);
        if (!lookup->TrainingAdvance(TrainingCalc::RankId(tier))) {
            failure = ServiceError::MAX_LEVEL;
            break;
        }
        int32_t& stat = trainsHp ? hp : atk;
        if (!TrainingCalc::CanUpgrade(stat, tier)) {
            failure = ServiceError::MAX_LEVEL;
            break;
        }
        const auto* row = lookup->Training(TrainingCalc::NextFloor(atk, hp));
        if (!row) {
            failure = ServiceError::NOT_FOUND;
            break;
        }
        if (!co_await inventory_.UseDeferredAsync(coin.get(), row->cost, "training_cost", trainsHp ? "hp" : "atk")) {
            failure = ServiceError::INSUFFICIENT_CURRENCY;
            break;
        }
        ++stat;
        ++applied;
        if (row->RewardValue >= 1) {
            co_await inventory_.AddDeferredAsync(coin.get(), row->RewardValue, "reward_rank_up", {});
            rewarded += row->RewardValue;
        }
        const int32_t newTier = TrainingCalc::Tier(atk, hp);
        if (newTier > tier) {
            advanced = lookup->TrainingAdvance(TrainingCalc::RankId(newTier)) != nullptr;
            break;
        }
    }
    Response response;
    if (applied > 0) {
        training_.Internal_SetLevels(atk, hp);
        settlement_->Touch(startAtk, startHp);
        signals_.UpdateStats();
        const int32_t tier = TrainingCalc::Tier(atk, hp);
        if (tier > startTier) {
            signals_.SendRankUp(tier);
            settlement_->FlushAsync().Forget([](std::exception_ptr failure) {
                log::Error("[TrainingService] settlement failed: " + platform::async::DescribeException(failure));
            });
        }
        response.Succeed();
    } else {
        response.Fail(failure, std::string(FailMessage));
    }
    response.AppliedCount = applied;
    response.AtkLevel = training_.AtkLevel();
    response.HpLevel = training_.HpLevel();
    response.AdvancementLevel = TrainingCalc::Tier(response.AtkLevel, response.HpLevel);
    response.Advanced = advanced;
    response.RewardedCoin = rewarded;
    co_return response;
}

Task<void> TrainingService::FlushSettlement() { co_await settlement_->FlushAsync(); }

}  // namespace cb::services
