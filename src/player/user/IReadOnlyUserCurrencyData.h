#pragma once
// What rule code, conditions, the shop and screens read of the player's currency balances.
// Reads apply due refills first (so they may change the record); a null currency answers 0,
// false or zero.

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/Subscription.h"
#include "text/tokens/CurrencyValue.h"

namespace cb::profile {
class Currency;
}  // namespace cb::profile
namespace cb::player {


class IReadOnlyUserCurrencyData {
public:
    using ChangeHandler = std::function<void(const profile::Currency& currency, int32_t balance)>;
    using Seconds = std::chrono::duration<double>;

    virtual ~IReadOnlyUserCurrencyData() = default;

    [[nodiscard]] virtual cb::Subscription SubscribeChangeCurrencyValue(ChangeHandler handler) = 0;
    virtual int32_t GetCurrencyCount(const profile::Currency* currency) = 0;
    // Balances of at least 1 of the currencies shown in the inventory, in table order.
    virtual std::vector<cb::text::CurrencyValue> GetOwnedCurrencies() = 0;
    virtual bool CheckNeedCurrency(const std::vector<cb::text::CurrencyValue>* values) = 0;
    virtual bool CheckNeedCurrency(const cb::text::CurrencyValue* value) = 0;
    virtual Seconds GetRemainingTimeNextCharge(const profile::Currency* currency) = 0;
    virtual int32_t GetEffectiveChargeMax(const profile::Currency* currency) = 0;
    virtual int32_t GetEffectiveResetCharge(const profile::Currency* currency) = 0;
    virtual float GetChargeProgress01(const profile::Currency* currency) = 0;
};

}  // namespace cb::player
