#include "ingame/picks/GameCasePorts.h"

#include "domain/card/Card.h"
#include "domain/card/CardKeyword.h"
#include "ingame/rewards/UICardObtain.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Awaitables.h"
#include "platform/engine/Ref.h"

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

// Shows the cards on the obtain popup once it is free (one showing after the other), and waits
// until the player has closed it. The popup only reads the cards.
platform::async::Task<void> ShowObtained(platform::engine::Ref<UICardObtain> popup, std::vector<std::shared_ptr<const domain::Card>> cards,
                                         domain::IBattleContext* context, platform::async::CancellationToken ct) {
    std::vector<domain::Card*> shown;
    for (const auto& card : cards)
        if (card) shown.push_back(const_cast<domain::Card*>(card.get()));
    if (shown.empty()) co_return;
    while (popup && popup->Shown()) {
        auto frame = platform::async::NextFrame(ct);
        co_await frame;
    }
    if (!popup) co_return;
    auto showing = popup->ShowAsync(shown, context, std::move(ct));
    co_await showing;
}

}  // namespace

platform::async::Task<void> GameCasePorts::ManaGain(int32_t before, int32_t after) {
    if (!screens_.ManaUp) return fx_.ManaGain(before, after);
    return TakeManaCase(screens_.ManaUp, screens_.ManaUpRelease, screens_.ManaUpSetup).Play(before, after);
}

platform::async::Task<void> GameCasePorts::RelicObtain(const domain::Relics& relic) {
    if (!screens_.RelicPopups) return fx_.RelicObtain(relic);
    return ShowRelic(relic, *screens_.RelicPopups);
}

platform::async::Task<void> GameCasePorts::ShowRelic(const domain::Relics& relic, ui::IUIService& popups) {
    // The popup service holds one popup per key: a second relic view opened over the first would
    // leave the first on screen with nobody to close it. One relic view after the other.
    while (relicShowing_) {
        auto frame = platform::async::NextFrame({});
        co_await frame;
    }
    relicShowing_ = true;
    struct Showing {
        bool& flag;
        ~Showing() { flag = false; }
    } showing{relicShowing_};
    platform::async::CompletionSource<void> done;
    auto kase = std::make_shared<RelicObtainCase>(&relic, popups);
    kase->OnComplete = [done]() mutable { (void)done.TrySetResult(); };
    kase->Play({});
    co_await done.Task();
}

platform::async::Task<void> GameCasePorts::CardObtain(const domain::Card& card) {
    if (!screens_.CardObtain) return fx_.CardObtain(card);
    // The card belongs to the caller, who waits for this: a non-owning handle is enough.
    std::shared_ptr<const domain::Card> held(&card, [](const domain::Card*) {});
    return ShowObtained(screens_.CardObtain, {std::move(held)}, screens_.CardContext, {});
}

platform::async::Task<void> GameCasePorts::CardsObtain(std::vector<std::shared_ptr<const domain::Card>> cards, Ct ct) {
    if (!screens_.CardObtain) return fx_.CardsObtain(std::move(cards), std::move(ct));
    return ShowObtained(screens_.CardObtain, std::move(cards), screens_.CardContext, std::move(ct));
}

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
