#pragma once
// Text helpers shared by the token readers: white-space trimming as the table tools write it
// (every Unicode space character, including the ideographic space of Korean input methods),
// culture-invariant number parsing and ASCII case-insensitive comparison.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb::text {

class TokenText {
public:
    // True for the code points that count as white space (tab to carriage return, space,
    // U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
    static bool IsWhiteSpace(char32_t codePoint);

    // The text without white space at either end. Bytes that are not valid UTF-8 are kept.
    static std::string_view Trim(std::string_view text);
    // True for an empty text or one made only of white space.
    static bool IsBlank(std::string_view text);

    // A decimal 32-bit signed integer: optional white space around it, an optional leading
    // "+" or "-", then ASCII digits only. Out of range or anything else gives none.
    static std::optional<int32_t> ParseInt32(std::string_view text);
    // A decimal floating-point number in the invariant form: optional white space around it,
    // optional sign, digits with an optional "." and fraction, an optional exponent; no group
    // separators, no "NaN" or "Infinity". A value outside the float range gives none.
    static std::optional<float> ParseFloat32(std::string_view text);

    // Splits at every separator, keeping empty parts ("a,,b" gives three parts).
    static std::vector<std::string_view> Split(std::string_view text, char separator);

    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);

    // Invariant decimal texts of numbers (the shortest form that reads back the same float).
    static std::string FormatInt(int64_t value);
    static std::string FormatFloat(float value);
};

}  // namespace cb::text
