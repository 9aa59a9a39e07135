/*
 * Carries the run's balance changes to handlers kept per currency code. One subscription to the
 * run data feeds Forward, which pushes each new amount, while Subscribe and ReplayAll read the
 * present balance themselves. Balances are 64-bit and handlers take 32-bit amounts, so both ways
 * pass through Narrow.
 */
#include "run/data/InGameCurrencyChangeSource.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "run/data/GameUserData.h"

namespace cb::run {

namespace {

// Whether the loaded tables name a currency with the code; false while none are loaded.
bool IsKnownCurrency(const std::string& code) {
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    return lookup && lookup->CurrencyObject(code) != nullptr;
}

// Clamps instead of wrapping: 3,000,000,000 becomes 2,147,483,647, where a bare cast would turn it
// negative.
int32_t Narrow(int64_t amount) {
    return static_cast<int32_t>(std::clamp<int64_t>(amount, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

InGameCurrencyChangeSource::InGameCurrencyChangeSource(GameUserData* data) : data_(data) {
    // The lambda captures this, so the subscription must end no later than this object; the
    // destructor's Dispose sees to that.
    if (data_) changes_ = data_->OnCurrencyChanged.Subscribe([this](std::string_view code, int64_t amount) { Forward(code, amount); });
}

InGameCurrencyChangeSource::~InGameCurrencyChangeSource() { Dispose(); }

int32_t InGameCurrencyChangeSource::CurrentAmount(std::string_view code) const { return data_ ? Narrow(data_->GetCurrencyCount(code)) : 0; }

Subscription InGameCurrencyChangeSource::Subscribe(const std::string& code, Handler handler) {
    if (code.empty() || !handler) return {};
    auto added = handlers_.Add(code, std::move(handler));
    // Calls the stored handler, since the parameter was moved from above.
    if (IsKnownCurrency(code)) (*added.second)(code, CurrentAmount(code));
    return std::move(added.first);
}

int32_t InGameCurrencyChangeSource::GetEffectiveMax(const profile::Currency&) const { return -1; }

int32_t InGameCurrencyChangeSource::GetEffectiveResetCharge(const profile::Currency&) const { return -1; }

void InGameCurrencyChangeSource::Forward(std::string_view code, int64_t amount) {
    handlers_.Send(code, Narrow(amount));
}

void InGameCurrencyChangeSource::ReplayAll() {
    if (!catalog::SpecCatalog::Current()) return;
    handlers_.Replay([this](const std::string& code) -> std::optional<int32_t> {
        if (!IsKnownCurrency(code)) return std::nullopt;
        return CurrentAmount(code);
    });
}

void InGameCurrencyChangeSource::Dispose() {
    // The feed is dropped before the handlers are cleared. data_ stays set, so CurrentAmount still
    // reads it afterwards.
    changes_ = Subscription();
    handlers_.Clear();
}

std::vector<std::string> InGameCurrencyChangeSource::SubscribedCodes() const {
    return handlers_.Codes();
}

}  // namespace cb::run
