/*
 * Mystery event effects that alter the run deck, each pairing an ExecuteAsync that does the work
 * with a text shown under the option's title. Five of them wait for the player's pick and turn the
 * resulting card pointer into the walk's answer: a card means done, null means back to the last
 * choice. The other three, the two grants and the removal by code, answer true wherever they
 * finish. Nodes are shared between visits, so an execution only reads the node's fields and keeps
 * its working data in locals.
 */
#include "domain/graph/mystery/MysteryCardEffects.h"

#include <utility>
#include <vector>

#include "domain/card/Card.h"
#include "domain/card/CardKeywords.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/graph/mystery/MysteryNodeFields.h"
#include "domain/graph/mystery/MysteryRunAccess.h"
#include "domain/relic/reward/DeckEdit.h"
#include "domain/relic/reward/ICardPicker.h"
#include "domain/relic/reward/RunRewards.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace tb = ::cb::tables;

namespace {

// The run deck's cards that pass the filter, in deck order.
template <class Filter>
std::vector<Card*> DeckCardsWhere(IBattleContext* context, Filter filter) {
    // The result is a separate list of non-owning pointers, so a caller can take cards out of the
    // deck while walking it. Without run data it stays empty, which the choosing effects treat as
    // nothing to choose.
    std::vector<Card*> out;
    const IRunData* run = MysteryRunAccess::RunData(context);
    if (!run) return out;
    // Null entries are skipped before the filter runs, because the filter takes a reference.
    for (Card* card : run->Cards())
        if (card && filter(*card)) out.push_back(card);
    return out;
}

// The key's text with the display name of the card of that code; empty when the code names no
// card.
std::string TextWithCardName(std::string_view key, const std::string& code, IBattleContext* context) {
    // The shared pointer keeps the card alive while its name is formatted. An unknown code gives
    // an empty text rather than a sentence with a gap, and a combo leaves empty descriptions out.
    const auto card = MysteryRunAccess::CardByCode(context, code);
    return card ? ::cb::text::LocalizeFormat(key, card->DisplayName()) : std::string();
}

}  // namespace

// ---- change

const tb::BehaviorClassInfo& MREffCardChangeNode::StaticClass() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The other StaticClass methods work the same way.
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishEffect(MysteryNodeClass<MREffCardChangeNode>("MREffCardChangeNode"));
    return info;
}

platform::async::Task<bool> MREffCardChangeNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) {
    auto swapping = DeckEdit::SwapRandom(context, ct);
    // The context goes on unchecked; this node only looks at the pointer that comes back. Null
    // becomes false, which sends the walk back to the last choice.
    Card* given = co_await std::move(swapping);
    co_return given != nullptr;
}

std::string MREffCardChangeNode::GetEffectDescription(IBattleContext*) const { return ::cb::text::Localize("Code.MysteryEffect.CardRandomChange"); }

// ---- cost

const tb::BehaviorClassInfo& MREffCardChangeCostNode::StaticClass() {
    // Each Field call pairs a name string with a member pointer. Renaming the C++ member does not
    // change the registered name, and a new setting needs its own call here.
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishEffect(MysteryNodeClass<MREffCardChangeCostNode>("MREffCardChangeCostNode")
                                                                                  .Field("Mode", &MREffCardChangeCostNode::Mode)
                                                                                  .Field("Amount", &MREffCardChangeCostNode::Amount));
    return info;
}

platform::async::Task<bool> MREffCardChangeCostNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) {
    ICardPicker* picker = context ? context->Picker() : nullptr;
    // A zero or negative Amount would change nothing or reverse the direction, so it counts as
    // nothing to choose; GetEffectDescription shows no text for the same amounts.
    if (Amount <= 0 || !picker) co_return false;
    const bool decrease = Mode == MRCardCostMode::Decrease;
    // Of cards costing 0, 1 and 3 and one of variable cost, lowering offers the 1 and the 3, while
    // raising offers the 0 as well. Amount plays no part in the filter, so a card of cost 1 is
    // offered even when Amount is 2.
    auto candidates = DeckCardsWhere(context, [decrease](const Card& card) { return !card.IsVariableCost() && (!decrease || card.Cost() >= 1); });
    // Leaves before the picker is asked, so the player never faces an empty selection.
    if (candidates.empty()) co_return false;
    auto changing = picker->ChangeCost(Amount, decrease, std::move(candidates), ct);
    Card* changed = co_await std::move(changing);
    co_return changed != nullptr;
}

std::string MREffCardChangeCostNode::GetEffectDescription(IBattleContext*) const {
    if (Amount < 1) return {};
    return ::cb::text::LocalizeFormat(Mode == MRCardCostMode::Increase ? "Code.MysteryEffect.CardCostUp" : "Code.MysteryEffect.CardCostDown",
                                      Amount);
}

