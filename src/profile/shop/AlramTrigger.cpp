/*
 * Turns a cell text into a trigger: the grammar is matched first, then the tag of the matched
 * variant picks the struct, which is filled from the named parts of the match. A new trigger kind
 * needs a branch here as well as a grammar variant and a place in Kind.
 */
#include "profile/shop/AlramTrigger.h"

#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"

namespace cb::profile {

std::optional<AlramTrigger> AlramTrigger::Parse(std::string_view cell) {
    const auto match = text::TokenParse::Match(text::ObtainTokenGrammar::AlramTrigger(), cell);
    if (!match) return std::nullopt;
    const std::string tag = match->Variant().Tag().value_or("");
    if (tag == "ContentOpen") return AlramTrigger(ContentOpenTrigger{match->Str("Tag"), match->Int("Attempts")});
    if (tag == "Defeat") return AlramTrigger(DefeatTrigger{match->Int("FromChapter"), match->Int("ToChapter")});
    if (tag == "CardUnlock") return AlramTrigger(CardUnlockTrigger{match->Str("Code")});
    if (tag == "CardLevel") return AlramTrigger(CardLevelTrigger{match->Str("Code"), match->Int("Level")});
    if (tag == "BuddyUnlock") return AlramTrigger(BuddyUnlockTrigger{match->Str("Code")});
    if (tag == "BuddyPromote") return AlramTrigger(BuddyPromoteTrigger{match->Str("Code"), match->Int("Tier")});
    if (tag == "EquipGrade") {
        const auto grade = text::GradeFromName(match->Str("Grade"), true);
        // An unknown grade name gives no trigger at all, rather than one with the struct's default
        // grade.
        if (!grade) return std::nullopt;
        return AlramTrigger(EquipGradeTrigger{match->Str("Code"), *grade});
    }
    if (tag == "Purchased") return AlramTrigger(PurchasedTrigger{match->Str("Key")});
    if (tag == "CampaignRewardsClaimed") return AlramTrigger(CampaignRewardsClaimedTrigger{match->Str("Code")});
    if (tag == "CardObtain") {
        const auto category = text::CardCategoryFromName(match->Str("Category"), true);
        if (!category) return std::nullopt;
        return AlramTrigger(CardObtainTrigger{*category});
    }
    // Reached when the cell matches the grammar but its tag has no branch above.
    return std::nullopt;
}

}  // namespace cb::profile
