#pragma once
// The player-record registry of the application: makes the twenty-seven records, holds them in
// a UserDataRegistry (which a battle reads as its IUserDataSource), owns the ability-bonus cache
// the currency record reads, grants obtained items into the right record and answers the
// aggregates of all records. Made once with the application; a reboot does not replace it.
//
// Before Initialize the record list is empty: the aggregates answer nothing and ResetAll resets
// nothing (it still raises OnDataReloaded).

#include <memory>
#include <span>
#include <vector>

#include "platform/base/Event.h"
#include "profile/records/UserDataRegistry.h"

namespace cb::text {
class ObtainableItem;
}

namespace cb::profile {
}  // namespace cb::profile
namespace cb::domain {
class UserEquipData;
}  // namespace cb::domain
namespace cb::player {
class AbilityBonusCache;
class UserCurrencyData;
class UserCardData;
}  // namespace cb::player

namespace cb::catalog {
class SpecLookup;
}

namespace cb::managers {

class UserDataManager {
public:
    UserDataManager();
    ~UserDataManager();
    UserDataManager(const UserDataManager&) = delete;
    UserDataManager& operator=(const UserDataManager&) = delete;

    // Puts the records into the list (once, whatever the number of calls).
    void Initialize();
    bool IsInitialized() const noexcept { return initialized_; }
    // Every listed record back to its initial state, then OnDataReloaded.
    void ResetAll();

    // Grants each item in order through the lookup (SpecCatalog's current one when null).
    // Nothing is saved and no event is raised; a random reward must have been resolved before.
    void AddObtainableItems(std::span<const text::ObtainableItem> items, catalog::SpecLookup* lookup = nullptr);
    void AddObtainableItem(const text::ObtainableItem& item, catalog::SpecLookup* lookup = nullptr);

    std::vector<profile::IUserData*> GetAll() const;
    std::vector<profile::UserStatBonus> GetStats() const;
    std::vector<profile::UserCardEnhance> GetDefCardEnhance() const;
    std::vector<std::shared_ptr<const domain::Card>> GetCards() const;
    std::vector<std::shared_ptr<const domain::Relics>> GetRelics() const;

    // The records, made with the manager and never replaced (also before Initialize).
    template <class Record>
    Record& Get() const;
    // The registry as rule code reads it; empty until Initialize.
    profile::UserDataRegistry& Registry() noexcept { return registry_; }
    const profile::UserDataRegistry& Registry() const noexcept { return registry_; }
    player::AbilityBonusCache& AbilityBonus() const noexcept { return *abilityBonus_; }

    // Raised by services after a change that alters the player's stats.
    cb::Event<> OnUpdateStats;
    cb::Event<>& OnDataReloaded() noexcept { return registry_.OnDataReloaded; }

private:
    struct Records;
    std::unique_ptr<Records> records_;
    std::unique_ptr<player::AbilityBonusCache> abilityBonus_;
    profile::UserDataRegistry registry_;
    bool initialized_ = false;
};

}  // namespace cb::managers
