/*
 * Answers card picks and reward presentations with no screen: a pick is made from the given random
 * source and finished at once, a presentation is at most a timed wait. Select and SelectFixed put
 * the offer in a CardOfferSession for TakeDrawnCards to choose from, while Enhance and Remove draw
 * a card here and confirm it through a CardEditSession. The picks' tasks are already complete when
 * returned. They share one random stream, so an added or dropped roll shifts the picks after it.
 */
#include "run/context/HeadlessCasePorts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/helpers/IRandomSource.h"
#include "domain/card/Card.h"
#include "domain/card/CardKeyword.h"
#include "domain/creature/IRelicHooks.h"
#include "managers/time/ITimeService.h"
#include "run/rooms/CardEditSession.h"

namespace cb::run {

using platform::async::Task;
using domain::Card;

namespace {

// Takes only values: it may resume after the bot is gone (a cancelled wait resumes a frame
// later), so it must not reach back into it.
Task<void> PresentFor(managers::ITimeService* time, float seconds, platform::async::CancellationToken lifetime) {
    Task<void> wait = time->Delay(seconds, std::move(lifetime));
    co_await wait;
}

// Takes one roll and scales it to an index: with 4 items, 0.6 gives floor(2.4) = 2. The cap at
// count - 1 keeps a roll of 1.0 inside the list. The list must not be empty, since the cap would
// then be -1.
template <class T>
size_t DrawIndex(core::IRandomSource& random, const std::vector<T>& items) {
    const auto count = static_cast<double>(items.size());
    return static_cast<size_t>(std::min(count - 1.0, std::floor(random.NextDouble() * count)));
}

}  // namespace

HeadlessCasePorts::HeadlessCasePorts(core::IRandomSource& random, managers::ITimeService* time, domain::IRunData* runData,
                                     platform::async::CancellationToken lifetime)
    : random_(random), time_(time), runData_(runData), lifetime_(std::move(lifetime)) {}

// An empty list gives null and takes no roll, so the stream stays where it was.
Card* HeadlessCasePorts::Draw(const std::vector<Card*>& candidates) {
    if (candidates.empty()) return nullptr;
    return candidates[DrawIndex(random_, candidates)];
}

Task<void> HeadlessCasePorts::Present() const {
    // Without a clock or a positive duration the task is complete at once, so rewards add no time
    // to a battle.
    if (!time_ || PresentSeconds <= 0.0f) return Task<void>::CompletedTask();
    return PresentFor(time_, PresentSeconds, lifetime_);
}

Task<void> HeadlessCasePorts::Select(int32_t count, const domain::CardPickOptions& options, OnPicked onPicked, Ct) {
    // With no sources set, the pick ends without calling onPicked.
    if (!OfferSources) return Task<void>::CompletedTask();
    CardOfferSession session(OfferSources());
    session.Picked = std::move(onPicked);
    session.Open(count, options);
    TakeDrawnCards(session, random_);
    return Task<void>::CompletedTask();
}

Task<void> HeadlessCasePorts::SelectFixed(std::vector<std::shared_ptr<const Card>> fixedCards, bool cancelable, OnPicked onPicked, Ct) {
    CardOfferSession session(CardOfferSources{});
    session.Picked = std::move(onPicked);
    session.OpenFixed(std::move(fixedCards), cancelable);
    TakeDrawnCards(session, random_);
    return Task<void>::CompletedTask();
}

// The bot confirms its drawn card at the edit screen's model, as a player would.
Task<Card*> HeadlessCasePorts::Enhance(std::vector<Card*> candidates, Ct) {
    Card* chosen = Draw(candidates);
    if (chosen) chosen = CardEditSession::Enhance(*chosen).Confirm();
    return Task<Card*>::FromResult(chosen);
}

Task<Card*> HeadlessCasePorts::Remove(std::vector<Card*> candidates, Ct) {
    Card* chosen = Draw(candidates);
    if (!chosen) return Task<Card*>::FromResult(nullptr);
    CardEditHooks hooks;
    // Capturing this is sound because the session is a temporary, confirmed and gone within the
    // return statement below.
    hooks.RemoveFromDeck = [this](Card& card) {
        if (runData_) (void)runData_->RemoveCard(&card, true);
    };
    return Task<Card*>::FromResult(CardEditSession::Remove(*chosen, std::move(hooks)).Confirm());
}

Task<Card*> HeadlessCasePorts::Change(std::vector<Card*> candidates, std::shared_ptr<const Card>, Ct) {
    // Only names the card: the replacement passed in is not applied here.
    return Task<Card*>::FromResult(Draw(candidates));
}

// Picks nothing and takes no roll.
Task<Card*> HeadlessCasePorts::ChangeCost(int32_t, bool, std::vector<Card*>, Ct) { return Task<Card*>::FromResult(nullptr); }

Task<Card*> HeadlessCasePorts::ChangeKeyword(std::unique_ptr<domain::CardKeyword>, bool, std::vector<Card*>, Ct) {
    return Task<Card*>::FromResult(nullptr);
}

Task<void> HeadlessCasePorts::CurrencyGain(const profile::Currency&, int32_t) { return Present(); }
Task<void> HeadlessCasePorts::OutgameCurrencyGain(const profile::Currency&, int32_t) { return Present(); }
Task<void> HeadlessCasePorts::ManaGain(int32_t, int32_t) { return Present(); }
Task<void> HeadlessCasePorts::RelicObtain(const domain::Relics&) { return Present(); }
Task<void> HeadlessCasePorts::CardObtain(const Card&) { return Present(); }
Task<void> HeadlessCasePorts::CardsObtain(std::vector<std::shared_ptr<const Card>>, Ct) { return Present(); }
Task<void> HeadlessCasePorts::BuddyCardsObtain(std::vector<domain::BuddyCardDraw>, Ct) { return Present(); }

// Only records the credit; repeated codes stay separate entries.
void HeadlessCasePorts::CreditOutgameImmediately(std::string_view currencyCode, int32_t amount) {
    credited_.push_back({std::string(currencyCode), amount});
}

}  // namespace cb::run
