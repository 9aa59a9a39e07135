/*
 * Trims, splits, compares and converts text without regard to locale. Trim decodes UTF-8 at both
 * ends and returns a view into its input, as Split does, so the caller's text must outlive the
 * results. Both number parsers trim first and then demand that the whole remainder fits, so a
 * numeric prefix is not enough.
 */
#include "text/tokens/TokenText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace cb::text {
namespace {

// Decodes the code point starting at text[pos]; returns its length in bytes, or 0 when the
// bytes there are not a valid UTF-8 sequence.
size_t DecodeAt(std::string_view text, size_t pos, char32_t& out) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    // The lead byte's high bits give the length and its low bits the top of the value. For E3 80
    // 80 the length is 3 and the value starts at 3, then becomes 0xC0 and 0x3000, the ideographic
    // space.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (pos + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    out = value;
    return length;
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool TokenText::IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string_view TokenText::Trim(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        char32_t cp = 0;
        const size_t length = DecodeAt(text, begin, cp);
        // A length of 0 must end the loop, as begin would otherwise never advance.
        if (length == 0 || !IsWhiteSpace(cp)) break;
        begin += length;
    }
    size_t end = text.size();
    while (end > begin) {
        // Find the start of the last code point (at most three continuation bytes back).
        size_t start = end - 1;
        // For "a" followed by U+3000, end is 4 and start goes from 3 back to 1, the lead byte; the
        // three bytes are dropped and the next round stops at "a". The bound on begin keeps the
        // walk out of what was already trimmed.
        while (start > begin && end - start < 4 &&
               (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
            --start;
        }
        char32_t cp = 0;
        const size_t length = DecodeAt(text, start, cp);
        // The decoded sequence must reach exactly to end. With the bytes 20 80, start lands on the
        // space, but its length 1 is not 2, so the stray byte and the space before it are kept.
        if (length != end - start || !IsWhiteSpace(cp)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

bool TokenText::IsBlank(std::string_view text) { return Trim(text).empty(); }

std::optional<int32_t> TokenText::ParseInt32(std::string_view text) {
    std::string_view t = Trim(text);
    bool negative = false;
    // Only one sign is taken, and nothing is trimmed after it, so "+-5" and "- 5" fail at the
    // digit test.
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    int64_t value = 0;
    for (const char c : t) {
        if (!IsAsciiDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
        // One more than the maximum passes here, because "-2147483648" is gathered as 2147483648
        // before its sign is applied; without a minus the range test below refuses it. Testing
        // after each digit also keeps value from overflowing on a long run of digits.
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

std::optional<float> TokenText::ParseFloat32(std::string_view text) {
    const std::string_view t = Trim(text);
    // Check the shape first: from_chars alone would also take "inf", "nan" and hex forms.
    size_t i = 0;
    std::string_view number = t;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        // from_chars accepts a leading minus but no plus, so the plus is cut from number while i
        // goes on walking t.
        if (t[i] == '+') number.remove_prefix(1);
        ++i;
    }
    size_t digits = 0;
    while (i < t.size() && IsAsciiDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsAsciiDigit(t[i])) ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." pass and "." does
    // not.
    if (digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < t.size() && IsAsciiDigit(t[i])) ++i, ++expDigits;
        // An exponent mark needs at least one digit: "1e" and "1e+" give none.
        if (expDigits == 0) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    float value = 0.0f;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    // A number of the right shape can still be too large for a float, such as 1e50, which
    // from_chars reports through ec.
    if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::vector<std::string_view> TokenText::Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t next = text.find(separator, start);
        if (next == std::string_view::npos) {
            // The rest is added even when empty: "a," gives "a" and "", and an empty text gives
            // one empty part.
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, next - start));
        start = next + 1;
    }
}

// Only A to Z are folded; other bytes, those of Hangul included, must be identical.
bool TokenText::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string TokenText::FormatInt(int64_t value) {
    char buffer[32];
    // The longest 64-bit value takes 20 characters with its sign, so the buffer always suffices
    // and ec needs no test.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string TokenText::FormatFloat(float value) {
    // These names are for output only: ParseFloat32 does not read them back.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace cb::text
