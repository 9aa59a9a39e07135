#pragma once
// One currency balance of the player, with its refill state and the amount changed locally
// that the backend's inventory ledger has not been told about yet. A plain record; members in
// the order they are stored.

#include <cstdint>
#include <string>

namespace cb::player {

struct UserCurrency {
    std::string CodeName;
    int32_t Count = 0;
    // Game-clock times as 100-nanosecond ticks since 0001-01-01 UTC; 0 = never.
    int64_t LastResetTicks = 0;
    int64_t LastChargeTicks = 0;
    // Extra recharge cap of this currency.
    int32_t BonusMax = 0;
    // The initial grant was made, or the balance came from outside (a save, the backend).
    bool Seeded = false;
    // Net local change not yet reported: positive for grants, negative for tracked payments.
    int32_t Unsettled = 0;

    bool operator==(const UserCurrency&) const = default;
};

}  // namespace cb::player
