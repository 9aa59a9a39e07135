#pragma once
// The stored texts of the player records. The first byte picks the record; the rest is the
// text. A text the record refuses leaves it exactly in its initial state; a text it reads is
// written back, and that text reads again to the same text (a load and save never drift).

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Log.h"
#include "profile/records/IUserData.h"
#include "player/user/UserAbilityData.h"
#include "player/user/UserAccountData.h"
#include "player/user/UserAttendanceData.h"
#include "player/user/UserBuddyData.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCardData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserDailyMissionData.h"
#include "player/user/UserDungeonData.h"
#include "player/user/UserDungeonProgressData.h"
#include "player/user/UserEncyclopediaData.h"
#include "player/user/UserExpeditionData.h"
#include "player/user/UserGuideQuestData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "player/user/UserRelicsData.h"
#include "player/user/UserTrainingData.h"
#include "player/user/UserTutorialData.h"
#include "player/user/UserUltimateData.h"

namespace cb::fuzz::user_records {

inline std::vector<std::unique_ptr<cb::profile::IUserData>> AllRecords() {
    std::vector<std::unique_ptr<cb::profile::IUserData>> records;
    records.push_back(std::make_unique<cb::player::UserCurrencyData>());
    records.push_back(std::make_unique<cb::player::UserAbilityData>());
    records.push_back(std::make_unique<cb::player::UserAccountData>());
    records.push_back(std::make_unique<cb::player::UserAttendanceData>());
    records.push_back(std::make_unique<cb::player::UserDailyMissionData>());
    records.push_back(std::make_unique<cb::player::UserGuideQuestData>());
    records.push_back(std::make_unique<cb::player::UserRelicsData>());
    records.push_back(std::make_unique<cb::player::UserTutorialData>());
    records.push_back(std::make_unique<cb::player::UserCampaignData>());
    records.push_back(std::make_unique<cb::player::UserCampaignRewardData>());
    records.push_back(std::make_unique<cb::player::UserDungeonData>());
    records.push_back(std::make_unique<cb::player::UserDungeonProgressData>());
    records.push_back(std::make_unique<cb::player::UserLobbyDungeonData>());
    records.push_back(std::make_unique<cb::player::UserEncyclopediaData>());
    records.push_back(std::make_unique<cb::player::UserExpeditionData>());
    records.push_back(std::make_unique<cb::player::UserTrainingData>());
    records.push_back(std::make_unique<cb::player::UserUltimateData>());
    records.push_back(std::make_unique<cb::player::UserCardData>());
    records.push_back(std::make_unique<cb::player::UserBuddyData>());
    return records;
}

inline int FuzzOne(const uint8_t* data, size_t size) {
    // Refused texts log a line each; the lines are not what is tested.
    static const bool quiet = (cb::log::SetSink([](cb::log::Level, std::string_view) {}), true);
    (void)quiet;
    if (size == 0) return 0;
    auto records = AllRecords();
    cb::profile::IUserData& record = *records[data[0] % records.size()];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string initial = record.ToJson();
    if (!record.LoadFromJson(text)) {
        if (!record.IsLoadFailed() || record.ToJson() != initial) std::abort();
        return 0;
    }
    const std::string written = record.ToJson();
    if (!record.LoadFromJson(written) || record.ToJson() != written) std::abort();
    return 0;
}

}  // namespace cb::fuzz::user_records
