#pragma once
// What the run data reads of the player's records: the default enhance levels, the cards and
// relics a run starts with, the formation, the owned buddies' tiers and the cards' enhance
// levels, and what a resumed run takes back from outside its save: the hero's equipped
// ultimate card and the cards and relics of the equipment. UserDataRunRecords serves it over
// the application's UserDataManager.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/records/IUserData.h"

namespace cb::managers {
class UserDataManager;
}  // namespace cb::managers

namespace cb::run {

class IRunPlayerRecords {
public:
    virtual ~IRunPlayerRecords() = default;
    // The (card, level) contributions of every record, in registry order.
    virtual std::vector<profile::UserCardEnhance> GetDefCardEnhance() const = 0;
    virtual std::vector<std::shared_ptr<const domain::Card>> GetCards() const = 0;
    virtual std::vector<std::shared_ptr<const domain::Relics>> GetRelics() const = 0;
    // The formation slots in order (the hero's, buddies', empty and locked entries).
    virtual std::vector<std::string> Formation() const = 0;
    // The same slots written over a caller's list, whose storage it keeps.
    virtual void CopyFormation(std::vector<std::string>& out) const { out = Formation(); }
    // The tier of a buddy the player owns; none for one not owned.
    virtual std::optional<int32_t> OwnedBuddyTier(std::string_view code) const = 0;
    // The player's enhance level of the card code (0 without a card record).
    virtual int32_t CardEnhance(std::string_view code) const = 0;
    // The hero's equipped ultimate card; null when none is equipped (or the records keep none).
    virtual std::shared_ptr<const domain::Card> EquippedUltimateCard() const { return nullptr; }
    // The ultimate card equipped to the owner ("" the hero, a buddy's code name); null when
    // none is equipped.
    virtual std::shared_ptr<const domain::Card> EquippedUltimateCardOf(std::string_view owner) const {
        return owner.empty() ? EquippedUltimateCard() : nullptr;
    }
    // The cards and relics the equipped pieces grant (none for records without equipment).
    virtual std::vector<std::shared_ptr<const domain::Card>> EquipmentCards() const { return {}; }
    virtual std::vector<std::shared_ptr<const domain::Relics>> EquipmentRelics() const { return {}; }
};

class UserDataRunRecords final : public IRunPlayerRecords {
public:
    explicit UserDataRunRecords(managers::UserDataManager& userData) : userData_(userData) {}
    std::vector<profile::UserCardEnhance> GetDefCardEnhance() const override;
    std::vector<std::shared_ptr<const domain::Card>> GetCards() const override;
    std::vector<std::shared_ptr<const domain::Relics>> GetRelics() const override;
    std::vector<std::string> Formation() const override;
    std::optional<int32_t> OwnedBuddyTier(std::string_view code) const override;
    int32_t CardEnhance(std::string_view code) const override;
    std::shared_ptr<const domain::Card> EquippedUltimateCard() const override;
    std::shared_ptr<const domain::Card> EquippedUltimateCardOf(std::string_view owner) const override;
    std::vector<std::shared_ptr<const domain::Card>> EquipmentCards() const override;
    std::vector<std::shared_ptr<const domain::Relics>> EquipmentRelics() const override;

private:
    managers::UserDataManager& userData_;
};

}  // namespace cb::run
