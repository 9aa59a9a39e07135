#pragma once
// Chooses the Korean particle that follows a word by whether the word's last syllable ends in a
// consonant. Words are UTF-8; only the last character is looked at. Digits count as read aloud
// (1, 3, 6, 7 and 8 end in a consonant); Latin letters, punctuation, brackets and lone jamo
// count as ending in a vowel.

#include <string_view>

namespace cb::core {

class KoreanJosa {
public:
    static constexpr char32_t HangulFirst = U'\uAC00';  // 가
    static constexpr char32_t HangulLast = U'\uD7A3';   // 힣

    static bool HasFinalConsonant(std::string_view word);
    // Whether the last character is a Hangul syllable ending in ㄹ.
    static bool HasRieulFinal(std::string_view word);

    static std::string_view Eul(std::string_view word);   // 을 / 를
    static std::string_view I(std::string_view word);     // 이 / 가
    static std::string_view Eun(std::string_view word);   // 은 / 는
    static std::string_view Wa(std::string_view word);    // 과 / 와
    static std::string_view Euro(std::string_view word);  // 으로 / 로 (로 after ㄹ)
};

}  // namespace cb::core
