#pragma once
// The 17 grammars of the game's token cells, built once on first use and never changed.
// Each grammar mirrors a family of token records: the variant's fields after the
// discriminator are the record's constructor parameters in order (an int parameter gives an
// Int field, a float a Float field, an enumeration an Enum field, a text naming a row a Ref
// field, any other text a String field; an int parameter with a default is an optional field
// with that DefaultInt).

#include <span>

#include "text/tokens/TokenGrammar.h"

namespace cb::text {

class ObtainTokenGrammar {
public:
    static const TokenGrammarDef& AbilityMeta();
    static const TokenGrammarDef& AlramTrigger();
    static const TokenGrammarDef& BuddyCard();
    static const TokenGrammarDef& BuddyTier();
    static const TokenGrammarDef& Cost();
    static const TokenGrammarDef& DungeonClear();
    static const TokenGrammarDef& DungeonRewardIcons();
    static const TokenGrammarDef& EncyReward();
    static const TokenGrammarDef& GachaPool();
    static const TokenGrammarDef& GachaPrice();
    static const TokenGrammarDef& GradeAttribute();
    static const TokenGrammarDef& Pity();
    static const TokenGrammarDef& RandomPool();
    static const TokenGrammarDef& Reward();
    static const TokenGrammarDef& RollReward();
    static const TokenGrammarDef& ShopProdPrice();
    static const TokenGrammarDef& Vector2();

    // All 17, in the order above.
    static std::span<const TokenGrammarDef* const> All();
};

}  // namespace cb::text
