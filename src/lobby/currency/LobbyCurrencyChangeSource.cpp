/*
 * Brings currency amounts from the player's record to handlers kept by currency code. An amount
 * reaches a handler on one of three ways: the answer given while subscribing, a change event of
 * the record passed on by Forward, or a ReplayAll. The tick loop calls no handler itself; it asks
 * the record to bring time-derived amounts up to date, and what moved comes back through the
 * record's event. Dispose cuts the loop, the event and the handlers together, and the destructor
 * runs it too.
 */
#include "lobby/currency/LobbyCurrencyChangeSource.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/routines/TaskExtensions.h"
#include "platform/async/Awaitables.h"
#include "platform/base/Log.h"
#include "player/user/UserCurrencyData.h"
#include "profile/currency/Currency.h"
#include "tables/schema/SpecTables.h"

namespace cb::lobby {

namespace {

// Null means either that no lookup is bound or that the code is unknown; the callers treat both
// alike.
std::shared_ptr<const profile::Currency> KnownCurrency(std::string_view code) {
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    return lookup ? lookup->CurrencyObject(code) : nullptr;
}

bool IsTimeDerived(const profile::Currency& currency) {
    switch (currency.UseType()) {
        case profile::CurrencyUseType::ResetDay:
        case profile::CurrencyUseType::ResetWeek:
        case profile::CurrencyUseType::ChargeMinute:
            return true;
        default:
            return false;
    }
}

}  // namespace

LobbyCurrencyChangeSource::LobbyCurrencyChangeSource(player::UserCurrencyData* data) : data_(data) {
    if (data_) {
        recordEvent_ = data_->OnChangeCurrencyValue.Subscribe([this](const profile::Currency& currency, int32_t amount) { Forward(currency, amount); });
    }
    // The loop starts even without a record, where each pass returns at once. It uses this object
    // after every wait, so Dispose has to cancel the token before the object goes away.
    core::TaskExtensions::FireAndLog(TickLoop(tickCts_.Token()), "LobbyCurrencyChangeSource", __FILE__, __LINE__);
}

LobbyCurrencyChangeSource::~LobbyCurrencyChangeSource() { Dispose(); }

int32_t LobbyCurrencyChangeSource::CurrentAmount(const profile::Currency& currency) const {
    return data_ ? data_->GetCurrencyCount(&currency) : 0;
}

// For a known code the handler runs before this returns, so during that first call the subscriber
// does not hold its handle yet.
Subscription LobbyCurrencyChangeSource::Subscribe(const std::string& code, Handler handler) {
    if (code.empty() || !handler || disposed_) return {};
    auto added = handlers_.Add(code, std::move(handler));
    // Reading the amount applies the refill rule without raising the record's event: the other
    // subscribers of the code learn of a refill at the next tick.
    if (auto currency = KnownCurrency(code)) (*added.second)(code, CurrentAmount(*currency));
    // The handle is a member of the pair, which a plain return would copy rather than move.
    return std::move(added.first);
}

int32_t LobbyCurrencyChangeSource::GetEffectiveMax(const profile::Currency& currency) const {
    if (currency.UseType() != profile::CurrencyUseType::ChargeMinute || !data_) return -1;
    return data_->GetEffectiveChargeMax(&currency);
}

int32_t LobbyCurrencyChangeSource::GetEffectiveResetCharge(const profile::Currency& currency) const {
    if (currency.UseType() != profile::CurrencyUseType::ResetDay || !data_) return -1;
    return data_->GetEffectiveResetCharge(&currency);
}

void LobbyCurrencyChangeSource::Forward(const profile::Currency& currency, int32_t amount) {
    handlers_.Send(currency.CodeName().view(), amount);
}

void LobbyCurrencyChangeSource::ReplayAll() {
    if (!catalog::SpecCatalog::Current()) return;
    handlers_.Replay([this](const std::string& code) -> std::optional<int32_t> {
        auto currency = KnownCurrency(code);
        // An unknown code gives no value instead of 0, which a counter could not tell from an
        // empty balance.
        if (!currency) return std::nullopt;
        return CurrentAmount(*currency);
    });
}

void LobbyCurrencyChangeSource::Refresh() {
    if (!data_) return;
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    if (!timeDerivedBuilt_) {
        // Built once, the first time the tables are loaded; until then nothing refreshes.
        if (!lookup || !catalog::SpecCatalog::IsLoaded() || !lookup->Tables()) return;
        for (const auto& row : lookup->Tables()->ServerItem.All()) {
            auto currency = lookup->CurrencyObject(row.CodeName.view());
            if (currency && IsTimeDerived(*currency)) timeDerived_.push_back(std::move(currency));
        }
        // Set even when no row qualified, so an empty list is not searched for again on each tick.
        timeDerivedBuilt_ = true;
    }
    for (const auto& currency : timeDerived_) data_->RefreshNotify(currency.get());
}

std::vector<std::string> LobbyCurrencyChangeSource::TimeDerivedCodes() const {
    std::vector<std::string> codes;
    for (const auto& currency : timeDerived_) codes.emplace_back(currency->CodeName().view());
    return codes;
}

platform::async::Task<void> LobbyCurrencyChangeSource::TickLoop(platform::async::CancellationToken token) {
    for (;;) {
        // A cancellation ends the loop here, quietly, without touching the source again.
        co_await platform::async::Delay(TickSeconds, platform::async::DelayType::Scaled, token);
        // Only the pass is guarded. The wait stays outside, so a cancellation raised there leaves
        // the loop instead of being logged as a failed pass and followed by another round.
        try {
            Refresh();
        } catch (const std::exception& failure) {
            log::Error(std::string("[LobbyCurrencyChangeSource] A refresh pass failed; the next tick runs again: ") + failure.what());
        }
    }
}

void LobbyCurrencyChangeSource::Dispose() {
    if (disposed_) return;
    // Marked first, so a second call returns early and Subscribe hands out only ended handles from
    // here on.
    disposed_ = true;
    tickCts_.Cancel();
    recordEvent_ = Subscription();
    handlers_.Clear();
}

}  // namespace cb::lobby
