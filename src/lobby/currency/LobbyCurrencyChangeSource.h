#pragma once
// The lobby's currency counters follow the player's currency record through this source: a new
// subscription is answered at once with the current amount (refills applied), changes of the
// record reach the subscribers of their code, and every TickSeconds of scaled frame time the
// time-derived currencies (daily and weekly resets, per-minute charges) are refreshed so that
// their counters move while the lobby stays open. The lobby scope owns one and disposes it with
// the scene.
//
// Each subscription is one handle: a counter that subscribes again drops its earlier handle
// first, so it is called once per change. A refresh pass that fails is logged and the next tick
// runs again: one bad pass never stops the refill display for the rest of the scene.
//
// Main thread only; handles may outlive the source.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/base/Subscription.h"
#include "profile/currency/CurrencyHandlers.h"
#include "profile/currency/ICurrencyChangeSource.h"

namespace cb::player {
class UserCurrencyData;
}
namespace cb::profile {
class Currency;
}

namespace cb::lobby {

class LobbyCurrencyChangeSource final : public profile::ICurrencyChangeSource {
public:
    static constexpr float TickSeconds = 5.0f;

    // data: the player's currency record, may be none (every amount is then 0). Starts the tick
    // loop on the current scheduler.
    explicit LobbyCurrencyChangeSource(player::UserCurrencyData* data);
    ~LobbyCurrencyChangeSource() override;
    LobbyCurrencyChangeSource(const LobbyCurrencyChangeSource&) = delete;
    LobbyCurrencyChangeSource& operator=(const LobbyCurrencyChangeSource&) = delete;

    // An ended handle for an empty code or a missing handler. A code the loaded tables do not
    // know stays subscribed and is answered only by changes.
    [[nodiscard]] Subscription Subscribe(const std::string& code, Handler handler) override;
    // ChargeMinute currencies: the record's effective cap; else -1.
    int32_t GetEffectiveMax(const profile::Currency& currency) const override;
    // ResetDay currencies: the record's effective reset charge; else -1 (a weekly reset then
    // shows the currency's own charge).
    int32_t GetEffectiveResetCharge(const profile::Currency& currency) const override;
    // Sends the current amount of every subscribed known code to its handlers, as the
    // subscriptions are now; nothing while the tables are not loaded.
    void ReplayAll();
    // Ends the tick loop (at its next wait), stops following the record, forgets every handler.
    void Dispose();

    // One refresh pass, as the tick runs it: builds the time-derived list once the tables are
    // loaded, then refreshes each of them (the record raises its event when an amount moved).
    void Refresh();
    // The time-derived currencies found so far, in table order (tests).
    std::vector<std::string> TimeDerivedCodes() const;
    bool Disposed() const { return disposed_; }

private:
    platform::async::Task<void> TickLoop(platform::async::CancellationToken token);
    void Forward(const profile::Currency& currency, int32_t amount);
    int32_t CurrentAmount(const profile::Currency& currency) const;

    player::UserCurrencyData* data_;
    profile::CurrencyHandlers handlers_;
    platform::async::CancellationTokenSource tickCts_;
    Subscription recordEvent_;
    std::vector<std::shared_ptr<const profile::Currency>> timeDerived_;
    bool timeDerivedBuilt_ = false;
    bool disposed_ = false;
};

}  // namespace cb::lobby
