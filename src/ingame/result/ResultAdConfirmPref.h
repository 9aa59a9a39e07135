#pragma once
// The player's choice not to be asked again today whether to leave a result without its offered
// doubling: the moment of the choice, as decimal Unix seconds (UTC), under one device
// preference. The choice holds until the calendar day (UTC) of the game clock has passed.

#include <cstdint>
#include <string_view>

namespace cb {
class IPreferences;
}  // namespace cb

namespace cb::ingame {

class ResultAdConfirmPref {
public:
    static constexpr const char* KEY = "Result_AdDoubleConfirm_SuppressedAt";

    // False for an empty or unreadable text; otherwise whether its day is today's.
    static bool IsSuppressed(std::string_view stored, int64_t nowUnixSeconds);
    static bool IsSuppressedToday(const IPreferences& preferences, int64_t nowUnixSeconds);
    // Stores the moment and writes the preferences out at once.
    static void SuppressToday(IPreferences& preferences, int64_t nowUnixSeconds);
};

}  // namespace cb::ingame
