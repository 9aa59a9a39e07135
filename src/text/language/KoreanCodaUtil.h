#pragma once
// Classifies the sound that ends the text before a Korean particle: no final consonant, the
// final consonant ㄹ, another final consonant, or unresolvable (neither a Hangul syllable nor
// a digit). Digits count as they are read aloud in Korean.
//
// The Hangul syllable rule itself (slots of the final consonant) is core::KoreanJosa's; what
// differs from it is deliberate: digits follow their Korean reading (0 "영" ends in a
// consonant, 1/7/8 in ㄹ) and anything that is neither a syllable nor a digit is unresolvable
// (the markers then take their consonant form) instead of counting as a vowel.
//
// Texts are UTF-8 and are walked by code point. Hangul syllables and digits are single UTF-16
// units, so this classifies exactly as a walk over UTF-16 units would; a code point outside the
// Basic Multilingual Plane is simply unresolvable in both.

#include <cstdint>
#include <string_view>

#include "core/markup/KoreanJosa.h"

namespace cb::text {

enum class Coda : uint8_t {
    None = 0,
    Rieul = 1,
    Other = 2,
    Unresolvable = 3,
};

std::string_view CodaName(Coda coda);

class KoreanCodaUtil {
public:
    static constexpr char32_t HangulSyllableFirst = core::KoreanJosa::HangulFirst;
    static constexpr char32_t HangulSyllableLast = core::KoreanJosa::HangulLast;
    static constexpr int JongseongCount = core::KoreanJosa::FinalSlotCount;
    static constexpr int JongseongRieul = core::KoreanJosa::RieulSlot;

    static Coda Classify(char32_t c);
    // The last character that counts for a particle, searching backwards from the code point
    // that starts at or before byte startIndex (capped at the last one): spaces, quotes,
    // apostrophes and closing parentheses are skipped and rich-text tags "<...>" are stepped
    // over. U+0000 when nothing counts.
    static char32_t FindLastMeaningfulChar(std::string_view text, int64_t startIndex);
    static Coda ClassifyTail(std::string_view text);
    // The highest byte index at or below from holding the (ASCII) character, or -1.
    static int64_t LastIndexOf(std::string_view text, char c, int64_t from);
};

}  // namespace cb::text
