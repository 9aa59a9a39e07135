/*
 * Declares one plain struct per kind of trigger and a class that holds one of them in a
 * std::variant. Each struct carries its own description: a type name, its field names and a Tie
 * that gives its members as a tuple. Parse builds the value from a cell; code that uses it asks As
 * for the one kind it handles, or takes Variant to deal with them all. Equality, hash and text all
 * work on the held variant, so the class adds no state of its own.
 */
#pragma once
// The trigger of a triggered offer product (the "Trigger" cell of "ShopProd_Alram", grammar
// "alramTrigger"): what has to happen in the game for the offer to appear. A value: ==
// compares the trigger class and every member, Hash agrees, ToString prints the class name
// and its members.

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "text/tokens/CardCategory.h"
#include "text/tokens/Grade.h"
#include "text/tokens/TokenRecord.h"

namespace cb::profile {

// FieldNames and Tie are matched by position alone, so both have to list the members in the same
// order. A new member needs an entry in each and a larger array size.
struct ContentOpenTrigger {
    static constexpr std::string_view TypeName = "ContentOpenTrigger";
    static constexpr std::array<std::string_view, 2> FieldNames{"Tag", "Attempts"};
    std::string Tag;
    int32_t Attempts = 0;
    // The tuple holds references to the members, so it must not outlive the struct it came from.
    auto Tie() const { return std::tie(Tag, Attempts); }
    // The defaulted comparison takes in a new member by itself, while Tie has to be extended by
    // hand.
    bool operator==(const ContentOpenTrigger&) const = default;
};
// Nothing in this struct orders the two chapters, so code reading them should not take FromChapter
// <= ToChapter for granted.
struct DefeatTrigger {
    static constexpr std::string_view TypeName = "DefeatTrigger";
    static constexpr std::array<std::string_view, 2> FieldNames{"FromChapter", "ToChapter"};
    int32_t FromChapter = 0;
    int32_t ToChapter = 0;
    auto Tie() const { return std::tie(FromChapter, ToChapter); }
    bool operator==(const DefeatTrigger&) const = default;
};
// Has the same single member as BuddyUnlockTrigger and CampaignRewardsClaimedTrigger. The separate
// types keep them apart: the same Code in two of them gives unequal AlramTrigger values.
struct CardUnlockTrigger {
    static constexpr std::string_view TypeName = "CardUnlockTrigger";
    static constexpr std::array<std::string_view, 1> FieldNames{"Code"};
    std::string Code;
    auto Tie() const { return std::tie(Code); }
    bool operator==(const CardUnlockTrigger&) const = default;
};
struct CardLevelTrigger {
    static constexpr std::string_view TypeName = "CardLevelTrigger";
    static constexpr std::array<std::string_view, 2> FieldNames{"Code", "Level"};
    std::string Code;
    int32_t Level = 0;
    auto Tie() const { return std::tie(Code, Level); }
    bool operator==(const CardLevelTrigger&) const = default;
};
struct BuddyUnlockTrigger {
    static constexpr std::string_view TypeName = "BuddyUnlockTrigger";
    static constexpr std::array<std::string_view, 1> FieldNames{"Code"};
    std::string Code;
    auto Tie() const { return std::tie(Code); }
    bool operator==(const BuddyUnlockTrigger&) const = default;
};
struct BuddyPromoteTrigger {
    static constexpr std::string_view TypeName = "BuddyPromoteTrigger";
    static constexpr std::array<std::string_view, 2> FieldNames{"Code", "Tier"};
    std::string Code;
    int32_t Tier = 0;
    auto Tie() const { return std::tie(Code, Tier); }
    bool operator==(const BuddyPromoteTrigger&) const = default;
};
struct EquipGradeTrigger {
    static constexpr std::string_view TypeName = "EquipGradeTrigger";
    static constexpr std::array<std::string_view, 2> FieldNames{"Code", "Grade"};
    std::string Code;
    // The default serves only a struct built without a grade; Parse passes the grade it looked up.
    text::Grade Grade = text::Grade::C;
    auto Tie() const { return std::tie(Code, Grade); }
    bool operator==(const EquipGradeTrigger&) const = default;
};
struct PurchasedTrigger {
    static constexpr std::string_view TypeName = "PurchasedTrigger";
    static constexpr std::array<std::string_view, 1> FieldNames{"Key"};
    std::string Key;
    auto Tie() const { return std::tie(Key); }
    bool operator==(const PurchasedTrigger&) const = default;
};
struct CampaignRewardsClaimedTrigger {
    static constexpr std::string_view TypeName = "CampaignRewardsClaimedTrigger";
    static constexpr std::array<std::string_view, 1> FieldNames{"Code"};
    std::string Code;
    auto Tie() const { return std::tie(Code); }
    bool operator==(const CampaignRewardsClaimedTrigger&) const = default;
};
struct CardObtainTrigger {
    static constexpr std::string_view TypeName = "CardObtainTrigger";
    static constexpr std::array<std::string_view, 1> FieldNames{"Category"};
    // As with the grade above, Parse passes a category it has looked up, so Normal from a cell
    // means the cell named it.
    text::CardCategory Category = text::CardCategory::Normal;
    auto Tie() const { return std::tie(Category); }
    bool operator==(const CardObtainTrigger&) const = default;
};

// Each type may stand only once in Kind, because As looks the value up by type and std::get_if
// does not compile for a repeated one.
class AlramTrigger {
public:
    using Kind = std::variant<ContentOpenTrigger, DefeatTrigger, CardUnlockTrigger, CardLevelTrigger,
                              BuddyUnlockTrigger, BuddyPromoteTrigger, EquipGradeTrigger, PurchasedTrigger,
                              CampaignRewardsClaimedTrigger, CardObtainTrigger>;

    // Not explicit, so a trigger struct can be passed or returned where an AlramTrigger is
    // expected. The constraint takes the constructor out of consideration for types that cannot
    // make a Kind.
    template <class T>
        requires std::is_constructible_v<Kind, T>
    AlramTrigger(T trigger) : kind_(std::move(trigger)) {}

    // None when the cell does not match the grammar or an enumeration text (grade, card
    // category) names no member (letter case ignored). Integers that do not parse read as 0.
    static std::optional<AlramTrigger> Parse(std::string_view cell);

    const Kind& Variant() const { return kind_; }
    template <class T>
    const T* As() const {
        // Null when another kind is held. The pointer leads into this object, so it ends with the
        // object and must not be kept across an assignment to it.
        return std::get_if<T>(&kind_);
    }

    // Two variants are equal only when they hold the same alternative and its members are equal.
    bool operator==(const AlramTrigger&) const = default;
    uint64_t Hash() const { return text::Hash(kind_); }
    std::string ToString() const { return text::ToString(kind_); }

private:
    // With no default constructor, a trigger is built from one of the structs; the absence of a
    // trigger is expressed by the empty optional of Parse.
    Kind kind_;
};

inline std::ostream& operator<<(std::ostream& out, const AlramTrigger& t) { return out << t.ToString(); }

}  // namespace cb::profile
