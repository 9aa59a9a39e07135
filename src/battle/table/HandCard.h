#pragma once
// One card in the battle hand, headless: the card it holds, whether it can be used now (the grey
// rule), its mode (resting, previewed, dragged) and the gestures the screens or a bot give it
// (press, release, release above the use line). A headless hand card has no view to load, so it
// is ready the moment it is made; "view alive" means it has not been destroyed.
//
// The hand zone makes and recycles hand cards: a destroyed hand card's object is reused by a
// later draw, so holders must drop it when it is destroyed.

#include <cstdint>
#include <string>

#include "domain/context/CardZoneEnums.h"
#include "domain/context/IHandCard.h"
#include "platform/async/KeptBlocks.h"

namespace cb::domain { class Creature; }

namespace cb::battle {

class UICardHands;

// Every battle's card table makes its hand cards anew (one for each card held at once): their
// storage is kept per thread for the next table's.
class HandCard final : public domain::IHandCard, public platform::async::KeptStorage<HandCard, 16> {
public:
    explicit HandCard(UICardHands& table) : table_(&table) {}
    // Not copied: the table counts each card off its origin once (UICardHands::LiftedCount).
    HandCard(const HandCard&) = delete;
    HandCard& operator=(const HandCard&) = delete;

    // IHandCard
    domain::Card* GetCard() const override { return card_; }
    bool IsCardViewAlive() const override { return alive_; }
    // Returns it to Origin and destroys it at once (the hand zone recycles the object).
    void Destroy() override;
    void ChangeCard(domain::Card* card) override;
    // The smoke and particle effects have nothing to play on without a view.
    void SmokeParticle() override {}
    void CardEffect(const std::string&) override {}

    // ---- usability
    // An acting caster in the manual input window of an ally, not in the battle's opening and
    // not stunned.
    bool CanInteract() const;
    // The same for a caster the caller has read already: the one its table's battle names.
    bool CanInteractAs(const domain::Creature& caster) const;
    // CanInteract, and not a buddy's turn while auto-play drives.
    bool CanUseManually() const;
    bool HasEnoughMana() const;
    // CanInteract, enough mana, every keyword allows the play and every use condition holds.
    bool CanUseNow() const;
    // The last look it took (kept only while the table shows the grey look).
    bool IsGray() const { return isGray_; }
    // Grey when it cannot be used now or a hand selection excludes it.
    void RefreshGray();
    void SetExcludedFromSelection(bool excluded);
    bool IsExcludedFromSelection() const { return excluded_; }
    // Whether mana changes re-check the grey look (off while the card waits in a stash).
    void SetManaTracking(bool tracking) { manaTracking_ = tracking; }
    bool IsManaTracking() const { return manaTracking_; }
    // The grey look follows mana, turns and buffs only while the card rests.
    void OnStateChanged();
    // The same, for a sweep over the hand that asked CanInteract once for every card (it reads
    // the table, never the card).
    void OnStateChanged(bool canInteract);

    // ---- modes
    domain::HandCardMode Mode() const { return mode_; }
    // View and Use are refused while locked to Origin.
    void ChangeState(domain::HandCardMode mode);
    // As above; the card's hook clears the preview marks only when asked. Returns whether it
    // cleared them.
    bool ChangeState(domain::HandCardMode mode, bool clearPreviewMarks);
    // The same, for a sweep over the hand that asked CanInteract once for every card: no hook a
    // mode change runs touches what CanInteract reads (the turn, the caster and its stun).
    bool ChangeState(domain::HandCardMode mode, bool clearPreviewMarks, bool canInteract);
    void SetLockedToOrigin(bool locked);
    bool IsLockedToOrigin() const { return lockedToOrigin_; }
    void SetOriginMode() { ChangeState(domain::HandCardMode::Origin); }
    int32_t InitTurn() const { return initTurn_; }
    // Alive, resting at origin and its card's mode unheard: a sweep back to origin that finds
    // only such cards changes nothing about any of them.
    bool RestsUnheard() const;

    // ---- gestures (only while the hand zone has hooked the card to the table, or a hand
    // selection watches it). A press while a hand selection is open is a tap on the selection
    // (the screens tell a tap from a drag before they press).
    void Press();
    // Released above the use line after a drag: the table plays it.
    void ReleaseAboveUseLine();

    // ---- the hand zone's bookkeeping
    void Bind(domain::Card* card);
    // The same at the battle's turn read already: a draw reads it once for all its cards (no
    // draw reaction moves the turn).
    void BindAtTurn(domain::Card* card, int32_t turn);
    void Unbind();
    // Back to the state it was made in, bound to nothing, for a table started over (which
    // counts no card off its origin).
    void Retire();
    void SetHooked(bool hooked) { hooked_ = hooked; }
    bool IsHooked() const { return hooked_; }
    // A hand selection routes this card's presses and releases to itself.
    void SetSelectionHook(bool hooked) { selectionHook_ = hooked; }
    bool IsSelectionHooked() const { return selectionHook_; }

private:
    bool ApplyMode(domain::HandCardMode mode, bool clearPreviewMarks, const bool* canInteract);
    bool UsableNow(bool canInteract) const;
    void RefreshGray(bool canInteract);
    // Every field as a new hand card has it, but for the card, whether it is alive and its turn.
    void SetMadeState(domain::Card* card, bool alive, int32_t turn);

    UICardHands* table_;
    domain::Card* card_ = nullptr;
    domain::HandCardMode mode_ = domain::HandCardMode::Origin;
    int32_t initTurn_ = 0;
    bool alive_ = false;
    bool isGray_ = false;
    bool excluded_ = false;
    bool lockedToOrigin_ = false;
    bool manaTracking_ = true;
    bool hooked_ = false;
    bool selectionHook_ = false;
};

}  // namespace cb::battle
