/*
 * Stores the moment of the choice as decimal text and later compares UTC day numbers, so the
 * choice lapses at midnight UTC and not after 24 hours.
 */
#include "ingame/result/ResultAdConfirmPref.h"

#include <charconv>
#include <string>

#include "platform/base/IPreferences.h"

namespace cb::ingame {
namespace {

// The UTC calendar day of a moment (days since 1970-01-01, rounded down for earlier moments).
int64_t DayOf(int64_t unixSeconds) {
    constexpr int64_t kDay = 86400;
    // Plain division would round towards zero and join the two days around 1970; here -1 and
    // -86400 both give day -1.
    return unixSeconds >= 0 ? unixSeconds / kDay : -((-unixSeconds + kDay - 1) / kDay);
}

}  // namespace

bool ResultAdConfirmPref::IsSuppressed(std::string_view stored, int64_t nowUnixSeconds) {
    if (stored.empty()) return false;
    int64_t at = 0;
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), at);
    // Trailing characters or an out-of-range number count as no choice, so "12x" does not pass as
    // 12.
    if (error != std::errc() || end != stored.data() + stored.size()) return false;
    return DayOf(at) == DayOf(nowUnixSeconds);
}

bool ResultAdConfirmPref::IsSuppressedToday(const IPreferences& preferences, int64_t nowUnixSeconds) {
    return IsSuppressed(preferences.GetString(KEY, {}), nowUnixSeconds);
}

void ResultAdConfirmPref::SuppressToday(IPreferences& preferences, int64_t nowUnixSeconds) {
    preferences.SetString(KEY, std::to_string(nowUnixSeconds));
    preferences.Save();
}

}  // namespace cb::ingame
