/*
 * Keeps handlers grouped by currency code and calls them when an amount changes. The list lives in
 * a shared State that subscriptions reach only through a weak pointer, so neither side keeps the
 * other alive. Sending and replaying walk copies, because a handler may add or remove entries
 * while it runs.
 */
#include "profile/currency/CurrencyHandlers.h"

#include <algorithm>

namespace cb::profile {

struct CurrencyHandlers::State {
    struct Entry {
        std::string Code;
        std::vector<std::pair<uint64_t, HandlerPtr>> Handlers;
    };
    std::vector<Entry> Entries;
    uint64_t NextId = 1;

    const Entry* Find(std::string_view code) const {
        for (const Entry& entry : Entries)
            if (entry.Code == code) return &entry;
        return nullptr;
    }
    // Does nothing when the code or id is already gone, as after Clear. An entry left without
    // handlers is erased, so Codes lists only codes with subscribers.
    void Remove(const std::string& code, uint64_t id) {
        const auto entry = std::find_if(Entries.begin(), Entries.end(), [&](const Entry& e) { return e.Code == code; });
        if (entry == Entries.end()) return;
        std::erase_if(entry->Handlers, [id](const auto& handler) { return handler.first == id; });
        if (entry->Handlers.empty()) Entries.erase(entry);
    }
};

CurrencyHandlers::CurrencyHandlers() : state_(std::make_shared<State>()) {}

// Does not call the handler; the caller does that through the returned pointer.
std::pair<cb::Subscription, CurrencyHandlers::HandlerPtr> CurrencyHandlers::Add(const std::string& code, Handler handler) {
    auto entry = std::find_if(state_->Entries.begin(), state_->Entries.end(), [&](const State::Entry& e) { return e.Code == code; });
    if (entry == state_->Entries.end()) entry = state_->Entries.insert(state_->Entries.end(), State::Entry{code, {}});
    const uint64_t id = state_->NextId++;
    // Sharing the function makes copies of the list cheap and keeps a handler alive while it runs,
    // even if it drops its own subscription.
    auto shared = std::make_shared<const Handler>(std::move(handler));
    entry->Handlers.emplace_back(id, shared);
    cb::Subscription subscription([weak = std::weak_ptr<State>(state_), code, id] {
        if (std::shared_ptr<State> state = weak.lock()) state->Remove(code, id);
    });
    return {std::move(subscription), std::move(shared)};
}

void CurrencyHandlers::Send(std::string_view code, int32_t amount) const {
    const State::Entry* entry = state_->Find(code);
    if (!entry) return;
    // Both copies are needed: a handler that drops the last subscription erases the entry. A
    // handler removed midway still receives this change, and one added midway does not.
    const std::string name = entry->Code;
    const std::vector<std::pair<uint64_t, HandlerPtr>> handlers = entry->Handlers;
    for (const auto& [id, handler] : handlers) (*handler)(name, amount);
}

void CurrencyHandlers::Replay(const std::function<std::optional<int32_t>(const std::string& code)>& amountOf) const {
    const std::vector<State::Entry> entries = state_->Entries;
    for (const State::Entry& entry : entries) {
        // Asked once per code, just before that code's handlers, so amounts changed by handlers of
        // earlier codes can be picked up.
        const std::optional<int32_t> amount = amountOf(entry.Code);
        if (!amount) continue;
        for (const auto& [id, handler] : entry.Handlers) (*handler)(entry.Code, *amount);
    }
}

std::vector<std::string> CurrencyHandlers::Codes() const {
    std::vector<std::string> codes;
    for (const State::Entry& entry : state_->Entries) codes.push_back(entry.Code);
    return codes;
}

// NextId keeps counting, so a subscription from before the clear can't remove a handler added
// later under the same code.
void CurrencyHandlers::Clear() { state_->Entries.clear(); }

}  // namespace cb::profile
