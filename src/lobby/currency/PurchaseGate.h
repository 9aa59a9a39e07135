#pragma once
// The model behind one purchase button of the shop, draw and offer screens: the kind of
// purchase, its cost in in-game currency, the remaining free or ad uses, whether the button can
// be pressed, the price text, and a change event on which the button redraws. The owner sets
// the type, the cost and the remaining count, redraws on Changed (enabled from CanClick, price
// from CurrencyText), calls Click on a tap and drops the gate with its button.
//
// A purchase the balance cannot cover never starts: Click does nothing, so no request is sent.
// A tap while the gate's purchase is still running does nothing either: one tap, one purchase,
// whatever the owner's operation does with a second one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/async/Task.h"
#include "platform/base/Event.h"
#include "platform/base/Subscription.h"
#include "text/tokens/CurrencyValue.h"

namespace cb::player {
class UserCurrencyData;
}

namespace cb::lobby {

enum class PurchaseType : int32_t { Ad = 0, Free = 1, Currency = 2, Pay = 3 };

class PurchaseGate {
public:
    using PurchaseOperation = std::function<platform::async::Task<void>(PurchaseType)>;

    // currency: the player's currency record the gate reads and follows; may be none (then no
    // cost can be afforded and nothing is followed).
    explicit PurchaseGate(player::UserCurrencyData* currency);
    ~PurchaseGate();
    PurchaseGate(const PurchaseGate&) = delete;
    PurchaseGate& operator=(const PurchaseGate&) = delete;

    PurchaseType Type() const { return type_; }
    const std::optional<text::CurrencyValue>& NeedCurrency() const { return needCurrency_; }
    int32_t Remaining() const { return remaining_; }

    // Stores the type, follows the cost's balance exactly while the type is Currency, raises
    // Changed.
    void Set(PurchaseType type);
    // Stores the cost; raises nothing (the owner redraws after Set or SetRemaining).
    void SetNeedCurrency(text::CurrencyValue cost);
    void SetRemaining(int32_t remaining);

    // True without a cost; else whether the held amount (refills applied) covers it: false for a
    // code the tables do not know, true for an amount below 1.
    bool CanAfford() const;
    // Ad and Free: uses remain; Currency: affordable; Pay and any other type: always.
    bool CanClick() const;
    // Starts OnPurchase with the type when CanClick holds and no purchase of this gate is
    // running; never waits for it. A failure of the operation is logged.
    void Click();
    bool Purchasing() const { return purchasing_ != nullptr && *purchasing_; }

    // "" without a cost; the held amount, "/" and the cost for a draw ticket cost; else the cost.
    std::string CurrencyText() const;

    // Stops following the record.
    void Dispose();

    cb::Event<> Changed;
    PurchaseOperation OnPurchase;

private:
    void RefreshSubscription();

    player::UserCurrencyData* currency_;
    PurchaseType type_ = PurchaseType::Ad;
    std::optional<text::CurrencyValue> needCurrency_;
    int32_t remaining_ = 2147483647;
    Subscription recordEvent_;
    bool subscribed_ = false;
    // Shared with the running purchase, which clears it however it ends (also after the gate
    // went away).
    std::shared_ptr<bool> purchasing_;
};

}  // namespace cb::lobby
