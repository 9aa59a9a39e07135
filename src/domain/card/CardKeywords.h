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
// None of them remembers anything in itself, so one object serves every instance of a card: an
// Extinction's play is remembered by its card (Card::NoteKeywordPlayed), apart for each keyword
// object the card holds.
//
// A card keeps the kinds of the keywords it holds as bits beside its keyword lists, so that
// whether it holds one, and whether any of its keywords has a say in a check, is one read of a
// mask instead of a walk over the keywords (every hand card is asked at every decision). Each
// class here has a bit of its own (KindBit); every other keyword class (one a test registers)
// shares KeywordKindOther, and a question about such a class walks the keywords themselves.

#include <cstdint>
#include <string_view>

#include "domain/card/CardKeyword.h"

namespace cb::domain {

class BattleHandAreaFacet;

inline constexpr uint32_t KeywordKindOther = uint32_t{1} << 31;

class CKeyDispose final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr uint32_t KindBit = uint32_t{1} << 0;
    bool KeepsNoInstanceState() const override { return true; }
};

class CKeyExtinction final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr uint32_t KindBit = uint32_t{1} << 1;
    bool KeepsNoInstanceState() const override { return true; }
    bool IsCemeteryCheck(const Card& card, IHandCard* handCard, IBattleContext* battle) const override;
    void OnKeywordExecute(Card& card, IHandCard* handCard, IBattleContext* battle) override;
};

class CKeyPreservation final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr uint32_t KindBit = uint32_t{1} << 2;
    bool KeepsNoInstanceState() const override { return true; }
    bool IsRemoveAllHandCheck(const Card& card, IHandCard* handCard, IBattleContext* battle) const override;
};

class CKeyRestrict final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr uint32_t KindBit = uint32_t{1} << 3;
    bool KeepsNoInstanceState() const override { return true; }
    bool IsExecuteCheck(const Card& card, IHandCard* handCard, IBattleContext* battle) const override;
};

class CKeyRoyalPalanquin final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr uint32_t KindBit = uint32_t{1} << 4;
    bool KeepsNoInstanceState() const override { return true; }
};

class CKeySplit final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr uint32_t KindBit = uint32_t{1} << 5;
    bool KeepsNoInstanceState() const override { return true; }
};

class CKeyUnavailable final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr uint32_t KindBit = uint32_t{1} << 6;
    bool KeepsNoInstanceState() const override { return true; }
    bool IsExecuteCheck(const Card& card, IHandCard* handCard, IBattleContext* battle) const override;
};

class CKeyVanguard final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr uint32_t KindBit = uint32_t{1} << 7;
    bool KeepsNoInstanceState() const override { return true; }
};

class CKeyVolatile final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr uint32_t KindBit = uint32_t{1} << 8;
    bool KeepsNoInstanceState() const override { return true; }
    bool IsCemeteryCheck(const Card& card, IHandCard* handCard, IBattleContext* battle) const override;
};

// The bit of the keyword class of that name (KeywordKindOther for a class not above).
uint32_t KeywordKindOf(std::string_view typeName);

namespace keyword_kind_detail {
// Whether the member named by a pointer to it is K's own declaration: a pointer to a member K
// inherits names the class that declares it.
template <class K, class M>
constexpr bool DeclaredBy(M K::*) {
    return true;
}
template <class K, class M>
constexpr bool DeclaredBy(M CardKeyword::*) {
    return false;
}
}  // namespace keyword_kind_detail

// The kinds that must be asked each question: the classes above that answer it themselves (the
// root answers yes and does nothing, so a keyword that leaves a question to it needs no asking),
// and every other class.
template <class... K>
struct KeywordKindTable {
    static constexpr uint32_t Execute =
        (KeywordKindOther | ... | (keyword_kind_detail::DeclaredBy<K>(&K::IsExecuteCheck) ? K::KindBit : 0));
    static constexpr uint32_t Usable =
        (KeywordKindOther | ... | (keyword_kind_detail::DeclaredBy<K>(&K::IsUsableCheck) ? K::KindBit : 0));
    static constexpr uint32_t Cemetery =
        (KeywordKindOther | ... | (keyword_kind_detail::DeclaredBy<K>(&K::IsCemeteryCheck) ? K::KindBit : 0));
    static constexpr uint32_t RemoveAllHand =
        (KeywordKindOther | ... | (keyword_kind_detail::DeclaredBy<K>(&K::IsRemoveAllHandCheck) ? K::KindBit : 0));
    static constexpr uint32_t ReactsToExecute =
        (KeywordKindOther | ... | (keyword_kind_detail::DeclaredBy<K>(&K::OnKeywordExecute) ? K::KindBit : 0));
};
using KeywordKindsAsked = KeywordKindTable<CKeyDispose, CKeyExtinction, CKeyPreservation, CKeyRestrict, CKeyRoyalPalanquin,
                                           CKeySplit, CKeyUnavailable, CKeyVanguard, CKeyVolatile>;

// Vanishes the hand card from the hand (no discard pile); nothing without a hand.
void VanishFromHand(IHandCard* handCard, BattleHandAreaFacet* battle);

}  // namespace cb::domain
