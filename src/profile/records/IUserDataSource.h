#pragma once
// Read access to the player records through their read-only views, as rule code reaches them
// (through UserDataCatalog::Current). A view is null when its record is not registered. The
// views' reads may still change the record (they create missing entries and apply due resets
// and recharges), so they are handed out as non-const interfaces without the Internal_
// mutators. The subscription, session and account records are reached through the registry.

#include <vector>

#include "profile/records/IUserData.h"

namespace cb::domain {
class IReadOnlyUserEquipData;
}  // namespace cb::domain
namespace cb::player {
class IReadOnlyUserCurrencyData;
class IReadOnlyUserRelicsData;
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
class IReadOnlyUserExpeditionData;
class IReadOnlyUserAlramData;
class IReadOnlyUserGuideQuestData;
}  // namespace cb::player
namespace cb::profile {

class IReadOnlyUserGachaData;
class IReadOnlyUserPurchaseData;
class IReadOnlyUserResetCountData;
class IReadOnlyUserFundData;

class IUserDataSource {
public:
    virtual ~IUserDataSource() = default;

    virtual player::IReadOnlyUserCurrencyData* UserCurrencyData() const = 0;
    virtual player::IReadOnlyUserRelicsData* UserRelicsData() const = 0;
    virtual IReadOnlyUserGachaData* UserGachaData() const = 0;
    virtual domain::IReadOnlyUserEquipData* UserEquipData() const = 0;
    virtual IReadOnlyUserPurchaseData* UserPurchaseData() const = 0;
    virtual IReadOnlyUserResetCountData* UserResetCountData() const = 0;
    virtual player::IReadOnlyUserDungeonData* UserDungeonData() const = 0;
    virtual player::IReadOnlyUserDungeonProgressData* UserDungeonProgressData() const = 0;
    virtual player::IReadOnlyUserTutorialData* UserTutorialData() const = 0;
    virtual player::IReadOnlyUserCampaignRewardData* UserCampaignRewardData() const = 0;
    virtual player::IReadOnlyUserDailyMissionData* UserDailyMissionData() const = 0;
    virtual player::IReadOnlyUserAttendanceData* UserAttendanceData() const = 0;
    virtual player::IReadOnlyUserCampaignData* UserCampaignData() const = 0;
    virtual player::IReadOnlyUserAbilityData* UserAbilityData() const = 0;
    virtual player::IReadOnlyUserCardData* UserCardData() const = 0;
    virtual player::IReadOnlyUserTrainingData* UserTrainingData() const = 0;
    virtual player::IReadOnlyUserUltimateData* UserUltimateData() const = 0;
    virtual player::IReadOnlyUserEncyclopediaData* UserEncyclopediaData() const = 0;
    virtual player::IReadOnlyUserLobbyDungeonData* UserLobbyDungeonData() const = 0;
    virtual player::IReadOnlyUserBuddyData* UserBuddyData() const = 0;
    virtual IReadOnlyUserFundData* UserFundData() const = 0;
    virtual player::IReadOnlyUserExpeditionData* UserExpeditionData() const = 0;
    virtual player::IReadOnlyUserAlramData* UserAlramData() const = 0;
    virtual player::IReadOnlyUserGuideQuestData* UserGuideQuestData() const = 0;

    // The stat bonuses of every record, concatenated in registry order.
    virtual std::vector<UserStatBonus> GetStats() const = 0;
};

}  // namespace cb::profile
