#pragma once
// The triggered-offer service registered for the lobby: the rule services record trigger
// moments as events; Evaluate turns them into offer instances (the matching, gating and order
// rules are AlramQueueRule's), answers the first offer whose popup was not shown yet and saves
// whatever is dirty. Instances are never removed: they expire by time or are bought.

#include <cstdint>
#include <string>
#include <vector>

#include "services/contracts/IAlramService.h"

namespace cb::player {
class IReadOnlyUserCampaignData;
class UserAlramData;
}  // namespace cb::player

namespace cb::services {

class IServiceHost;

class MockAlramService final : public IAlramService {
public:
    MockAlramService(IServiceHost& host, player::UserAlramData& record,
                     const player::IReadOnlyUserCampaignData& campaign);

    // Nothing is saved here: the recording service saves with its own change.
    void Record(std::string kind, std::string payload, int32_t argument) override;
    platform::async::Task<std::vector<player::AlramOffer>> Evaluate() override;
    // A missing offer or instance changes nothing; the save runs all the same.
    platform::async::Task<void> MarkPopped(player::AlramOffer offer) override;
    platform::async::Task<void> MarkPurchased(player::AlramOffer offer) override;
    std::vector<player::AlramOffer> ActiveOffers() override;

private:
    player::AlramInstance* Owned(const player::AlramOffer& offer) const;

    IServiceHost& host_;
    player::UserAlramData& record_;
    const player::IReadOnlyUserCampaignData& campaign_;
};

}  // namespace cb::services

namespace cb::text {
class ObtainableItem;
}

namespace cb::services {

// Feeds the offer service with the special cards a draw granted: the ledger hands it every
// successful grant, and only grants whose reason tag is a draw table's code name count (a special
// card from the shop or the mail opens no offer).
class AlramObtainRecorder {
public:
    static void Report(const std::vector<text::ObtainableItem>& items, const std::string& at, IAlramService* service);
};

}  // namespace cb::services
