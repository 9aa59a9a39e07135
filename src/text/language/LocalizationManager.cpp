/*
 * Looks up texts by key in one loaded string table and, on a language change, rewrites open labels
 * by working back from their shown text to a key. State sits in one State object, apart from the
 * language and table generation in texts_. A switch indexes the outgoing table first (plain texts
 * in a map, format texts as patterns), then loads the new table, marks its blanks, and only then
 * refreshes the labels, because both tables are never needed at once. A switch can be suspended
 * while the platform starts, so it compares the reset counter afterwards and gives up if a reset
 * came in between.
 */
#include "text/language/LocalizationManager.h"

#include <algorithm>
#include <mutex>

#include "platform/async/Awaitables.h"
#include "platform/base/Event.h"
#include "platform/base/IPreferences.h"
#include "platform/base/Log.h"
#include "core/common/CompositeFormat.h"
#include "text/language/ILabelRegistry.h"
#include "text/language/KoreanJosaPattern.h"
#include "text/language/Regex.h"
#include "text/language/SpecLocalizationTablePostprocessor.h"
#include "core/common/Utf8.h"

namespace cb::text {
namespace {

using Language = platform::localization::SystemLanguage;

// A parameterless event with any number of handlers; Clear drops them all (their subscriptions
// then do nothing).
using Signal = cb::Event<>;

// The pointers are borrowed. SelectedStringTable belongs to the platform, which releases it by
// collection name and locale code, so a release here must be followed by clearing or replacing the
// pointer.
struct State {
    // Bound platform.
    platform::localization::LocalizationSystem* System = nullptr;
    IPreferences* Preferences = nullptr;
    ILabelRegistry* Labels = nullptr;

