/*
 * Runs a choice of cards out of the hand. Show stores the two callbacks, locks the hand to origin
 * and lets an installed chooser answer at once. Picked cards leave the hand zone and wait in
 * selected_ in the order they were picked. Confirming hands them over still detached, cancelling
 * puts them back, and Hide puts them back without calling anyone. Both callbacks are cleared
 * before one is run, so a selection answers at most once.
 */
#include "battle/table/HandCardSelect.h"

#include <algorithm>

#include "battle/table/HandCard.h"
#include "battle/table/HandsSort.h"
#include "battle/table/UICardHands.h"
#include "domain/context/IObserverService.h"

namespace cb::battle {

void FirstCardsChooser::OnSelectionOpened(HandCardSelect& select) {
    std::vector<HandCard*> eligible;
    // The choice reads the hand as it is when the panel opens; choosing detaches cards from it.
    select.ForEachEligible([&](HandCard& card) { eligible.push_back(&card); });
    const auto wanted = static_cast<size_t>(select.RequiredCount());
    // Exact with 2 wanted and 1 eligible cancels before any card is touched; UpTo goes on with
    // that one card.
    if (select.Mode() == domain::HandSelectMode::Exact && eligible.size() < wanted) {
        select.TriggerCancel();
        return;
    }
    for (size_t i = 0; i < eligible.size() && i < wanted; ++i) select.TrySelectHandCard(eligible[i]);
    if (select.CanConfirm()) {
        select.OnClickConfirm();
    } else {
        select.TriggerCancel();
    }
}

// Walks the live hand by index, so a visitor must not attach or detach cards; collect them first,
// as the chooser does.
void HandCardSelect::ForEachEligible(const std::function<void(HandCard&)>& visit) const {
    if (!sort_) return;
    for (int32_t i = 0; i < sort_->Count(); ++i) {
        HandCard* card = sort_->At(i);
        if (card != excluded_ && card->IsCardViewAlive()) visit(*card);
    }
}

bool HandCardSelect::CanConfirm() const {
    if (!isActive_) return false;
    const int32_t chosen = SelectedCount();
    // With 3 required, UpTo accepts 1 to 3 cards and Exact only 3.
    if (mode_ == domain::HandSelectMode::UpTo) return chosen >= 1 && chosen <= requiredCount_;
    return chosen == requiredCount_;
}

void HandCardSelect::LockHand(bool locked) {
    if (sort_)
        for (int32_t i = 0; i < sort_->Count(); ++i) sort_->At(i)->SetLockedToOrigin(locked);
    // Picked cards are no longer in the hand zone, so the loop above misses them.
    for (HandCard* card : selected_) card->SetLockedToOrigin(locked);
}

void HandCardSelect::Show(int32_t count, domain::HandSelectMode mode, HandCard* excluded, ConfirmCallback onConfirm,
                          CancelCallback onCancel, std::string actionVerb) {
    RestoreSelectedToHand();
    excluded_ = excluded;
    // Zero and negative counts become 1.
    requiredCount_ = count >= 2 ? count : 1;
    mode_ = mode;
    onConfirm_ = std::move(onConfirm);
    onCancel_ = std::move(onCancel);
    actionVerb_ = std::move(actionVerb);
    isActive_ = true;
    hadSelection_ = false;
    LockHand(true);
    if (excluded_) excluded_->SetExcludedFromSelection(true);
    // Comes last because the chooser may confirm or cancel inside this call and needs the finished
    // state.
    if (chooser_) chooser_->OnSelectionOpened(*this);
}

void HandCardSelect::Tap(HandCard& handCard) {
    if (!isActive_ || &handCard == excluded_ || !handCard.IsCardViewAlive()) return;
    if (std::find(selected_.begin(), selected_.end(), &handCard) != selected_.end()) {
        DeselectHandCard(&handCard);
    } else {
        TrySelectHandCard(&handCard);
    }
}

bool HandCardSelect::TrySelectHandCard(HandCard* handCard) {
    if (!isActive_ || !handCard || handCard == excluded_ || !handCard->IsCardViewAlive()) return false;
    if (std::find(selected_.begin(), selected_.end(), handCard) != selected_.end()) return false;
    if (sort_ && !sort_->Contains(handCard)) return false;
    // A full selection gives up its oldest pick: with 2 required and A, B chosen, picking C leaves
    // B, C. DeselectInternal is used because DeselectHandCard would cancel when the only pick is
    // swapped.
    if (SelectedCount() >= requiredCount_ && !selected_.empty()) DeselectInternal(selected_.front());
    if (sort_) sort_->DetachHand(handCard);
    handCard->SetSelectionHook(true);
    selected_.push_back(handCard);
    hadSelection_ = true;
    if (table_) {
        if (auto* observer = table_->Observer()) {
            domain::BattleTriggerEvent event;
            event.Type = tables::BattleTrigger::HandCardSelectPick;
            event.HandCard = handCard;
            observer->EmitBattleTrigger(event);
        }
    }
    return true;
}

void HandCardSelect::DeselectInternal(HandCard* handCard) {
    handCard->SetSelectionHook(false);
    if (sort_) sort_->ReattachHand(handCard);
    selected_.erase(std::remove(selected_.begin(), selected_.end(), handCard), selected_.end());
}

void HandCardSelect::DeselectHandCard(HandCard* handCard) {
    if (!isActive_ || !handCard) return;
    if (std::find(selected_.begin(), selected_.end(), handCard) == selected_.end()) return;
    DeselectInternal(handCard);
    // Taking back the last pick cancels the whole selection.
    if (hadSelection_ && selected_.empty()) TriggerCancel();
}

void HandCardSelect::Close() {
    isActive_ = false;
    LockHand(false);
    if (excluded_ && excluded_->IsCardViewAlive()) excluded_->SetExcludedFromSelection(false);
    excluded_ = nullptr;
}

void HandCardSelect::OnClickConfirm() {
    if (!isActive_ || !CanConfirm()) return;
    std::vector<HandCard*> chosen = selected_;
    for (HandCard* card : chosen) card->SetSelectionHook(false);
    ConfirmCallback confirm = std::move(onConfirm_);
    onConfirm_ = {};
    onCancel_ = {};
    // Close runs while selected_ is still filled, so that LockHand also unlocks the chosen cards.
    Close();
    selected_.clear();
    if (confirm) confirm(std::move(chosen));
}

void HandCardSelect::TriggerCancel() {
    if (!isActive_) return;
    CancelCallback cancel = std::move(onCancel_);
    onConfirm_ = {};
    onCancel_ = {};
    RestoreSelectedToHand();
    Close();
    // Run after all state is reset, so the callback can open a new selection.
    if (cancel) cancel();
}

void HandCardSelect::Hide() {
    RestoreSelectedToHand();
    onConfirm_ = {};
    onCancel_ = {};
    if (isActive_) Close();
}

void HandCardSelect::RestoreSelectedToHand() {
    // Goes backwards, undoing the latest detachment first.
    for (auto it = selected_.rbegin(); it != selected_.rend(); ++it) {
        HandCard* card = *it;
        card->SetSelectionHook(false);
        if (card->IsCardViewAlive() && sort_) sort_->ReattachHand(card);
    }
    selected_.clear();
}

}  // namespace cb::battle
