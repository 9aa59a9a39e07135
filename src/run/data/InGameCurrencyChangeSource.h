#pragma once
// The currency counters' source inside a run: it follows the run's own currencies (the run
// data's OnCurrencyChanged) instead of the player's profile. A subscription to a code that
// names a currency in the loaded tables is answered at once with the run's amount (0 before the
// run has its runtime); a code the tables do not know stays subscribed and is answered only by
// changes. Inside a run no currency has an effective maximum or a reset charge of its own.
//
// Each subscription is one handle: the same handler subscribed twice is two subscriptions
// (a counter that subscribes again drops its earlier handle first). Main thread only; handles
// may outlive the source.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Subscription.h"
#include "profile/currency/CurrencyHandlers.h"
#include "profile/currency/ICurrencyChangeSource.h"

namespace cb::run {

class GameUserData;

class InGameCurrencyChangeSource final : public profile::ICurrencyChangeSource {
public:
    // data: the scene's run data, may be none (every amount is then 0 and nothing changes).
    explicit InGameCurrencyChangeSource(GameUserData* data);
    ~InGameCurrencyChangeSource() override;
    InGameCurrencyChangeSource(const InGameCurrencyChangeSource&) = delete;
    InGameCurrencyChangeSource& operator=(const InGameCurrencyChangeSource&) = delete;

    // Ignored (an ended handle) for an empty code or a missing handler.
    [[nodiscard]] Subscription Subscribe(const std::string& code, Handler handler) override;
    int32_t GetEffectiveMax(const profile::Currency& currency) const override;
    int32_t GetEffectiveResetCharge(const profile::Currency& currency) const override;
    // Sends the current amount of every subscribed code that names a currency to its handlers,
    // in the order the codes were first subscribed; handlers may subscribe or unsubscribe
    // meanwhile. Nothing while the tables are not loaded.
    void ReplayAll();
    // Stops following the run data and forgets every subscription.
    void Dispose();

    // The codes with at least one subscription, in first-subscription order (tests, tools).
    std::vector<std::string> SubscribedCodes() const;

private:
    int32_t CurrentAmount(std::string_view code) const;
    void Forward(std::string_view code, int64_t amount);

    GameUserData* data_;
    profile::CurrencyHandlers handlers_;
    Subscription changes_;
};

}  // namespace cb::run
