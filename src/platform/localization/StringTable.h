#pragma once
// One string table: the texts of one collection in one locale, keyed by the collection's
// shared keys. An entry's text may be null (written so by a patch), which reads like an empty
// text. Entries keep the order in which their keys were first added.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cb::platform::localization {

struct StringTableEntry {
    std::string Key;
    std::optional<std::string> Value;  // none: a null text

    std::string_view Text() const { return Value ? std::string_view(*Value) : std::string_view{}; }
};

class StringTable {
public:
    StringTable(std::string collectionName, std::string localeCode);

    const std::string& TableCollectionName() const { return collectionName_; }
    const std::string& LocaleCode() const { return localeCode_; }

    const StringTableEntry* GetEntry(std::string_view key) const;
    StringTableEntry* GetEntry(std::string_view key);
    // Adds the entry, or replaces the text of the entry with the same key.
    void AddEntry(std::string_view key, std::optional<std::string> value);
    bool RemoveEntry(std::string_view key);

    const std::vector<StringTableEntry>& Entries() const { return entries_; }
    std::vector<StringTableEntry>& Entries() { return entries_; }
    size_t Count() const { return entries_.size(); }

private:
    std::string collectionName_;
    std::string localeCode_;
    std::vector<StringTableEntry> entries_;
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace cb::platform::localization
