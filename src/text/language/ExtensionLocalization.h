#pragma once
// The facade through which every screen and domain object reads its texts in the player's
// language.
//
//   Localize(key)                  the text of the key; "" for an empty key, the key itself
//                                  before any table is loaded, the missing-key marker
//                                  "[Localize] Missing Key : <key>" when the table lacks it.
//   LocalizeOrValue(key, fallback) the fallback when the table has no entry for the key (or the
//                                  entry shows as nothing); callers pass the sheet's own text
//                                  or a Korean text. An empty key gives the fallback.
//   LocalizeFormat(key, args...)   Localize(key) filled by composite formatting ("{0}",
//                                  "{1:N0}") with the numbers of the current display
//                                  culture, and then Korean particle markers resolved; a
//                                  format error gives the unformatted text unchanged.
//
// Keys of table texts come from LocalizationKey; the program's own texts use "Code." keys.

#include <span>
#include <string>
#include <string_view>

#include "core/common/FormatArg.h"
#include "platform/localization/SystemLanguage.h"
#include "text/language/LocalizationKey.h"

namespace cb::text {

class ExtensionLocalization {
public:
    static std::string Localize(std::string_view key);
    static std::string LocalizeOrValue(std::string_view key, std::string_view fallback);
    static std::string LocalizeFormat(std::string_view key, std::span<const core::FormatArg> args);

    // Localize written over out (its storage reused; it may not alias key).
    static void LocalizeInto(std::string_view key, std::string& out);

    // LocalizeFormat written over out, with scratch for the looked-up text (the storage of both
    // reused; neither may alias key or an argument), for callers formatting text after text.
    static void LocalizeFormatInto(std::string& out, std::string& scratch, std::string_view key,
                                   std::span<const core::FormatArg> args);
    template <class... Args>
    static void LocalizeFormatInto(std::string& out, std::string& scratch, std::string_view key, const Args&... args) {
        const core::FormatArg list[] = {core::FormatArg(args)...};
        LocalizeFormatInto(out, scratch, key, std::span<const core::FormatArg>(list));
    }
    // The second half of LocalizeFormatInto: a text already looked up (in text, whose storage it
    // then reuses) formatted into out as LocalizeFormatInto formats it while the language is
    // current (its numbers' culture, its Korean particles), for a text kept from then.
    static void FormatInto(std::string& out, std::string& text, std::span<const core::FormatArg> args,
                           platform::localization::SystemLanguage language);

    static std::string LocalizeFormat(std::string_view key) {
        return LocalizeFormat(key, std::span<const core::FormatArg>{});
    }
    template <class... Args>
        requires(sizeof...(Args) > 0)
    static std::string LocalizeFormat(std::string_view key, const Args&... args) {
        const core::FormatArg list[] = {core::FormatArg(args)...};
        return LocalizeFormat(key, std::span<const core::FormatArg>(list));
    }
};

// Free forms of the same calls, for brevity at call sites.
inline std::string Localize(std::string_view key) { return ExtensionLocalization::Localize(key); }
inline std::string LocalizeOrValue(std::string_view key, std::string_view fallback) {
    return ExtensionLocalization::LocalizeOrValue(key, fallback);
}
template <class... Args>
std::string LocalizeFormat(std::string_view key, const Args&... args) {
    return ExtensionLocalization::LocalizeFormat(key, args...);
}

}  // namespace cb::text
