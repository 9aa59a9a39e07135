#pragma once
// The card edit screens' rules without a screen: enhance and remove (a confirm screen), change,
// change cost and change keyword (a before-and-after screen with a select step). An edit
// applies once per confirmation and a cancel keeps nothing: the run deck's card changes only
// when the edit is confirmed, never at the select step (which only moves the screen to its
// "after" state), and a session takes one confirmation or one cancel, then is closed. The
// exchange of a change edit is the caller's, after the confirmation.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace cb::domain {
class Card;
class CardKeyword;
}  // namespace cb::domain

namespace cb::run {

enum class CardEditKind : int32_t { Enhance = 0, Remove = 1, Change = 2, ChangeCost = 3, ChangeKeyword = 4 };
enum class CardEditState : int32_t { Start = 0, Select = 1, Closed = 2 };

struct CardEditHooks {
    // Takes the card out of the run deck, the removal reported (the remove edit's confirmation).
    std::function<void(domain::Card& card)> RemoveFromDeck;
    // After a change to the card: the event key ("Card.Enhance", "Card.ChangeCost",
    // "Card.ChangeKeyword"), published with the count 1, and the edit's sound.
    std::function<void(std::string_view eventKey)> Applied;
};

class CardEditSession {
public:
    static constexpr std::string_view MaxLevelError = "MaxLevel에 도달 했습니다.";

    static CardEditSession Enhance(domain::Card& card, CardEditHooks hooks = {});
    static CardEditSession Remove(domain::Card& card, CardEditHooks hooks = {});
    static CardEditSession Change(domain::Card& card, CardEditHooks hooks = {});
    static CardEditSession ChangeCost(domain::Card& card, int32_t amount, bool decrease, CardEditHooks hooks = {});
    static CardEditSession ChangeKeyword(domain::Card& card, std::unique_ptr<domain::CardKeyword> keyword, bool add,
                                         CardEditHooks hooks = {});

    CardEditSession(CardEditSession&&) noexcept;
    CardEditSession& operator=(CardEditSession&&) noexcept;
    ~CardEditSession();

    CardEditKind Kind() const { return kind_; }
    CardEditState State() const { return state_; }
    // Change, change cost and change keyword confirm from their select step.
    bool HasSelectStep() const { return kind_ == CardEditKind::Change || kind_ == CardEditKind::ChangeCost || kind_ == CardEditKind::ChangeKeyword; }

    // Start -> Select of a before-and-after edit; changes no card. False otherwise.
    bool Select();
    // Applies the edit once and closes; the edited card (for a removal: the card that left the
    // deck; an enhance of a card at its top level changes nothing, logs and still reports it).
    // Null, and nothing happens, when closed, or for a before-and-after edit still at Start;
    // null, and closed, for a keyword edit without a keyword.
    domain::Card* Confirm();
    // Closes without a change. False once closed.
    bool Cancel();

    // A decrease adds the amount to the card's flat discount, an increase subtracts it (the
    // discount may go below 0, raising the cost).
    static void ApplyCostChange(domain::Card& card, int32_t amount, bool decrease);

private:
    CardEditSession(CardEditKind kind, domain::Card& card, CardEditHooks hooks);
    bool Apply();

    CardEditKind kind_;
    domain::Card* card_;
    CardEditHooks hooks_;
    CardEditState state_ = CardEditState::Start;
    int32_t amount_ = 0;
    bool flag_ = false;  // decrease (cost) or add (keyword)
    std::unique_ptr<domain::CardKeyword> keyword_;
};

}  // namespace cb::run
