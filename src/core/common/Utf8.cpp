/*
 * Decodes and encodes UTF-8 without keeping state. DecodeAt alone decides what is valid;
 * PreviousStart and Length go by the length it reports, so forward and backward steps agree on
 * boundaries. DecodeAt reads its first byte unchecked, so i must be below text.size().
 */
#include "core/common/Utf8.h"

namespace cb::core::Utf8 {

char32_t DecodeAt(std::string_view text, size_t i, size_t& length) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    // Stays 1 on every failure return, so a caller skips just the bad byte and tries the next.
    length = 1;
    if (b0 < 0x80) return b0;
    size_t need = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) { need = 1; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { need = 2; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { need = 3; cp = b0 & 0x07; }
    else return U'\uFFFD';
    if (i + need >= text.size()) return U'\uFFFD';
    for (size_t k = 1; k <= need; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return U'\uFFFD';
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, surrogates and values past the Unicode range: C0 80 decodes to 0,
    // below the two-byte minimum 0x80.
    if (cp < kMin[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return U'\uFFFD';
    length = need + 1;
    return cp;
}

size_t PreviousStart(std::string_view text, size_t end) {
    if (end == 0) return 0;
    size_t start = end - 1;
    int back = 0;
    // At most three steps back, since the longest sequence has three continuation bytes.
    while (start > 0 && back < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
        ++back;
    }
    size_t length = 0;
    DecodeAt(text, start, length);
    // Stray continuation bytes: step back one byte only.
    if (start + length != end) return end - 1;
    return start;
}

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // For example, U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

size_t Length(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size();) {
        size_t length = 0;
        DecodeAt(text, i, length);
        i += length;
        ++count;
    }
    return count;
}

}  // namespace cb::core::Utf8
