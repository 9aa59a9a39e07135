#pragma once
// The in-run grants every source of rewards shares (room rewards, relic behaviours, mystery
// room effects, run start events): currencies, mana, hand size, relics and cards, and the card
// choices. Each changes the run through the run data, asks the reward presentations or the card
// picker of the context, and returns a task that ends when the presentation or the choice is
// over. A grant whose guard fails (no context, run data, currency, relic or card, an amount not
// above 0) changes nothing and returns a completed task. Cards and relics join the run as
// copies the run data makes: what later behaviours see (onGranted, a relic's game-start
// behaviours) is always the run's copy, never the table template. Static; no state.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "domain/creature/IRelicHooks.h"
#include "domain/relic/reward/CardRewardPicker.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::profile {
class Currency;
}

namespace cb::domain {

class Card;
class BattleSidesFacet;
class IBattleContext;
class Relics;

class RunRewards {
public:
    using Ct = platform::async::CancellationToken;
    using CardList = std::vector<std::shared_ptr<const Card>>;
    // Receives the run's copy of each granted card.
    using OnGranted = std::function<void(Card& added)>;

    static platform::async::Task<void> GrantCurrency(IBattleContext* context, const profile::Currency* currency, int32_t amount);
    // immediate: credited to the account at once; otherwise paid with the run's result.
    static platform::async::Task<void> GrantOutgameCurrency(IBattleContext* context, const profile::Currency* currency, int32_t amount,
                                                  bool immediate);
    // The starting mana of the hand's mana zone grows by count; presents base mana before and after.
    static platform::async::Task<void> GrantMana(IBattleContext* context, int32_t count);
    // The hand-size stat's default value changes by count (a negative count lowers it).
    static void GrantHandsCount(BattleSidesFacet* context, int32_t count);
    // The run gets a copy of the relic, whose game-start behaviours start without waiting.
    static platform::async::Task<void> GrantRelic(IBattleContext* context, const Relics* relic, Ct ct);
    static platform::async::Task<void> GrantCard(IBattleContext* context, const Card* card);

    // count picks from card offers; each picked card's copy joins the run deck, then goes to
    // onGranted. Nothing (a completed task) without a context or a picker.
    static platform::async::Task<void> SelectAndGrantCards(IBattleContext* context, int32_t count, const CardPickOptions& options,
                                                 OnGranted onGranted, Ct ct);
    static platform::async::Task<void> SelectAndGrantFixedCards(IBattleContext* context, CardList fixedCards, bool cancelable,
                                                      OnGranted onGranted, Ct ct);
    // As above; after each pick (and its onGranted) the buddies draw their reward cards, shown
    // together once the choice is over.
    static platform::async::Task<void> SelectAndGrantCardsWithBuddyDraws(IBattleContext* context, int32_t count, CardPickOptions options,
                                                               OnGranted onGranted, Ct ct);
    static platform::async::Task<void> SelectAndGrantFixedCardsWithBuddyDraws(IBattleContext* context, CardList fixedCards,
                                                                    bool cancelable, OnGranted onGranted, Ct ct);
    // The buddy draws' presentation; completed for an empty list.
    static platform::async::Task<void> ShowBuddyDraws(IBattleContext* context, std::vector<BuddyCardDraw> draws, Ct ct);
};

}  // namespace cb::domain
