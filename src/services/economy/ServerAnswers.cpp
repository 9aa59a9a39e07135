/*
 * Reads server time texts into system clock instants and picks the one code a failed gated call is
 * answered with; both functions are stateless.
 */
#include "services/economy/ServerAnswers.h"

#include "net/api/records/RecordShape.h"
#include "session/gate/NetCallResult.h"

namespace cb::services {

std::optional<std::chrono::system_clock::time_point> ParseServerTime(const std::optional<std::string>& text) {
    using net::api::DateTimeOffset;
    if (!text || text->empty()) return std::nullopt;
    std::optional<DateTimeOffset> date = DateTimeOffset::ParseIso(*text);
    // Reached when the text did not parse as given: an ending of "T09:00:00" is retried as
    // "T09:00:00Z".
    if (!date) date = DateTimeOffset::ParseIso(*text + "Z");
    if (!date) return std::nullopt;
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, DateTimeOffset::TicksPerSecond>>;
    // duration_cast cuts off any fraction finer than the system clock's own period.
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(Ticks(date->UnixTicks)));
}

std::string ErrorCodeOf(const session::NetCallResult& result) {
    if (result.ErrorType && !result.ErrorType->empty()) return *result.ErrorType;
    return std::string(session::NetOutcomeName(result.Outcome));
}

}  // namespace cb::services
