#include "core/markup/KoreanJosa.h"

#include <cstdint>
#include <optional>

namespace cb::core {
namespace {

// The last code point of a UTF-8 text; none for an empty or malformed ending.
std::optional<char32_t> LastCodePoint(std::string_view text) {
    if (text.empty()) return std::nullopt;
    size_t start = text.size() - 1;
    int continuation = 0;
    while (start > 0 && (static_cast<uint8_t>(text[start]) & 0xC0) == 0x80 && continuation < 3) {
        --start;
        ++continuation;
    }
    const auto lead = static_cast<uint8_t>(text[start]);
    int length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        length = 1;
        cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (static_cast<size_t>(length) != text.size() - start) return std::nullopt;
    for (size_t i = start + 1; i < text.size(); ++i) cp = (cp << 6) | (static_cast<uint8_t>(text[i]) & 0x3F);
    return cp;
}

}  // namespace

bool KoreanJosa::HasFinalConsonant(std::string_view word) {
    const auto c = LastCodePoint(word);
    if (!c) return false;
    if (const int slot = FinalSlot(*c); slot >= 0) return slot != 0;
    switch (*c) {
        case U'1': case U'3': case U'6': case U'7': case U'8':
            return true;
        default:
            return false;
    }
}

bool KoreanJosa::HasRieulFinal(std::string_view word) {
    const auto c = LastCodePoint(word);
    return c && FinalSlot(*c) == RieulSlot;
}

std::string_view KoreanJosa::Eul(std::string_view word) { return Pick(EulForms, word); }
std::string_view KoreanJosa::I(std::string_view word) { return Pick(IForms, word); }
std::string_view KoreanJosa::Eun(std::string_view word) { return Pick(EunForms, word); }
std::string_view KoreanJosa::Wa(std::string_view word) { return Pick(WaForms, word); }
std::string_view KoreanJosa::Euro(std::string_view word) { return Pick(EuroForms, word); }

}  // namespace cb::core
