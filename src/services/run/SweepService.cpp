/*
 * Sells sweeps of a dungeon for tickets and entry currency, and tops up sweep tickets. Execute
 * first checks the request and the balances, then turns the price into a list of deferred spends
 * and performs them one after another, remembering those that went through. If a later spend or
 * the reward grant is refused, the remembered ones are given back in reverse order. Recharge is a
 * plain grant followed by a save.
 */
#include "services/run/SweepService.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "player/user/UserCurrencyData.h"
#include "profile/currency/Currency.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"
#include "services/run/EntryCost.h"
#include "services/run/IRunSignals.h"

namespace cb::services {
namespace {

// A refused sweep: every count 0 and an empty reward list.
SweepExecuteResponse Fail(std::string_view code, std::string message) {
    auto response = Failed<SweepExecuteResponse>(code, std::move(message));
    response.Rewards.emplace();
    return response;
}

// One part of a sweep's price. The pointer does not own the currency. An empty Detail marks the
// entry cost, while "free" and "paid" mark tickets; the give-back reuses the same Detail.
struct Spend {
    const profile::Currency* Currency = nullptr;
    int32_t Amount = 0;
    std::string Detail;
};

}  // namespace

SweepService::SweepService(IServiceHost& host, IRunSignals& signals, const domain::IIODatabaseService& ioDatabase,
                           player::UserCurrencyData& currency, IInventoryGateway& inventory)
    : host_(host), signals_(signals), ioDatabase_(ioDatabase), currency_(currency), inventory_(inventory) {}

// With an empty list Execute skips the grant and the reward signal, and succeeds with no items.
std::vector<text::ObtainableItem> SweepService::CalculateSweepRewards(const domain::DungeonData&, int32_t) {
    return {};
}

Task<SweepRechargeResponse> SweepService::Recharge(SweepRechargeRequest request) {
    using Response = SweepRechargeResponse;
    co_await host_.YieldAsync();
    if (request.FreeTicketCurrencyCode.empty()) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, "FreeTicketCurrencyCode 누락");
    }
    // Stops zero and negative amounts, which would otherwise reach the ledger as a grant.
    if (request.Amount < 1) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, fmt::format("Amount must be positive: {}", request.Amount));
    }
    auto* lookup = catalog::SpecCatalog::Current();
    const auto currency = lookup ? lookup->CurrencyObject(request.FreeTicketCurrencyCode) : nullptr;
    if (!currency) {
        co_return Failed<Response>(ServiceError::NOT_FOUND, "Currency not found: " + request.FreeTicketCurrencyCode);
    }
    // A refused grant is reported, not answered as a recharge that happened.
    if (!co_await inventory_.AddAsync(currency.get(), request.Amount, "sweep_recharge", "")) {
        co_return Failed<Response>(ServiceError::GRANT_FAILED, "소탕권 충전 실패");
    }
    co_await host_.SaveDirtyAsync();
    Response response;
    response.Succeed();
    // Read after the grant, so it includes the recharged amount.
    response.NewBalance = currency_.GetCurrencyCount(currency.get());
    co_return response;
}

