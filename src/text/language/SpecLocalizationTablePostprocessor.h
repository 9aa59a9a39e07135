#pragma once
// Completes every string table from the language table as the table loads: it adds each text
// of the language table's sheet named like the table's collection, in the table's locale,
// replacing entries of the same key. The language table is read as a token stream, once per
// locale per source; a malformed source is logged and yields the sheets read completely before
// the break.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/localization/ITablePostprocessor.h"

namespace cb::text {

// The texts of one sheet in one locale, in file order; a later row replaces an earlier one.
class SheetTexts {
public:
    void Set(std::string key, std::string text);
    const std::vector<std::pair<std::string, std::string>>& Rows() const { return rows_; }
    const std::string* Find(std::string_view key) const;
    size_t Count() const { return rows_.size(); }

private:
    std::vector<std::pair<std::string, std::string>> rows_;
    std::unordered_map<std::string, size_t> index_;
};

// Sheet name to its texts.
using LocaleTexts = std::map<std::string, SheetTexts, std::less<>>;

class SpecLocalizationTablePostprocessor : public platform::localization::ITablePostprocessor {
public:
    static constexpr std::string_view KeyField = "Key";

    // Sets the language table in force and forgets every parsed locale.
    void SetSource(std::string json);
    bool HasSource() const { return json_.has_value(); }
    void PostprocessTable(platform::localization::StringTable& table) override;
    // The cached or freshly parsed texts of the locale (empty without a source).
    const LocaleTexts& GetOrParse(std::string_view localeCode);
    size_t CachedLocaleCount() const { return cache_.size(); }

private:
    std::optional<std::string> json_;
    std::map<std::string, std::unique_ptr<LocaleTexts>, std::less<>> cache_;
};

}  // namespace cb::text
