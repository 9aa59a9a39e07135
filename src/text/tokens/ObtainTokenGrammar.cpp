/*
 * Describes the layout of the token cells as static grammar objects. Each accessor builds its
 * grammar on the first call and returns the same reference afterwards, so callers may keep the
 * address. Grammars with several record kinds go through TaggedGrammar, which has Tagged put the
 * discriminator in front of each variant's fields; grammars with a single shape go through
 * UntaggedGrammar. All() calls every accessor and so builds whatever has not been built yet.
 */
#include "text/tokens/ObtainTokenGrammar.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace cb::text {
namespace {

using F = TokenFieldDef;

// A tagged variant: the discriminator's Const field first, then the listed fields.
TokenVariantDef Tagged(const std::string& discriminator, const std::string& tag, std::vector<F> fields) {
    // For the tag "CurrencyMax" of abilityMeta the result holds three fields: the constant Type,
    // then Code, then Value.
    std::vector<F> all;
    all.reserve(fields.size() + 1);
    all.push_back(F::Const(discriminator, tag));
    // The fields were taken by value, so moving out of them empties only this function's own copy.
    for (auto& field : fields) all.push_back(std::move(field));
    return TokenVariantDef(tag, std::move(all));
}

// Pairs a tag with its fields so the accessors can write their variants as brace lists and state
// each tag once.
struct Variant {
    std::string Tag;
    std::vector<F> Fields;
};

TokenGrammarDef TaggedGrammar(std::string id, const std::string& discriminator, std::vector<Variant> variants) {
    std::vector<TokenVariantDef> defs;
    defs.reserve(variants.size());
    // The tag is bound by reference while the field list is moved; they are separate members, so
    // the order in which the arguments are evaluated does not matter.
    for (auto& variant : variants) defs.push_back(Tagged(discriminator, variant.Tag, std::move(variant.Fields)));
    return TokenGrammarDef(std::move(id), discriminator, std::move(defs));
}

// The single variant has no tag and the grammar no discriminator, so code that reads a tag must
// not assume one here.
TokenGrammarDef UntaggedGrammar(std::string id, std::vector<F> fields) {
    std::vector<TokenVariantDef> defs;
    defs.emplace_back(std::nullopt, std::move(fields));
    return TokenGrammarDef(std::move(id), std::nullopt, std::move(defs));
}

}  // namespace

// ScoutFastUnlimited and AdRemove list no fields, which leaves the discriminator as their only
// part.
const TokenGrammarDef& ObtainTokenGrammar::AbilityMeta() {
    static const TokenGrammarDef grammar = TaggedGrammar(
        "abilityMeta", "Type",
        {{"DailyCharge", {F::Ref("Code", "ServerItem"), F::Int("Value")}},
         {"LobbyDungeonDailyCharge", {F::Int("Value")}},
         {"CurrencyMax", {F::Ref("Code", "ServerItem"), F::Int("Value")}},
         {"ScoutReward", {F::Int("Value")}},
         {"ScoutFastUnlimited", {}},
         {"AdRemove", {}}});
    return grammar;
}

// Code refers to a different table depending on the tag, so it can only be resolved once the tag
// is known. CardObtain names a category, not a single card.
const TokenGrammarDef& ObtainTokenGrammar::AlramTrigger() {
    static const TokenGrammarDef grammar = TaggedGrammar(
        "alramTrigger", "Type",
        {{"ContentOpen", {F::String("Tag"), F::Int("Attempts", true, 0)}},
         {"Defeat", {F::Int("FromChapter"), F::Int("ToChapter")}},
         {"CardUnlock", {F::Ref("Code", "Card")}},
         {"CardLevel", {F::Ref("Code", "Card"), F::Int("Level")}},
         {"BuddyUnlock", {F::Ref("Code", "Buddy")}},
         {"BuddyPromote", {F::Ref("Code", "Buddy"), F::Int("Tier")}},
         {"EquipGrade", {F::Ref("Code", "Equip"), F::Enum("Grade", "Grade")}},
         {"Purchased", {F::String("Key")}},
         {"CampaignRewardsClaimed", {F::Ref("Code", "Campaign")}},
         {"CardObtain", {F::Enum("Category", "CardCategory")}}});
    return grammar;
}

// Only CardCode is required. As in the other grammars here, optional fields come last, so leaving
// them out does not shift a required one.
const TokenGrammarDef& ObtainTokenGrammar::BuddyCard() {
    static const TokenGrammarDef grammar = UntaggedGrammar(
        "buddyCard", {F::Ref("CardCode", "Card"), F::Int("Tier", true, 0), F::Int("StartCount", true, 0)});
    return grammar;
}