Task<SweepExecuteResponse> SweepService::Execute(SweepExecuteRequest request) {
    co_await host_.YieldAsync();
    if (request.DungeonCode.empty()) co_return Fail(ServiceError::INVALID_REQUEST, "DungeonCode 누락");
    const int32_t count = request.SweepCount;
    if (count < 1) co_return Fail(ServiceError::INVALID_REQUEST, fmt::format("SweepCount must be positive: {}", count));
    auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup) co_return Fail(ServiceError::NOT_FOUND, "Spec lookup unavailable");
    const auto dungeon = lookup->Dungeon(request.DungeonCode);
    if (!dungeon) co_return Fail(ServiceError::NOT_FOUND, "Dungeon not found: " + request.DungeonCode);

    const auto entry = ChargedEntryCost(ioDatabase_);
    // Stays 0 when no entry cost is charged, which keeps the entry currency out of the check and
    // the spends below. With 5 per entry and 3 sweeps it is 15.
    const int32_t totalEntryCost = entry ? entry->PerEntry * count : 0;
    // An empty code means the caller offers no ticket of that kind. The null it gives counts as a
    // balance of 0 in the next lambda.
    const auto ticket = [&](const std::string& code) {
        return code.empty() ? nullptr : lookup->CurrencyObject(code);
    };
    const auto free = ticket(request.FreeTicketCode);
    const auto paid = ticket(request.PaidTicketCode);
    const auto balance = [&](const std::shared_ptr<const profile::Currency>& c) {
        return c ? currency_.GetCurrencyCount(c.get()) : 0;
    };
    const int32_t freeOwned = balance(free);
    const int32_t paidOwned = balance(paid);
    // Free and paid tickets are pooled against the number of sweeps. The sum is formed in 64 bits
    // because two large int32 balances could overflow.
    if (static_cast<int64_t>(freeOwned) + paidOwned < count) {
        co_return Fail(ServiceError::INSUFFICIENT_CURRENCY,
                       fmt::format("Insufficient sweep tickets: free={}, paid={}, need={}", freeOwned, paidOwned, count));
    }
    // Checked ahead of the first spend, so a player short of entry currency is refused without a
    // round of give-backs.
    if (entry && totalEntryCost >= 1 && balance(entry->Currency) < totalEntryCost) {
        co_return Fail(ServiceError::INSUFFICIENT_CURRENCY, fmt::format("Insufficient entry currency: have={}, need={}",
                                                                        balance(entry->Currency), totalEntryCost));
    }
    // Free tickets go first and paid ones cover the rest. With 3 free, 4 paid and 5 sweeps, 3 free
    // and 2 paid are used; with 8 free, 5 free and no paid.
    const int32_t usedFree = std::min(freeOwned, count);
    const int32_t usedPaid = count - usedFree;

    // The entry cost and the tickets are one payment: a spend the ledger refuses, or a reward
    // grant it refuses, gives back what was already spent. They are all deferred, so the give-
    // back cancels them before they reach the backend.
    std::vector<Spend> spends;
    if (entry && totalEntryCost >= 1) spends.push_back({entry->Currency.get(), totalEntryCost, ""});
    if (usedFree >= 1 && free) spends.push_back({free.get(), usedFree, "free"});
    if (usedPaid >= 1 && paid) spends.push_back({paid.get(), usedPaid, "paid"});
    // Spends that succeeded, in order. The give-back walks this list and not spends, so a refused
    // or untried spend is not credited.
    std::vector<Spend> made;
    const auto giveBack = [&]() -> Task<void> {
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            co_await inventory_.AddDeferredAsync(it->Currency, it->Amount, "sweep_start", it->Detail);
        }
    };
    for (const auto& spend : spends) {
        if (!co_await inventory_.UseDeferredAsync(spend.Currency, spend.Amount, "sweep_start", spend.Detail)) {
            co_await giveBack();
            // The empty Detail tells the entry cost from the tickets and picks the message.
            co_return Fail(ServiceError::INSUFFICIENT_CURRENCY,
                           spend.Detail.empty() ? "Entry currency consume failed" : "Sweep ticket consume failed");
        }
        // Added after the spend went through; adding it earlier would make the give-back return
        // currency that was not taken.
        made.push_back(spend);
    }

    std::vector<text::ObtainableItem> rewards = CalculateSweepRewards(*dungeon, count);
    if (!rewards.empty()) {
        // The costs are already spent here, so a refused grant has to undo them before the request
        // fails.
        if (!co_await inventory_.ApplyObtainablesAsync(rewards, "reward_sweep", "", {})) {
            co_await giveBack();
            co_return Fail(ServiceError::GRANT_FAILED, "소탕 보상 지급 실패");
        }
        signals_.AddDungeonRewards(rewards);
    }
    co_await host_.SaveDirtyAsync();
    SweepExecuteResponse response;
    response.Succeed();
    response.Rewards = std::move(rewards);
    response.UsedFreeTickets = usedFree;
    response.UsedPaidTickets = usedPaid;
    response.TotalEntryCost = totalEntryCost;
    // Both balances are read after the spends, so they show what is left; a ticket that was not
    // offered reports 0.
    response.NewFreeBalance = balance(free);
    response.NewPaidBalance = balance(paid);
    co_return response;
}

}  // namespace cb::services
