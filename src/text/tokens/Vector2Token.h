#pragma once
// A 2D offset or size written «X,Y» (the "vector2" grammar; the collider cells of the "Buddy"
// sheet). The numbers are read in the invariant form in every device language: «1.5,-2» is
// (1.5, -2) and «1,5» is (1, 5). Floats compare exactly.

#include <array>
#include <optional>
#include <string_view>
#include <tuple>

#include "text/tokens/TokenRecord.h"

namespace cb::text {

struct Vector2Token {
    static constexpr std::string_view TypeName = "Vector2Token";
    static constexpr std::array<std::string_view, 2> FieldNames{"X", "Y"};
    float X = 0.0f;
    float Y = 0.0f;
    auto Tie() const { return std::tie(X, Y); }
    bool operator==(const Vector2Token&) const = default;

    // None for a blank cell or one that the grammar refuses (both numbers are required).
    static std::optional<Vector2Token> Parse(std::string_view cell);
};

}  // namespace cb::text
