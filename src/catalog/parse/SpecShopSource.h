#pragma once
// The loaded game tables as the shop catalogue sees them (profile::IShopSpecSource): the
// reward parser of this directory, the backend shop currencies and the "Ability" rows of
// whatever lookup the catalog holds at each access. Keeps nothing of its own. Main thread only.

#include "profile/shop/IShopSpecSource.h"
#include "catalog/obtain/SpecObtainableLookup.h"

namespace cb::catalog {

class SpecShopSource final : public cb::profile::IShopSpecSource {
public:
    SpecShopSource() : obtainables_(SpecObtainableLookup::FollowingCatalog()) {}

    std::vector<cb::text::ObtainableItem> ParseRewards(std::span<const std::string> cells) const override;
    std::vector<cb::text::ObtainableItem> ServerShopCurrencies(std::string_view shopProdKey) const override;
    const ::cb::tables::AbilityRow* Ability(std::string_view code) const override;
    const cb::text::IObtainableLookup& Obtainables() const override { return obtainables_; }

private:
    SpecObtainableLookup obtainables_;
};

}  // namespace cb::catalog