// Value is the third part for BuddyMana but the fourth for PlayerStat, where StatCode stands
// before it.
const TokenGrammarDef& ObtainTokenGrammar::BuddyTier() {
    static const TokenGrammarDef grammar = TaggedGrammar(
        "buddyTier", "Type",
        {{"BuddyMana", {F::Int("Tier"), F::Int("Value")}},
         {"PlayerStat", {F::Int("Tier"), F::Ref("StatCode", "Stat"), F::Int("Value")}}});
    return grammar;
}

// Has the same two fields as the Currency variant of gachaPrice, but no tag in front.
const TokenGrammarDef& ObtainTokenGrammar::Cost() {
    static const TokenGrammarDef grammar =
        UntaggedGrammar("cost", {F::Ref("Code", "ServerItem"), F::Int("Amount")});
    return grammar;
}

// Both variants call their first field Code, yet one refers to Campaign and the other to
// LobbyDungeon.
const TokenGrammarDef& ObtainTokenGrammar::DungeonClear() {
    static const TokenGrammarDef grammar = TaggedGrammar(
        "dungeonClear", "Type",
        {{"Campaign", {F::Ref("Code", "Campaign"), F::Int("Row")}},
         {"Daily", {F::Ref("Code", "LobbyDungeon"), F::Int("Floor")}}});
    return grammar;
}

// Neither variant carries an amount; Currency states a grade in the cell, Random gives only its
// code.
const TokenGrammarDef& ObtainTokenGrammar::DungeonRewardIcons() {
    static const TokenGrammarDef grammar = TaggedGrammar(
        "dungeonRewardIcons", "Type",
        {{"Currency", {F::Ref("Code", "ServerItem"), F::Enum("Grade", "Grade")}},
         {"Random", {F::Ref("Code", "RandomReward")}}});
    return grammar;
}

// The tag is "Relic" but the table it refers to is "Relics"; the two spellings are not
// interchangeable.
const TokenGrammarDef& ObtainTokenGrammar::EncyReward() {
    static const TokenGrammarDef grammar = TaggedGrammar(
        "encyReward", "Type",
        {{"Stat", {F::Ref("Code", "Stat"), F::Int("Value")}},
         {"Relic", {F::Ref("Code", "Relics")}},
         {"Currency", {F::Ref("Code", "ServerItem"), F::Int("Amount")}}});
    return grammar;
}

// Weight closes every variant and has no default, so an entry has to state it. Amount is an Int
// here, unlike in randomPool.
const TokenGrammarDef& ObtainTokenGrammar::GachaPool() {
    static const TokenGrammarDef grammar = TaggedGrammar(
        "gachaPool", "Type",
        {{"Currency", {F::Ref("Code", "ServerItem"), F::Int("Amount"), F::Int("Weight")}},
         {"Equip", {F::Ref("Code", "Equip"), F::Enum("Grade", "Grade"), F::Int("Weight")}},
         {"Card", {F::Ref("Code", "Card"), F::Int("Weight")}},
         {"Buddy", {F::Ref("Code", "Buddy"), F::Int("Weight")}}});
    return grammar;
}

// GachaPrice::Parse reads this same layout by hand without consulting the grammar, so a change to
// the fields has to be made in both places.
const TokenGrammarDef& ObtainTokenGrammar::GachaPrice() {
    static const TokenGrammarDef grammar = TaggedGrammar(
        "gachaPrice", "Type", {{"Currency", {F::Ref("Code", "ServerItem"), F::Int("Amount")}}});
    return grammar;
}

// Both variants start with Grade and GradeLevel; Relic ends with its code and has no number of its
// own.
const TokenGrammarDef& ObtainTokenGrammar::GradeAttribute() {
    static const TokenGrammarDef grammar = TaggedGrammar(
        "gradeAttribute", "Type",
        {{"Stat",
          {F::Enum("Grade", "Grade"), F::Int("GradeLevel"), F::Ref("StatCode", "Stat"), F::Int("StatValue")}},
         {"Relic", {F::Enum("Grade", "Grade"), F::Int("GradeLevel"), F::Ref("RelicCode", "Relics")}}});
    return grammar;
}

// The discriminator is "Kind" here, while the other tagged grammars use "Type". The enumeration
// behind Target depends on the tag: CardCategory for Card, Grade for the other two.
const TokenGrammarDef& ObtainTokenGrammar::Pity() {
    static const TokenGrammarDef grammar = TaggedGrammar(
        "pity", "Kind",
        {{"Grade", {F::String("PityId"), F::Int("PityAt"), F::Enum("Target", "Grade")}},
         {"Card", {F::String("PityId"), F::Int("PityAt"), F::Enum("Target", "CardCategory")}},
         {"Buddy", {F::String("PityId"), F::Int("PityAt"), F::Enum("Target", "Grade")}}});
    return grammar;
}

