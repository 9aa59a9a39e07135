/*
 * Keeps a hand card's mode, its grey look and the table's counters in step with each other.
 * Binding gives the object a card and fresh state; ApplyMode then makes the mode changes, telling
 * the table of lifts and drags before the card's own hook runs. Usability is asked in two halves,
 * the table's (input window, caster) and the card's (mana, use checks), so that a sweep over the
 * hand can ask the first half once and pass the answer in. Destroy settles the mode before the
 * object goes back to the hand zone.
 */
#include "battle/table/HandCard.h"

#include "battle/table/UICardHands.h"
#include "domain/card/Card.h"
#include "domain/context/IBattleQueue.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"

namespace cb::battle {

namespace {
constexpr std::string_view StunBuffCode = "Stun";

// Whether the caster, once in an ally's input window, may act on the table now.
bool CasterMayAct(const UICardHands& table, const domain::Creature& caster) {
    // Without a host the opening counts as not running, so only the stun can refuse.
    const ICardTableHost* host = table.Host();
    if (host && host->IsBattleStartExecuting()) return false;
    return !caster.BuffHandler().IsApply(StunBuffCode);
}

bool InAllyInputWindow(const domain::IBattleQueue* queue) { return queue && queue->IsManualAllyTurn(); }

// Whether the caster may act on the table now, with the battle's queue already looked up.
bool CanInteractWith(const UICardHands& table, const domain::BattleSidesFacet& context, const domain::IBattleQueue* queue) {
    // Outside an ally's input window (every draw at a turn's start) the answer is no without
    // asking who the caster is.
    if (!InAllyInputWindow(queue)) return false;
    const domain::Creature* caster = context.Caster();
    return caster && CasterMayAct(table, *caster);
}
}  // namespace

void HandCard::Bind(domain::Card* card) {
    domain::IBattleContext* context = table_->Context();
    const domain::IBattleQueue* queue = context ? context->BattleHandler() : nullptr;
    BindAtTurn(card, queue ? queue->TurnCount() : 0);
}

void HandCard::BindAtTurn(domain::Card* card, int32_t turn) {
    // SetMadeState writes the mode directly, past ApplyMode, so a card still off its origin must
    // be taken out of the table's lifted count first.
    if (mode_ != domain::HandCardMode::Origin) table_->NoteLifted(false);
    SetMadeState(card, true, turn);
    if (!table_->IsGrayLookShown()) return;
    // RefreshGray (the card is not excluded yet).
    domain::IBattleContext* context = table_->Context();
    isGray_ = !card_ || !UsableNow(context && CanInteractWith(*table_, *context, context->BattleHandler()));
}

// Leaves the mode as it was; BindAtTurn reads it to correct the lifted count when the object is
// reused.
void HandCard::Unbind() {
    card_ = nullptr;
    alive_ = false;
    hooked_ = false;
    selectionHook_ = false;
}

void HandCard::Retire() { SetMadeState(nullptr, false, 0); }

void HandCard::SetMadeState(domain::Card* card, bool alive, int32_t turn) {
    card_ = card;
    alive_ = alive;
    mode_ = domain::HandCardMode::Origin;
    initTurn_ = turn;
    isGray_ = false;
    excluded_ = false;
    lockedToOrigin_ = false;
    manaTracking_ = true;
    hooked_ = false;
    selectionHook_ = false;
}

void HandCard::Destroy() {
    if (!alive_) return;
    // The return to origin has to come before recycling, while the card is still bound, so that
    // its mode hook runs and the table hears the end of a lift or drag.
    if (mode_ != domain::HandCardMode::Origin) {
        lockedToOrigin_ = false;
        ChangeState(domain::HandCardMode::Origin);
    }
    table_->Sort().Recycle(this);
}

void HandCard::ChangeCard(domain::Card* card) {
    // The hand counts the cards it holds that hear a play; a card lent out is counted again
    // when it comes back.
    if (hooked_) table_->Sort().NoteCardChanged(card_, card);
    // Replaced only after the hand zone was told, since that call needs both the old and the new
    // card.
    card_ = card;
    RefreshGray();
}

bool HandCard::CanInteract() const {
    domain::IBattleContext* context = table_->Context();
    return context && CanInteractWith(*table_, *context, context->BattleHandler());
}

bool HandCard::CanInteractAs(const domain::Creature& caster) const {
    domain::IBattleContext* context = table_->Context();
    return context && InAllyInputWindow(context->BattleHandler()) && CasterMayAct(*table_, caster);
}

bool HandCard::CanUseManually() const {
    if (!CanInteract()) return false;
    const ICardTableHost* host = table_->Host();
    return !(host && host->IsBuddyTurn() && host->IsAutoActive());
}

bool HandCard::HasEnoughMana() const { return card_ && table_->Mana().CurrentMana() >= card_->Cost(); }

bool HandCard::CanUseNow() const { return card_ && UsableNow(CanInteract()); }

// The cheap tests come first: with 2 mana and a cost of 3 the card's use checks are not run, while
// a cost of exactly 2 goes on to them.
bool HandCard::UsableNow(bool canInteract) const {
    if (!card_ || !canInteract || table_->Mana().CurrentMana() < card_->Cost()) return false;
    return card_->PassesUseChecks(const_cast<HandCard*>(this), table_->Context());
}

void HandCard::RefreshGray() {
    // While the table does not show the grey look, the last value stays as it is, so IsGray is no
    // answer to whether the card can be played.
    if (table_->IsGrayLookShown()) isGray_ = excluded_ || !CanUseNow();
}

void HandCard::RefreshGray(bool canInteract) {
    if (table_->IsGrayLookShown()) isGray_ = excluded_ || !UsableNow(canInteract);
}

void HandCard::SetExcludedFromSelection(bool excluded) {
    if (excluded_ == excluded) return;
    excluded_ = excluded;
    RefreshGray();
}

void HandCard::OnStateChanged() {
    if (mode_ == domain::HandCardMode::Origin) RefreshGray();
}

void HandCard::OnStateChanged(bool canInteract) {
    if (mode_ == domain::HandCardMode::Origin) RefreshGray(canInteract);
}

void HandCard::ChangeState(domain::HandCardMode mode) { ChangeState(mode, true); }

bool HandCard::ChangeState(domain::HandCardMode mode, bool clearPreviewMarks) {
    return ApplyMode(mode, clearPreviewMarks, nullptr);
}

bool HandCard::ChangeState(domain::HandCardMode mode, bool clearPreviewMarks, bool canInteract) {
    // A sweep back to origin meets mostly cards that already rest there: for those no drag ends
    // and the lock cannot refuse, so only the hooks of a kept origin run.
    if (mode == domain::HandCardMode::Origin && mode_ == domain::HandCardMode::Origin && alive_) {
        table_->OnCardMode(*this, mode);
        domain::IBattleContext* context = table_->Context();
        if (card_) card_->OnHandCardModeKeptOrigin(context, clearPreviewMarks);
        RefreshGray(canInteract);
        // True only when the hook had a card and a context and was asked to clear the marks.
        return card_ && context && clearPreviewMarks;
    }
    return ApplyMode(mode, clearPreviewMarks, &canInteract);
}

bool HandCard::RestsUnheard() const {
    // An empty hand card counts as unheard, as there is no card to listen.
    return alive_ && mode_ == domain::HandCardMode::Origin && !(card_ && card_->HasHandModeListeners());
}

// The one place that enforces the lock. A null canInteract means nobody asked yet, so the grey
// look asks for itself after the hooks. False comes back both for a refused change and for one
// that cleared no marks; callers that need to know which must read the mode.
bool HandCard::ApplyMode(domain::HandCardMode mode, bool clearPreviewMarks, const bool* canInteract) {
    if (!alive_) return false;
    if (lockedToOrigin_ && mode != domain::HandCardMode::Origin) return false;
    const domain::HandCardMode previous = mode_;
    // Set before any notification, so whatever the table or the card's hook reads from this object
    // is already the new mode.
    mode_ = mode;
    // Only crossing the origin counts: Origin to View lifts the card, View to Use leaves the count
    // alone, and Use to Origin lowers it.
    if ((previous == domain::HandCardMode::Origin) != (mode == domain::HandCardMode::Origin)) {
        table_->NoteLifted(mode != domain::HandCardMode::Origin);
    }
    if (previous != domain::HandCardMode::Use && mode == domain::HandCardMode::Use) table_->NotifyDragState(true);
    if (previous == domain::HandCardMode::Use && mode != domain::HandCardMode::Use) table_->NotifyDragState(false);
    table_->OnCardMode(*this, mode);
    domain::IBattleContext* context = table_->Context();
    if (card_) {
        // Every sweep back to origin meets mostly cards that already rest there.
        if (previous == domain::HandCardMode::Origin && mode == domain::HandCardMode::Origin) {
            card_->OnHandCardModeKeptOrigin(context, clearPreviewMarks);
        } else {
            card_->OnHandCardMode(mode, context, clearPreviewMarks);
        }
    }
    // Off its origin the card keeps the look it had; it is brought up to date here on the way
    // back.
    if (mode == domain::HandCardMode::Origin) {
        if (canInteract) {
            RefreshGray(*canInteract);
        } else {
            RefreshGray();
        }
    }
    return card_ && context && clearPreviewMarks;
}

void HandCard::SetLockedToOrigin(bool locked) {
    lockedToOrigin_ = locked;
    // Passes although the lock is already set, because ApplyMode refuses only modes other than
    // Origin.
    if (locked && mode_ != domain::HandCardMode::Origin) ChangeState(domain::HandCardMode::Origin);
}

void HandCard::Press() {
    if (!alive_) return;
    // The selection is asked first, so a card hooked to both goes to the selection and starts no
    // ordinary press.
    if (selectionHook_) {
        table_->HandCardSelect().Tap(*this);
        return;
    }
    if (hooked_) table_->OnCardPtrDown(*this);
}

void HandCard::ReleaseAboveUseLine() {
    if (!alive_ || !hooked_) return;
    const bool wasUse = mode_ == domain::HandCardMode::Use;
    if (!wasUse) ChangeState(domain::HandCardMode::Use);
    // A card locked to origin refuses Use and keeps its mode, so the release ends here without a
    // play.
    if (mode_ != domain::HandCardMode::Use) return;
    table_->OnExecute(*this);
    // The play may have destroyed this card or sent it home already, hence both are read again
    // before it is put back.
    if (alive_ && mode_ != domain::HandCardMode::Origin) ChangeState(domain::HandCardMode::Origin);
}

}  // namespace cb::battle
