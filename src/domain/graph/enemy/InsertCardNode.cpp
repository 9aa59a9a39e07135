/*
 * Creates copies of a configured card and hands them to the battle's card insert handler. The same
 * code, count and pile feed both the intent's text and the execution, and both find the card
 * through CardTemplate. Execution ends quietly when the code, context, template or handler is
 * missing.
 */
#include "domain/graph/enemy/InsertCardNode.h"

#include "domain/card/Card.h"
#include "domain/card/CardInsertHandler.h"
#include "domain/creature/IBattleContext.h"
#include "domain/graph/enemy/EnemyGraphEnumNames.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace tb = ::cb::tables;

const tb::BehaviorClassInfo& InsertCardNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<InsertCardNode>("InsertCardNode", "cb::domain::InsertCardNode")
                                                  .Root(MoveNode::StaticRoot())
                                                  .Field("InsertCard", &InsertCardNode::InsertCard)
                                                  .Field("Count", &InsertCardNode::Count)
                                                  .Field("Target", &InsertCardNode::Target)
                                                  .Build();
    return info;
}

namespace {
// The card template of the tables of the battle the node acts in or shows its intent in.
std::shared_ptr<const Card> CardTemplate(const std::string& code, const BattleRunDataFacet* context) {
    // Both callers may pass a null context, so the check here lets the description be built
    // without a battle.
    if (!context || code.empty()) return nullptr;
    return context->CardTemplate(code);
}
}  // namespace

std::string InsertCardNode::TargetText() const {
    switch (Target) {
        case CardInsertTarget::Cemetery: return text::ExtensionLocalization::Localize("Code.Common.PileGraveyard");
        case CardInsertTarget::Deck: return text::ExtensionLocalization::Localize("Code.Common.PileDeck");
        // Hand and any value not listed above share this text.
        default: return text::ExtensionLocalization::Localize("Code.Common.PileHand");
    }
}

std::string InsertCardNode::ActionName(IBattleContext*) const { return text::ExtensionLocalization::LocalizeFormat(NameKey, TargetText()); }

std::string InsertCardNode::ActionDesc(IBattleContext* context) const {
    if (InsertCard.empty()) return text::ExtensionLocalization::Localize(DescFallbackKey);
    const auto card = CardTemplate(InsertCard, context);
    // An unknown card still gives a description, with an empty name in it.
    const std::string name = card ? card->DisplayName() : std::string();
    // The order matters to the localized text: card name, then count, then pile.
    return text::ExtensionLocalization::LocalizeFormat(DescKey, name, Count, TargetText());
}

std::string InsertCardNode::GetScript(Creature&, IBattleContext*) const { return std::to_string(Count); }

platform::async::Task<void> InsertCardNode::OnExecuteAsync(Creature&, IBattleContext* context, platform::async::CancellationToken ct) {
    if (InsertCard.empty() || !context) co_return;
    // This shared pointer lives until the coroutine ends, so the raw pointer given to CreateCards
    // stays valid during the insertion as well.
    const auto card = CardTemplate(InsertCard, context);
    if (!card) co_return;
    CardInsertHandler* handler = context->CardInsertHandler();
    if (!handler) co_return;
    std::vector<Card*> cards = handler->CreateCards(card.get(), Count, CardInsertDuration::Battle);
    // The vector is moved into the call, so the cards must not be read from it afterwards.
    auto inserting = handler->InsertWithPresentationAsync(std::move(cards), Target, CardInsertSource::Middle, CemeteryReason::Use, true, ct);
    co_await std::move(inserting);
}

}  // namespace cb::domain
