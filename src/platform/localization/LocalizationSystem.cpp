/*
 * Keeps locale definitions, authored texts and the string tables loaded from them. PreloadTables
 * copies the authored entries into a new table and lets the postprocessor change it; GetTable then
 * finds it until ReleaseTable drops it. Entries authored after a table was loaded do not reach it
 * until it is released and loaded again. Locale definitions are loaded by address, which is their
 * Name, while tables are keyed by the locale's Code.
 */
#include "platform/localization/LocalizationSystem.h"

#include <algorithm>

namespace cb::platform::localization {
namespace {

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    // An empty pattern matches at every position, and the loop would never end.
    if (what.empty()) return;
    size_t at = 0;
    while ((at = text.find(what, at)) != std::string::npos) {
        text.replace(at, what.size(), with);
        // The search resumes behind the inserted text, so a replacement that contains the pattern
        // is not expanded again. Replacing "a" with "aa" in "a" continues at 2 and stops.
        at += with.size();
    }
}

}  // namespace

LocalizationSystem::LocalizationSystem()
    : missingMessage_("No translation found for '{key}' in {table.TableCollectionName}") {}

std::string LocalizationSystem::TableId(std::string_view collectionName, std::string_view localeCode) {
    std::string id(collectionName);
    // The separator keeps pairs apart that would otherwise join to the same text: "ab" with "c"
    // and "a" with "bc" give different ids. This holds as long as names contain no line break.
    id += '\n';
    id += localeCode;
    return id;
}

void LocalizationSystem::AddLocale(Locale locale) {
    for (auto& existing : locales_) {
        if (existing.Name == locale.Name) {
            // Replaced in place, so the order seen through AvailableLocales stays the same.
            existing = std::move(locale);
            return;
        }
    }
    locales_.push_back(std::move(locale));
}

void LocalizationSystem::RemoveLocale(std::string_view address) {
    std::erase_if(locales_, [&](const Locale& locale) { return locale.Name == address; });
}

void LocalizationSystem::AddCollection(std::string_view collectionName) {
    if (std::find(collections_.begin(), collections_.end(), collectionName) == collections_.end()) {
        collections_.emplace_back(collectionName);
    }
}

void LocalizationSystem::AddAuthoredEntry(std::string_view collectionName, std::string_view localeCode,
                                          std::string_view key, std::string_view text) {
    AddCollection(collectionName);
    authored_[TableId(collectionName, localeCode)].emplace_back(std::string(key), std::string(text));
}

const Locale* LocalizationSystem::FindLocaleByAddress(std::string_view address) const {
    for (const auto& locale : locales_) {
        if (locale.Name == address) return &locale;
    }
    return nullptr;
}

const Locale* LocalizationSystem::FindLocaleByCode(std::string_view code) const {
    for (const auto& locale : locales_) {
        if (locale.Code == code) return &locale;
    }
    return nullptr;
}

std::optional<LocaleHandle> LocalizationSystem::LoadLocale(std::string_view address, std::string* error) {
    const Locale* locale = FindLocaleByAddress(address);
    if (!locale) {
        if (error) *error = "no locale definition at address '" + std::string(address) + "'";
        return std::nullopt;
    }
    // Ids start at 1, because 0 marks an invalid handle. The handle carries a copy of the
    // definition, so it stays usable after RemoveLocale.
    LocaleHandle handle{nextHandle_++, *locale};
    heldLocales_.emplace(handle.Id, *locale);
    return handle;
}

void LocalizationSystem::ReleaseLocale(const LocaleHandle& handle) {
    // Releasing the same handle twice is harmless, as erasing an id that is gone does nothing.
    if (handle.IsValid()) heldLocales_.erase(handle.Id);
}

void LocalizationSystem::SetSelectedLocale(const Locale& locale) { selectedLocale_ = locale; }

bool LocalizationSystem::PreloadTables(std::string_view collectionName, const Locale& locale, std::string* error) {
    if (std::find(collections_.begin(), collections_.end(), collectionName) == collections_.end()) {
        if (error) *error = "no string table collection '" + std::string(collectionName) + "'";
        return false;
    }
    if (!FindLocaleByCode(locale.Code)) {
        if (error) *error = "no locale '" + locale.Code + "' for collection '" + std::string(collectionName) + "'";
        return false;
    }
    const std::string id = TableId(collectionName, locale.Code);
    // Leaving here keeps the postprocessor from running a second time on a table already loaded.
    if (loaded_.count(id)) return true;
    auto table = std::make_unique<StringTable>(std::string(collectionName), locale.Code);
    if (auto it = authored_.find(id); it != authored_.end()) {
        for (const auto& [key, text] : it->second) table->AddEntry(key, text);
    }
    // The map owns the table through a pointer, so its address stays the same while other tables
    // come and go.
    StringTable& stored = *loaded_.emplace(id, std::move(table)).first->second;
    if (postprocessor_) postprocessor_->PostprocessTable(stored);
    return true;
}

StringTable* LocalizationSystem::GetTable(std::string_view collectionName, std::string_view localeCode) {
    auto it = loaded_.find(TableId(collectionName, localeCode));
    return it == loaded_.end() ? nullptr : it->second.get();
}

void LocalizationSystem::ReleaseTable(std::string_view collectionName, std::string_view localeCode) {
    auto it = loaded_.find(TableId(collectionName, localeCode));
    // This destroys the table, so pointers obtained from GetTable for it must no longer be used.
    if (it != loaded_.end()) loaded_.erase(it);
}

std::string LocalizationSystem::MissingTranslation(std::string_view key, std::string_view collectionName,
                                                   std::string_view localeName) const {
    std::string text = missingMessage_;
    ReplaceAll(text, "{key}", key);
    ReplaceAll(text, "{table.TableCollectionName}", collectionName);
    ReplaceAll(text, "{locale.name}", localeName);
    return text;
}

Subscription LocalizationSystem::SubscribeBoundTexts(std::function<void()> refresh) {
    return boundTexts_.Subscribe(std::move(refresh));
}

void LocalizationSystem::RefreshBoundStrings() {
    // Counted before the listeners run, so one that reads RefreshCount sees the current refresh
    // included.
    ++refreshCount_;
    // Every text bound when the refresh began is asked, even one that unsubscribes meanwhile.
    boundTexts_.Raise();
}

}  // namespace cb::platform::localization