    // The manager's own state.
    platform::localization::StringTable* SelectedStringTable = nullptr;
    // Locale of the table in force; its Code is needed to release that table later.
    std::optional<platform::localization::Locale> SelectedLocale;
    std::string TableCollectionName;
    bool Initialized = false;
    platform::localization::LocaleHandle LocaleHandle;
    SpecLocalizationTablePostprocessor SpecPatcher;
    Signal OnLanguageChanging;
    Signal OnLanguageChanged;
    std::map<std::string, std::string, std::less<>> ValueToKeyMap;
    std::vector<FormatPattern> FormatPatterns;
    std::set<std::string, std::less<>> IntentionalBlankKeys;
    // Keys already reported missing for the current table (one log line per key), guarded:
    // missing keys are reported from whichever thread reads them (battles on worker threads too).
    std::set<std::string, std::less<>> ReportedMissing;
    std::mutex ReportedMissingMutex;
    // A switch is running; the count of start-up resets (a switch that outlives one stops).
    bool Switching = false;
    uint64_t Generation = 0;
};

// Built on first use, so code that runs during static initialisation can call it too.
State& S() {
    static State state;
    return state;
}

// Lists the code points by hand; the default branch covers the range U+2000 to U+200A. The
// zero-width space U+200B lies just outside it and does not count.
bool IsWhiteSpace(char32_t c) {
    switch (c) {
        case U' ': case U'\t': case U'\n': case U'\v': case U'\f': case U'\r':
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// A marked blank: longer than two characters and nothing but white space.
bool IsMarkedBlank(std::string_view text) {
    // Counts code points, not bytes: three U+3000 spaces take nine bytes but count 3 and are a
    // mark, while two spaces or an empty text are not.
    size_t count = 0;
    for (size_t i = 0; i < text.size();) {
        size_t length = 0;
        const char32_t c = core::Utf8::DecodeAt(text, i, length);
        if (!IsWhiteSpace(c)) return false;
        i += length;
        ++count;
    }
    return count > 2;
}

std::mutex& ReportedMissingMutex() { return S().ReportedMissingMutex; }

void ForgetReportedMissing() {
    const std::scoped_lock lock(ReportedMissingMutex());
    S().ReportedMissing.clear();
}

// The insert tells whether this caller was the first, so two threads missing the same key produce
// one line. Logging happens after the lock is released, so a slow log does not hold up other
// readers.
void ReportMissing(std::string_view key) {
    auto& s = S();
    bool first = false;
    {
        const std::scoped_lock lock(ReportedMissingMutex());
        first = s.ReportedMissing.insert(std::string(key)).second;
    }
    if (first) {
        log::Warning("[LocalizationManager] 키 없음, 대체 문구 표시: " + std::string(key));
    }
}

}  // namespace

// Serves both as the list of supported languages and as the address lookup. English must stay in
// it, since the fallback in ChangeLanguageAsync calls at() with it.
const std::map<Language, std::string>& LocalizationManager::AddressableNames() {
    static const std::map<Language, std::string> names = {
        {Language::Korean, "Korean (South Korea) (ko-KR)"},
        {Language::English, "English (United States) (en-US)"},
    };
    return names;
}

void LocalizationManager::BindPlatform(platform::localization::LocalizationSystem* system, IPreferences* preferences,
                                       ILabelRegistry* labels) {
    auto& s = S();
    s.System = system;
    s.Preferences = preferences;
    s.Labels = labels;
}

platform::localization::LocalizationSystem* LocalizationManager::Platform() { return S().System; }

Language LocalizationManager::ResolveInitialLanguage(Language deviceLanguage) {
    return AddressableNames().count(deviceLanguage) ? deviceLanguage : Language::English;
}

void LocalizationManager::ResetStatics() {
    auto& s = S();
    if (s.System && s.System->TablePostprocessor() == &s.SpecPatcher) s.System->SetTablePostprocessor(nullptr);
    s.OnLanguageChanging.Clear();
    s.OnLanguageChanged.Clear();
    s.SelectedStringTable = nullptr;
    // Counted up, not set back to zero, so a version that a caller stored before the reset cannot
    // match again.
    ++texts_.TableGeneration;
    s.SelectedLocale.reset();
    s.TableCollectionName.clear();
    s.LocaleHandle = {};
    s.Initialized = false;
    s.ValueToKeyMap.clear();
    s.FormatPatterns.clear();
    s.IntentionalBlankKeys.clear();
    ForgetReportedMissing();
    // The flag and the counter change together: a switch still suspended finds another generation,
    // stops, and leaves this flag to whichever switch starts next.
    s.Switching = false;
    ++s.Generation;

    std::optional<Language> saved;
    if (s.Preferences && s.Preferences->HasKey(PreferenceKey)) {
        saved = platform::localization::ParseSystemLanguage(s.Preferences->GetString(PreferenceKey));
    }
    const Language device = s.System ? s.System->DeviceLanguage() : Language::English;
    // A saved language is taken as it is, even one without an address; ChangeLanguageAsync turns
    // it into English when it loads. Only the device language is narrowed here.
    SetCurrentLanguage(saved ? *saved : ResolveInitialLanguage(device));

    if (s.System) {
        s.System->SetMissingTranslationMessage(std::string(MissingTranslationMessage));
        s.System->SetTablePostprocessor(&s.SpecPatcher);
    }
}

// Records and saves the choice without loading anything. ChangeLanguageAsync calls it once the
// locale definition has been found.
void LocalizationManager::SetCurrentLanguage(Language language) {
    auto& s = S();
    texts_.CurrentLanguage = language;
    if (s.Preferences) {
        s.Preferences->SetString(PreferenceKey, platform::localization::SystemLanguageName(language));
        s.Preferences->Save();
    }
}

// Answers whether a table is in hand, which is separate from the Initialized flag that makes
// InitializeAsync load only once.
bool LocalizationManager::IsInitialized() { return S().SelectedStringTable != nullptr; }

bool LocalizationManager::IsSwitching() { return S().Switching; }

// The name is taken by value so that the coroutine frame owns it across the wait. After a success,
// a later call returns at once and ignores its argument.
platform::async::Task<LocalizationLoadResult> LocalizationManager::InitializeAsync(std::string tableCollectionName) {
    auto& s = S();
    if (s.Initialized) co_return LocalizationLoadResult::Success();
    // Must be stored before the switch starts, because ChangeLanguageAsync reads the collection
    // name from the state.
    s.TableCollectionName = std::move(tableCollectionName);
    LocalizationLoadResult result = co_await ChangeLanguageAsync(texts_.CurrentLanguage);
    if (result.Ok()) s.Initialized = true;
    co_return result;
}

namespace {

// Ends the running switch when the task finishes or its frame is destroyed; a switch that did
// not finish drops its reverse maps. Nothing is touched after a start-up reset overtook it.
class SwitchScope {
public:
    SwitchScope(State& state, uint64_t generation) : state_(state), generation_(generation) { state_.Switching = true; }
    SwitchScope(const SwitchScope&) = delete;
    SwitchScope& operator=(const SwitchScope&) = delete;
    ~SwitchScope() {
        // Suppose this switch began at generation 3 and a reset made it 4: a newer switch may
        // already have set the flag and filled the maps, and clearing them here would break it.
        if (state_.Generation != generation_) return;
        state_.Switching = false;
        if (!finished_) {
            state_.ValueToKeyMap.clear();
            state_.FormatPatterns.clear();
        }
    }
    void Finish() { finished_ = true; }

private:
    State& state_;
    uint64_t generation_;
    bool finished_ = false;
};

}  // namespace

platform::async::Task<LocalizationLoadResult> LocalizationManager::ChangeLanguageAsync(Language language) {
    auto& s = S();
    const auto fail = [](ErrorKind kind, std::string reason) {
        log::Warning("[LocalizationManager] 언어 로드 실패: " + reason);
        return LocalizationLoadResult::Failure(kind, std::move(reason));
    };
    if (!s.System) co_return fail(ErrorKind::Unavailable, "no localization platform is bound");
    if (s.Switching) co_return fail(ErrorKind::Unavailable, "a language switch is already running");
    const uint64_t generation = s.Generation;
    // From here each exit, including destruction of a suspended frame, clears the flag through
    // this object.
    SwitchScope scope(s, generation);
    platform::localization::LocalizationSystem* system = s.System;

    // 1-2. Unsupported languages are served as English; load the locale definition.
    if (!AddressableNames().count(language)) language = Language::English;
    // Loaded before the language is saved, so an unknown locale changes neither the preference nor
    // the current language.
    std::string error;
    auto handle = system->LoadLocale(AddressableNames().at(language), &error);
    if (!handle) co_return fail(ErrorKind::NotFound, error);

    // 3-5.
    SetCurrentLanguage(language);
    // Handlers already read the new language here, while lookups still answer from the old table.
    s.OnLanguageChanging.Raise();
    // Has to run before the old table can be released below, since the maps are built from its
    // entries. On the first load there is no table and both stay empty.
    BuildValueToKeyMap();

    // 6. Load the new table. The previous one is released only once the new one is in hand, so
    // that a failed load leaves the texts shown so far (rather than bare keys).
    std::optional<platform::localization::Locale> previousLocale = s.SelectedLocale;
    // Tables are released by collection and locale code, so when the code is unchanged the old
    // table must go before the load; releasing it afterwards would name the new one. Until the
    // load ends, lookups then return the bare key.
    const bool sameLocale = previousLocale && previousLocale->Code == handle->Asset.Code;
    if (s.SelectedStringTable && sameLocale) {
        system->ReleaseTable(s.TableCollectionName, previousLocale->Code);
        s.SelectedStringTable = nullptr;
        ++texts_.TableGeneration;
    }
    // The platform's own start may still be running; until it ends the old table answers. A
    // reset or a new binding ends the wait without touching the platform again.
    co_await platform::async::WaitUntil([system, generation] {
        // Reads the state afresh on each check and keeps only copies of the system pointer and
        // generation, so a reset or new binding is noticed.
        const auto& state = S();
        return state.Generation != generation || state.System != system || system->IsInitializationComplete();
    });
    if (s.Generation != generation || s.System != system) {
        system->ReleaseLocale(*handle);
        co_return LocalizationLoadResult::Failure(ErrorKind::Cancelled, "the manager was reset during the language switch");
    }
    // Selected before the load; the failure branch below selects the previous locale again if its
    // table is still in hand.
    system->SetSelectedLocale(handle->Asset);
    platform::localization::StringTable* table = nullptr;
    if (system->PreloadTables(s.TableCollectionName, handle->Asset, &error)) {
        table = system->GetTable(s.TableCollectionName, handle->Asset.Code);
        if (!table) error = "no string table '" + s.TableCollectionName + "' for " + handle->Asset.Code;
    }
    if (!table) {
        system->ReleaseLocale(*handle);
        if (previousLocale && s.SelectedStringTable) system->SetSelectedLocale(*previousLocale);
        co_return fail(ErrorKind::NotFound, error);
    }
    // With an unchanged locale the old table was already released above, so only a different one
    // is released here.
    if (s.SelectedStringTable && previousLocale && !sameLocale) {
        system->ReleaseTable(s.TableCollectionName, previousLocale->Code);
    }
    s.SelectedStringTable = table;
    ++texts_.TableGeneration;
    s.SelectedLocale = handle->Asset;
    ForgetReportedMissing();

    // 7-9.
    MarkIntentionalBlanks();
    // Comes after the blanks are marked, so a label whose new text is a marked blank becomes empty
    // instead of showing the spaces.
    RefreshAllLabelTexts();
    scope.Finish();
    // The switch still counts as running during these handlers, so one that asks for another
    // switch gets the failure for a switch already under way.
    s.OnLanguageChanged.Raise();

    // 10.
    if (s.LocaleHandle.IsValid()) system->ReleaseLocale(s.LocaleHandle);
    // Held until the next successful switch replaces it; the failure paths release only the handle
    // they loaded themselves.
    s.LocaleHandle = *handle;
    co_return LocalizationLoadResult::Success();
}

// Edits the loaded table in place: a value of three spaces becomes empty and its key is
// remembered, which is how a lookup tells a wanted blank from a missing text. One or two spaces
// stay as they are. Running it twice on the same entries would lose the marks, because the values
// are empty by then.
void LocalizationManager::MarkIntentionalBlanks() {
    auto& s = S();
    s.IntentionalBlankKeys.clear();
    if (!s.SelectedStringTable) return;
    for (auto& entry : s.SelectedStringTable->Entries()) {
        if (entry.Value && IsMarkedBlank(*entry.Value)) {
            s.IntentionalBlankKeys.insert(entry.Key);
            entry.Value = std::string();
        }
    }
}

std::string LocalizationManager::GetLocalizedString(std::string_view key) {
    std::string text;
    GetLocalizedStringInto(key, text);
    return text;
}

// An empty key gives an empty text, and without a table the key itself is returned. The key must
// not point into out, which is cleared before the key is read.
void LocalizationManager::GetLocalizedStringInto(std::string_view key, std::string& out) {
    auto& s = S();
    out.clear();
    if (key.empty()) return;
    if (!s.SelectedStringTable) {
        out.assign(key);
        return;
    }
    if (const auto* entry = s.SelectedStringTable->GetEntry(key)) {
        const std::string_view text = entry->Text();
        if (!text.empty()) {
            out.assign(text);
            return;
        }
        // An entry with empty text and no mark is treated like an absent key and gets the marker.
        if (s.IntentionalBlankKeys.count(key)) return;
    }
    ReportMissing(key);
    out.assign(MissingKeyPrefix).append(key);
}

// True for an entry with empty text as well, so GetLocalizedString may still return the marker for
// such a key.
bool LocalizationManager::HasLocalizedString(std::string_view key) {
    auto& s = S();
    return !key.empty() && s.SelectedStringTable && s.SelectedStringTable->GetEntry(key) != nullptr;
}

std::string LocalizationManager::MissingKeyMarker(std::string_view key) {
    return std::string(MissingKeyPrefix) + std::string(key);
}

// Takes the caller's word that the key is missing and does not look it up. Without a table it
// stays silent.
void LocalizationManager::ReportMissingKey(std::string_view key) {
    if (!key.empty() && S().SelectedStringTable) ReportMissing(key);
}

bool LocalizationManager::IsMissingKeyMarker(std::string_view text) { return text.starts_with(MissingKeyPrefix); }

SpecLocalizationTablePostprocessor& LocalizationManager::SpecPatcher() { return S().SpecPatcher; }

platform::localization::Subscription LocalizationManager::SubscribeLanguageChanging(std::function<void()> handler) {
    return S().OnLanguageChanging.Subscribe(std::move(handler));
}

platform::localization::Subscription LocalizationManager::SubscribeLanguageChanged(std::function<void()> handler) {
    return S().OnLanguageChanged.Subscribe(std::move(handler));
}

const std::map<std::string, std::string, std::less<>>& LocalizationManager::ValueToKeyMap() {
    return S().ValueToKeyMap;
}
const std::vector<FormatPattern>& LocalizationManager::FormatPatterns() { return S().FormatPatterns; }
const std::set<std::string, std::less<>>& LocalizationManager::IntentionalBlankKeys() {
    return S().IntentionalBlankKeys;
}

std::optional<FormatPattern> LocalizationManager::ConvertToRegexPattern(std::string_view key, std::string_view format) {
    const auto failWith = [&](const std::string& message) -> std::optional<FormatPattern> {
        log::Warning("[LocalizationManager] 서식 역매칭 패턴 생성 실패 ('" + std::string(format) + "'): " + message);
        return std::nullopt;
    };
    // 1. Escape; 2. each escaped placeholder "\{n}" becomes a lazy group.
    const std::string escaped = KoreanJosaPattern::EscapeRegex(format);
    std::string pattern;
    int32_t argCount = 0;
    bool hasLiteral = false;
    for (size_t i = 0; i < escaped.size();) {
        if (escaped.compare(i, 2, "\\{") == 0) {
            size_t j = i + 2;
            while (j < escaped.size() && escaped[j] >= '0' && escaped[j] <= '9') ++j;
            // At most six digits are accepted, so the number is 999999 or less and stoi cannot
            // overflow. Anything else in braces, such as "{0:N0}", falls through and is kept as
            // literal text.
            if (j > i + 2 && j < escaped.size() && escaped[j] == '}' && j - (i + 2) <= 6) {
                const int32_t n = std::stoi(escaped.substr(i + 2, j - (i + 2)));
                argCount = std::max(argCount, n + 1);
                // The group takes as little as it can, and the closing "$" makes the last one
                // reach the end of the label. It needs at least one character, so a label filled
                // with an empty argument is not recognised.
                pattern += "(.+?)";
                i = j + 1;
                continue;
            }
        }
        // Spaces and escape signs do not count as literal text, so "{0} {1}" is refused.
        if (escaped[i] != '\\' && escaped[i] != ' ') hasLiteral = true;
        pattern += escaped[i++];
    }
    // A text made of placeholders only would claim every label on screen.
    if (!hasLiteral) return failWith("the format has no literal text to match");
    // 3. Particle markers also match their resolved forms; 4. anchor and compile.
    pattern = "^" + KoreanJosaPattern::ExpandMarkersForRegex(pattern) + "$";
    std::string error;
    auto regex = Regex::Compile(pattern, &error);
    if (!regex) return failWith(error);
    return FormatPattern{std::string(key), std::move(regex), argCount};
}

void LocalizationManager::BuildValueToKeyMap() {
    auto& s = S();
    s.ValueToKeyMap.clear();
    s.FormatPatterns.clear();
    if (!s.SelectedStringTable) return;
    for (const auto& entry : s.SelectedStringTable->Entries()) {
        const std::string_view text = entry.Text();
        if (text.empty() || entry.Key.empty()) continue;
        // Only "{0}" marks a format text; without it the text is indexed as plain text.
        if (text.find("{0}") != std::string_view::npos) {
            if (auto pattern = ConvertToRegexPattern(entry.Key, text)) s.FormatPatterns.push_back(std::move(*pattern));
            continue;
        }
        s.ValueToKeyMap.emplace(std::string(text), entry.Key);  // the first entry wins
        // A label shows the text with its particles resolved, so that form is indexed beside the
        // raw one when they differ.
        std::string resolved = KoreanJosaPattern::Process(text);
        if (resolved != text) s.ValueToKeyMap.emplace(std::move(resolved), entry.Key);
    }
}

void LocalizationManager::RefreshAllLabelTexts() {
    auto& s = S();
    // Nothing was indexed, as on the first load, so no label can be traced back to a key.
    if (s.ValueToKeyMap.empty() && s.FormatPatterns.empty()) return;
    if (s.Labels) {
        s.Labels->ForEachLabel([&](ILocalizedLabel& label) {
            if (!label.IsInLoadedScene()) return;
            const std::string text = label.Text();
            if (text.empty()) return;
            // Exact texts are tried before patterns. The key is then looked up in the new table,
            // so a key absent there shows the marker.
            if (auto it = s.ValueToKeyMap.find(text); it != s.ValueToKeyMap.end()) {
                label.SetText(GetLocalizedString(it->second));
                return;
            }
            // The first matching pattern decides. With "HP {0}" and the label "HP 30", the group
            // "30" fills the new language's format. If filling fails, the label keeps its old text
            // and no further pattern is tried.
            for (const auto& pattern : s.FormatPatterns) {
                auto groups = pattern.Pattern->Match(text);
                if (!groups) continue;
                std::vector<core::FormatArg> args;
                // Both limits matter: "{0}~{0}" has two groups but ArgCount 1, so only the first
                // group is passed.
                for (int32_t g = 0; g < pattern.ArgCount && g < static_cast<int32_t>(groups->size()); ++g) {
                    args.emplace_back((*groups)[static_cast<size_t>(g)]);
                }
                std::string error;
                auto filled = core::CompositeFormat::TryFormat(GetLocalizedString(pattern.Key), args, &error);
                if (filled) {
                    label.SetText(*filled);
                } else {
                    log::Warning("[LocalizationManager] 언어 전환 재적용 중 '" + pattern.Key + "' 서식 인자 불일치: " +
                                 error);
                }
                return;
            }
        });
    }
    s.ValueToKeyMap.clear();
    s.FormatPatterns.clear();
}

}  // namespace cb::text
