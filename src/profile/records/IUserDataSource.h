#pragma once
// Read access to the player records through their read-only views, as rule code reaches them
// (through UserDataCatalog::Current). A view is null when its record is not registered. The
// views' reads may still change the record (they create missing entries and apply due resets
// and recharges), so they are handed out as non-const interfaces without the Internal_
// mutators. The subscription, session and account records are reached through the registry.

#include <vector>

#include "profile/records/IUserData.h"

namespace cb::profile {

class IReadOnlyUserCurrencyData;
class IReadOnlyUserRelicsData;
class IReadOnlyUserGachaData;
class IReadOnlyUserEquipData;
class IReadOnlyUserPurchaseData;
class IReadOnlyUserResetCountData;
class IReadOnlyUserDungeonData;
class IReadOnlyUserDungeonProgressData;
class IReadOnlyUserTutorialData;
class IReadOnlyUserCampaignRewardData;
class IReadOnlyUserDailyMissionData;
class IReadOnlyUserAttendanceData;
class IReadOnlyUserCampaignData;
class IReadOnlyUserAbilityData;
class IReadOnlyUserCardData;
class IReadOnlyUserTrainingData;
class IReadOnlyUserUltimateData;
class IReadOnlyUserEncyclopediaData;
class IReadOnlyUserLobbyDungeonData;
class IReadOnlyUserBuddyData;
class IReadOnlyUserFundData;
class IReadOnlyUserExpeditionData;
class IReadOnlyUserAlramData;
class IReadOnlyUserGuideQuestData;

class IUserDataSource {
public:
    virtual ~IUserDataSource() = default;

    virtual IReadOnlyUserCurrencyData* UserCurrencyData() const = 0;
    virtual IReadOnlyUserRelicsData* UserRelicsData() const = 0;
    virtual IReadOnlyUserGachaData* UserGachaData() const = 0;
    virtual IReadOnlyUserEquipData* UserEquipData() const = 0;
    virtual IReadOnlyUserPurchaseData* UserPurchaseData() const = 0;
    virtual IReadOnlyUserResetCountData* UserResetCountData() const = 0;
    virtual IReadOnlyUserDungeonData* UserDungeonData() const = 0;
    virtual IReadOnlyUserDungeonProgressData* UserDungeonProgressData() const = 0;
    virtual IReadOnlyUserTutorialData* UserTutorialData() const = 0;
    virtual IReadOnlyUserCampaignRewardData* UserCampaignRewardData() const = 0;
    virtual IReadOnlyUserDailyMissionData* UserDailyMissionData() const = 0;
    virtual IReadOnlyUserAttendanceData* UserAttendanceData() const = 0;
    virtual IReadOnlyUserCampaignData* UserCampaignData() const = 0;
    virtual IReadOnlyUserAbilityData* UserAbilityData() const = 0;
    virtual IReadOnlyUserCardData* UserCardData() const = 0;
    virtual IReadOnlyUserTrainingData* UserTrainingData() const = 0;
    virtual IReadOnlyUserUltimateData* UserUltimateData() const = 0;
    virtual IReadOnlyUserEncyclopediaData* UserEncyclopediaData() const = 0;
    virtual IReadOnlyUserLobbyDungeonData* UserLobbyDungeonData() const = 0;
    virtual IReadOnlyUserBuddyData* UserBuddyData() const = 0;
    virtual IReadOnlyUserFundData* UserFundData() const = 0;
    virtual IReadOnlyUserExpeditionData* UserExpeditionData() const = 0;
    virtual IReadOnlyUserAlramData* UserAlramData() const = 0;
    virtual IReadOnlyUserGuideQuestData* UserGuideQuestData() const = 0;

    // The stat bonuses of every record, concatenated in registry order.
    virtual std::vector<UserStatBonus> GetStats() const = 0;
};

}  // namespace cb::profile
