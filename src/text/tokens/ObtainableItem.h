#pragma once
// Something the player obtains or is shown as a reward: a currency amount, one piece of
// equipment at a grade, copies of a card, an amount of a buddy, or rolls on a random-reward
// pool. A value: copying copies, == compares the exact kind and its fields (texts exactly),
// Hash agrees with ==. An item stores only code names and numbers; grade, icon and name are
// asked of the table lookup at every access.

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "text/tokens/CurrencyValue.h"
#include "text/tokens/Grade.h"
#include "text/tokens/IObtainableLookup.h"
#include "text/tokens/IconRef.h"
#include "text/tokens/ObtainableItemType.h"

namespace cb::text {

struct CurrencyObtain {
    std::string Code;  // a "ServerItem" code
    int32_t Amount = 0;
    CurrencyObtain() = default;
    CurrencyObtain(std::string code, int32_t amount) : Code(std::move(code)), Amount(amount) {}
    // The currency the code names, or null (no lookup, empty code, no row).
    std::shared_ptr<const cb::profile::Currency> Currency(const IObtainableLookup* lookup) const;
    bool operator==(const CurrencyObtain&) const = default;
};

struct EquipObtain {
    std::string Code;  // an "Equip" code
    Grade EquipGrade = Grade::C;
    int32_t GradeLevel = 0;
    EquipObtain() = default;
    EquipObtain(std::string code, Grade equipGrade, int32_t gradeLevel)
        : Code(std::move(code)), EquipGrade(equipGrade), GradeLevel(gradeLevel) {}
    bool operator==(const EquipObtain&) const = default;
};

struct CardObtain {
    std::string Code;  // a "Card" code
    int32_t Count = 0;
    CardObtain() = default;
    CardObtain(std::string code, int32_t count) : Code(std::move(code)), Count(count) {}
    bool operator==(const CardObtain&) const = default;
};

struct BuddyObtain {
    std::string Code;  // a "Buddy" code
    int32_t Amount = 0;
    BuddyObtain() = default;
    BuddyObtain(std::string code, int32_t amount) : Code(std::move(code)), Amount(amount) {}
    bool operator==(const BuddyObtain&) const = default;
};

struct RandomObtain {
    std::string Code;  // a "RandomReward" code
    int32_t Count = 0;
    RandomObtain() = default;
    RandomObtain(std::string code, int32_t count) : Code(std::move(code)), Count(count) {}
    bool operator==(const RandomObtain&) const = default;
};

// The grade a card shows for its category: Special SSS, Rare A, Hero S, the others C.
Grade CardGradeOf(CardCategory category);

class ObtainableItem {
public:
    using Kind = std::variant<CurrencyObtain, EquipObtain, CardObtain, BuddyObtain, RandomObtain>;

    ObtainableItem(CurrencyObtain item) : kind_(std::move(item)) {}
    ObtainableItem(EquipObtain item) : kind_(std::move(item)) {}
    ObtainableItem(CardObtain item) : kind_(std::move(item)) {}
    ObtainableItem(BuddyObtain item) : kind_(std::move(item)) {}
    ObtainableItem(RandomObtain item) : kind_(std::move(item)) {}

    // A missing value gives an item without code and amount 0.
    static ObtainableItem FromCurrency(const CurrencyValue* value);
    static ObtainableItem FromCurrency(const CurrencyValue& value) { return FromCurrency(&value); }
    static ObtainableItem FromEquip(std::string code, Grade grade, int32_t gradeLevel = 0);
    static ObtainableItem FromCard(std::string code, int32_t count = 1);
    static ObtainableItem FromBuddy(std::string code, int32_t amount = 1);
    static ObtainableItem FromRandom(std::string code, int32_t count = 1);

    static std::optional<ObtainableItem> Copy(const std::optional<ObtainableItem>& item) { return item; }
    static std::optional<ObtainableItem> Copy(const ObtainableItem* item) {
        return item != nullptr ? std::optional<ObtainableItem>(*item) : std::nullopt;
    }

    // Currency amounts merged per code (in order of first appearance, summed; a sum beyond
    // the 32-bit range stops at its limit), then every other item in input order. The input
    // is not changed.
    static std::vector<ObtainableItem> Aggregate(std::span<const ObtainableItem> items);

    // One "reward" cell: «[Currency,Coin,100]», «Equip,E1,S,2», «Card,C1», «Buddy,B1,3»,
    // «Random,R1,2». Trailing optional numbers may be left out (amount 0; count, amount 1;
    // grade level 0); the grade is a Grade member name in any case. None for a cell that does
    // not match, an empty code, an unknown grade, or a number field that holds anything but
    // an integer («Currency,Coin,abc» is refused, never 0 coins). Codes are not looked up.
    static std::optional<ObtainableItem> ParseReward(std::string_view cell);

    const Kind& Variant() const { return kind_; }
    template <class T>
    const T* As() const {
        return std::get_if<T>(&kind_);
    }

    text::ObtainableItemType ObtainableItemType() const;
    // The kind's code name.
    const std::string& Code() const;
    // Amount or count; always 1 for equipment.
    int32_t Value() const;
    // Sets the amount or count; no effect on equipment.
    void SetValue(int32_t value);
    // The grade level of equipment; 0 for the other kinds.
    int32_t EquipGradeLevel() const;
    // A new value of code and amount for a currency; none for the other kinds.
    std::optional<text::CurrencyValue> CurrencyValue() const;

    // Resolved through the lookup; with no lookup or no row: grade C, no icon, no name
    // (equipment always shows its own grade).
    text::Grade Grade(const IObtainableLookup* lookup) const;
    std::optional<IconRef> Icon(const IObtainableLookup* lookup) const;
    std::optional<std::string> DisplayName(const IObtainableLookup* lookup) const;
    // The object the item names, asked of the lookup at every access; null for the other
    // kinds, with no lookup, for an empty code or for a code that names no row.
    std::shared_ptr<const cb::domain::Equip> Equip(const IObtainableLookup* lookup) const;
    std::shared_ptr<const cb::domain::Card> Card(const IObtainableLookup* lookup) const;
    std::shared_ptr<const cb::domain::Buddy> Buddy(const IObtainableLookup* lookup) const;
    std::shared_ptr<const cb::domain::RandomReward> RandomReward(const IObtainableLookup* lookup) const;
    // Whether the lookup has the row the item names.
    bool IsResolved(const IObtainableLookup* lookup) const;

    bool operator==(const ObtainableItem&) const = default;
    uint64_t Hash() const;

    // "CurrencyObtain { ObtainableItemType = Currency, Grade = C, Icon = , DisplayName = ,
    // Value = 100, Equip = , Card = , Buddy = , CurrencyValue = CurrencyValue { ... },
    // RandomReward = , EquipGradeLevel = 0, Code = Coin, Amount = 100 }". The resolved
    // objects print as their code when the lookup has them.
    std::string ToString(const IObtainableLookup* lookup = nullptr) const;

private:
    Kind kind_;
};

inline std::ostream& operator<<(std::ostream& out, const ObtainableItem& item) { return out << item.ToString(); }

}  // namespace cb::text
