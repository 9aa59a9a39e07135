#pragma once
// Bare currency operations by code name: adds and spends go through the ledger with the reason
// tag "ingame_run", balances are read from the currency record.

#include <string_view>

#include "services/contracts/EconomyServices.h"

namespace cb::player {
class UserCurrencyData;
}

namespace cb::services {

class IInventoryGateway;
class IServiceHost;

class CurrencyService final : public ICurrencyService {
public:
    static constexpr std::string_view Reason = "ingame_run";

    CurrencyService(IServiceHost& host, player::UserCurrencyData& currency, IInventoryGateway& inventory);

    // A refused add answers GRANT_FAILED with the unchanged balance, so that a caller that
    // retries until Success (the account link reward) does not stop on a grant that never landed.
    Task<AddCurrencyResponse> AddCurrency(AddCurrencyRequest request) override;
    Task<UseCurrencyResponse> UseCurrency(UseCurrencyRequest request) override;
    Task<GetBalanceResponse> GetBalance(GetBalanceRequest request) override;
    Task<CheckNeedCurrencyResponse> CheckNeedCurrency(CheckNeedCurrencyRequest request) override;

private:
    IServiceHost& host_;
    player::UserCurrencyData& currency_;
    IInventoryGateway& inventory_;
};

}  // namespace cb::services