// ---- keyword

const tb::BehaviorClassInfo& MREffCardChangeKeywordNode::StaticClass() {
    static const tb::BehaviorClassInfo info =
        MysteryNodeFields::FinishEffect(MysteryNodeClass<MREffCardChangeKeywordNode>("MREffCardChangeKeywordNode")
                                            .Field("Mode", &MREffCardChangeKeywordNode::Mode)
                                            .Field("Keyword", &MREffCardChangeKeywordNode::Keyword));
    return info;
}

std::unique_ptr<CardKeyword> MREffCardChangeKeywordNode::CreateKeyword(MRKeywordKind kind) {
    // There is no default case: a value outside the enumerators, such as one cast from a bad
    // number, falls through to the null below. A new kind needs its own case, or its effect does
    // nothing and shows no text.
    switch (kind) {
        case MRKeywordKind::Volatile: return std::make_unique<CKeyVolatile>();
        case MRKeywordKind::Vanguard: return std::make_unique<CKeyVanguard>();
        case MRKeywordKind::Unavailable: return std::make_unique<CKeyUnavailable>();
        case MRKeywordKind::Split: return std::make_unique<CKeySplit>();
        case MRKeywordKind::RoyalPalanquin: return std::make_unique<CKeyRoyalPalanquin>();
        case MRKeywordKind::Restrict: return std::make_unique<CKeyRestrict>();
        case MRKeywordKind::Preservation: return std::make_unique<CKeyPreservation>();
        case MRKeywordKind::Extinction: return std::make_unique<CKeyExtinction>();
        case MRKeywordKind::Dispose: return std::make_unique<CKeyDispose>();
    }
    return nullptr;
}

platform::async::Task<bool> MREffCardChangeKeywordNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) {
    // Created before anything is asked of the player, since the same object first serves as the
    // probe for the filter and is then handed to the picker.
    std::unique_ptr<CardKeyword> keyword = CreateKeyword(Keyword);
    ICardPicker* picker = context ? context->Picker() : nullptr;
    if (!keyword || !picker) co_return false;
    const bool add = Mode == MRCardKeywordMode::Add;
    // Borrowed from keyword, and used only while DeckCardsWhere runs, which is before ownership
    // moves on.
    const CardKeyword* probe = keyword.get();
    // When adding, add is true and only cards without the keyword pass; when removing, it is false
    // and only cards that have it pass. No card is offered that the change would leave as it was.
    auto candidates = DeckCardsWhere(context, [add, probe](const Card& card) { return card.IsKeyword(probe) != add; });
    if (candidates.empty()) co_return false;
    // Ownership of the keyword passes to the picker here, so keyword is null afterwards and must
    // not be read again.
    auto changing = picker->ChangeKeyword(std::move(keyword), add, std::move(candidates), ct);
    Card* changed = co_await std::move(changing);
    co_return changed != nullptr;
}

std::string MREffCardChangeKeywordNode::GetEffectDescription(IBattleContext*) const {
    // A temporary object made only to ask for its name; it is freed on return and touches no card.
    const std::unique_ptr<CardKeyword> keyword = CreateKeyword(Keyword);
    if (!keyword) return {};
    // The callback looks the name up by key and hands over the keyword's own fallback for use when
    // the lookup finds no text.
    const std::string name = keyword->DisplayName([](std::string_view key, std::string_view fallback) { return ::cb::text::LocalizeOrValue(key, fallback); });
    return ::cb::text::LocalizeFormat(Mode == MRCardKeywordMode::Remove ? "Code.MysteryEffect.KeywordRemove" : "Code.MysteryEffect.KeywordAdd",
                                      name);
}

// ---- enhance and remove

const tb::BehaviorClassInfo& MREffCardEnhanceNode::StaticClass() {
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishEffect(MysteryNodeClass<MREffCardEnhanceNode>("MREffCardEnhanceNode"));
    return info;
}

platform::async::Task<bool> MREffCardEnhanceNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) {
    // Which cards can be enhanced is decided in DeckEdit, not by a filter here; an empty choice
    // comes back as null, just as backing out does.
    auto choosing = DeckEdit::ChooseEnhance(context, ct);
    Card* enhanced = co_await std::move(choosing);
    co_return enhanced != nullptr;
}

std::string MREffCardEnhanceNode::GetEffectDescription(IBattleContext*) const { return ::cb::text::Localize("Code.MysteryEffect.CardUpgrade"); }

const tb::BehaviorClassInfo& MREffCardRemoveNode::StaticClass() {
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishEffect(MysteryNodeClass<MREffCardRemoveNode>("MREffCardRemoveNode"));
    return info;
}

platform::async::Task<bool> MREffCardRemoveNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) {
    auto choosing = DeckEdit::ChooseRemove(context, ct);
    Card* removed = co_await std::move(choosing);
    co_return removed != nullptr;
}

