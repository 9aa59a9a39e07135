#pragma once
// Daily limits of free and ad-paid draws. The daily counts return to 0 only through
// EnsureToday, which callers run before reading or spending them.

#include <chrono>
#include <cstdint>

namespace cb::profile {

class Gacha;
class UserGacha;

class GachaDailyRules {
public:
    // Resets both daily counts and stores today as the reset date (Unix seconds) when the
    // entry's daily window has expired; true when it did. False for no entry.
    static bool EnsureToday(UserGacha* userGacha, std::chrono::system_clock::time_point today);
    // max(0, limit - used) of the ad draws (isAd) or the free ones; 0 when either is missing.
    static int32_t RemainingDaily(const Gacha* gacha, const UserGacha* userGacha, bool isAd);
    static void ConsumeDaily(UserGacha* userGacha, bool isAd);
};

}  // namespace cb::profile
