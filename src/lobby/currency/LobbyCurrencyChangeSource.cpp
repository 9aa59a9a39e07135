#include "lobby/currency/LobbyCurrencyChangeSource.h"

#include <algorithm>
#include <exception>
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

using HandlerPtr = std::shared_ptr<const profile::ICurrencyChangeSource::Handler>;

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

struct LobbyCurrencyChangeSource::State {
    struct Entry {
        std::string Code;
        std::vector<std::pair<uint64_t, HandlerPtr>> Handlers;
    };
    // In first-subscription order; a code leaves with its last subscription.
    std::vector<Entry> Entries;
    uint64_t NextId = 1;

    Entry* Find(std::string_view code) {
        for (Entry& entry : Entries)
            if (entry.Code == code) return &entry;
        return nullptr;
    }
    void Remove(const std::string& code, uint64_t id) {
        const auto entry = std::find_if(Entries.begin(), Entries.end(), [&](const Entry& e) { return e.Code == code; });
        if (entry == Entries.end()) return;
        std::erase_if(entry->Handlers, [id](const auto& handler) { return handler.first == id; });
        if (entry->Handlers.empty()) Entries.erase(entry);
    }
};

LobbyCurrencyChangeSource::LobbyCurrencyChangeSource(player::UserCurrencyData* data) : data_(data), state_(std::make_shared<State>()) {
    if (data_) {
        recordEvent_ = data_->OnChangeCurrencyValue.Subscribe([this](const profile::Currency& currency, int32_t amount) { Forward(currency, amount); });
    }
    core::TaskExtensions::FireAndLog(TickLoop(tickCts_.Token()), "LobbyCurrencyChangeSource", __FILE__, __LINE__);
}

LobbyCurrencyChangeSource::~LobbyCurrencyChangeSource() { Dispose(); }

int32_t LobbyCurrencyChangeSource::CurrentAmount(const profile::Currency& currency) const {
    return data_ ? data_->GetCurrencyCount(&currency) : 0;
}

Subscription LobbyCurrencyChangeSource::Subscribe(const std::string& code, Handler handler) {
    if (code.empty() || !handler || disposed_) return {};
    State::Entry* entry = state_->Find(code);
    if (!entry) entry = &state_->Entries.emplace_back(State::Entry{code, {}});
    const uint64_t id = state_->NextId++;
    auto shared = std::make_shared<const Handler>(std::move(handler));
    entry->Handlers.emplace_back(id, shared);
    Subscription subscription([weak = std::weak_ptr<State>(state_), code, id] {
        if (std::shared_ptr<State> state = weak.lock()) state->Remove(code, id);
    });
    // Reading the amount applies the refill rule without raising the record's event: the other
    // subscribers of the code learn of a refill at the next tick.
    if (auto currency = KnownCurrency(code)) (*shared)(code, CurrentAmount(*currency));
    return subscription;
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
    const std::string code(currency.CodeName().view());
    State::Entry* entry = state_->Find(code);
    if (!entry) return;
    // A copy: a handler may unsubscribe (itself or another) while the change is sent.
    const std::vector<std::pair<uint64_t, HandlerPtr>> handlers = entry->Handlers;
    for (const auto& [id, handler] : handlers) (*handler)(code, amount);
}

void LobbyCurrencyChangeSource::ReplayAll() {
    if (!catalog::SpecCatalog::Current()) return;
    const std::vector<State::Entry> entries = state_->Entries;
    for (const State::Entry& entry : entries) {
        auto currency = KnownCurrency(entry.Code);
        if (!currency) continue;
        for (const auto& [id, handler] : entry.Handlers) (*handler)(entry.Code, CurrentAmount(*currency));
    }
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
        try {
            Refresh();
        } catch (const std::exception& failure) {
            log::Error(std::string("[LobbyCurrencyChangeSource] A refresh pass failed; the next tick runs again: ") + failure.what());
        }
    }
}

void LobbyCurrencyChangeSource::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    tickCts_.Cancel();
    recordEvent_ = Subscription();
    state_->Entries.clear();
}

}  // namespace cb::lobby
