/*
 * Resets, reads and spends a player's daily draw counts, with the limits coming from the draw
 * table and the counts from the player's entry. RemainingDaily and ConsumeDaily do not look at the
 * date, and spending does not check the limit, so the order is reset, check, spend.
 */
#include "profile/gacha/GachaDailyRules.h"

#include <algorithm>

#include "core/common/CommonHelper.h"
#include "profile/gacha/Gacha.h"
#include "profile/gacha/UserGacha.h"

namespace cb::profile {

bool GachaDailyRules::EnsureToday(UserGacha* userGacha, std::chrono::system_clock::time_point today) {
    if (userGacha == nullptr || !userGacha->IsDailyExpired(today)) return false;
    userGacha->Internal_ResetDaily();
    // Without the new date the entry would stay expired, and the next call would wipe the day's
    // counts again.
    userGacha->Internal_SetDailyResetDate(
        cb::core::CommonHelper::ToString_H(std::chrono::time_point_cast<std::chrono::seconds>(today)));
    return true;
}

int32_t GachaDailyRules::RemainingDaily(const Gacha* gacha, const UserGacha* userGacha, bool isAd) {
    if (gacha == nullptr || userGacha == nullptr) return 0;
    const int64_t limit = isAd ? gacha->AdDailyLimit() : gacha->FreeDailyLimit();
    const int64_t used = isAd ? userGacha->DailyAdUsed() : userGacha->DailyFreeUsed();
    // A limit of 3 with 5 used gives 0, not -2.
    return static_cast<int32_t>(std::max<int64_t>(0, limit - used));
}

void GachaDailyRules::ConsumeDaily(UserGacha* userGacha, bool isAd) {
    if (userGacha == nullptr) return;
    if (isAd) {
        userGacha->Internal_IncrementDailyAd();
    } else {
        userGacha->Internal_IncrementDailyFree();
    }
}

}  // namespace cb::profile
