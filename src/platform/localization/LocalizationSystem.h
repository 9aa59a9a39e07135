#pragma once
// The localized string tables of the engine layer: locale definitions loaded and released by
// address, the selected locale, string table collections with one table per locale (preloaded,
// taken and released per locale), a hook called when a table loads, the message shown by texts
// bound to a missing translation, and a refresh of every bound text.
//
// It holds what the build ships: the locale definitions, the collections and their authored
// entries. Loading a table copies the authored entries and then runs the postprocessor, which
// adds the texts of the language table. Everything runs on the main thread; loads complete at
// once (the content is in memory), and a failed load says why.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "platform/base/Subscription.h"
#include "platform/localization/ITablePostprocessor.h"
#include "platform/localization/Locale.h"
#include "platform/localization/StringTable.h"
#include "platform/localization/SystemLanguage.h"

namespace cb::platform::localization {

// A held locale definition; released with LocalizationSystem::ReleaseLocale.
struct LocaleHandle {
    uint64_t Id = 0;  // 0: no handle
    Locale Asset;

    bool IsValid() const { return Id != 0; }
};

// Keeps a listener registered while it lives; dropping it or calling Dispose() unsubscribes.
using Subscription = cb::Subscription;

class LocalizationSystem {
public:
    LocalizationSystem();

    // --- what the build ships -----------------------------------------------------------
    // A locale definition, loadable by its Name.
    void AddLocale(Locale locale);
    // Withdraws the locale definition at the address (a content update); held handles stay.
    void RemoveLocale(std::string_view address);
    // A string table collection; it has a table for every locale definition.
    void AddCollection(std::string_view collectionName);
    // A text authored into a collection's table for one locale (the collection is added).
    void AddAuthoredEntry(std::string_view collectionName, std::string_view localeCode, std::string_view key,
                          std::string_view text);
    const std::vector<Locale>& AvailableLocales() const { return locales_; }

    // --- device -------------------------------------------------------------------------
    SystemLanguage DeviceLanguage() const { return deviceLanguage_; }
    void SetDeviceLanguage(SystemLanguage language) { deviceLanguage_ = language; }

    // --- locale definitions -------------------------------------------------------------
    // The handle of the locale definition at the address, or none with the reason in error.
    std::optional<LocaleHandle> LoadLocale(std::string_view address, std::string* error = nullptr);
    void ReleaseLocale(const LocaleHandle& handle);
    int HeldLocaleCount() const { return static_cast<int>(heldLocales_.size()); }

    // The system has finished its own start. True unless a test (or a start-up that fills the
    // content later) says otherwise; callers wait for it before selecting a locale.
    bool IsInitializationComplete() const { return initializationComplete_; }
    void SetInitializationComplete(bool complete) { initializationComplete_ = complete; }

    const std::optional<Locale>& SelectedLocale() const { return selectedLocale_; }
    void SetSelectedLocale(const Locale& locale);

    // --- tables -------------------------------------------------------------------------
    // Loads the collection's table for the locale (authored entries, then the postprocessor);
    // a table already loaded stays as it is. False, with the reason, for an unknown collection
    // or locale.
    bool PreloadTables(std::string_view collectionName, const Locale& locale, std::string* error = nullptr);
    // The loaded table, or null.
    StringTable* GetTable(std::string_view collectionName, std::string_view localeCode);
    void ReleaseTable(std::string_view collectionName, std::string_view localeCode);
    int LoadedTableCount() const { return static_cast<int>(loaded_.size()); }

    // The hook run on every table as it loads (null: none). Not owned.
    void SetTablePostprocessor(ITablePostprocessor* postprocessor) { postprocessor_ = postprocessor; }
    ITablePostprocessor* TablePostprocessor() const { return postprocessor_; }

    // The text a bound text shows for a missing translation. The placeholders "{key}",
    // "{table.TableCollectionName}" and "{locale.name}" are filled by MissingTranslation.
    const std::string& MissingTranslationMessage() const { return missingMessage_; }
    void SetMissingTranslationMessage(std::string message) { missingMessage_ = std::move(message); }
    std::string MissingTranslation(std::string_view key, std::string_view collectionName,
                                   std::string_view localeName) const;

    // --- texts bound to the tables ------------------------------------------------------
    [[nodiscard]] Subscription SubscribeBoundTexts(std::function<void()> refresh);
    // Asks every bound text to read its table again.
    void RefreshBoundStrings();
    int RefreshCount() const { return refreshCount_; }

private:
    static std::string TableId(std::string_view collectionName, std::string_view localeCode);
    const Locale* FindLocaleByAddress(std::string_view address) const;
    const Locale* FindLocaleByCode(std::string_view code) const;

    std::vector<Locale> locales_;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>, std::less<>> authored_;  // by table id
    std::vector<std::string> collections_;
    std::map<std::string, std::unique_ptr<StringTable>, std::less<>> loaded_;  // by table id
    std::map<uint64_t, Locale> heldLocales_;
    uint64_t nextHandle_ = 1;
    std::optional<Locale> selectedLocale_;
    ITablePostprocessor* postprocessor_ = nullptr;
    std::string missingMessage_;
    SystemLanguage deviceLanguage_ = SystemLanguage::English;
    Event<> boundTexts_;
    int refreshCount_ = 0;
    bool initializationComplete_ = true;
};

}  // namespace cb::platform::localization
