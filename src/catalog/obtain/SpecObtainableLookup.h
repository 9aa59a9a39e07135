#pragma once
// The table lookup seen by obtainable items: grade, icon and display name of a currency,
// equipment, card, buddy or random reward, and the domain object the lookup caches for it.
// It keeps nothing of its own, so an item asks the tables as they are now: after a reload it
// shows the reloaded row and hands out the newly built object. Names are localized in the
// player's language like the objects' own texts: the "<table>.<code>.DisplayName" text, else
// the row's DisplayName (a buddy without one shows its code).
//
// Main thread only, like the lookup it reads.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/tokens/IObtainableLookup.h"

namespace cb::catalog {

class SpecLookup;

class SpecObtainableLookup final : public cb::text::IObtainableLookup {
public:
    // Reads the given lookup (null: every answer is none).
    explicit SpecObtainableLookup(SpecLookup* lookup) : followCatalog_(false), lookup_(lookup) {}
    // Reads whatever lookup the catalog holds at each access (none while nothing is bound).
    static SpecObtainableLookup FollowingCatalog();

    std::optional<cb::text::ObtainableInfo> Find(cb::text::ObtainableItemType kind,
                                                 std::string_view code) const override;

    std::shared_ptr<const cb::profile::Currency> CurrencyObject(std::string_view code) const override;
    std::shared_ptr<const cb::domain::Equip> EquipObject(std::string_view code) const override;
    std::shared_ptr<const cb::domain::Card> CardObject(std::string_view code) const override;
    std::shared_ptr<const cb::domain::Buddy> BuddyObject(std::string_view code) const override;
    std::shared_ptr<const cb::domain::RandomReward> RandomRewardObject(std::string_view code) const override;

private:
    SpecObtainableLookup() : followCatalog_(true), lookup_(nullptr) {}
    SpecLookup* Lookup() const;

    bool followCatalog_;
    SpecLookup* lookup_;
};

}  // namespace cb::catalog
