#pragma once
// What the card table asks of the world around it, beyond the battle context: the battle
// loop's turn controls and the run's map state (ICardTableHost), the scripted draw order of
// the onboarding (IScriptedDrawQueue), toasts and the turn-end question (ICardTablePrompt),
// the special-card stacks (ISpecialStacks) and the insertion's presentation
// (ICardInsertPresentation). Each has a headless form that completes at once; the screens bind
// their own later.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/context/CardZoneEnums.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {
class Card;
}  // namespace cb::domain

namespace cb::battle {

// The values of the game balance the table takes once, when it is wired at run start.
struct CardTableBalance {
    static constexpr int32_t DefaultInitMana = 3;
    static constexpr int32_t DefaultInitHandCount = 4;
    int32_t InitMana = DefaultInitMana;
    int32_t InitHandCount = DefaultInitHandCount;
};

// The battle loop and the run as the table drives and reads them. Every member has a
// "nothing here" default so a host overrides only what it serves.
class ICardTableHost {
public:
    virtual ~ICardTableHost() = default;
    // Ends the manual ally turn in progress (the turn-end button's effect).
    virtual void EndPlayerTurn() {}
    // Keeps the card's next-turn behaviours for the start of the next turn.
    virtual void ReserveNextTurn(domain::Card& /*card*/) {}
    // The battle's opening sequence runs: no card may be used by hand.
    virtual bool IsBattleStartExecuting() const { return false; }
    // A buddy acts now.
    virtual bool IsBuddyTurn() const { return false; }
    // Auto-play is switched on and drives the turns.
    virtual bool IsAutoActive() const { return false; }
    // The current map node asks that every playable card is used before the turn ends.
    virtual bool ForceUseAllCards() const { return false; }
    // Counts a card play for the run.
    virtual void IncrementCardUse() {}
    // The last mana was spent by a play on a map node (the onboarding listens).
    virtual void OnManaExhaustedAfterCardUse() {}
    // The player's default enhance level of a card code (a ramping card starts each battle at
    // it); none: the card keeps its level.
    virtual std::optional<int32_t> DefaultEnhance(std::string_view /*cardCode*/) const { return std::nullopt; }
};

// The scripted draw order of a guided battle: while active, draws take these codes in turn.
class IScriptedDrawQueue {
public:
    virtual ~IScriptedDrawQueue() = default;
    virtual bool IsActive() const = 0;
    // The next code of the script; none when it is exhausted.
    virtual std::optional<std::string> NextCode() = 0;
    virtual std::string ScenarioId() const { return {}; }
};

// What the table tells the player. Text keys are localization keys of the language table.
class ICardTablePrompt {
public:
    struct TurnEndAnswer {
        bool Confirmed = false;
        // The "don't show again" toggle was ticked.
        bool DontShowAgain = false;
    };
    virtual ~ICardTablePrompt() = default;
    // A toast with the localized text of the key.
    virtual void ShowToastKey(std::string_view textKey) = 0;
    // A toast with a text already localized (a use condition's failure text).
    virtual void ShowToastText(std::string_view text) = 0;
    // Asks whether to end the turn with playable cards left.
    virtual platform::async::Task<TurnEndAnswer> ConfirmTurnEndAsync(platform::async::CancellationToken ct) = 0;
};

// Records what it was asked and answers the turn-end question with Answer at once, or, when a
// person is asked (Question set), with the person's answer.
class HeadlessCardTablePrompt final : public ICardTablePrompt {
public:
    using Asker = std::function<platform::async::Task<TurnEndAnswer>(platform::async::CancellationToken)>;
    void ShowToastKey(std::string_view textKey) override { Toasts.emplace_back(textKey); }
    void ShowToastText(std::string_view text) override { Toasts.emplace_back(text); }
    platform::async::Task<TurnEndAnswer> ConfirmTurnEndAsync(platform::async::CancellationToken ct) override {
        ++Questions;
        if (Question) return Question(std::move(ct));
        return platform::async::Task<TurnEndAnswer>::FromResult(Answer);
    }
    std::vector<std::string> Toasts;
    int32_t Questions = 0;
    TurnEndAnswer Answer{true, false};
    Asker Question;
};

// The special-card stacks beside the hand ("" is the player's owner key, a buddy's code its).
class ISpecialStacks {
public:
    virtual ~ISpecialStacks() = default;
    virtual void HideAll() = 0;
    virtual void ShowOwner(std::string_view ownerKey) = 0;
    virtual void CheckAll() = 0;
};

// How inserted cards are shown before they enter their zone. Both steps observe ct; a step
// that ends cancelled (or throws) stops the insertion. A screen binds its own with
// UICardHands::ShowInsertionsOn; a presentation only waits, so the cards enter the same zones in
// the same order whichever one shows them.
class ICardInsertPresentation {
public:
    virtual ~ICardInsertPresentation() = default;
    // The new cards appear on the centre stage and wait there together.
    virtual platform::async::Task<void> PresentAsync(std::span<domain::Card* const> cards, domain::CardInsertSource source,
                                           platform::async::CancellationToken ct) = 0;
    // Card index of the insertion leaves the stage for its destination; the card enters the
    // zone when this completes.
    virtual platform::async::Task<void> DistributeAsync(domain::Card* card, domain::CardInsertTarget target, int32_t index,
                                              platform::async::CancellationToken ct) = 0;
};

// Shows nothing: both steps complete at once.
class HeadlessCardInsertPresentation final : public ICardInsertPresentation {
public:
    platform::async::Task<void> PresentAsync(std::span<domain::Card* const>, domain::CardInsertSource, platform::async::CancellationToken) override {
        return platform::async::Task<void>::CompletedTask();
    }
    platform::async::Task<void> DistributeAsync(domain::Card*, domain::CardInsertTarget, int32_t, platform::async::CancellationToken) override {
        return platform::async::Task<void>::CompletedTask();
    }
};

}  // namespace cb::battle
