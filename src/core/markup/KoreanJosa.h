#pragma once
// Chooses the Korean particle that follows a word by whether the word's last syllable ends in a
// consonant. Words are UTF-8; only the last character is looked at. Digits count as read aloud
// (1, 3, 6, 7 and 8 end in a consonant); Latin letters, punctuation, brackets and lone jamo
// count as ending in a vowel.
//
// The Hangul syllable rule (FinalSlot) and the particle forms (KoreanParticle and the five
// forms below) are shared with the localization's particle markers, which classify the text
// before a marker in their own way (tags and quotes skipped, other characters unresolvable).

#include <string_view>

namespace cb::core {

// The two forms of a particle and the rule that picks one.
struct KoreanParticle {
    std::string_view AfterConsonant;
    std::string_view AfterVowel;
    // 으로/로: a final ㄹ takes the vowel form (물로, 길로) like a vowel does.
    bool VowelFormAfterRieul = false;

    constexpr std::string_view Choose(bool finalConsonant, bool rieulFinal) const {
        return (!finalConsonant || (rieulFinal && VowelFormAfterRieul)) ? AfterVowel : AfterConsonant;
    }
};

class KoreanJosa {
public:
    static constexpr char32_t HangulFirst = U'\uAC00';  // 가
    static constexpr char32_t HangulLast = U'\uD7A3';   // 힣
    static constexpr int FinalSlotCount = 28;           // final-consonant slots per syllable, 0 = none
    static constexpr int RieulSlot = 8;                 // the slot of ㄹ

    // The final-consonant slot (0 to 27) of a precomposed Hangul syllable; -1 for any other
    // character.
    static constexpr int FinalSlot(char32_t c) {
        if (c < HangulFirst || c > HangulLast) return -1;
        return static_cast<int>((c - HangulFirst) % FinalSlotCount);
    }

    static constexpr KoreanParticle EulForms{"을", "를"};
    static constexpr KoreanParticle IForms{"이", "가"};
    static constexpr KoreanParticle EunForms{"은", "는"};
    static constexpr KoreanParticle WaForms{"과", "와"};
    static constexpr KoreanParticle EuroForms{"으로", "로", true};

    static bool HasFinalConsonant(std::string_view word);
    // Whether the last character is a Hangul syllable ending in ㄹ.
    static bool HasRieulFinal(std::string_view word);

    static std::string_view Eul(std::string_view word);   // 을 / 를
    static std::string_view I(std::string_view word);     // 이 / 가
    static std::string_view Eun(std::string_view word);   // 은 / 는
    static std::string_view Wa(std::string_view word);    // 과 / 와
    static std::string_view Euro(std::string_view word);  // 으로 / 로 (로 after ㄹ)

private:
    static std::string_view Pick(const KoreanParticle& particle, std::string_view word) {
        return particle.Choose(HasFinalConsonant(word), HasRieulFinal(word));
    }
};

}  // namespace cb::core
