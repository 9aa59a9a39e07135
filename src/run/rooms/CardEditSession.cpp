/*
 * Carries one edit of one card from its opening to a single confirm or cancel. The static
 * factories fix the kind and its parameters, Select moves a before-and-after kind on, and Confirm
 * closes the session and hands over to Apply, which carries out the effect of that kind. The
 * session keeps only a pointer to the card, so the card has to outlive it.
 */
#include "run/rooms/CardEditSession.h"

#include <utility>

#include "domain/card/Card.h"
#include "domain/card/CardKeyword.h"
#include "platform/base/Log.h"

namespace cb::run {

using domain::Card;

CardEditSession::CardEditSession(CardEditKind kind, Card& card, CardEditHooks hooks)
    : kind_(kind), card_(&card), hooks_(std::move(hooks)) {}
// The move members and the destructor are defaulted here rather than in the header because
// keyword_ is a unique_ptr to a type the header only declares, and destroying it needs the full
// type.
CardEditSession::CardEditSession(CardEditSession&&) noexcept = default;
CardEditSession& CardEditSession::operator=(CardEditSession&&) noexcept = default;
CardEditSession::~CardEditSession() = default;

CardEditSession CardEditSession::Enhance(Card& card, CardEditHooks hooks) {
    // This only logs: the session is created either way, and Apply checks the level again at the
    // confirmation.
    if (!card.IsCheckEnhance()) log::Error(MaxLevelError);
    return CardEditSession(CardEditKind::Enhance, card, std::move(hooks));
}

CardEditSession CardEditSession::Remove(Card& card, CardEditHooks hooks) {
    return CardEditSession(CardEditKind::Remove, card, std::move(hooks));
}

CardEditSession CardEditSession::Change(Card& card, CardEditHooks hooks) {
    return CardEditSession(CardEditKind::Change, card, std::move(hooks));
}

CardEditSession CardEditSession::ChangeCost(Card& card, int32_t amount, bool decrease, CardEditHooks hooks) {
    CardEditSession session(CardEditKind::ChangeCost, card, std::move(hooks));
    session.amount_ = amount;
    session.flag_ = decrease;
    return session;
}

CardEditSession CardEditSession::ChangeKeyword(Card& card, std::unique_ptr<domain::CardKeyword> keyword, bool add, CardEditHooks hooks) {
    CardEditSession session(CardEditKind::ChangeKeyword, card, std::move(hooks));
    session.keyword_ = std::move(keyword);
    session.flag_ = add;
    return session;
}

bool CardEditSession::Select() {
    if (!HasSelectStep() || state_ != CardEditState::Start) return false;
    state_ = CardEditState::Select;
    return true;
}

Card* CardEditSession::Confirm() {
    if (state_ == CardEditState::Closed) return nullptr;
    if (HasSelectStep() && state_ != CardEditState::Select) return nullptr;
    // Closed before Apply runs, so a hook that calls Confirm or Cancel on this session gets null
    // or false and the edit cannot apply twice.
    state_ = CardEditState::Closed;
    return Apply() ? card_ : nullptr;
}

bool CardEditSession::Cancel() {
    if (state_ == CardEditState::Closed) return false;
    state_ = CardEditState::Closed;
    return true;
}

void CardEditSession::ApplyCostChange(Card& card, int32_t amount, bool decrease) {
    // With a discount of 1 and an amount of 2, a decrease gives 3 and an increase gives -1.
    card.SetDiscount(card.Discount() + (decrease ? amount : -amount));
}

bool CardEditSession::Apply() {
    const auto applied = [this](std::string_view key) {
        if (hooks_.Applied) hooks_.Applied(key);
    };
    switch (kind_) {
        case CardEditKind::Enhance:
            if (!card_->IsCheckEnhance()) {
                // Reported as the screen reports it: the enhance candidates never hold such a card.
                log::Error(MaxLevelError);
                return true;
            }
            card_->SetEnhance(card_->Enhance() + 1);
            applied("Card.Enhance");
            return true;
        case CardEditKind::Remove:
            if (hooks_.RemoveFromDeck) hooks_.RemoveFromDeck(*card_);
            return true;
        case CardEditKind::Change:
            return true;
        case CardEditKind::ChangeCost:
            ApplyCostChange(*card_, amount_, flag_);
            applied("Card.ChangeCost");
            return true;
        case CardEditKind::ChangeKeyword:
            if (!keyword_) {
                log::Error("[CardEditSession] a keyword edit without a keyword changes nothing");
                return false;
            }
            if (flag_) {
                // Adding hands ownership of the keyword to the card; removing only passes a
                // reference, so the keyword stays with the session.
                card_->AddKeyword(std::move(keyword_));
            } else {
                card_->RemoveKeyword(*keyword_);
            }
            applied("Card.ChangeKeyword");
            return true;
    }
    return false;
}

}  // namespace cb::run
