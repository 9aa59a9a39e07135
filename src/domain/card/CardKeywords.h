#pragma once
// The nine card keyword classes. Rules:
// - CKeyUnavailable: the card cannot be executed.
// - CKeyRestrict: it cannot be executed while a card of its code is in this round's plays.
// - CKeyVolatile: it refuses the discard pile and vanishes from the hand instead.
// - CKeyExtinction: the same as Volatile once it has executed (it remembers that until the
//   battle ends).
// - CKeyPreservation: it is not cleared together with the whole hand.
// - CKeyVanguard: drawn first at battle start (the deck does that; no rule of its own).
// - CKeyDispose: executed when actively discarded (the discard pile does that).
// - CKeySplit, CKeyRoyalPalanquin: shown on the card; no rule of their own.
// All but Extinction remember nothing, so one object serves every instance of a card; an
// Extinction is each instance's own.

#include "domain/card/CardKeyword.h"

namespace cb::domain {

class BattleHandAreaFacet;

class CKeyDispose final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    bool KeepsNoInstanceState() const override { return true; }
};

class CKeyExtinction final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    bool IsCemeteryCheck(const Card& card, IHandCard* handCard, IBattleContext* battle) const override;
    void OnKeywordExecute(Card& card, IHandCard* handCard, IBattleContext* battle) override;
    void ResetForBattle() override { used_ = false; }
    bool IsUsed() const { return used_; }

private:
    bool used_ = false;
};

class CKeyPreservation final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    bool KeepsNoInstanceState() const override { return true; }
    bool IsRemoveAllHandCheck(const Card& card, IHandCard* handCard, IBattleContext* battle) const override;
};

class CKeyRestrict final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    bool KeepsNoInstanceState() const override { return true; }
    bool IsExecuteCheck(const Card& card, IHandCard* handCard, IBattleContext* battle) const override;
};

class CKeyRoyalPalanquin final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    bool KeepsNoInstanceState() const override { return true; }
};

class CKeySplit final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    bool KeepsNoInstanceState() const override { return true; }
};

class CKeyUnavailable final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    bool KeepsNoInstanceState() const override { return true; }
    bool IsExecuteCheck(const Card& card, IHandCard* handCard, IBattleContext* battle) const override;
};

class CKeyVanguard final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    bool KeepsNoInstanceState() const override { return true; }
};

class CKeyVolatile final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    bool KeepsNoInstanceState() const override { return true; }
    bool IsCemeteryCheck(const Card& card, IHandCard* handCard, IBattleContext* battle) const override;
};

// Vanishes the hand card from the hand (no discard pile); nothing without a hand.
void VanishFromHand(IHandCard* handCard, BattleHandAreaFacet* battle);

}  // namespace cb::domain
