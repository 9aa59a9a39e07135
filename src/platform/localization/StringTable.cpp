/*
 * Stores entries in the order they were added, with an index from key to position for lookups.
 * Adding and removing must change both together, or a key would lead to the wrong entry.
 */
#include "platform/localization/StringTable.h"

namespace cb::platform::localization {

StringTable::StringTable(std::string collectionName, std::string localeCode)
    : collectionName_(std::move(collectionName)), localeCode_(std::move(localeCode)) {}

const StringTableEntry* StringTable::GetEntry(std::string_view key) const {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &entries_[it->second];
}

StringTableEntry* StringTable::GetEntry(std::string_view key) {
    auto it = index_.find(std::string(key));
    // Removing an entry shifts the ones behind it, so this pointer must not be kept across
    // changes.
    return it == index_.end() ? nullptr : &entries_[it->second];
}

void StringTable::AddEntry(std::string_view key, std::optional<std::string> value) {
    if (auto* existing = GetEntry(key)) {
        existing->Value = std::move(value);
        return;
    }
    // The size before the push is the position the new entry gets.
    index_.emplace(std::string(key), entries_.size());
    entries_.push_back(StringTableEntry{std::string(key), std::move(value)});
}

bool StringTable::RemoveEntry(std::string_view key) {
    auto it = index_.find(std::string(key));
    if (it == index_.end()) return false;
    const size_t at = it->second;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    index_.erase(it);
    // Later entries moved down by one: after removing position 1 of three, index 2 becomes 1.
    for (auto& [k, i] : index_) {
        if (i > at) --i;
    }
    return true;
}

}  // namespace cb::platform::localization
