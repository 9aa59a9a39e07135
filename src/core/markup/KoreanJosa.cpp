/*
 * Picks a particle by decoding the word's last character and classifying it. The five particle
 * methods differ only in the forms they hand to Pick, which asks both tests below and lets the
 * particle choose.
 */
#include "core/markup/KoreanJosa.h"

#include "core/common/Utf8.h"

#include <optional>

namespace cb::core {
namespace {

// The last code point of a UTF-8 text; none for an empty text or a malformed ending.
std::optional<char32_t> LastCodePoint(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const size_t start = Utf8::PreviousStart(text, text.size());
    size_t length = 0;
    const char32_t c = Utf8::DecodeAt(text, start, length);
    // A valid one-byte character is below 0x80, so a higher byte of length 1 is a broken sequence.
    if (length == 1 && static_cast<unsigned char>(text[start]) >= 0x80) return std::nullopt;
    return c;
}

}  // namespace

bool KoreanJosa::HasFinalConsonant(std::string_view word) {
    const auto c = LastCodePoint(word);
    if (!c) return false;
    // Slot 0 is a syllable without a final consonant; -1 is no syllable and goes on to the digits.
    // For 물 (U+BB3C) the distance from 가 is 3900, and 3900 % 28 = 8, the slot of ㄹ.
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
