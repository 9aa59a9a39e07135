#pragma once
// The language table's coverage of the authored game tables: every text column that the game
// localizes (sheet name, row key parts and column joined by ".") is compared with the language
// sheet "LocalizationTable" by `text::LanguageCoverage`. Each finding is located where the author
// fixes it: a missing or blank text at the table row that needs it, a key without a table row
// at its row of the language table. Errors (a blank source text, a gap in numbered lines) stop
// the build; warnings and notes are only printed.
//
// Stale notes are not repeated here: lang_lint reports them on every build.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ContentError.h"
#include "tables/schema/SpecRowSet.h"
#include "text/language/LanguageCoverage.h"

namespace cb::content {

// Where one row of a localized column was authored.
struct RowOrigin {
    int Row = 0;         // 1-based position in the sheet file's array
    std::string RowKey;  // "Id 101", "CodeName \"Gold\""
};

// One localized column with the file and rows it was built from (Origins parallel to PkRows).
struct SourcedColumn {
    text::LocalizedColumn Column;
    std::string Sheet;  // the game sheet the rows come from (the key's table word may differ)
    std::string File;
    std::vector<RowOrigin> Origins;
};

struct CoverageReport {
    std::vector<ContentError> Errors;
    std::vector<ContentError> Warnings;
    std::vector<ContentError> Notes;
};

class LanguageCoverageCheck {
public:
    static constexpr std::string_view LanguageSheet = "LocalizationTable";

    // The game's localized columns over the authored rows. The rows must come from a read
    // without mistakes, so that the n-th row of a sheet is the n-th element of its file.
    static std::vector<SourcedColumn> Columns(const tables::SpecRowSet& rows, const std::filesystem::path& tablesDir);

    // Checks the columns against the language table's text (already known to be a JSON object).
    static CoverageReport Check(const std::vector<SourcedColumn>& columns, const std::string& languageText,
                                const std::string& languageFile);
};

}  // namespace cb::content
