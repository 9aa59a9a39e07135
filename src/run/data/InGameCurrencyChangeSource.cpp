#include "run/data/InGameCurrencyChangeSource.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "run/data/GameUserData.h"

namespace cb::run {

namespace {

using HandlerPtr = std::shared_ptr<const profile::ICurrencyChangeSource::Handler>;

// Whether the loaded tables name a currency with the code; false while none are loaded.
bool IsKnownCurrency(const std::string& code) {
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    return lookup && lookup->CurrencyObject(code) != nullptr;
}

int32_t Narrow(int64_t amount) {
    return static_cast<int32_t>(std::clamp<int64_t>(amount, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

struct InGameCurrencyChangeSource::State {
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

InGameCurrencyChangeSource::InGameCurrencyChangeSource(GameUserData* data) : data_(data), state_(std::make_shared<State>()) {
    if (data_) changes_ = data_->OnCurrencyChanged.Subscribe([this](std::string_view code, int64_t amount) { Forward(code, amount); });
}

InGameCurrencyChangeSource::~InGameCurrencyChangeSource() { Dispose(); }

int32_t InGameCurrencyChangeSource::CurrentAmount(std::string_view code) const { return data_ ? Narrow(data_->GetCurrencyCount(code)) : 0; }

Subscription InGameCurrencyChangeSource::Subscribe(const std::string& code, Handler handler) {
    if (code.empty() || !handler) return {};
    State::Entry* entry = state_->Find(code);
    if (!entry) entry = &state_->Entries.emplace_back(State::Entry{code, {}});
    const uint64_t id = state_->NextId++;
    auto shared = std::make_shared<const Handler>(std::move(handler));
    entry->Handlers.emplace_back(id, shared);
    Subscription subscription([weak = std::weak_ptr<State>(state_), code, id] {
        if (std::shared_ptr<State> state = weak.lock()) state->Remove(code, id);
    });
    if (IsKnownCurrency(code)) (*shared)(code, CurrentAmount(code));
    return subscription;
}

int32_t InGameCurrencyChangeSource::GetEffectiveMax(const profile::Currency&) const { return -1; }

int32_t InGameCurrencyChangeSource::GetEffectiveResetCharge(const profile::Currency&) const { return -1; }

void InGameCurrencyChangeSource::Forward(std::string_view code, int64_t amount) {
    State::Entry* entry = state_->Find(code);
    if (!entry) return;
    const std::string name = entry->Code;
    // A copy: a handler may unsubscribe (itself or another) while the change is sent.
    const std::vector<std::pair<uint64_t, HandlerPtr>> handlers = entry->Handlers;
    for (const auto& [id, handler] : handlers) (*handler)(name, Narrow(amount));
}

void InGameCurrencyChangeSource::ReplayAll() {
    if (!catalog::SpecCatalog::Current()) return;
    // The entries as they are now: subscriptions made or dropped by the handlers do not change
    // what this replay sends.
    const std::vector<State::Entry> entries = state_->Entries;
    for (const State::Entry& entry : entries) {
        if (!IsKnownCurrency(entry.Code)) continue;
        for (const auto& [id, handler] : entry.Handlers) (*handler)(entry.Code, CurrentAmount(entry.Code));
    }
}

void InGameCurrencyChangeSource::Dispose() {
    changes_ = Subscription();
    state_->Entries.clear();
}

std::vector<std::string> InGameCurrencyChangeSource::SubscribedCodes() const {
    std::vector<std::string> codes;
    for (const State::Entry& entry : state_->Entries) codes.push_back(entry.Code);
    return codes;
}

}  // namespace cb::run
