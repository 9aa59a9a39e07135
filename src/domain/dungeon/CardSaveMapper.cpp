#include "domain/dungeon/CardSaveMapper.h"

#include <string>

#include "domain/card/CardKeyword.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::domain::CardSaveMapper {

std::optional<CardSaveState> Capture(const Card* card) {
    if (card == nullptr) return std::nullopt;
    CardSaveState state(card->CodeName().str());
    state.Enhance = card->Enhance();
    state.Discount = card->Discount();
    if (!card->RuntimeAddedKeywords().empty()) {
        state.AddedKeywordsJson = ::cb::tables::BehaviorJsonContract::SerializeCompact(card->RuntimeAddedKeywords());
    }
    state.RemovedKeywordTypes = card->RuntimeRemovedKeywordTypes();
    return state;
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
    card->SetDiscount(state->Discount);
}

}  // namespace cb::domain::CardSaveMapper
