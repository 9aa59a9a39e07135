#pragma once
// The one place that knows which language the player sees. It keeps the chosen language in the
// device preferences ("vantorel_local_lang", the language's member name), loads that
// language's string table from the localized string tables, answers lookups by key with fixed
// fallbacks, and, when the language changes while screens are open, rewrites the texts shown on
// labels into the new language.
//
// A static access point: bind the platform once at start-up (BindPlatform), then ResetStatics,
// then InitializeAsync("LocalizationTable"). Tests bind their own in-memory platform and call
// ResetStatics again. Everything runs on the main thread: the "Async" operations are tasks on
// the frame loop's scheduler, which wait (frame by frame) for the platform to finish its own
// start and finish within their call when nothing needs waiting for.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/async/Task.h"
#include "platform/localization/LocalizationSystem.h"
#include "platform/localization/SystemLanguage.h"

namespace cb {
class IPreferences;
}

namespace cb::text {

class ILabelRegistry;
class SpecLocalizationTablePostprocessor;
class Regex;

// The outcome of a language load: success, or the platform's reason for the failure.
using LocalizationLoadResult = ::cb::Result<void>;

// A reverse-matching pattern of a format text, used only during a language switch.
struct FormatPattern {
    std::string Key;
    std::shared_ptr<const Regex> Pattern;
    int32_t ArgCount = 0;
};

class LocalizationManager {
public:
    using Language = platform::localization::SystemLanguage;

    static constexpr std::string_view PreferenceKey = "vantorel_local_lang";
    static constexpr std::string_view MissingKeyPrefix = "[Localize] Missing Key : ";
    static constexpr std::string_view MissingTranslationMessage =
        "No translation found for <b>'{key}'</b> in <b>{table.TableCollectionName}</b> in <b>{locale.name}</b> "
        "language";

    // Language to the address of its locale definition. A language outside it is served as
    // English.
    static const std::map<Language, std::string>& AddressableNames();

    // Binds the platform: the string tables, the device preferences and the label registry
    // (may be null: no label refresh). Not owned; they must outlive the binding.
    static void BindPlatform(platform::localization::LocalizationSystem* system, IPreferences* preferences,
                             ILabelRegistry* labels);
    static platform::localization::LocalizationSystem* Platform();

    // The start-up reset: forgets everything, chooses the language (saved preference, else the
    // device language when supported, else English), stores it, and installs the missing
    // translation message and the table postprocessor on the platform.
    static void ResetStatics();

    static Language CurrentLanguage() { return texts_.CurrentLanguage; }
    static void SetCurrentLanguage(Language language);
    static bool IsInitialized();
    static Language ResolveInitialLanguage(Language deviceLanguage);

    // Once per process: loads the current language. A failure leaves the manager uninitialised
    // (a later call tries again).
    static platform::async::Task<LocalizationLoadResult> InitializeAsync(std::string tableCollectionName);
    // Switches the language. On failure the table shown so far stays in force. One switch at a
    // time: a switch asked for while another runs fails at once and changes nothing. The old
    // table answers lookups until the new one is in hand. A switch overtaken by ResetStatics,
    // or whose wait the scheduler ends, changes nothing more (the second ends cancelled).
    static platform::async::Task<LocalizationLoadResult> ChangeLanguageAsync(Language language);
    // A switch (or the first load) is running.
    static bool IsSwitching();
    // Changes whenever the table lookups answer from changes (a load, a switch, a start-up
    // reset; the blanks marked in a new table included), so a caller keeping looked-up texts can
    // tell they may be stale.
    static uint64_t TableGeneration() { return texts_.TableGeneration; }
    // The language and the table generation read in one call: what a caller keeping looked-up
    // texts compares before each use (inline: a battle log asks before every line).
    struct TextsVersion {
        Language CurrentLanguage = Language::English;
        uint64_t TableGeneration = 0;
    };
    static TextsVersion CurrentTextsVersion() { return texts_; }

    static std::string GetLocalizedString(std::string_view key);
    // The same text written over out (its storage reused), for callers building text after text.
    static void GetLocalizedStringInto(std::string_view key, std::string& out);
    static bool HasLocalizedString(std::string_view key);
    static std::string MissingKeyMarker(std::string_view key);
    static bool IsMissingKeyMarker(std::string_view text);
    // Logs that a loaded table lacks the key (once per key until the next table loads).
    static void ReportMissingKey(std::string_view key);

    // The one language table postprocessor, created with the manager.
    static SpecLocalizationTablePostprocessor& SpecPatcher();

    // Parameterless events; a handler stays while its subscription lives.
    [[nodiscard]] static platform::localization::Subscription SubscribeLanguageChanging(std::function<void()> handler);
    [[nodiscard]] static platform::localization::Subscription SubscribeLanguageChanged(std::function<void()> handler);

    // The reverse maps of a switch, exposed for inspection in tests (empty outside a switch).
    static const std::map<std::string, std::string, std::less<>>& ValueToKeyMap();
    static const std::vector<FormatPattern>& FormatPatterns();
    static const std::set<std::string, std::less<>>& IntentionalBlankKeys();

    // The reverse-matching pattern of a format text, or none (logged) when it cannot be built.
    static std::optional<FormatPattern> ConvertToRegexPattern(std::string_view key, std::string_view format);

private:
    // The manager's language and table generation, kept apart from the rest of its state so
    // that reading them needs no call (the rest is made on first use).
    static TextsVersion texts_;

    static void BuildValueToKeyMap();
    static void MarkIntentionalBlanks();
    static void RefreshAllLabelTexts();
};

inline LocalizationManager::TextsVersion LocalizationManager::texts_{};

}  // namespace cb::text
