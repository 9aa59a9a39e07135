#pragma once
// What an obtainable item needs of the loaded game tables to show itself: for a kind and a
// code, whether a row exists and its grade, icon and display name, and the domain object the
// code names. The table lookup implements it (catalog/obtain); tests fake it. Items ask it at
// every access and cache nothing, so an item built before a table reload shows the reloaded
// row. The domain objects are only declared here: this library does not depend on theirs.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/tokens/CardCategory.h"
#include "text/tokens/Grade.h"
#include "text/tokens/IconRef.h"
#include "text/tokens/ObtainableItemType.h"

namespace cb::profile {
class Currency;
}  // namespace cb::profile
namespace cb::domain {
class Equip;
}  // namespace cb::domain
namespace cb::domain {
class Buddy;
class Card;
class RandomReward;
}  // namespace cb::domain

namespace cb::text {

struct ObtainableInfo {
    // The row's grade (currencies, buddies, random rewards); equipment carries its own grade
    // and cards derive theirs from Category.
    Grade ItemGrade = Grade::C;
    // The row's icon (currencies, equipment, buddies, random rewards); cards use the category
    // icon of the "RandomReward" atlas.
    std::optional<IconRef> Icon;
    std::optional<std::string> DisplayName;
    // Cards only.
    CardCategory Category = CardCategory::Normal;
};

class IObtainableLookup {
public:
    virtual ~IObtainableLookup() = default;
    // The row of that kind and code, or none for an empty code or one that names no row.
    virtual std::optional<ObtainableInfo> Find(ObtainableItemType kind, std::string_view code) const = 0;

    // The shared object the lookup caches for the code (the same object until the next table
    // load), or null for an empty code or one that names no row.
    virtual std::shared_ptr<const cb::profile::Currency> CurrencyObject(std::string_view code) const = 0;
    virtual std::shared_ptr<const cb::domain::Equip> EquipObject(std::string_view code) const = 0;
    virtual std::shared_ptr<const cb::domain::Card> CardObject(std::string_view code) const = 0;
    virtual std::shared_ptr<const cb::domain::Buddy> BuddyObject(std::string_view code) const = 0;
    virtual std::shared_ptr<const cb::domain::RandomReward> RandomRewardObject(std::string_view code) const = 0;
};

}  // namespace cb::text
