#pragma once
// Which campaign the player plays next: the first campaign in order that the campaign record
// does not mark completed, or the last one once every campaign is. The lobby makes one at
// start-up and refreshes it after the player records reload; the run start reads it. The tables
// and the campaign record are read at each refresh (through their catalogs), never kept.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Event.h"

namespace cb::domain {
class Campaign;
}  // namespace cb::domain

namespace cb::lobby {

class CampaignHandler {
public:
    // Builds the state at once (Refresh).
    CampaignHandler();

    // Recomputes the campaign list and the current campaign, then raises OnChanged (also when
    // nothing changed).
    void Refresh();

    const std::shared_ptr<const domain::Campaign>& CurrentCampaign() const { return currentCampaign_; }
    // The position of CurrentCampaign in AllCampaignCodes; 0 without a campaign.
    int32_t CurrentCampaignIndex() const { return currentCampaignIndex_; }
    const std::vector<std::string>& AllCampaignCodes() const { return allCampaignCodes_; }

    // Written only by Refresh; public as the lobby's state is.
    void SetCurrentCampaign(std::shared_ptr<const domain::Campaign> campaign) { currentCampaign_ = std::move(campaign); }
    void SetCurrentCampaignIndex(int32_t index) { currentCampaignIndex_ = index; }

    cb::Event<> OnChanged;

private:
    std::shared_ptr<const domain::Campaign> currentCampaign_;
    int32_t currentCampaignIndex_ = 0;
    std::vector<std::string> allCampaignCodes_;
};

}  // namespace cb::lobby
