/*
 * Rebuilds the built-in password in memory on each call, leaving the choice between it and a
 * configured one to the caller.
 */
#include "tables/store/SpecDbKeySettings.h"

#include <array>
#include <cstdint>

namespace cb::tables {

std::string SpecDbKeySettings::DefaultShippedDbPassword() {
    static constexpr std::array<uint8_t, 16> kScrambled{0x43, 0x63, 0x51, 0x73, 0x61, 0x66, 0x42, 0x66,
                                                        0x7c, 0x68, 0x29, 0x39, 0x3c, 0x3f, 0x3a, 0x2e};
    std::string password(kScrambled.size(), '\0');
    for (size_t i = 0; i < kScrambled.size(); ++i) {
        // XOR undoes itself, so each byte depends on its index and the table's order must stay.
        password[i] = static_cast<char>(kScrambled[i] ^ static_cast<uint8_t>(i));
    }
    return password;
}

}  // namespace cb::tables
