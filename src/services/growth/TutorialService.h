#pragma once
// The tutorial record's service: completed tutorials, lobby objects a tutorial unlocked, and
// the ultimate card a tutorial hands out (granted through the ledger; added to the card record
// only once the grant settled).

#include <string>

#include "services/contracts/GrowthServices.h"

namespace cb::player {
class UserTutorialData;
class UserCardData;
}

namespace cb::services {

class IAlramService;
class IInventoryGateway;
class IServiceHost;

// Where a completed tutorial is announced: the meta trigger TutorialCompleted on the observer
// hub and the analytics event of a passed tutorial.
class ITutorialSignals {
public:
    virtual ~ITutorialSignals() = default;
    virtual void TutorialCompleted(const std::string& tutorialId) = 0;
    virtual void SendTutorialPass(const std::string& tutorialId) = 0;
};

class TutorialService final : public ITutorialService {
public:
    static constexpr std::string_view GrantReason = "tutorial_grant";
    static constexpr std::string_view ContentOpenKind = "ContentOpen";

    TutorialService(IServiceHost& host, ITutorialSignals& signals, player::UserTutorialData& tutorial,
                    player::UserCardData& card, IInventoryGateway& inventory, IAlramService& alram);

    Task<TutorialCompleteResponse> Complete(TutorialCompleteRequest request) override;
    Task<TutorialUnlockObjectResponse> UnlockObject(TutorialUnlockObjectRequest request) override;
    Task<TutorialGrantUltimateCardResponse> GrantUltimateCard(TutorialGrantUltimateCardRequest request) override;

private:
    IServiceHost& host_;
    ITutorialSignals& signals_;
    player::UserTutorialData& tutorial_;
    player::UserCardData& card_;
    IInventoryGateway& inventory_;
    IAlramService& alram_;
};

}  // namespace cb::services
