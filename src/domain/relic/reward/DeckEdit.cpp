/*
 * Builds the lists of run-deck cards a player may act on and hands them to the context's card
 * picker, which shows the choice. Enhance and remove end there, while a swap takes its replacement
 * before the choice and changes the deck itself afterwards. No state is kept between calls: run
 * data is fetched from the context when needed, and a missing context or picker ends in a null
 * result.
 */
#include "domain/relic/reward/DeckEdit.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "core/common/CommonHelper.h"
#include "domain/card/Card.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/relic/DeckConfig.h"
#include "domain/relic/reward/CardRewardPicker.h"
#include "domain/relic/reward/ICardPicker.h"
#include "domain/creature/BattleRandom.h"

namespace cb::domain {

namespace {

IRunData* DeckRunOf(BattleRunDataFacet* context) { return context ? context->GameUserData() : nullptr; }

}  // namespace

std::vector<Card*> DeckEdit::EnhanceCandidates(BattleRunDataFacet* context) {
    std::vector<Card*> candidates;
    IRunData* run = DeckRunOf(context);
    if (!run) return candidates;
    for (Card* card : run->Cards())
        if (card && card->IsCheckEnhance() && !card->IsUseRamp()) candidates.push_back(card);
    return candidates;
}

platform::async::Task<Card*> DeckEdit::ChooseEnhance(IBattleContext* context, Ct ct) {
    ICardPicker* picker = context ? context->Picker() : nullptr;
    if (!picker) return platform::async::Task<Card*>::FromResult(nullptr);
    // An empty candidate list is still passed on, so the picker has to cope with having nothing to
    // show.
    return picker->Enhance(EnhanceCandidates(context), std::move(ct));
}

platform::async::Task<Card*> DeckEdit::ChooseRemove(IBattleContext* context, Ct ct) {
    ICardPicker* picker = context ? context->Picker() : nullptr;
    if (!picker) return platform::async::Task<Card*>::FromResult(nullptr);
    IRunData* run = DeckRunOf(context);
    // Without run data the picker is still called, with an empty list.
    return picker->Remove(run ? run->Cards() : std::vector<Card*>{}, std::move(ct));
}

platform::async::Task<Card*> DeckEdit::SwapRandom(IBattleContext* context, Ct ct) {
    // Drawn before the choice because the picker is given the replacement too. A player who then
    // cancels has already used up the shuffle's draws on the reward stream. A non-null replacement
    // also proves that run data exists, which is why run is used below without a check.
    auto replacement = PickReplacement(context);
    ICardPicker* picker = context ? context->Picker() : nullptr;
    if (!replacement || !picker) co_return nullptr;
    IRunData* run = DeckRunOf(context);
    Card* chosen = co_await picker->Change(run->Cards(), replacement, ct);
    if (!chosen) co_return nullptr;
    // Run data is re-read: the choice took frames.
    run = DeckRunOf(context);
    if (!run) co_return chosen;
    // A card no longer in the deck is not exchanged: the replacement would come for free.
    if (!run->RemoveCard(chosen, false)) co_return nullptr;
    chosen->OnBattleEnd(context);
    (void)run->AddCard(*replacement, false);
    co_return chosen;
}

std::shared_ptr<const Card> DeckEdit::PickReplacement(IBattleContext* context) {
    IRunData* run = DeckRunOf(context);
    const DeckConfig* deck = run ? run->Deck() : nullptr;
    if (!deck) return nullptr;
    const CardPool unlocked = CardUnlockFilter::Filter(&deck->AllowedCards(), [run](std::string_view code) { return run->IsCardUnlocked(code); });

    std::unordered_map<std::string_view, int32_t> held;
    const auto deckCards = run->Cards();
    for (const Card* card : deckCards)
        if (card) ++held[card->CodeName().view()];
    const auto heldCount = [&held](const Card& card) {
        const auto it = held.find(card.CodeName().view());
        return it == held.end() ? 0 : it->second;
    };

    // The cap is limit plus beginning count: with a limit of 2 and a beginning count of 1, a card
    // held twice still qualifies and one held three times does not. A limit of 0 or less means no
    // cap.
    CardPool candidates;
    for (const auto& card : unlocked)
        if (card->LimitCount() <= 0 || heldCount(*card) < card->LimitCount() + card->BeginningCount()) candidates.push_back(card);
    if (candidates.empty()) candidates = unlocked;

    // A held card is offered only when no unheld candidate is left.
    CardPool fresh;
    for (const auto& card : candidates)
        if (heldCount(*card) == 0) fresh.push_back(card);
    CardPool& list = fresh.empty() ? candidates : fresh;
    if (list.empty()) return nullptr;
    // This reorders a local vector, so the deck definition's own card order stays as it is.
    core::CommonHelper::Shuffle(list, [context](int32_t n) { return BattleRandom::RangeOf(context, BattleRoll::Reward, 0, n); });
    return list.front();
}

}  // namespace cb::domain
