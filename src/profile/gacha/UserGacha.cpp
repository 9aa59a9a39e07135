/*
 * Keeps a player's running state for one draw table: total and pity counts, last draw date, daily
 * use and selection tickets. Dates are stored as text and parsed on reading.
 */
#include "profile/gacha/UserGacha.h"

#include <limits>

#include "core/clock/GameClock.h"
#include "core/common/CommonHelper.h"

namespace cb::profile {

PityCounter& UserGacha::GetOrAddPityCounter(std::string_view pityId) {
    for (auto& counter : _pityCounters) {
        if (counter.PityId == pityId) return counter;
    }
    return _pityCounters.emplace_back(std::string(pityId));
}

void UserGacha::IncrementCounters() {
    ++_count;
    // Advances existing counters only; GetOrAddPityCounter must have added a rule's counter
    // beforehand for the draw to count towards it.
    for (auto& counter : _pityCounters) counter.Increment();
}

void UserGacha::GachaMark() {
    _lastDate = cb::core::CommonHelper::ToString_H(
        std::chrono::time_point_cast<std::chrono::seconds>(cb::core::GameClock::Now()));
}

std::chrono::sys_seconds UserGacha::GetLastDate() const {
    return cb::core::CommonHelper::ToDateTime_H(_lastDate, false);
}

bool UserGacha::IsDailyExpired(std::chrono::system_clock::time_point today) const {
    if (_dailyResetDate.empty()) return true;
    int64_t seconds = 0;
    // Unreadable text counts as expired, which lets EnsureToday replace it with a fresh date.
    if (!cb::core::CommonHelper::Int64TryParse(_dailyResetDate, seconds)) return true;
    const auto resetDay = std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds{std::chrono::seconds{seconds}});
    // Compares UTC calendar days, not a span of 24 hours: second 86399 is day 0 and 86400 is day
    // 1. Inequality also expires a stored date that lies ahead.
    return resetDay != std::chrono::floor<std::chrono::days>(today);
}

void UserGacha::Internal_ResetDaily() {
    _dailyAdUsed = 0;
    _dailyFreeUsed = 0;
}

void UserGacha::Internal_AddPickupSelectTickets(int32_t count) {
    if (count <= 0) return;
    const int64_t sum = static_cast<int64_t>(_pickupSelectTickets) + count;
    _pickupSelectTickets = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

bool UserGacha::Internal_ConsumePickupSelectTickets(int32_t count) {
    // All or nothing: with 3 held, a request for 5 fails and leaves 3. A negative count is refused
    // because subtracting it would add tickets.
    if (count < 1 || _pickupSelectTickets < count) return false;
    _pickupSelectTickets -= count;
    return true;
}

void UserGacha::Internal_ResetPickupSelect() {
    _pickupSelectCount = 0;
    _pickupSelectTickets = 0;
}

}  // namespace cb::profile
