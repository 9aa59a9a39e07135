/*
 * Registers the keyword classes for behaviour reading, maps class names to kind bits and
 * implements the rules of those keywords that have one. The checks are const and the keyword
 * objects hold no state, so what they need comes from the card, the hand and the battle.
 * Extinction works in two steps: OnKeywordExecute notes the play on the card, and a later
 * IsCemeteryCheck reads that note. A cemetery check that refuses also removes the hand card, so it
 * is an action and not a mere query.
 */
#include "domain/card/CardKeywords.h"

#include "domain/card/Card.h"
#include "domain/creature/IBattleContext.h"
#include "domain/context/IHandZone.h"
#include "domain/context/IHands.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

namespace {
template <class K>
::cb::tables::BehaviorClassInfo KeywordInfo(const char* name, const char* fullName) {
    return ::cb::tables::BehaviorClassBuilder<K>(name, fullName).Root(CardKeyword::StaticRoot()).Build();
}
}  // namespace

// The registered name is the class identifier itself, made by #K. KeywordKindOf compares against
// these names and the text keys are built from them, so renaming a class changes both.
#define CB_KEYWORD_CLASS(K)                                                                         \
    const ::cb::tables::BehaviorClassInfo& K::StaticClass() {                                       \
        static const ::cb::tables::BehaviorClassInfo info = KeywordInfo<K>(#K, "cb::domain::" #K);  \
        return info;                                                                                \
    }
CB_KEYWORD_CLASS(CKeyDispose)
CB_KEYWORD_CLASS(CKeyExtinction)
CB_KEYWORD_CLASS(CKeyPreservation)
CB_KEYWORD_CLASS(CKeyRestrict)
CB_KEYWORD_CLASS(CKeyRoyalPalanquin)
CB_KEYWORD_CLASS(CKeySplit)
CB_KEYWORD_CLASS(CKeyUnavailable)
CB_KEYWORD_CLASS(CKeyVanguard)
CB_KEYWORD_CLASS(CKeyVolatile)
#undef CB_KEYWORD_CLASS

uint32_t KeywordKindOf(std::string_view typeName) {
    // Asked for each name a hand asks about (at every discard, for one): the length picks the
    // one or three names it can be.
    const auto is = [typeName](std::string_view name, uint32_t bit) { return typeName == name ? bit : 0; };
    uint32_t kind = 0;
    // The cases are the full name lengths including "CKey": "CKeySplit" has 9 characters, and
    // three names share 12. A renamed or new keyword must sit under its right length, or it falls
    // through to KeywordKindOther.
    switch (typeName.size()) {
        case 9: kind = is("CKeySplit", CKeySplit::KindBit); break;
        case 11: kind = is("CKeyDispose", CKeyDispose::KindBit); break;
        case 12:
            // At most one of the three comparisons can match, so the OR yields a single bit or 0.
            kind = is("CKeyRestrict", CKeyRestrict::KindBit) | is("CKeyVanguard", CKeyVanguard::KindBit) |
                   is("CKeyVolatile", CKeyVolatile::KindBit);
            break;
        case 14: kind = is("CKeyExtinction", CKeyExtinction::KindBit); break;
        case 15: kind = is("CKeyUnavailable", CKeyUnavailable::KindBit); break;
        case 16: kind = is("CKeyPreservation", CKeyPreservation::KindBit); break;
        case 18: kind = is("CKeyRoyalPalanquin", CKeyRoyalPalanquin::KindBit); break;
        default: break;
    }
    // Zero means that neither length nor text matched; a different name of 12 characters ends here
    // too.
    return kind != 0 ? kind : KeywordKindOther;
}

// Each link from battle to zone may be null, and then nothing is removed.
void VanishFromHand(IHandCard* handCard, BattleHandAreaFacet* battle) {
    IHands* hands = battle ? battle->UICardHands() : nullptr;
    IHandZone* zone = hands ? hands->HandsSort() : nullptr;
    if (zone && handCard) zone->RemoveHandVanish(handCard);
}

bool CKeyExtinction::IsCemeteryCheck(const Card& card, IHandCard* handCard, IBattleContext* battle) const {
    // Until the play has been noted, the card may go onto the discard pile like any other, for
    // instance when it is discarded unplayed.
    if (!card.KeywordPlayed(*this)) return true;
    VanishFromHand(handCard, battle);
    // Refuses even if there was no hand card to remove, so the card still stays off the discard
    // pile.
    return false;
}

void CKeyExtinction::OnKeywordExecute(Card& card, IHandCard*, IBattleContext*) { card.NoteKeywordPlayed(*this); }

bool CKeyPreservation::IsRemoveAllHandCheck(const Card&, IHandCard*, IBattleContext*) const { return false; }

// Compares codes and not instances, so playing one copy blocks the other copies as well. Without a
// hand there is no list of plays and the card is allowed.
bool CKeyRestrict::IsExecuteCheck(const Card& card, IHandCard*, IBattleContext* battle) const {
    IHands* hands = battle ? battle->UICardHands() : nullptr;
    if (!hands) return true;
    for (const Card* played : hands->CurrentTurnUseCards()) {
        if (played && played->CodeName() == card.CodeName()) return false;
    }
    return true;
}

bool CKeyUnavailable::IsExecuteCheck(const Card&, IHandCard*, IBattleContext*) const { return false; }

bool CKeyVolatile::IsCemeteryCheck(const Card&, IHandCard* handCard, IBattleContext* battle) const {
    VanishFromHand(handCard, battle);
    return false;
}

}  // namespace cb::domain
