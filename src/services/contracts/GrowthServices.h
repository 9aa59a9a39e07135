/*
 * Declares the abstract classes through which callers reach tutorial, buddy, card, ultimate,
 * equipment, encyclopedia and training operations without depending on an implementation.
 * Operations with a request record are tasks: a caller awaits one and looks in its answer for
 * success or failure before using the rest. The plain queries return at once and have no response
 * record, so they have no error field to report through. The classes hold no data themselves;
 * state and call order are matters for the implementing class.
 */
#pragma once
// The interfaces of the growth services. Every operation that takes a request record is
// awaitable and answers its response record; rule failures are answers, never exceptions.

#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "platform/base/Event.h"
#include "services/contracts/GrowthRecords.h"

namespace cb::domain {
// A forward declaration is enough because this header only uses pointers to Card; code that reads
// a card must include its full definition.
class Card;
}

namespace cb::services {

using platform::async::Task;

class ITutorialService {
public:
    virtual ~ITutorialService() = default;
    // The request is taken by value so that a coroutine implementation keeps its own copy in its
    // frame; a reference could dangle once the caller's temporary is gone and the task resumes.
    virtual Task<TutorialCompleteResponse> Complete(TutorialCompleteRequest request) = 0;
    virtual Task<TutorialUnlockObjectResponse> UnlockObject(TutorialUnlockObjectRequest request) = 0;
    virtual Task<TutorialGrantUltimateCardResponse> GrantUltimateCard(TutorialGrantUltimateCardRequest request) = 0;
};

class IBuddyService {
public:
    virtual ~IBuddyService() = default;
    virtual Task<BuddyUnlockResponse> Unlock(BuddyUnlockRequest request) = 0;
    virtual Task<BuddyLevelUpResponse> LevelUp(BuddyLevelUpRequest request) = 0;
    virtual Task<BuddyAscendResponse> Ascend(BuddyAscendRequest request) = 0;
    virtual Task<BuddyEquipResponse> Equip(BuddyEquipRequest request) = 0;
    virtual Task<BuddyUnequipResponse> Unequip(BuddyUnequipRequest request) = 0;
    virtual Task<BuddySetFormationResponse> SetFormation(BuddySetFormationRequest request) = 0;
    virtual Task<BuddyResetLevelResponse> ResetLevel(BuddyResetLevelRequest request) = 0;
    // Returns no response record, so the awaiting code learns only that the call ended, not
    // whether the code was accepted.
    virtual Task<void> MarkObtainShown(std::string buddyCode) = 0;
    virtual std::vector<text::ObtainableItem> GetResetLevelPreview(const std::string& buddyCode) = 0;
};

class ICardService {
public:
    virtual ~ICardService() = default;
    virtual Task<CardUnlockResponse> UnlockCard(CardUnlockRequest request) = 0;
    virtual Task<CardLevelUpResponse> LevelUpCard(CardLevelUpRequest request) = 0;
};

class IUltimateService {
public:
    virtual ~IUltimateService() = default;
    virtual Task<UltimateEquipResponse> Equip(UltimateEquipRequest request) = 0;
    virtual Task<UltimateUnequipResponse> Unequip(UltimateUnequipRequest request) = 0;
    // The vector belongs to the caller, but its plain pointers do not keep the cards alive, so
    // they should not be stored for long.
    virtual std::vector<const domain::Card*> GetEquippableCards() = 0;
    // The pointer result leaves room for null, so test it before reading the card.
    virtual const domain::Card* GetEquippedCard(const std::string& owner) = 0;
};

class IEquipService {
public:
    virtual ~IEquipService() = default;
    virtual Task<EquipLevelUpResponse> LevelUp(EquipLevelUpRequest request) = 0;
    virtual Task<EquipBulkLevelUpResponse> BulkLevelUp(EquipBulkLevelUpRequest request) = 0;
    virtual Task<EquipPromoteResponse> Promote(EquipPromoteRequest request) = 0;
    virtual Task<EquipGradeUpResponse> GradeUp(EquipGradeUpRequest request) = 0;
    virtual Task<EquipGradeUpAllResponse> GradeUpAll(EquipGradeUpAllRequest request) = 0;
    virtual Task<EquipResetLevelResponse> ResetLevel(EquipResetLevelRequest request) = 0;
    virtual Task<EquipEquipResponse> Equip(EquipEquipRequest request) = 0;
    virtual Task<EquipLockResponse> Lock(EquipLockRequest request) = 0;
    virtual Task<EquipAddResponse> Add(EquipAddRequest request) = 0;
    // Needs the grade as well as the code, unlike the buddy preview, which is found by its code
    // alone.
    virtual std::vector<text::ObtainableItem> GetResetLevelPreview(const std::string& equipCode, tables::Grade grade) = 0;
    // Answers only for the moment of the call; GradeUpAll is awaited later and still has to decide
    // for itself.
    virtual bool HasGradeUpAllTarget() = 0;
};

class IEncyclopediaService {
public:
    virtual ~IEncyclopediaService() = default;
    virtual Task<EncyclopediaClaimResponse> Claim(EncyclopediaClaimRequest request) = 0;
    virtual int32_t GetAchievementCount() = 0;
    virtual std::vector<EncyclopediaMilestoneView> GetMilestones() = 0;
    virtual bool HasClaimable() = 0;
    virtual bool IsClaimable(const std::string& codeName) = 0;
};

class ITrainingService {
public:
    virtual ~ITrainingService() = default;
    virtual Task<UpgradeTrainingResponse> UpgradeTraining(UpgradeTrainingRequest request) = 0;
    // Awaiting this tells only that the flush ended. A refusal is announced through
    // OnSettleRejected, so a handler must be attached before the flush to hear of it.
    virtual Task<void> FlushSettlement() = 0;
    // Raised when a settlement of training costs was refused by the server.
    virtual cb::Event<>& OnSettleRejected() = 0;
};

}  // namespace cb::services
