#include "domain/dungeon/CardSaveMapper.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "domain/card/CardKeyword.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::domain::CardSaveMapper {

std::optional<CardSaveState> Capture(const Card* card) {
    if (card == nullptr) return std::nullopt;
    CardSaveState state;
    CaptureInto(*card, state);
    return state;
}

bool CaptureInto(const Card& card, CardSaveState& state) {
    // A state may be an earlier save's, written over: a code that reads the same (the deck changes
    // little between saves) is left as it is; another is emptied and appended to, which copies
    // without the overlap checks of a replace.
    const std::string_view code = card.CodeName().view();
    const bool sameCode = std::string_view(state.Code) == code;
    if (!sameCode) {
        state.Code.clear();
        state.Code.append(code);
    }
    state.Enhance = card.Enhance();
    state.Discount = card.Discount();
    if (card.RuntimeAddedKeywords().empty()) state.AddedKeywordsJson.reset();
    else state.AddedKeywordsJson = ::cb::tables::BehaviorJsonContract::SerializeCompact(card.RuntimeAddedKeywords());
    // Most cards removed nothing: an empty list is cleared, not assigned.
    if (const auto& removed = card.RuntimeRemovedKeywordTypes(); removed.empty()) state.RemovedKeywordTypes.clear();
    else state.RemovedKeywordTypes = removed;
    state.EnhanceGrantKeys.clear();
    state.EnhanceGrantLevels.clear();
    for (const auto& [key, levels] : card.EnhanceGrants()) {
        state.EnhanceGrantKeys.push_back(key);
        state.EnhanceGrantLevels.push_back(levels);
    }
    return sameCode;
}

void CaptureDeckInto(std::span<Card* const> deck, std::vector<CardSaveState>& states, std::vector<std::string>& names,
                     size_t& namesOfStates) {
    // The deck grows a card at a time, so the lists grow as a vector does (sizing them to the
    // deck would move every entry each time); the names are sized to a whole deck at first.
    const size_t known = std::min({namesOfStates, states.size(), names.size()});
    if (names.capacity() < deck.size()) names.reserve(std::max(deck.size(), 2 * names.capacity()));
    size_t filled = 0;
    for (const Card* card : deck) {
        if (card == nullptr) continue;
        if (filled == states.size()) states.emplace_back();
        const bool sameCode = CaptureInto(*card, states[filled]);
        if (filled == names.size()) {
            names.emplace_back(states[filled].Code);
        } else if (!sameCode || filled >= known) {
            names[filled].clear();
            names[filled].append(states[filled].Code);
        }
        ++filled;
    }
    states.resize(filled);
    names.resize(filled);
    namesOfStates = filled;
}

void Apply(Card* card, const CardSaveState* state, const ::cb::tables::BehaviorTypeRegistry& registry) {
    if (card == nullptr || state == nullptr) return;
    if (card->CodeName() != state->Code) {
        cb::log::Warning("[CardSaveMapper] the saved state of '" + state->Code + "' is not restored onto card '" +
                         card->CodeName().str() + "'");
        return;
    }
    if (state->AddedKeywordsJson && !state->AddedKeywordsJson->empty()) {
        auto read = ::cb::tables::BehaviorJsonContract::TryDeserializeList<CardKeyword>(*state->AddedKeywordsJson, registry);
        if (!read.Ok()) {
            cb::log::Warning("[CardSaveMapper] the added keywords of '" + state->Code + "' do not read: " + read.Error);
        } else {
            for (auto& keyword : read.Value) {
                if (keyword) card->AddKeyword(std::move(keyword));
            }
        }
    }
    card->RestoreRemovedKeywordTypes(state->RemovedKeywordTypes);
    card->SetEnhance(state->Enhance);
    // Keys and levels pair up by position; a level without its key (a damaged save) is dropped.
    Card::EnhanceGrantList grants;
    const size_t pairs = std::min(state->EnhanceGrantKeys.size(), state->EnhanceGrantLevels.size());
    for (size_t i = 0; i < pairs; ++i) grants.emplace_back(state->EnhanceGrantKeys[i], state->EnhanceGrantLevels[i]);
    card->RestoreEnhanceGrants(std::move(grants));
    card->SetDiscount(state->Discount);
}

}  // namespace cb::domain::CardSaveMapper
