/*
 * Applies rewards to the run that the battle context points at, then asks for their presentation,
 * so a direct grant has already taken hold when its task is returned, even if the context offers
 * no effects object. The card choices work the other way round: the picker runs first and calls
 * back into the handler built by GrantOnPick, which does the granting pick by pick. The two buddy
 * variants are coroutines because that handler fills a vector in their own frame, which has to
 * outlive the choice before ShowBuddyDraws takes it over.
 */
#include "domain/relic/reward/RunRewards.h"

#include <utility>

#include "core/routines/TaskExtensions.h"
#include "domain/card/Card.h"
#include "domain/context/IHands.h"
#include "domain/context/IManaZone.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/Stats.h"
#include "domain/relic/Relics.h"
#include "domain/relic/reward/ICardPicker.h"
#include "domain/relic/reward/IRewardFx.h"
#include "profile/currency/Currency.h"

namespace cb::domain {

namespace {

platform::async::Task<void> Done() { return platform::async::Task<void>::CompletedTask(); }

// A null context gives a null result here and in the two lookups below, so callers need one test
// for both a missing context and a missing service.
IRunData* RunOf(BattleRunDataFacet* context) { return context ? context->GameUserData() : nullptr; }
IRewardFx* FxOf(BattlePresentationFacet* context) { return context ? context->RewardFx() : nullptr; }
ICardPicker* PickerOf(BattlePresentationFacet* context) { return context ? context->Picker() : nullptr; }

// The pick handler of the card choices: the run's copy of the picked card joins the deck and goes
// to onGranted; with draws, the buddies' reward cards of this pick are appended.
ICardPicker::OnPicked GrantOnPick(IBattleContext* context, RunRewards::OnGranted onGranted, std::vector<BuddyCardDraw>* draws) {
    // The context and draws are captured as raw pointers, so both must stay valid for as long as
    // the picker may call the handler. The run is looked up at pick time, not when the choice
    // opens.
    return [context, onGranted = std::move(onGranted), draws](const Card& picked) {
        IRunData* run = RunOf(context);
        if (!run) return;
        Card* added = run->AddCard(picked, true);
        // An empty onGranted is allowed (the start event passes one) and has to be tested, because
        // calling an empty std::function throws.
        if (added && onGranted) onGranted(*added);
        if (draws) {
            // Appending keeps the draws of earlier picks: after three picks the vector holds all
            // three batches in pick order.
            auto drawn = run->DrawBuddyRewardCards();
            draws->insert(draws->end(), std::make_move_iterator(drawn.begin()), std::make_move_iterator(drawn.end()));
        }
    };
}

}  // namespace

platform::async::Task<void> RunRewards::GrantCurrency(IBattleContext* context, const profile::Currency* currency, int32_t amount) {
    IRunData* run = RunOf(context);
    if (!run || !currency || amount <= 0) return Done();
    run->AddCurrency(currency->CodeName().view(), amount);
    IRewardFx* fx = FxOf(context);
    return fx ? fx->CurrencyGain(*currency, amount) : Done();
}

platform::async::Task<void> RunRewards::GrantOutgameCurrency(IBattleContext* context, const profile::Currency* currency, int32_t amount,
                                                   bool immediate) {
    IRunData* run = RunOf(context);
    if (!run || !currency || amount <= 0) return Done();
    IRewardFx* fx = FxOf(context);
    // Without the screens that credit the account, the gain is kept for the run's result rather
    // than lost.
    if (immediate && fx) {
        fx->CreditOutgameImmediately(currency->CodeName().view(), amount);
    } else {
        run->AddOutgameGained(currency->CodeName().view(), amount);
    }
    return fx ? fx->OutgameCurrencyGain(*currency, amount) : Done();
}

platform::async::Task<void> RunRewards::GrantMana(IBattleContext* context, int32_t count) {
    IHands* hands = context ? context->UICardHands() : nullptr;
    IManaZone* zone = hands ? hands->HandsMana() : nullptr;
    if (!zone || count <= 0) return Done();
    // Read before the change so the presentation gets both ends. The end value is read back from
    // the zone instead of being computed as before + count, so it shows what the zone made of the
    // new initial mana.
    const int32_t before = zone->BaseMana();
    zone->SetInitMana(zone->InitMana() + count);
    IRewardFx* fx = FxOf(context);
    return fx ? fx->ManaGain(before, zone->BaseMana()) : Done();
}

void RunRewards::GrantHandsCount(BattleSidesFacet* context, int32_t count) {
    Creature* player = context ? context->Player() : nullptr;
    Stats* stats = player ? player->GetStats() : nullptr;
    core::Stat* hands = stats ? stats->handsStat : nullptr;
    if (!hands) return;
    // Relative to the present default, so grants add up: from 5, a count of 2 and then of -1 gives
    // 6.
    hands->SetDefaultValue(hands->DefaultValue() + static_cast<float>(count));
}

platform::async::Task<void> RunRewards::GrantRelic(IBattleContext* context, const Relics* relic, Ct ct) {
    IRunData* run = RunOf(context);
    if (!run || !relic) return Done();
    // The returned task does not cover the game-start behaviours; it ends with the obtain
    // presentation alone, and only the behaviours receive the token.
    if (IRelicHooks* copy = run->AddRelics(*relic))
        core::TaskExtensions::FireAndLog(copy->ExecuteGameStart(context, ct), "GrantRelic", __FILE__, __LINE__);
    IRewardFx* fx = FxOf(context);
    return fx ? fx->RelicObtain(*relic) : Done();
}

platform::async::Task<void> RunRewards::GrantCard(IBattleContext* context, const Card* card) {
    IRunData* run = RunOf(context);
    if (!run || !card) return Done();
    (void)run->AddCard(*card, true);
    IRewardFx* fx = FxOf(context);
    // Presents the card that was passed in, not the copy that joined the deck.
    return fx ? fx->CardObtain(*card) : Done();
}

platform::async::Task<void> RunRewards::SelectAndGrantCards(IBattleContext* context, int32_t count, const CardPickOptions& options,
                                                  OnGranted onGranted, Ct ct) {
    ICardPicker* picker = PickerOf(context);
    if (!picker) return Done();
    return picker->Select(count, options, GrantOnPick(context, std::move(onGranted), nullptr), std::move(ct));
}

platform::async::Task<void> RunRewards::SelectAndGrantFixedCards(IBattleContext* context, CardList fixedCards, bool cancelable,
                                                       OnGranted onGranted, Ct ct) {
    ICardPicker* picker = PickerOf(context);
    if (!picker) return Done();
    return picker->SelectFixed(std::move(fixedCards), cancelable, GrantOnPick(context, std::move(onGranted), nullptr), std::move(ct));
}

// The options come by value because a coroutine can suspend and resume after the caller's argument
// is gone; the copy in the frame stays alive until the end.
platform::async::Task<void> RunRewards::SelectAndGrantCardsWithBuddyDraws(IBattleContext* context, int32_t count, CardPickOptions options,
                                                                OnGranted onGranted, Ct ct) {
    std::vector<BuddyCardDraw> draws;
    if (ICardPicker* picker = PickerOf(context))
        co_await picker->Select(count, options, GrantOnPick(context, std::move(onGranted), &draws), ct);
    // Reached only when the choice ends normally. If it throws, cancellation included, the buddy
    // presentation is skipped, while cards already picked stay in the run.
    co_await ShowBuddyDraws(context, std::move(draws), ct);
}

platform::async::Task<void> RunRewards::SelectAndGrantFixedCardsWithBuddyDraws(IBattleContext* context, CardList fixedCards, bool cancelable,
                                                                     OnGranted onGranted, Ct ct) {
    // The handler writes here through a pointer, so the vector may be moved on only after the
    // co_await below has finished.
    std::vector<BuddyCardDraw> draws;
    if (ICardPicker* picker = PickerOf(context))
        co_await picker->SelectFixed(std::move(fixedCards), cancelable, GrantOnPick(context, std::move(onGranted), &draws), ct);
    co_await ShowBuddyDraws(context, std::move(draws), ct);
}

platform::async::Task<void> RunRewards::ShowBuddyDraws(IBattleContext* context, std::vector<BuddyCardDraw> draws, Ct ct) {
    IRewardFx* fx = FxOf(context);
    if (!fx || draws.empty()) return Done();
    return fx->BuddyCardsObtain(std::move(draws), std::move(ct));
}

}  // namespace cb::domain
