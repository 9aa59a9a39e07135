/*
 * Finds the character that a following Korean particle depends on and classifies its final sound.
 * ClassifyTail joins the two steps: a backward walk over the UTF-8 text, then a lookup by syllable
 * or digit. No state is kept.
 */
#include "text/language/KoreanCodaUtil.h"

#include "core/common/Utf8.h"

namespace cb::text {

std::string_view CodaName(Coda coda) {
    switch (coda) {
        case Coda::None: return "None";
        case Coda::Rieul: return "Rieul";
        case Coda::Other: return "Other";
        case Coda::Unresolvable: return "Unresolvable";
    }
    return "";
}

Coda KoreanCodaUtil::Classify(char32_t c) {
    // A negative slot means the character is no Hangul syllable, and slot 0 means no final
    // consonant: 가 gives None, 말 Rieul and 검 Other.
    if (const int slot = core::KoreanJosa::FinalSlot(c); slot >= 0) {
        if (slot == 0) return Coda::None;
        return slot == JongseongRieul ? Coda::Rieul : Coda::Other;
    }
    if (c >= U'0' && c <= U'9') {
        // How the last digit is read: 영 일 이 삼 사 오 육 칠 팔 구.
        static constexpr Coda kDigits[10] = {Coda::Other, Coda::Rieul, Coda::None, Coda::Other, Coda::None,
                                             Coda::None,  Coda::Other, Coda::Rieul, Coda::Rieul, Coda::None};
        return kDigits[c - U'0'];
    }
    return Coda::Unresolvable;
}

int64_t KoreanCodaUtil::LastIndexOf(std::string_view text, char c, int64_t from) {
    if (text.empty() || from < 0) return -1;
    int64_t i = from >= static_cast<int64_t>(text.size()) ? static_cast<int64_t>(text.size()) - 1 : from;
    for (; i >= 0; --i) {
        // Comparing single bytes is enough for an ASCII character, since UTF-8 never uses such
        // bytes inside a longer sequence.
        if (text[static_cast<size_t>(i)] == c) return i;
    }
    return -1;
}

char32_t KoreanCodaUtil::FindLastMeaningfulChar(std::string_view text, int64_t startIndex) {
    if (text.empty() || startIndex < 0) return U'\0';
    // "end" is one past the byte range still to walk.
    size_t end = startIndex >= static_cast<int64_t>(text.size()) ? text.size() : static_cast<size_t>(startIndex) + 1;
    // Move end to the end of the code point holding byte end-1.
    {
        // With "검" (3 bytes) and startIndex 1, end goes from 2 to 3, so the syllable is decoded
        // whole.
        const size_t start = core::Utf8::PreviousStart(text, end);
        size_t length = 0;
        core::Utf8::DecodeAt(text, start, length);
        end = start + length;
    }
    while (end > 0) {
        const size_t start = core::Utf8::PreviousStart(text, end);
        size_t length = 0;
        const char32_t c = core::Utf8::DecodeAt(text, start, length);
        if (c == U' ' || c == U'"' || c == U'\'' || c == U')') {
            end = start;
            continue;
        }
        if (c == U'>') {
            // In "검</color>" the '>' is at byte 10 and the search from byte 9 finds '<' at 3; end
            // becomes 3 and the next pass returns 검. Without a '<' before it, the '>' is ordinary
            // text and counts itself, which classifies as Unresolvable.
            const int64_t open = start == 0 ? -1 : LastIndexOf(text, '<', static_cast<int64_t>(start) - 1);
            if (open < 0) return U'>';
            end = static_cast<size_t>(open);
            continue;
        }
        return c;
    }
    return U'\0';
}

Coda KoreanCodaUtil::ClassifyTail(std::string_view text) {
    // The cast comes before the subtraction so that an empty text gives -1, not a huge unsigned
    // value; the result is then U+0000, which is Unresolvable.
    return Classify(FindLastMeaningfulChar(text, static_cast<int64_t>(text.size()) - 1));
}

}  // namespace cb::text
