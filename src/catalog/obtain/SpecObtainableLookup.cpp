/*
 * Describes an obtainable item by its kind and code, and hands out the domain object behind it.
 * Find picks the object getter for the kind, each getter goes through Lookup() to the fixed or the
 * current lookup, and the found row is then turned into grade, icon and name. Which of these
 * fields are set depends on the kind. An empty code, an unknown code or a missing lookup gives no
 * result instead of a partly filled one.
 */
#include "catalog/obtain/SpecObtainableLookup.h"

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/card/Card.h"
#include "domain/creature/Buddy.h"
#include "domain/relic/RandomReward.h"
#include "domain/equip/Equip.h"
#include "text/language/ExtensionLocalization.h"
#include "text/language/LocalizationKey.h"

namespace cb::catalog {

using cb::text::IconRef;
using cb::text::ObtainableInfo;
using cb::text::ObtainableItemType;

SpecObtainableLookup SpecObtainableLookup::FollowingCatalog() { return SpecObtainableLookup(); }

// Asking the catalog on each access, instead of storing its pointer, is what lets a following
// instance survive the binding of another source.
SpecLookup* SpecObtainableLookup::Lookup() const { return followCatalog_ ? SpecCatalog::Current() : lookup_; }

namespace {
// The localized DisplayName of the row of that table and code, else the fallback.
std::string Localized(std::string_view table, std::string_view code, std::string_view fallback) {
    // The fallback serves twice: when no key can be formed, and as the value handed to
    // LocalizeOrValue for a key without a text.
    const auto key = cb::text::LocalizationKey::For(table, "DisplayName", {code});
    return key ? cb::text::LocalizeOrValue(*key, fallback) : std::string(fallback);
}

// The row's own icon name, or the code when the row names none.
IconRef IconOf(std::string atlas, const std::string& name, const std::string& code) {
    // With atlas "EquipIcon", an empty name and code "Sword01" the icon is "Sword01" in
    // "EquipIcon"; with the name "Blade" it is "Blade".
    return IconRef{std::move(atlas), name.empty() ? code : name};
}
}  // namespace

std::optional<ObtainableInfo> SpecObtainableLookup::Find(ObtainableItemType kind, std::string_view code) const {
    if (code.empty()) return std::nullopt;
    ObtainableInfo info;
    switch (kind) {
        case ObtainableItemType::Currency: {
            const auto currency = CurrencyObject(code);
            if (!currency) return std::nullopt;
            info.ItemGrade = currency->Grade();
            info.Icon = currency->Icon();
            info.DisplayName = currency->DisplayName();
            return info;
        }
        case ObtainableItemType::Equip: {
            const auto equip = EquipObject(code);
            if (!equip) return std::nullopt;
            const auto& row = equip->Row();
            // ItemGrade is not set for equipment, so callers must not expect this lookup to supply
            // one.
            info.Icon = IconOf("EquipIcon", row.IconKey, row.CodeName);
            info.DisplayName = Localized(cb::domain::Equip::SpecTableName, row.CodeName, row.DisplayName);
            return info;
        }
        case ObtainableItemType::Card: {
            const auto card = CardObject(code);
            if (!card) return std::nullopt;
            // A card gets a category in place of an icon and a grade; both of those stay as
            // ObtainableInfo leaves them by default.
            info.Category = card->CardCategory();
            info.DisplayName = Localized(cb::domain::Card::SpecTableName, card->CodeName(), card->Row().DisplayName);
            return info;
        }
        case ObtainableItemType::Buddy: {
            const auto buddy = BuddyObject(code);
            if (!buddy) return std::nullopt;
            const auto& row = buddy->Row();
            info.ItemGrade = buddy->Grade();
            info.Icon = IconOf("Buddy", row.Icon, row.CodeName);
            // The code stands in for an empty DisplayName before localization, so a localized text
            // still wins over it. A buddy "Cat" with neither a text nor a DisplayName is shown as
            // "Cat".
            info.DisplayName = Localized(cb::domain::Buddy::SpecTableName, row.CodeName,
                                         row.DisplayName.empty() ? row.CodeName : row.DisplayName);
            return info;
        }
        case ObtainableItemType::Random: {
            const auto random = RandomRewardObject(code);
            if (!random) return std::nullopt;
            const auto& row = random->Row();
            info.ItemGrade = random->Grade();
            info.Icon = IconOf("RandomReward", row.IconKey, row.CodeName);
            info.DisplayName = Localized(cb::domain::RandomReward::SpecTableName, row.CodeName, row.DisplayName);
            return info;
        }
    }
    // Reached by kinds that have no case above; a new kind stays without an answer until it gets
    // one.
    return std::nullopt;
}

// Find has already turned empty codes away, but a direct call passes the code on as given. The
// getters below work alike, and null means either no lookup or no such object.
std::shared_ptr<const cb::profile::Currency> SpecObtainableLookup::CurrencyObject(std::string_view code) const {
    auto* lookup = Lookup();
    return lookup != nullptr ? lookup->CurrencyObject(code) : nullptr;
}
std::shared_ptr<const cb::domain::Equip> SpecObtainableLookup::EquipObject(std::string_view code) const {
    auto* lookup = Lookup();
    return lookup != nullptr ? lookup->EquipObject(code) : nullptr;
}
std::shared_ptr<const cb::domain::Card> SpecObtainableLookup::CardObject(std::string_view code) const {
    auto* lookup = Lookup();
    return lookup != nullptr ? lookup->CardObject(code) : nullptr;
}
std::shared_ptr<const cb::domain::Buddy> SpecObtainableLookup::BuddyObject(std::string_view code) const {
    auto* lookup = Lookup();
    return lookup != nullptr ? lookup->BuddyObject(code) : nullptr;
}
std::shared_ptr<const cb::domain::RandomReward> SpecObtainableLookup::RandomRewardObject(std::string_view code) const {
    auto* lookup = Lookup();
    return lookup != nullptr ? lookup->RandomRewardObject(code) : nullptr;
}

}  // namespace cb::catalog
