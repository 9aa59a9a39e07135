/*
 * Maps language codes to locales and sets up the static LocalizationManager with the shipped
 * language table for the lifetime of a LogLanguage object. Bind hands the manager pointers into
 * Parts, gives it the table and drives the load to its end on a local frame loop. The destructor
 * unbinds those pointers again. OpenSimulationTables opens the shipped tables first, because Bind
 * reads the language table from them.
 */
#include "app/LogLanguage.h"

#include <array>
#include <ostream>

#include "app/ShippedTables.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/localization/LocalizationSystem.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "tables/store/SpecDataResourceLoader.h"
#include "text/language/LocalizationManager.h"
#include "text/language/SpecLocalizationTablePostprocessor.h"

namespace cb::app {
namespace {

struct LanguageCode {
    std::string_view Short;
    std::string_view Locale;
    platform::localization::SystemLanguage Language;
};

// The first entry is also the fallback of LanguageLocale, so the order matters.
constexpr std::array kLanguages{LanguageCode{"en", "en-US", platform::localization::SystemLanguage::English},
                                LanguageCode{"ko", "ko-KR", platform::localization::SystemLanguage::Korean}};

// Matches exactly and by case: "ko" and "ko-KR" find Korean, "KO" finds nothing.
const LanguageCode* FindLanguage(std::string_view code) {
    for (const LanguageCode& language : kLanguages)
        if (code == language.Short || code == language.Locale) return &language;
    return nullptr;
}

}  // namespace

bool IsLogLanguageCode(std::string_view code) { return FindLanguage(code) != nullptr; }

std::string_view LanguageLocale(std::string_view code) {
    const LanguageCode* language = FindLanguage(code);
    // An unknown code such as "fr" gives "en-US".
    return language ? language->Locale : kLanguages.front().Locale;
}

// Gives "en (en-US), ko (ko-KR)" for the table above.
std::string LogLanguageCodes() {
    std::string codes;
    for (const LanguageCode& language : kLanguages) {
        if (!codes.empty()) codes += ", ";
        codes += std::string(language.Short) + " (" + std::string(language.Locale) + ")";
    }
    return codes;
}

struct LogLanguage::Parts {
    platform::localization::LocalizationSystem System;
    MemoryPreferences Preferences;
};

LogLanguage::LogLanguage(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

LogLanguage::~LogLanguage() {
    // Unbinding comes first because parts_, which the manager points into, is destroyed after this
    // body.
    text::LocalizationManager::BindPlatform(nullptr, nullptr, nullptr);
    text::LocalizationManager::ResetStatics();
}

std::unique_ptr<LogLanguage> LogLanguage::Bind(ShippedTables& tables, std::string_view code, std::ostream& err) {
    const LanguageCode* language = FindLanguage(code);
    std::optional<std::string> table = tables.Shipped().GetSpecLanguage();
    if (language == nullptr || !table || table->empty()) {
        err << "cardbattle: --lang: the shipped tables hold no language table\n";
        return nullptr;
    }
    auto parts = std::make_unique<Parts>();
    for (const LanguageCode& known : kLanguages) {
        const auto name = text::LocalizationManager::AddressableNames().find(known.Language);
        // A language without an addressable name gets no locale.
        if (name != text::LocalizationManager::AddressableNames().end()) parts->System.AddLocale({std::string(known.Locale), name->second});
    }
    parts->System.AddCollection("LocalizationTable");
    parts->System.SetDeviceLanguage(language->Language);
    // Made before anything is bound, so the failure return below unbinds through the destructor.
    std::unique_ptr<LogLanguage> bound(new LogLanguage(std::move(parts)));
    text::LocalizationManager::BindPlatform(&bound->parts_->System, &bound->parts_->Preferences, nullptr);
    // Clears earlier static state before the source and language are set; a reset after them could
    // discard both.
    text::LocalizationManager::ResetStatics();
    text::LocalizationManager::SpecPatcher().SetSource(std::move(*table));
    text::LocalizationManager::SetCurrentLanguage(language->Language);
    // The load is a task of a frame loop; the table is in memory, so a few frames finish it.
    platform::loop::FrameLoop frames(60);
    platform::loop::VirtualClock clock(frames);
    auto loading = text::LocalizationManager::InitializeAsync("LocalizationTable");
    (void)clock.RunUntil([&] { return loading.IsCompleted(); }, 600);
    // The result is read only once the task has completed, here and in the message below.
    if (!loading.IsCompleted() || !loading.Result().Ok()) {
        err << "cardbattle: --lang: the language table does not load"
            << (loading.IsCompleted() ? ": " + loading.Result().Error : std::string()) << "\n";
        return nullptr;
    }
    return bound;
}

// On failure code receives the exit code; on success it is left as it was.
bool OpenSimulationTables(const ProgramOptions& options, bool threaded, bool log, std::ostream& err, SimulationTables& tables,
                          int& code) {
    int openCode = 0;
    tables.Loaded = ShippedTables::Open(options, err, openCode, threaded);
    if (!tables.Loaded) {
        code = openCode;
        return false;
    }
    // With log false the language is neither checked nor bound, and tables.Language stays
    // untouched.
    if (log && !(tables.Language = LogLanguage::Bind(*tables.Loaded, options.Language, err))) {
        code = kExitFailure;
        return false;
    }
    return true;
}

}  // namespace cb::app
