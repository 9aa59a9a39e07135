/*
 * Recomputes the lobby's campaign state from the current spec catalog and user records: the code
 * list first, then the current campaign with its index, and last the change event, so listeners
 * read settled values.
 */
#include "lobby/campaign/CampaignHandler.h"

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/dungeon/Campaign.h"
#include "player/user/UserCampaignData.h"
#include "profile/records/UserDataCatalog.h"

namespace cb::lobby {

CampaignHandler::CampaignHandler() { Refresh(); }

void CampaignHandler::Refresh() {
    const std::vector<std::shared_ptr<const domain::Campaign>> none;
    const auto* lookup = catalog::SpecCatalog::Current();
    const auto* list = lookup && lookup->AllCampaigns() ? lookup->AllCampaigns().get() : &none;

    std::vector<std::string> codes;
    codes.reserve(list->size());
    // A null entry still gets an empty code, so positions here match those in the campaign list.
    for (const auto& campaign : *list) codes.push_back(campaign ? campaign->CodeName() : std::string());
    allCampaignCodes_ = std::move(codes);

    if (list->empty()) {
        currentCampaign_ = nullptr;
        currentCampaignIndex_ = 0;
    } else {
        auto* source = profile::UserDataCatalog::Current();
        auto* record = source ? source->UserCampaignData() : nullptr;
        int32_t index = static_cast<int32_t>(list->size()) - 1;
        for (size_t i = 0; i < list->size(); ++i) {
            const auto& campaign = (*list)[i];
            // Without a record, index 0 wins. Of three campaigns with two completed in order,
            // index 2 is taken; with all completed, the preset last index stays.
            if (!record || !campaign || !record->IsCompleted(campaign->CodeName())) {
                index = static_cast<int32_t>(i);
                break;
            }
        }
        currentCampaign_ = (*list)[static_cast<size_t>(index)];
        currentCampaignIndex_ = index;
    }
    OnChanged.Raise();
}

}  // namespace cb::lobby
