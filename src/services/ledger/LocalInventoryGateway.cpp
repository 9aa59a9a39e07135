/*
 * Applies ledger operations straight to the player records and then tells the reporter about them.
 * The asynchronous methods are thin wrappers that finish without waiting; the work sits in the
 * synchronous Add, Use and Apply, which ServerInventoryGateway also calls. In those three the
 * record changes first and the report follows, and an empty at suppresses the report.
 */
#include "services/ledger/LocalInventoryGateway.h"

#include "core/jobs/EventBus.h"
#include "player/user/UserCurrencyData.h"
#include "profile/currency/Currency.h"
#include "services/ledger/IInventoryReporter.h"
#include "services/ledger/IObtainableApplier.h"

namespace cb::services {

namespace {
constexpr std::string_view kStaminaCode = "Stamina";
}

LocalInventoryGateway::LocalInventoryGateway(IObtainableApplier& userData, player::UserCurrencyData& currency,
                                             IInventoryReporter& reporter)
    : userData_(userData), currency_(currency), reporter_(reporter) {}

// The result is true in every case, even for a null currency or an amount below 1; the guard
// covers only the report, since the record call receives the arguments as they are.
bool LocalInventoryGateway::Add(const profile::Currency* currency, int32_t amount, const std::string& at,
                                const std::string& atDetail) {
    currency_.Internal_AddCurrency(currency, amount);
    if (currency && amount > 0 && !at.empty()) reporter_.CurrencyChanged(*currency, amount, true, at, atDetail);
    return true;
}

bool LocalInventoryGateway::Use(const profile::Currency* currency, int32_t amount, const std::string& at,
                                const std::string& atDetail) {
    // The record decides whether the spend is possible. On refusal nothing is notified or
    // reported, so listeners see completed spends only.
    if (!currency_.Internal_UseCurrency(currency, amount)) return false;
    if (currency && amount > 0) {
        // The event does not depend on at: a spend without a report still announces the stamina
        // used.
        if (std::string_view(currency->CodeName()) == kStaminaCode) core::EventBus::Notify("Stamina.Use", amount);
        if (!at.empty()) reporter_.CurrencyChanged(*currency, amount, false, at, atDetail);
    }
    return true;
}

void LocalInventoryGateway::Apply(const std::vector<text::ObtainableItem>& items, const std::string& at,
                                  const std::string& atDetail, const std::vector<std::string>& itemDetails) {
    userData_.AddObtainableItems(items);
    // ServerInventoryGateway relies on this early return. It applies items with an empty at while
    // its diff is being completed and sends the reports itself once the outcome is settled.
    if (at.empty()) return;
    reporter_.Obtained(items, at, atDetail, itemDetails);
    reporter_.ObtainedForOffers(items, at);
}

platform::async::Task<bool> LocalInventoryGateway::AddAsync(const profile::Currency* currency, int32_t amount, std::string at,
                                                  std::string atDetail) {
    co_return Add(currency, amount, at, atDetail);
}

platform::async::Task<bool> LocalInventoryGateway::UseAsync(const profile::Currency* currency, int32_t amount, std::string at,
                                                  std::string atDetail) {
    co_return Use(currency, amount, at, atDetail);
}

// Deferred and immediate operations are the same here, as there is no server call to postpone.
platform::async::Task<bool> LocalInventoryGateway::AddDeferredAsync(const profile::Currency* currency, int32_t amount,
                                                          std::string at, std::string atDetail) {
    co_return Add(currency, amount, at, atDetail);
}

platform::async::Task<bool> LocalInventoryGateway::UseDeferredAsync(const profile::Currency* currency, int32_t amount,
                                                          std::string at, std::string atDetail) {
    co_return Use(currency, amount, at, atDetail);
}

// Nothing is ever in flight in this ledger, so settling succeeds at once.
platform::async::Task<SettleOutcome> LocalInventoryGateway::SettleAsync() { co_return SettleOutcome::Settled; }

// Sets the count directly and sends no report, unlike Add and Use.
platform::async::Task<void> LocalInventoryGateway::SetAsync(const profile::Currency* currency, int32_t count) {
    currency_.Internal_SetCurrency(currency, count);
    co_return;
}

platform::async::Task<bool> LocalInventoryGateway::ApplyObtainablesAsync(std::vector<text::ObtainableItem> items, std::string at,
                                                               std::string atDetail,
                                                               std::vector<std::string> itemDetails) {
    Apply(items, at, atDetail, itemDetails);
    co_return true;
}

// The bare co_return is what makes this a coroutine; without it the body would have to build and
// return a Task itself.
platform::async::Task<void> LocalInventoryGateway::InitializeAsync() { co_return; }
platform::async::Task<void> LocalInventoryGateway::ResyncAsync() { co_return; }

}  // namespace cb::services
