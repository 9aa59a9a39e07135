#pragma once
// A run save names a relic behaviour by the relic's index in the record's RelicCodeNames and the
// behaviour's ordinal among that relic's behaviours of one class. Behaviours that keep their own
// share in the save (the deck-wide cost raise, the hand-size and amplifier tallies) find and check
// the entries here alike. Included by those behaviours' sources only.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "domain/dungeon/ProceduralMapSaveData.h"
#include "domain/relic/Relics.h"
#include "platform/base/Log.h"

namespace cb::domain {
class Card;
}

namespace cb::domain::RelicSaveEntries {

// Whether a behaviour of that descriptor is a B: a final class by its own descriptor, a class
// with subclasses by its static HoldsClass (the descriptors of its final subclasses), so a save
// walks every relic without a cast.
template <class B>
bool IsOf(const ::cb::tables::BehaviorClassInfo& info) {
    if constexpr (std::is_final_v<B>)
        return &info == &B::StaticClass();
    else
        return B::HoldsClass(info);
}

// Calls visit_i(behaviour, ordinal) for each of the relic's behaviours of class B_i, in list
// order, the ordinals counted per class (the ones the save uses): one walk serves every class.
// The lists that hold a behaviour are walked in place (AllBehaviors' order): a save walks every
// relic, and most hold none of the classes.
template <class... B, class... F>
void ForEachOfEach(const Relics& relic, F&&... visit) {
    static_assert(sizeof...(B) == sizeof...(F));
    std::array<size_t, sizeof...(B)> ordinals{};
    for (const Relics::BehaviorList& list : relic.HeardLists())
        for (const auto& behavior : list) {
            const ::cb::tables::BehaviorClassInfo& info = behavior->ClassInfo();
            [&]<size_t... I>(std::index_sequence<I...>) {
                ((IsOf<B>(info) ? (void)visit(*static_cast<B*>(behavior.get()), ordinals[I]++) : void()), ...);
            }(std::index_sequence_for<B...>{});
        }
}

// Calls visit(behaviour, ordinal) for each of the relic's behaviours of class B, in list order.
template <class B, class F>
void ForEachOf(const Relics& relic, F&& visit) {
    ForEachOfEach<B>(relic, visit);
}

// The relic's behaviours of class B, in list order (the ordinals the save uses).
template <class B>
std::vector<B*> BehaviorsOf(const Relics& relic) {
    std::vector<B*> found;
    ForEachOf<B>(relic, [&](B& behavior, size_t) { found.push_back(&behavior); });
    return found;
}

// The behaviour saved entry `entry` names: ordinal b among the B behaviours of relics[r]. relics[i]
// is the restored clone of the record's relic i (null when it could not be restored). Null, with
// one warning under tag, when the entry does not match the run: r outside relics or not restored,
// the run's relic of another code than the record names, or no behaviour b.
template <class B>
B* Named(std::span<Relics* const> relics, const ProceduralMapSaveData& record, int32_t r, int32_t b, std::string_view tag, size_t entry) {
    const std::string what = "[" + std::string(tag) + "] saved entry " + std::to_string(entry);
    if (r < 0 || static_cast<size_t>(r) >= relics.size() || !relics[r] || b < 0) {
        log::Warning(what + " does not match the run; skipped");
        return nullptr;
    }
    const Relics& relic = *relics[r];
    if (static_cast<size_t>(r) < record.RelicCodeNames.size() && record.RelicCodeNames[r] != relic.CodeName().view()) {
        log::Warning(what + " names relic " + record.RelicCodeNames[r] + ", the run holds " + relic.CodeName().str() + "; skipped");
        return nullptr;
    }
    const auto behaviors = BehaviorsOf<B>(relic);
    if (static_cast<size_t>(b) >= behaviors.size()) {
        log::Warning(what + ": relic " + relic.CodeName().str() + " has no behaviour " + std::to_string(b) + " of its kind; skipped");
        return nullptr;
    }
    return behaviors[b];
}

// The save's entries of the B behaviours' tallies, rewritten: cleared when made, then one entry
// per behaviour whose tally is not 0 (the relic's index in relics, the behaviour's ordinal among
// the relic's B behaviours, the tally).
template <class B, class T>
class TallyEntries {
public:
    TallyEntries(T (B::*tally)() const, std::vector<int32_t>& relicIndices, std::vector<int32_t>& behaviorIndices, std::vector<T>& amounts)
        : tally_(tally), relicIndices_(relicIndices), behaviorIndices_(behaviorIndices), amounts_(amounts) {
        relicIndices_.clear();
        behaviorIndices_.clear();
        amounts_.clear();
    }
    void operator()(const B& behavior, size_t relic, size_t ordinal) const {
        const T amount = (behavior.*tally_)();
        if (amount == T{}) return;
        relicIndices_.push_back(static_cast<int32_t>(relic));
        behaviorIndices_.push_back(static_cast<int32_t>(ordinal));
        amounts_.push_back(amount);
    }

private:
    T (B::*tally_)() const;
    std::vector<int32_t>& relicIndices_;
    std::vector<int32_t>& behaviorIndices_;
    std::vector<T>& amounts_;
};

// The save's entries of the cards the B behaviours hold, rewritten: cleared when made, then one
// entry per held card the deck still holds (the relic's index in relics, the behaviour's ordinal
// among the relic's B behaviours, the card's index in the deck).
template <class B>
class CardEntries {
public:
    CardEntries(const std::vector<Card*>& (B::*cards)() const, const std::vector<Card*>& deck, std::vector<int32_t>& relicIndices,
                std::vector<int32_t>& behaviorIndices, std::vector<int32_t>& cardIndices)
        : cards_(cards), deck_(deck), relicIndices_(relicIndices), behaviorIndices_(behaviorIndices), cardIndices_(cardIndices) {
        relicIndices_.clear();
        behaviorIndices_.clear();
        cardIndices_.clear();
    }
    void operator()(const B& behavior, size_t relic, size_t ordinal) const {
        for (Card* card : (behavior.*cards_)()) {
            const auto at = std::find(deck_.begin(), deck_.end(), card);
            if (at == deck_.end()) continue;
            relicIndices_.push_back(static_cast<int32_t>(relic));
            behaviorIndices_.push_back(static_cast<int32_t>(ordinal));
            cardIndices_.push_back(static_cast<int32_t>(at - deck_.begin()));
        }
    }

private:
    const std::vector<Card*>& (B::*cards_)() const;
    const std::vector<Card*>& deck_;
    std::vector<int32_t>& relicIndices_;
    std::vector<int32_t>& behaviorIndices_;
    std::vector<int32_t>& cardIndices_;
};

// Hands each behaviour of class B_i of the relics to entries_i, with the relic's index in relics
// and the behaviour's ordinal, in one walk over the relics for all the classes.
template <class... B, class... E>
void CaptureEach(std::span<const Relics* const> relics, const E&... entries) {
    for (size_t r = 0; r < relics.size(); ++r)
        if (relics[r]) ForEachOfEach<B...>(*relics[r], [&](const B& behavior, size_t b) { entries(behavior, r, b); }...);
}

// Rewrites the three lists with one entry per B behaviour whose tally is not 0 (TallyEntries).
template <class B, class T>
void CaptureTallies(std::span<const Relics* const> relics, T (B::*tally)() const, std::vector<int32_t>& relicIndices,
                    std::vector<int32_t>& behaviorIndices, std::vector<T>& amounts) {
    CaptureEach<B>(relics, TallyEntries<B, T>(tally, relicIndices, behaviorIndices, amounts));
}

// The tallies of the relics' B behaviours become the saved ones (the lists are the whole truth:
// applying them twice gives the same tallies); entries that do not match the run are skipped.
template <class B, class T>
void RestoreTallies(std::span<Relics* const> relics, const ProceduralMapSaveData& record, T B::*tally, const std::vector<int32_t>& relicIndices,
                    const std::vector<int32_t>& behaviorIndices, const std::vector<T>& amounts, std::string_view tag) {
    for (Relics* relic : relics)
        if (relic)
            for (B* behavior : BehaviorsOf<B>(*relic)) behavior->*tally = T{};
    const size_t n = std::min({relicIndices.size(), behaviorIndices.size(), amounts.size()});
    for (size_t i = 0; i < n; ++i)
        if (B* behavior = Named<B>(relics, record, relicIndices[i], behaviorIndices[i], tag, i)) behavior->*tally = amounts[i];
}

}  // namespace cb::domain::RelicSaveEntries
