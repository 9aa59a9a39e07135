#pragma once
// The player's state on one draw table: draws made, the pity counters, the free and ad draws
// used on the day of the last daily reset, and the progress towards pick-up selection
// tickets. These operations change the entry only; the caller marks the draw record dirty
// afterwards.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cb::profile {

class PityCounter {
public:
    PityCounter() = default;
    explicit PityCounter(std::string pityId, int32_t count = 0) : PityId(std::move(pityId)), Count(count) {}
    void Increment() { ++Count; }
    void Reset() { Count = 0; }

    std::string PityId;
    int32_t Count = 0;

    bool operator==(const PityCounter&) const = default;
};

class UserGacha {
public:
    UserGacha() = default;
    explicit UserGacha(std::string codeName) : _codeName(std::move(codeName)) {}

    const std::string& CodeName() const { return _codeName; }
    int32_t Count() const { return _count; }
    const std::vector<PityCounter>& PityCounters() const { return _pityCounters; }
    int32_t DailyAdUsed() const { return _dailyAdUsed; }
    int32_t DailyFreeUsed() const { return _dailyFreeUsed; }
    const std::string& DailyResetDate() const { return _dailyResetDate; }
    const std::string& LastDate() const { return _lastDate; }
    int32_t PickupSelectCount() const { return _pickupSelectCount; }
    int32_t PickupSelectTickets() const { return _pickupSelectTickets; }

    // The first counter of that id, appended at 0 when there is none. The reference stays
    // valid until the next counter is added.
    PityCounter& GetOrAddPityCounter(std::string_view pityId);
    // One draw: the count and every pity counter + 1.
    void IncrementCounters();
    // The last draw date = the game clock's now.
    void GachaMark();
    std::chrono::sys_seconds GetLastDate() const;
    void Internal_SetCount(int32_t value) { _count = value; }
    // True when the daily reset date is empty or its UTC calendar day is not the day of today.
    bool IsDailyExpired(std::chrono::system_clock::time_point today) const;
    void Internal_ResetDaily();
    void Internal_SetDailyResetDate(std::string date) { _dailyResetDate = std::move(date); }
    void Internal_IncrementDailyAd() { ++_dailyAdUsed; }
    void Internal_IncrementDailyFree() { ++_dailyFreeUsed; }
    void Internal_IncrementPickupSelect() { ++_pickupSelectCount; }
    void Internal_ResetPickupSelectCount() { _pickupSelectCount = 0; }
    // A negative count adds nothing.
    void Internal_AddPickupSelectTickets(int32_t count);
    // Spends count tickets only when that many are held (and count is at least 1): false, and
    // nothing spent, otherwise, so a pick can never be paid with tickets the player lacks.
    bool Internal_ConsumePickupSelectTickets(int32_t count);
    void Internal_ResetPickupSelect();

    // Stored members, named as they are stored.
    std::string _codeName;
    int32_t _count = 0;
    std::string _lastDate;
    std::vector<PityCounter> _pityCounters;
    int32_t _dailyAdUsed = 0;
    int32_t _dailyFreeUsed = 0;
    std::string _dailyResetDate;
    int32_t _pickupSelectCount = 0;
    int32_t _pickupSelectTickets = 0;
};

}  // namespace cb::profile
