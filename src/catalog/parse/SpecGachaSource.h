#pragma once
// The loaded game tables as the draw rules see them (profile::IGachaSpecSource): the cell
// parsers of this directory, the card acquisition filter and the obtainable-item lookup, all
// reading whatever lookup the catalog holds at each access (none: nothing parses, nothing
// exists). Keeps nothing of its own. Main thread only.

#include <optional>
#include <string_view>

#include "profile/gacha/IGachaSpecSource.h"
#include "catalog/obtain/SpecObtainableLookup.h"

namespace cb::catalog {

class SpecGachaSource final : public cb::profile::IGachaSpecSource {
public:
    SpecGachaSource() : obtainables_(SpecObtainableLookup::FollowingCatalog()) {}

    std::optional<cb::profile::GachaData> ParsePoolEntry(std::string_view cell) const override;
    std::optional<cb::profile::PityRule> ParsePityRule(std::string_view cell) const override;
    std::optional<cb::text::ObtainableItem> ParseObtainItem(std::string_view cell) const override;
    bool IsExcludedCard(std::string_view cardCode) const override;
    bool CurrencyExists(std::string_view code) const override;
    const cb::text::IObtainableLookup& Obtainables() const override { return obtainables_; }

private:
    SpecObtainableLookup obtainables_;
};

}  // namespace cb::catalog
