/*
 * A firing draws one code from cards_, resolves it to a template, builds count_ copies from it and
 * waits for their insertion. The steps that can fail for lack of data come first and
 * CheckTriggerable comes last, just before the cards are made. ResolveCard is virtual, so a
 * subclass-free lookup through the battle context is the default path and the rest of the firing
 * doesn't care where the template came from.
 */
#include "domain/relic/RelicsBhInsertRandomCard.h"

#include "domain/card/Card.h"
#include "domain/card/CardInsertHandler.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/creature/BattleRandom.h"
#include "platform/base/Log.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhInsertRandomCard::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhInsertRandomCard>("RelicsBhInsertRandomCard")
                                             .Field("_cards", &RelicsBhInsertRandomCard::cards_)
                                             .Field("_count", &RelicsBhInsertRandomCard::count_));
    return info;
}

std::shared_ptr<const Card> RelicsBhInsertRandomCard::ResolveCard(IBattleContext* context, std::string_view code) const {
    // The && binds tighter than the ?:, so a null context or an empty code gives null without a
    // lookup.
    return context && !code.empty() ? context->CardTemplate(code) : nullptr;
}

::cb::platform::async::Task<bool> RelicsBhInsertRandomCard::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct ct) {
    CardInsertHandler* inserter = context ? context->CardInsertHandler() : nullptr;
    // An empty list has to leave here, since the draw below would get a bound of 0 and index into
    // nothing.
    if (cards_.empty() || !inserter) co_return false;
    // The bound is the list size: three codes give index 0, 1 or 2. A code listed twice takes up
    // two of the indices.
    const std::string& code = cards_[static_cast<size_t>(BattleRandom::BelowOf(context, BattleRoll::Relic, static_cast<int32_t>(cards_.size())))];
    // Held in a local until the coroutine ends, because CreateCards gets only a raw pointer to the
    // template.
    const auto card = ResolveCard(context, code);
    // An unknown code is a content fault: nothing is inserted, and no use is spent on it.
    if (!card) {
        log::Error("[RelicsBhInsertRandomCard] no card '" + code + "' (relics: " + relics.CodeName().str() + ")");
        co_return false;
    }
    // The card has been drawn by now, so a firing refused here has already made its roll.
    if (!CheckTriggerable(relics, context)) co_return false;
    auto copies = inserter->CreateCards(card.get(), count_, CardInsertDuration::Battle);
    co_await inserter->InsertWithPresentationAsync(std::move(copies), CardInsertTarget::Hand, CardInsertSource::Middle, CemeteryReason::Use,
                                                   true, ct);
    co_return true;
}

}  // namespace cb::domain