std::string MREffCardRemoveNode::GetEffectDescription(IBattleContext*) const { return ::cb::text::Localize("Code.MysteryEffect.CardRemove"); }

// ---- obtain and choose

const tb::BehaviorClassInfo& MREffCardObtainNode::StaticClass() {
    static const tb::BehaviorClassInfo info =
        MysteryNodeFields::FinishEffect(MysteryNodeClass<MREffCardObtainNode>("MREffCardObtainNode").Field("Card", &MREffCardObtainNode::Card));
    return info;
}

platform::async::Task<bool> MREffCardObtainNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken) {
    // Held for the presentation, whatever the tables do meanwhile.
    const std::shared_ptr<const ::cb::domain::Card> card = MysteryRunAccess::CardByCode(context, Card);
    // An unknown code skips the grant but still reaches the true below, so a bad code cannot trap
    // the player at the choice.
    if (card) {
        auto granting = RunRewards::GrantCard(context, card.get());
        co_await std::move(granting);
    }
    co_return true;
}

std::string MREffCardObtainNode::GetEffectDescription(IBattleContext* context) const { return TextWithCardName("Code.MysteryEffect.CardGain", Card, context); }

ExtraDescList MREffCardObtainNode::GetExtraDescriptions(IBattleContext* context) const {
    auto card = MysteryRunAccess::CardByCode(context, Card);
    // None, rather than an empty list, tells the panel there is no extra bubble.
    if (!card) return std::nullopt;
    return std::vector<ExtraDescRef>{ExtraDescRef::ForCard(std::move(card))};
}

const tb::BehaviorClassInfo& MREffCardSelectNode::StaticClass() {
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishEffect(MysteryNodeClass<MREffCardSelectNode>("MREffCardSelectNode")
                                                                                  .Field("Tier", &MREffCardSelectNode::Tier)
                                                                                  .Field("Count", &MREffCardSelectNode::Count));
    return info;
}

platform::async::Task<bool> MREffCardSelectNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) {
    CardPickOptions options;
    // The two tier flags come from separate comparisons: EliteBoss excludes normal cards and skips
    // the grade gate, Normal does the reverse. Common cards are excluded for both.
    options.ExcludeNormal = Tier == MRCardRewardTier::EliteBoss;
    options.ExcludeCommon = true;
    options.EnforceGradeGate = Tier == MRCardRewardTier::Normal;
    // Matches the inherited IsCancelable, which is false, and the unconditional true below: this
    // choice offers no way back.
    options.Cancelable = false;
    auto selecting = RunRewards::SelectAndGrantCards(context, Count, options, nullptr, ct);
    co_await std::move(selecting);
    co_return true;
}

std::string MREffCardSelectNode::GetEffectDescription(IBattleContext*) const {
    return ::cb::text::Localize(Tier == MRCardRewardTier::EliteBoss ? "Code.MysteryEffect.Choose1Of3Rare" : "Code.MysteryEffect.Choose1Of3");
}

// ---- removal by code

const tb::BehaviorClassInfo& MREffRemoveCardNode::StaticClass() {
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishEffect(MysteryNodeClass<MREffRemoveCardNode>("MREffRemoveCardNode")
                                                                                  .Field("Card", &MREffRemoveCardNode::Card)
                                                                                  .Field("RemoveAllCopies", &MREffRemoveCardNode::RemoveAllCopies));
    return info;
}

platform::async::Task<bool> MREffRemoveCardNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken) {
    IRunData* run = MysteryRunAccess::RunData(context);
    // An empty code or a missing run means nothing to remove, and the walk goes on.
    if (Card.empty() || !run) co_return true;
    const std::string& code = Card;
    // The field Card hides the type of the same name inside this class, hence the fully qualified
    // type.
    auto matches = DeckCardsWhere(context, [&code](const ::cb::domain::Card& card) { return card.CodeName().view() == code; });
    // Keeps the first match in deck order. The size check matters: with no match, resize(1) would
    // grow the list by a null pointer, which the loop would then use.
    if (!RemoveAllCopies && matches.size() > 1) matches.resize(1);
    // Walks the collected list, not the deck, because RemoveCard changes the deck. OnBattleEnd
    // runs only for cards the run reports as removed.
    for (::cb::domain::Card* card : matches) {
        // A removed card stays valid for its owner's clean-up, as the deck edits rely on.
        if (run->RemoveCard(card, true)) card->OnBattleEnd(context);
    }
    co_return true;
}

std::string MREffRemoveCardNode::GetEffectDescription(IBattleContext* context) const { return TextWithCardName("Code.MysteryEffect.CardRemoveNamed", Card, context); }

}  // namespace cb::domain
