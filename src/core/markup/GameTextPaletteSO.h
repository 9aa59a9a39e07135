#pragma once
// The configuration asset in which the palette's colours are authored. The game itself reads
// the GameTextPalette constants; the asset's defaults are those constants' colours.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/helpers/Color.h"

namespace cb::core {

class GameTextPaletteSO {
public:
    struct Entry {
        std::string_view ConstName;
        core::Color Color;
    };

    Color _properNoun{142 / 255.0f, 210 / 255.0f, 255 / 255.0f, 1.0f};
    Color _keyword{227 / 255.0f, 230 / 255.0f, 59 / 255.0f, 1.0f};
    Color _value{229 / 255.0f, 156 / 255.0f, 64 / 255.0f, 1.0f};
    Color _heal{110 / 255.0f, 214 / 255.0f, 98 / 255.0f, 1.0f};
    Color _mana{105 / 255.0f, 239 / 255.0f, 248 / 255.0f, 1.0f};
    Color _penalty{213 / 255.0f, 97 / 255.0f, 110 / 255.0f, 1.0f};
    Color _accent{255 / 255.0f, 154 / 255.0f, 59 / 255.0f, 1.0f};
    Color _lobbyNoun{255 / 255.0f, 137 / 255.0f, 64 / 255.0f, 1.0f};

    // Each colour with the name of the GameTextPalette constant that carries it, in palette order.
    std::array<Entry, 8> Entries() const;

    // The eight upper-case hex digits of a colour ("8ED2FFFF").
    static std::string ToHex8(const Color& color);
    // channel x 255 rounded to the nearest integer (midpoint to even), clamped into [0, 255].
    static uint8_t Byte(float channel);
};

}  // namespace cb::core
