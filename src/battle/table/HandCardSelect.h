#pragma once
// The choice of hand cards that a card effect asks for before its card is played. While it is
// open the hand is frozen in Origin, the card being played is greyed and cannot be chosen, and
// every press on a hand card comes here. Chosen cards leave the hand (in choosing order); with
// the required count already chosen, choosing one more sends the oldest chosen card back.
// Exact needs exactly the count, UpTo 1 to the count. Putting back the last chosen card
// abandons the choice. A chooser (the screen, or a bot) decides what is tapped.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "domain/context/CardZoneEnums.h"

namespace cb::battle {

class HandCard;
class HandCardSelect;
class HandsSort;
class UICardHands;

// Told when a choice opens; it taps cards and confirms or cancels through the panel, at once or
// later.
class IHandCardChooser {
public:
    virtual ~IHandCardChooser() = default;
    virtual void OnSelectionOpened(HandCardSelect& select) = 0;
};

// Chooses the first eligible hand cards, left to right, and confirms; cancels when the hand
// cannot give what Exact asks.
class FirstCardsChooser final : public IHandCardChooser {
public:
    void OnSelectionOpened(HandCardSelect& select) override;
};

class HandCardSelect {
public:
    using ConfirmCallback = std::function<void(std::vector<HandCard*>)>;
    using CancelCallback = std::function<void()>;

    void Initialize(UICardHands& table, HandsSort& sort, IHandCardChooser* chooser) {
        table_ = &table;
        sort_ = &sort;
        chooser_ = chooser;
    }
    void SetChooser(IHandCardChooser* chooser) { chooser_ = chooser; }

    void Show(int32_t count, domain::HandSelectMode mode, HandCard* excluded, ConfirmCallback onConfirm,
              CancelCallback onCancel, std::string actionVerb);
    bool IsActive() const { return isActive_; }
    int32_t RequiredCount() const { return requiredCount_; }
    domain::HandSelectMode Mode() const { return mode_; }
    const std::string& ActionVerb() const { return actionVerb_; }
    HandCard* Excluded() const { return excluded_; }
    const std::vector<HandCard*>& Selected() const { return selected_; }
    int32_t SelectedCount() const { return static_cast<int32_t>(selected_.size()); }
    // The confirm button is offered; the cancel button only before the first card is chosen.
    bool CanConfirm() const;
    bool CanCancel() const { return isActive_ && !hadSelection_; }
    // The hand cards that may be chosen now, left to right.
    void ForEachEligible(const std::function<void(HandCard&)>& visit) const;

    // A tap on a card: a chosen card goes back, a hand card is chosen.
    void Tap(HandCard& handCard);
    bool TrySelectHandCard(HandCard* handCard);
    void DeselectHandCard(HandCard* handCard);
    void OnClickConfirm();
    void TriggerCancel();
    // Closes without a callback: chosen cards go back to the hand.
    void Hide();

private:
    void DeselectInternal(HandCard* handCard);
    void RestoreSelectedToHand();
    void LockHand(bool locked);
    void Close();

    UICardHands* table_ = nullptr;
    HandsSort* sort_ = nullptr;
    IHandCardChooser* chooser_ = nullptr;
    int32_t requiredCount_ = 1;
    domain::HandSelectMode mode_ = domain::HandSelectMode::Exact;
    HandCard* excluded_ = nullptr;
    ConfirmCallback onConfirm_;
    CancelCallback onCancel_;
    std::vector<HandCard*> selected_;
    bool isActive_ = false;
    bool hadSelection_ = false;
    std::string actionVerb_;
};

}  // namespace cb::battle
