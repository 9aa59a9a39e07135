#pragma once
// Korean particle markers: texts with placeholders name both forms of a particle
// ("{0}을(를) 획득"), and the marker is replaced by the form that fits the word before it once
// the text is complete. Replacement happens only while Korean is the current language.

#include <array>
#include <string>
#include <string_view>

#include "platform/localization/SystemLanguage.h"
#include "text/language/KoreanCodaUtil.h"

namespace cb::text {

// A particle's two forms (and its rule, shared with core::KoreanJosa) and the marker that
// names both in a text.
struct JosaPair : core::KoreanParticle {
    std::string_view Marker;
};

class KoreanJosaPattern {
public:
    static const std::array<JosaPair, 6> Pairs;

    // The form of the pair for what ends the text before it.
    static std::string_view Choose(const JosaPair& pair, Coda coda);
    // Replaces every marker, whatever the current language.
    static std::string Process(std::string_view text);
    // The text with markers replaced when it is non-empty and Korean is current; otherwise
    // unchanged. Never fails: on an internal failure it logs and returns the text.
    static std::string Josa(std::string_view text);
    // For a text that continues a preceding one: a marker at the start of the text is decided
    // by the end of the preceding text. Only markers of the text are replaced; the preceding
    // text is taken with its own markers resolved.
    static std::string Josa(std::string_view text, std::string_view preceding);
    // The same written over out (its storage reused; out must not alias text or preceding).
    static void JosaInto(std::string_view text, std::string_view preceding, std::string& out);
    // The same as it is while the given language is current (for a text kept from an earlier
    // language).
    static void JosaInto(std::string_view text, std::string_view preceding, std::string& out,
                         platform::localization::SystemLanguage language);
    // Each regular-expression-escaped marker in the pattern becomes
    // "(?:" + escaped marker + "|" + consonant form + "|" + vowel form + ")".
    static std::string ExpandMarkersForRegex(std::string_view escapedPattern);
    // Escapes a text as a regular-expression literal (the characters \ * + ? | { [ ( ) ^ $ . #
    // and white space).
    static std::string EscapeRegex(std::string_view text);

private:
    static std::string ProcessFrom(std::string_view text, size_t from);
    // The Korean replacement of a non-empty text continuing preceding (which may be empty);
    // on an internal failure it logs and gives the text.
    static std::string Resolve(std::string_view text, std::string_view preceding);
};

}  // namespace cb::text
