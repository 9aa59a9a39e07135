/*
 * Records who played which card in a round and answers queries by card or by actor. Entries are
 * the only source of truth; the plain card list is a cache that Cards() rebuilds when a flag says
 * it is stale, so code that touches either list must also reset that flag. The Take and Give pairs
 * move list capacity in and out, not contents.
 */
#include "domain/card/CardUseLedger.h"

#include <algorithm>
#include <utility>

namespace cb::domain {

namespace {
// A round's plays rarely come to more: room for them at the first play, not step by step.
constexpr size_t kRoundPlays = 16;
}  // namespace

void CardUseLedger::Add(Card* card, const Creature* actor) {
    // Runs for a ledger with no storage yet, so a list given through GiveEntryStorage keeps its
    // own capacity.
    if (entries_.capacity() == 0) entries_.reserve(kRoundPlays);
    entries_.push_back({card, actor});
    cardsValid_ = false;
}

std::vector<CardUseLedger::Entry> CardUseLedger::TakeEntryStorage() {
    std::vector<Entry> storage = std::move(entries_);
    storage.clear();
    // A moved-from vector has no guaranteed state, so a fresh one replaces it.
    entries_ = std::vector<Entry>();
    cardsValid_ = false;
    return storage;
}

void CardUseLedger::GiveEntryStorage(std::vector<Entry> storage) {
    storage.clear();
    entries_ = std::move(storage);
    cardsValid_ = false;
}

std::vector<Card*> CardUseLedger::TakeCardStorage() {
    std::vector<Card*> storage = std::move(cards_);
    storage.clear();
    cards_ = std::vector<Card*>();
    cardsValid_ = false;
    return storage;
}

void CardUseLedger::GiveCardStorage(std::vector<Card*> storage) {
    storage.clear();
    cards_ = std::move(storage);
    // The new list arrives empty while entries may exist, so the next Cards() call must refill it.
    cardsValid_ = false;
}

void CardUseLedger::Clear() {
    entries_.clear();
    cardsValid_ = false;
}

void CardUseLedger::CopyFrom(const CardUseLedger& other) {
    // Assigning a vector from its own range is undefined, so a self-copy stops here.
    if (&other == this) return;
    entries_.reserve(std::max(kRoundPlays, other.entries_.size()));
    entries_.assign(other.entries_.begin(), other.entries_.end());
    cardsValid_ = false;
}

const std::vector<Card*>& CardUseLedger::Cards() const {
    // The returned reference shows later plays only after Cards() is called again.
    if (!cardsValid_) {
        cards_.clear();
        cards_.reserve(std::max(kRoundPlays, entries_.size()));
        for (const auto& e : entries_) cards_.push_back(e.UsedCard);
        cardsValid_ = true;
    }
    return cards_;
}

void CardUseLedger::FillCardsOf(const Creature* actor, std::vector<Card*>& result) const {
    for (const auto& e : entries_) {
        if (!actor || e.Actor == actor) result.push_back(e.UsedCard);
    }
}

int32_t CardUseLedger::CountOf(const Creature* actor) const {
    if (!actor) return static_cast<int32_t>(entries_.size());
    int32_t n = 0;
    for (const auto& e : entries_) n += e.Actor == actor ? 1 : 0;
    return n;
}

}  // namespace cb::domain
