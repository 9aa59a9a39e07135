#pragma once
// Compares the localized columns of the game tables with the language sheet: texts missing for
// rows that need one, gaps in multi-line texts, sheet keys without a table row, stale notes and
// local keys that a pull of the sheet would delete. For the people who maintain the texts.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "text/language/LanguageDataParser.h"

namespace cb::text {

struct SpecPk {
    std::vector<std::string> Values;
    bool Describable = true;
};

struct LocalizedColumn {
    std::string Table;
    std::string Column;
    bool PerLine = false;
    std::vector<SpecPk> PkRows;
};

enum class CoverageKind : int32_t { BlankKo = 0, NoEntry = 1, Orphan = 2, Gap = 3, NoLines = 4, Stale = 5, WouldDelete = 6 };
enum class CoverageSeverity : int32_t { Info = 0, Warn = 1, Error = 2 };

std::string_view CoverageKindName(CoverageKind kind);
std::string_view CoverageSeverityName(CoverageSeverity severity);

struct CoverageFinding {
    CoverageKind Kind = CoverageKind::NoEntry;
    std::string Key;
    std::string Detail;

    CoverageSeverity Severity() const;
    std::string ToString() const;
    bool operator==(const CoverageFinding&) const = default;
};

class LanguageCoverage {
public:
    static constexpr std::string_view StaleColumn = "#stale";

    static std::vector<CoverageFinding> Check(const std::vector<LocalizedColumn>& columns, const LanguageSheet& sheet,
                                              const std::optional<std::set<std::string, std::less<>>>& localKeys = std::nullopt,
                                              std::string_view sourceLocale = "ko-KR");

    static std::optional<std::string> Value(const LanguageRow& row, std::string_view column);
    static bool IsBlank(const LanguageRow* row, std::string_view locale);
    static bool Declared(std::string_view key, const LocalizedColumn& column);
};

}  // namespace cb::text
