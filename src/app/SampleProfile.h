#pragma once
// The sample player (config/SampleProfile.json) that the simulations play as: the buddies of the
// formation after the hero, each with the tier the player owns, and the hero's deck; and the
// player's records as a run's roster reads them from it.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run/data/IRunPlayerRecords.h"

namespace cb::app {

// One card of the hero's sample deck: its code, enhance level and the times each play of it runs
// (above 1: put on as a run-time modifier of the card for the battle, as a relic's repeat would be).
struct SampleCard {
    std::string Code;
    int32_t Enhance = 0;
    int32_t ContinuousCount = 1;
};

struct SampleProfile {
    std::vector<std::pair<std::string, int32_t>> Buddies;
    std::vector<SampleCard> Deck;
};

// Reads {"Buddies": [{"Buddy": code, "Tier": n}, ...], "Deck": [{"Card": code, "Enhance": level,
// "ContinuousCount": n}, ...]}; the error text when it does not read.
std::string ReadSampleProfile(const std::string& text, SampleProfile& profile);

// The package's config/SampleProfile.json; false with the reason written to err.
bool LoadSampleProfile(const std::filesystem::path& package, SampleProfile& profile, std::ostream& err);

// The player's records as the run's roster reads them: the profile's formation and tiers.
class ProfileRecords final : public run::IRunPlayerRecords {
public:
    explicit ProfileRecords(const SampleProfile& profile) : profile_(profile) {}
    std::vector<profile::UserCardEnhance> GetDefCardEnhance() const override { return {}; }
    std::vector<std::shared_ptr<const domain::Card>> GetCards() const override { return {}; }
    std::vector<std::shared_ptr<const domain::Relics>> GetRelics() const override { return {}; }
    std::vector<std::string> Formation() const override;
    void CopyFormation(std::vector<std::string>& out) const override;
    std::optional<int32_t> OwnedBuddyTier(std::string_view code) const override;
    int32_t CardEnhance(std::string_view) const override { return 0; }

private:
    const SampleProfile& profile_;
};

}  // namespace cb::app