// Amount of Currency and Count of Random are String fields, so the grammar does not declare them
// as integers; the numbers of Card and Buddy are Int. Nothing is optional.
const TokenGrammarDef& ObtainTokenGrammar::RandomPool() {
    static const TokenGrammarDef grammar = TaggedGrammar(
        "randomPool", "Type",
        {{"Currency", {F::Ref("Code", "ServerItem"), F::String("Amount"), F::Int("Weight")}},
         {"Equip", {F::Ref("Code", "Equip"), F::Enum("Grade", "Grade"), F::Int("Weight")}},
         {"Card", {F::Ref("Code", "Card"), F::Int("Count"), F::Int("Weight")}},
         {"Buddy", {F::Ref("Code", "Buddy"), F::Int("Amount"), F::Int("Weight")}},
         {"Random", {F::Ref("Code", "RandomReward"), F::String("Count"), F::Int("Weight")}}});
    return grammar;
}

// ObtainableItem::ParseReward depends on these tags and field names. The defaults differ by kind:
// a left-out number means 0 for Currency and GradeLevel, but 1 for Card, Buddy and Random.
const TokenGrammarDef& ObtainTokenGrammar::Reward() {
    static const TokenGrammarDef grammar = TaggedGrammar(
        "reward", "Type",
        {{"Currency", {F::Ref("Code", "ServerItem"), F::Int("Amount", true, 0)}},
         {"Equip", {F::Ref("Code", "Equip"), F::Enum("Grade", "Grade"), F::Int("GradeLevel", true, 0)}},
         {"Card", {F::Ref("Code", "Card"), F::Int("Count", true, 1)}},
         {"Buddy", {F::Ref("Code", "Buddy"), F::Int("Amount", true, 1)}},
         {"Random", {F::Ref("Code", "RandomReward"), F::Int("Count", true, 1)}}});
    return grammar;
}

// Resembles reward without Card and Buddy, but the Currency and Random numbers are required String
// fields. Only GradeLevel may be left out.
const TokenGrammarDef& ObtainTokenGrammar::RollReward() {
    static const TokenGrammarDef grammar = TaggedGrammar(
        "rollReward", "Type",
        {{"Currency", {F::Ref("Code", "ServerItem"), F::String("Amount")}},
         {"Equip", {F::Ref("Code", "Equip"), F::Enum("Grade", "Grade"), F::Int("GradeLevel", true, 0)}},
         {"Random", {F::Ref("Code", "RandomReward"), F::String("Count")}}});
    return grammar;
}

// ServerShopId leads every variant. DisplayText closes all of them except Pay, which consists of
// the shop id alone.
const TokenGrammarDef& ObtainTokenGrammar::ShopProdPrice() {
    static const TokenGrammarDef grammar = TaggedGrammar(
        "shopProdPrice", "Type",
        {{"Currency",
          {F::Ref("ServerShopId", "ServerShop"), F::Ref("Code", "ServerItem"), F::Int("Amount"),
           F::String("DisplayText")}},
         {"Pay", {F::Ref("ServerShopId", "ServerShop")}},
         {"Free", {F::Ref("ServerShopId", "ServerShop"), F::String("DisplayText")}},
         {"Ad", {F::Ref("ServerShopId", "ServerShop"), F::String("DisplayText")}}});
    return grammar;
}

const TokenGrammarDef& ObtainTokenGrammar::Vector2() {
    static const TokenGrammarDef grammar = UntaggedGrammar("vector2", {F::Float("X"), F::Float("Y")});
    return grammar;
}

// The span stays valid after the return because the array is static. The size is written out: a
// grammar added without raising 17 fails to compile, while raising it without adding an entry
// leaves a null pointer at the end.
std::span<const TokenGrammarDef* const> ObtainTokenGrammar::All() {
    static const std::array<const TokenGrammarDef*, 17> all{
        &AbilityMeta(),   &AlramTrigger(),   &BuddyCard(),          &BuddyTier(), &Cost(),
        &DungeonClear(),  &DungeonRewardIcons(), &EncyReward(),     &GachaPool(), &GachaPrice(),
        &GradeAttribute(), &Pity(),          &RandomPool(),         &Reward(),    &RollReward(),
        &ShopProdPrice(), &Vector2()};
    return all;
}

}  // namespace cb::text
