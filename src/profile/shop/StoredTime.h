#pragma once
// A date stored in a player record (decimal Unix seconds, or an older text form) as a clock
// time; none when it does not read, or lies outside what the clock can hold (the clock counts
// nanoseconds, so about the years 1678 to 2262), instead of overflowing.

#include <chrono>
#include <optional>
#include <string_view>

#include "core/common/CommonHelper.h"

namespace cb::profile {

inline std::optional<std::chrono::system_clock::time_point> StoredTime(std::string_view text) {
    const auto seconds = cb::core::CommonHelper::ToDateTime_H(text, false);
    using Clock = std::chrono::system_clock;
    constexpr auto lowest = std::chrono::floor<std::chrono::seconds>(Clock::time_point::min()) + std::chrono::seconds{1};
    constexpr auto highest = std::chrono::floor<std::chrono::seconds>(Clock::time_point::max());
    if (seconds == cb::core::CommonHelper::DefaultDateTime || seconds < lowest || seconds > highest) return std::nullopt;
    return Clock::time_point(seconds.time_since_epoch());
}

}  // namespace cb::profile
