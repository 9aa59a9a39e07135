/*
 * Resolves a currency code to its loaded table object and runs adds, spends, balance reads and
 * affordability checks on it. The four operations yield to the host first and then look the code
 * up, so an unknown code ends them with NOT_FOUND before the ledger or the record is touched. Adds
 * and spends go through the inventory gateway, and the balance in the answer is read from the
 * currency record once the gateway has finished. The save is awaited after a change the gateway
 * accepted and is skipped after a refusal.
 */
#include "services/economy/CurrencyService.h"

#include <memory>
#include <string>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "player/user/UserCurrencyData.h"
#include "profile/currency/Currency.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"

namespace cb::services {

namespace {

// The currency a code names in the loaded tables, or null.
std::shared_ptr<const profile::Currency> FindCurrency(const std::string& code) {
    // Without loaded tables the result is null too, so callers answer NOT_FOUND for that case as
    // they do for an unknown code.
    auto* lookup = catalog::SpecCatalog::Current();
    return lookup ? lookup->CurrencyObject(code) : nullptr;
}

std::string NotFound(const std::string& code) { return "Currency not found: " + code; }

}  // namespace

CurrencyService::CurrencyService(IServiceHost& host, player::UserCurrencyData& currency, IInventoryGateway& inventory)
    : host_(host), currency_(currency), inventory_(inventory) {}

Task<AddCurrencyResponse> CurrencyService::AddCurrency(AddCurrencyRequest request) {
    co_await host_.YieldAsync();
    // The shared pointer is held for the whole coroutine, which keeps the object behind
    // currency.get() alive across the awaits below.
    const auto currency = FindCurrency(request.CurrencyCode);
    if (!currency) co_return Failed<AddCurrencyResponse>(ServiceError::NOT_FOUND, NotFound(request.CurrencyCode));
    const bool added = co_await inventory_.AddAsync(currency.get(), request.Amount, std::string(Reason), "");
    AddCurrencyResponse response;
    if (!added) {
        response.Fail(ServiceError::GRANT_FAILED, "Grant failed: " + request.CurrencyCode);
        response.NewBalance = currency_.GetCurrencyCount(currency.get());
        co_return response;
    }
    // Awaited before the answer is filled, so Success reaches the caller after the save step has
    // run.
    co_await host_.SaveDirtyAsync();
    response.Succeed();
    response.NewBalance = currency_.GetCurrencyCount(currency.get());
    co_return response;
}

Task<UseCurrencyResponse> CurrencyService::UseCurrency(UseCurrencyRequest request) {
    co_await host_.YieldAsync();
    const auto currency = FindCurrency(request.CurrencyCode);
    if (!currency) co_return Failed<UseCurrencyResponse>(ServiceError::NOT_FOUND, NotFound(request.CurrencyCode));
    const bool used = co_await inventory_.UseAsync(currency.get(), request.Amount, std::string(Reason), "");
    UseCurrencyResponse response;
    if (!used) {
        // A false from the gateway is reported as a shortage whatever its cause; the balance goes
        // along as it stands after the refusal.
        response.Fail(ServiceError::INSUFFICIENT_CURRENCY, "Insufficient " + request.CurrencyCode);
        response.NewBalance = currency_.GetCurrencyCount(currency.get());
        co_return response;
    }
    co_await host_.SaveDirtyAsync();
    response.Succeed();
    response.NewBalance = currency_.GetCurrencyCount(currency.get());
    co_return response;
}

Task<GetBalanceResponse> CurrencyService::GetBalance(GetBalanceRequest request) {
    co_await host_.YieldAsync();
    const auto currency = FindCurrency(request.CurrencyCode);
    if (!currency) co_return Failed<GetBalanceResponse>(ServiceError::NOT_FOUND, NotFound(request.CurrencyCode));
    GetBalanceResponse response;
    response.Succeed();
    response.Balance = currency_.GetCurrencyCount(currency.get());
    response.RemainingChargeTime = currency_.GetRemainingTimeNextCharge(currency.get());
    co_return response;
}

Task<CheckNeedCurrencyResponse> CurrencyService::CheckNeedCurrency(CheckNeedCurrencyRequest request) {
    co_await host_.YieldAsync();
    const auto currency = FindCurrency(request.CurrencyCode);
    if (!currency) {
        co_return Failed<CheckNeedCurrencyResponse>(ServiceError::NOT_FOUND, NotFound(request.CurrencyCode));
    }
    CheckNeedCurrencyResponse response;
    response.Succeed();
    // Success says that the check ran, HasEnough carries its outcome. Nothing is reserved here, so
    // a later UseCurrency decides anew against the balance of that moment.
    response.HasEnough = currency_.CheckNeedCurrency(currency.get(), request.Amount);
    response.CurrentBalance = currency_.GetCurrencyCount(currency.get());
    co_return response;
}

}  // namespace cb::services
