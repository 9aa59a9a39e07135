/*
 * Replaces Korean particle markers with the form that fits the text before them. Josa and JosaInto
 * decide by language whether anything happens, Resolve brings in the preceding text and turns a
 * failure into an unchanged result, and ProcessFrom does the replacing. ExpandMarkersForRegex
 * reads the same Pairs table, so a marker added there is both replaced in texts and matched in
 * patterns.
 */
#include "text/language/KoreanJosaPattern.h"

#include <exception>

#include "platform/base/Log.h"
#include "text/language/LocalizationManager.h"

namespace cb::text {

using core::KoreanJosa;

// The vocative 아/야 is used only in marked texts.
constexpr core::KoreanParticle kAYaForms{"아", "야"};

const std::array<JosaPair, 6> KoreanJosaPattern::Pairs = {{
    {KoreanJosa::EulForms, "을(를)"},
    {KoreanJosa::IForms, "이(가)"},
    {KoreanJosa::EunForms, "은(는)"},
    {KoreanJosa::WaForms, "과(와)"},
    {KoreanJosa::EuroForms, "으로(로)"},
    {kAYaForms, "아(야)"},
}};

std::string_view KoreanJosaPattern::Choose(const JosaPair& pair, Coda coda) {
    // An unresolvable ending takes the consonant form, as a final consonant would.
    return pair.Choose(coda != Coda::None, coda == Coda::Rieul);
}

// Markers before from stay as they are, yet the text there still decides the form of a marker that
// follows it.
std::string KoreanJosaPattern::ProcessFrom(std::string_view text, size_t from) {
    std::string result(text);
    for (const auto& pair : Pairs) {
        size_t at = result.find(pair.Marker, from);
        while (at != std::string::npos) {
            // The tail is read from result, so it reflects replacements already made. The view
            // must not be kept past this line, because replace may move the buffer.
            const Coda coda = KoreanCodaUtil::ClassifyTail(std::string_view(result).substr(0, at));
            const std::string_view form = Choose(pair, coda);
            result.replace(at, pair.Marker.size(), form);
            // The search resumes behind the inserted form: in "검을(를)" the 8-byte marker at 3
            // becomes a 3-byte form, and the search goes on at 6.
            at = result.find(pair.Marker, at + form.size());
        }
    }
    return result;
}

std::string KoreanJosaPattern::Process(std::string_view text) {
    if (text.empty()) return std::string();
    return ProcessFrom(text, 0);
}

std::string KoreanJosaPattern::Josa(std::string_view text) {
    if (text.empty() || LocalizationManager::CurrentLanguage() != platform::localization::SystemLanguage::Korean) {
        return std::string(text);
    }
    return Resolve(text, {});
}

void KoreanJosaPattern::JosaInto(std::string_view text, std::string_view preceding, std::string& out) {
    JosaInto(text, preceding, out, LocalizationManager::CurrentLanguage());
}

void KoreanJosaPattern::JosaInto(std::string_view text, std::string_view preceding, std::string& out,
                                 platform::localization::SystemLanguage language) {
    // Only Korean has markers to replace: elsewhere the text is copied without a new string.
    if (text.empty() || language != platform::localization::SystemLanguage::Korean) {
        out.assign(text);
        return;
    }
    out = Resolve(text, preceding);
}

std::string KoreanJosaPattern::Josa(std::string_view text, std::string_view preceding) {
    if (text.empty() || LocalizationManager::CurrentLanguage() != platform::localization::SystemLanguage::Korean) {
        return std::string(text);
    }
    return Resolve(text, preceding);
}

std::string KoreanJosaPattern::Resolve(std::string_view text, std::string_view preceding) {
    try {
        if (preceding.empty()) return Process(text);
        // Resolve the preceding text on its own first, so that its markers can neither change
        // its length nor be mistaken for the start of the text.
        const std::string context = Process(preceding);
        std::string joined = context;
        joined += text;
        // The first context.size() bytes are never changed, so the cut is exact: "검" and "을(를) 획득"
        // are joined, become "검을 획득" and give "을 획득".
        return ProcessFrom(joined, context.size()).substr(context.size());
    } catch (const std::exception& e) {
        log::Warning(std::string("[KoreanJosaPattern] 조사 처리 실패, 원본 반환: ") + e.what());
        return std::string(text);
    }
}

std::string KoreanJosaPattern::EscapeRegex(std::string_view text) {
    std::string out;
    // A byte turns into at most two, so the buffer never has to grow. Bytes of Hangul letters take
    // the default case and pass through unchanged.
    out.reserve(text.size() * 2);
    for (const char c : text) {
        switch (c) {
            case '\\': case '*': case '+': case '?': case '|': case '{': case '[':
            case '(': case ')': case '^': case '$': case '.': case '#': case ' ':
                out += '\\';
                out += c;
                break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\f': out += "\\f"; break;
            default: out += c; break;
        }
    }
    return out;
}

// Expects a pattern that is already escaped, since it looks for "을\(를\)" and not "을(를)". That
// marker becomes "(?:을\(를\)|을|를)", which matches a text both before and after replacement.
std::string KoreanJosaPattern::ExpandMarkersForRegex(std::string_view escapedPattern) {
    std::string result(escapedPattern);
    for (const auto& pair : Pairs) {
        const std::string escaped = EscapeRegex(pair.Marker);
        std::string group = "(?:" + escaped + "|" + std::string(pair.AfterConsonant) + "|" +
                            std::string(pair.AfterVowel) + ")";
        size_t at = result.find(escaped);
        while (at != std::string::npos) {
            result.replace(at, escaped.size(), group);
            // The group itself contains the escaped marker, so resuming at its start would find
            // the same marker forever.
            at = result.find(escaped, at + group.size());
        }
    }
    return result;
}

}  // namespace cb::text
