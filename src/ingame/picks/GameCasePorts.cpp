#include "ingame/picks/GameCasePorts.h"

#include "domain/card/Card.h"
#include "domain/card/CardKeyword.h"
#include "platform/async/CompletionSource.h"

namespace cb::ingame {

namespace {

// Waits for the case's exit; every picked card reaches onPicked the moment it is picked.
platform::async::Task<void> PlayCase(std::shared_ptr<CardSelectCase> kase, domain::ICardPicker::OnPicked onPicked, std::function<void(CardSelectCase&)> play) {
    platform::async::CompletionSource<void> done;
    kase->OnSelectResultCard = [onPicked = std::move(onPicked)](const domain::Card& card) {
        if (onPicked) onPicked(card);
    };
    kase->OnExit = [done]() mutable { (void)done.TrySetResult(); };
    play(*kase);
    co_await done.Task();
}

}  // namespace

platform::async::Task<void> GameCasePorts::Select(int32_t count, const domain::CardPickOptions& options, OnPicked onPicked, Ct ct) {
    return PlayCase(std::make_shared<CardSelectCase>(ui_, setup_), std::move(onPicked),
                    [count, options, ct](CardSelectCase& kase) { kase.Play(count, options, ct); });
}

platform::async::Task<void> GameCasePorts::SelectFixed(std::vector<std::shared_ptr<const domain::Card>> fixedCards, bool cancelable,
                                                       OnPicked onPicked, Ct ct) {
    return PlayCase(std::make_shared<CardSelectCase>(ui_, setup_), std::move(onPicked),
                    [cards = std::move(fixedCards), cancelable, ct](CardSelectCase& kase) mutable { kase.Play(std::move(cards), cancelable, ct); });
}

platform::async::Task<domain::Card*> GameCasePorts::ChangeKeyword(std::unique_ptr<domain::CardKeyword> keyword, bool add,
                                                                  std::vector<domain::Card*> candidates, Ct ct) {
    return otherPicks_.ChangeKeyword(std::move(keyword), add, std::move(candidates), std::move(ct));
}

}  // namespace cb::ingame
