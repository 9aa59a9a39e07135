/*
 * Decides whether a purchase button can be pressed, what price it shows and when it has to redraw.
 * Set ties the record subscription to the purchase type, and both later balance changes and the
 * setters that raise Changed lead the owner back to CanClick and CurrencyText. Click checks the
 * same CanClick again before it starts the owner's operation, and a shared busy mark refuses
 * further clicks until that operation has ended.
 */
#include "lobby/currency/PurchaseGate.h"

#include <memory>
#include <utility>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/routines/TaskExtensions.h"
#include "player/user/UserCurrencyData.h"
#include "profile/currency/Currency.h"

namespace cb::lobby {

namespace {

std::shared_ptr<const profile::Currency> GateCurrency(std::string_view code) {
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    return lookup ? lookup->CurrencyObject(code) : nullptr;
}

// Runs the owner's operation and clears the busy mark however it ends.
platform::async::Task<void> RunPurchase(PurchaseGate::PurchaseOperation operation, PurchaseType type, std::shared_ptr<bool> busy) {
    // The guard holds its own reference to the mark, so writing it stays valid after the gate is
    // destroyed, and it runs on a normal end as well as on a throw.
    struct Clear {
        std::shared_ptr<bool> busy;
        ~Clear() { *busy = false; }
    } clear{busy};
    // The operation is a by-value parameter and so lives in this coroutine's frame. Whatever it
    // captured stays alive across the wait, even if the owner replaces OnPurchase or drops the
    // gate meanwhile.
    co_await operation(type);
}

}  // namespace

PurchaseGate::PurchaseGate(player::UserCurrencyData* currency) : currency_(currency), purchasing_(std::make_shared<bool>(false)) {}

PurchaseGate::~PurchaseGate() { Dispose(); }

void PurchaseGate::Set(PurchaseType type) {
    type_ = type;
    RefreshSubscription();
    Changed.Raise();
}

void PurchaseGate::SetNeedCurrency(text::CurrencyValue cost) { needCurrency_ = std::move(cost); }

void PurchaseGate::SetRemaining(int32_t remaining) {
    remaining_ = remaining;
    Changed.Raise();
}

bool PurchaseGate::CanAfford() const {
    if (!needCurrency_) return true;
    if (!currency_) return false;
    return currency_->CheckNeedCurrency(&*needCurrency_);
}

bool PurchaseGate::CanClick() const {
    switch (type_) {
        // The count starts at the largest int32_t, so these types can be clicked until
        // SetRemaining brings it to 0 or below.
        case PurchaseType::Ad:
        case PurchaseType::Free:
            return remaining_ > 0;
        case PurchaseType::Currency:
            return CanAfford();
        default:
            return true;
    }
}

void PurchaseGate::Click() {
    if (*purchasing_ || !OnPurchase || !CanClick()) return;
    *purchasing_ = true;
    // The mark is set before the start because the operation may finish within this call; setting
    // it afterwards would undo the clearing and leave the gate busy for good.
    core::TaskExtensions::FireAndLog(RunPurchase(OnPurchase, type_, purchasing_), "Click", __FILE__, __LINE__);
}

std::string PurchaseGate::CurrencyText() const {
    if (!needCurrency_) return "";
    const std::string cost = std::to_string(needCurrency_->Value);
    auto currency = GateCurrency(needCurrency_->CodeName);
    // With 3 held and a cost of 10, a Gacha currency gives "3/10" and another currency gives "10".
    if (currency && currency->UseType() == profile::CurrencyUseType::Gacha) {
        const int32_t held = currency_ ? currency_->GetCurrencyCount(currency.get()) : 0;
        return std::to_string(held) + "/" + cost;
    }
    return cost;
}

void PurchaseGate::RefreshSubscription() {
    const bool wanted = type_ == PurchaseType::Currency;
    // Setting the Currency type twice keeps the one subscription. Without a record subscribed_
    // stays false.
    if (wanted == subscribed_ || !currency_) return;
    if (wanted) {
        recordEvent_ = currency_->OnChangeCurrencyValue.Subscribe([this](const profile::Currency& currency, int32_t) {
            // The cost is read when the event arrives, so a cost set later is followed without
            // subscribing again.
            if (needCurrency_ && !needCurrency_->CodeName.empty() && currency.CodeName().view() == needCurrency_->CodeName) Changed.Raise();
        });
    } else {
        recordEvent_ = Subscription();
    }
    subscribed_ = wanted;
}

void PurchaseGate::Dispose() {
    recordEvent_ = Subscription();
    // Cleared along with the handle, so that a later Set with the Currency type subscribes anew.
    subscribed_ = false;
}

}  // namespace cb::lobby
