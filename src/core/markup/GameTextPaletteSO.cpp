/*
 * Lists the authored colours under their constant names and formats a colour as hex, with Byte
 * converting each channel.
 */
#include "core/markup/GameTextPaletteSO.h"

#include <cmath>

#include <fmt/format.h>

namespace cb::core {

std::array<GameTextPaletteSO::Entry, 8> GameTextPaletteSO::Entries() const {
    return {{{"ProperNounHex", _properNoun},
             {"KeywordHex", _keyword},
             {"ValueHex", _value},
             {"HealHex", _heal},
             {"ManaHex", _mana},
             {"PenaltyHex", _penalty},
             {"AccentHex", _accent},
             {"LobbyNounHex", _lobbyNoun}}};
}

std::string GameTextPaletteSO::ToHex8(const Color& color) {
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
}

uint8_t GameTextPaletteSO::Byte(float channel) {
    // NaN fails both comparisons below and would reach the cast, whose result is then undefined.
    if (std::isnan(channel)) return 0;
    // A channel of 0.5 gives 127.5, which rounds to 128, or "80" in hex.
    const float rounded = std::nearbyint(channel * 255.0f);  // the default rounding: midpoint to even
    if (rounded <= 0.0f) return 0;
    if (rounded >= 255.0f) return 255;
    return static_cast<uint8_t>(rounded);
}

}  // namespace cb::core
