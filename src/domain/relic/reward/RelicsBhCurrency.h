#pragma once
// Grants "value" of the in-run currency "currencyCode" (the current tables' one) through the run
// reward use case: added to the run's currencies and shown with the currency-gain presentation.
// The presentation is not waited for (a failure is logged). A code the tables lack grants
// nothing. Never taken back. The relic's GrantsCurrency asks for "currencyCode".

#include <cstdint>
#include <memory>
#include <string>

#include "domain/relic/RelicsBehavior.h"

namespace cb::profile {
class Currency;
}

namespace cb::domain {

class RelicsBhCurrency final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhCurrency() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    std::optional<std::string_view> GrantedCurrency() const override { return std::string_view(currencyCode_); }
    const std::string& CurrencyCode() const { return currencyCode_; }
    int32_t GetValue() const { return value_; }

private:
    static ::cb::platform::async::Task<void> GrantHeld(IBattleContext* context, std::shared_ptr<const profile::Currency> currency, int32_t amount);

    std::string currencyCode_;
    int32_t value_ = 0;
};

}  // namespace cb::domain
