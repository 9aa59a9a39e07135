#pragma once
// The game's named text colours (eight hex digits, red-green-blue-alpha) and the colour tag
// that wraps a text in one of them. Descriptions colour values by role with these, card texts
// their keywords, HUD and shop labels their highlights.

#include <string>
#include <string_view>

namespace cb::core {

class GameTextPalette {
public:
    static constexpr std::string_view ProperNounHex = "8ED2FFFF";
    static constexpr std::string_view KeywordHex = "E3E63BFF";
    static constexpr std::string_view ValueHex = "E59C40FF";
    static constexpr std::string_view HealHex = "6ED662FF";
    static constexpr std::string_view ManaHex = "69EFF8FF";
    static constexpr std::string_view PenaltyHex = "D5616EFF";
    static constexpr std::string_view AccentHex = "FF9A3BFF";
    static constexpr std::string_view LobbyNounHex = "FF8940FF";

    // "<color=#" + hex + ">" + text + "</color>"
    static std::string Wrap(std::string_view hex, std::string_view text);
};

}  // namespace cb::core
