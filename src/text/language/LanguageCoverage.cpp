/*
 * Compares the keys that table rows should have with the keys of the language sheet and lists the
 * differences as findings. Check runs CheckCells or CheckLines for each column; both report
 * missing texts and add the keys they account for to one shared expected set. That set must be
 * complete before the sheet is walked, because a declared key absent from it is reported as
 * Orphan. Findings therefore come in column order first, then in sheet key order, then in local
 * key order.
 */
#include "text/language/LanguageCoverage.h"

#include <charconv>
#include <map>

#include <fmt/format.h>

#include "text/language/LocalizationKey.h"

namespace cb::text {
namespace {

using KeySet = std::set<std::string, std::less<>>;

std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Unlike LanguageCoverage::IsBlank, this trims first, so a note of spaces counts as no note.
bool IsBlankText(const std::optional<std::string>& text) {
    return !text || Trim(*text).empty();
}

void CheckCells(const LocalizedColumn& column, const LanguageSheet& sheet, std::string_view sourceLocale,
                KeySet& expected, std::vector<CoverageFinding>& out) {
    for (const auto& row : column.PkRows) {
        const auto key = LocalizationKey::For(column.Table, column.Column, std::span<const std::string>(row.Values));
        if (!key) continue;
        // The key is recorded before the Describable test, so a row that needs no text still keeps
        // its sheet entry from being called an orphan. When rows share a key, only the first is
        // judged, and the others add no second finding.
        const bool fresh = expected.insert(*key).second;
        if (!row.Describable || !fresh) continue;
        const auto entry = sheet.find(*key);
        if (entry == sheet.end()) {
            out.push_back({CoverageKind::NoEntry, *key, "언어 시트에 키 없음"});
        } else if (LanguageCoverage::IsBlank(&entry->second, sourceLocale)) {
            out.push_back({CoverageKind::BlankKo, *key, std::string(sourceLocale) + " 비어 있음"});
        }
    }
}

// base ("Sheet.code") -> line number -> sheet key.
using LineIndex = std::map<std::string, std::map<int64_t, std::string>, std::less<>>;

LineIndex CollectLines(const LocalizedColumn& column, const LanguageSheet& sheet) {
    LineIndex lines;
    const std::string prefix = column.Table + ".";
    const std::string suffix = "." + column.Column;
    for (const auto& [key, row] : sheet) {
        // Without this length test the prefix and suffix could overlap: "A.B" starts with "A." and
        // ends with ".B" although nothing lies between them.
        if (key.size() <= prefix.size() + suffix.size()) continue;
        if (!key.starts_with(prefix) || !key.ends_with(suffix)) continue;
        const std::string_view middle = std::string_view(key).substr(0, key.size() - suffix.size());
        const size_t dot = middle.rfind('.');
        // A key without a line number, such as "Quest.7.Desc", ends up under base "Quest". No row
        // looks that up, since a row's base has at least one key part after the table name.
        if (dot == std::string_view::npos || dot == 0) continue;
        const std::string_view number = middle.substr(dot + 1);
        int64_t n = -1;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
        if (number.empty() || ec != std::errc() || end != number.data() + number.size() || n < 0) continue;
        lines[std::string(middle.substr(0, dot))][n] = key;
    }
    return lines;
}

void CheckLines(const LocalizedColumn& column, const LanguageSheet& sheet, std::string_view sourceLocale,
                KeySet& expected, std::vector<CoverageFinding>& out) {
    const LineIndex lines = CollectLines(column, sheet);
    for (const auto& row : column.PkRows) {
        const auto key = LocalizationKey::For(column.Table, column.Column, std::span<const std::string>(row.Values));
        if (!key) continue;
        // Cuts "." and the column name off the end, which leaves the same base form that
        // CollectLines uses as its map key.
        const std::string base = key->substr(0, key->size() - column.Column.size() - 1);
        const std::string firstLine = base + ".0." + column.Column;
        const auto found = lines.find(base);
        if (found == lines.end()) {
            if (row.Describable) out.push_back({CoverageKind::NoLines, firstLine, "줄 없음"});
            continue;
        }
        int64_t highest = -1;
        std::set<int64_t> filled;
        for (const auto& [n, lineKey] : found->second) {
            // Blank lines are expected too, so an empty line of a known row is reported as a gap
            // or not at all, but not as an orphan.
            expected.insert(lineKey);
            const auto entry = sheet.find(lineKey);
            if (entry != sheet.end() && !LanguageCoverage::IsBlank(&entry->second, sourceLocale)) {
                filled.insert(n);
                highest = std::max(highest, n);
            }
        }
        if (!row.Describable) continue;
        // Still -1 when line keys exist but none has text in the source locale.
        if (highest < 0) {
            out.push_back({CoverageKind::NoLines, firstLine, "찬 줄 없음"});
            continue;
        }
        for (int64_t n = 0; n < highest; ++n) {
            if (filled.count(n)) continue;
            out.push_back({CoverageKind::Gap, base + "." + std::to_string(n) + "." + column.Column,
                           fmt::format("빈 줄 뒤 {0}번 줄까지 차 있음 — 게임이 여기서 끊는다", highest)});
        }
    }
}

}  // namespace

std::string_view CoverageKindName(CoverageKind kind) {
    switch (kind) {
        case CoverageKind::BlankKo: return "BlankKo";
        case CoverageKind::NoEntry: return "NoEntry";
        case CoverageKind::Orphan: return "Orphan";
        case CoverageKind::Gap: return "Gap";
        case CoverageKind::NoLines: return "NoLines";
        case CoverageKind::Stale: return "Stale";
        case CoverageKind::WouldDelete: return "WouldDelete";
    }
    return "";
}

std::string_view CoverageSeverityName(CoverageSeverity severity) {
    switch (severity) {
        case CoverageSeverity::Info: return "Info";
        case CoverageSeverity::Warn: return "Warn";
        case CoverageSeverity::Error: return "Error";
    }
    return "";
}

CoverageSeverity CoverageFinding::Severity() const {
    switch (Kind) {
        case CoverageKind::BlankKo:
        case CoverageKind::Gap:
        case CoverageKind::WouldDelete: return CoverageSeverity::Error;
        case CoverageKind::NoLines: return CoverageSeverity::Info;
        // Covers NoEntry, Orphan and Stale, and also a kind added later without its own case.
        default: return CoverageSeverity::Warn;
    }
}

std::string CoverageFinding::ToString() const {
    std::string name(CoverageKindName(Kind));
    // CoverageKindName gives an empty name for a value outside the enum, so the number is shown
    // instead.
    if (name.empty()) name = std::to_string(static_cast<int32_t>(Kind));
    if (Detail.empty()) return fmt::format("[{0}] {1}", name, Key);
    return fmt::format("[{0}] {1} — {2}", name, Key, Detail);
}

std::optional<std::string> LanguageCoverage::Value(const LanguageRow& row, std::string_view column) {
    auto it = row.find(column);
    // A column that is absent and one whose text is null both give none, so callers cannot tell
    // them apart.
    return it == row.end() ? std::nullopt : it->second;
}

// A null row counts as blank, but a text made only of spaces does not.
bool LanguageCoverage::IsBlank(const LanguageRow* row, std::string_view locale) {
    if (!row) return true;
    const auto text = Value(*row, locale);
    return !text || text->empty();
}

// Tests only the two ends of the key, so it accepts a key part of any shape or depth between them.
bool LanguageCoverage::Declared(std::string_view key, const LocalizedColumn& column) {
    return key.starts_with(column.Table + ".") && key.ends_with("." + column.Column);
}

std::vector<CoverageFinding> LanguageCoverage::Check(const std::vector<LocalizedColumn>& columns,
                                                     const LanguageSheet& sheet,
                                                     const std::optional<std::set<std::string, std::less<>>>& localKeys,
                                                     std::string_view sourceLocale) {
    std::vector<CoverageFinding> out;
    KeySet expected;
    for (const auto& column : columns) {
        if (column.PerLine) CheckLines(column, sheet, sourceLocale, expected, out);
        else CheckCells(column, sheet, sourceLocale, expected, out);
    }
    for (const auto& [key, row] : sheet) {  // ordinal order
        // Keys that belong to none of the given columns are passed over silently. The break below
        // keeps a key that fits several columns to a single Orphan finding.
        if (!expected.count(key)) {
            for (const auto& column : columns) {
                if (Declared(key, column)) {
                    out.push_back({CoverageKind::Orphan, key, "스펙에 대응하는 행이 없음"});
                    break;
                }
            }
        }
        // Checked apart from the orphan test, so one key can yield both Orphan and Stale.
        const auto note = Value(row, StaleColumn);
        if (!IsBlankText(note)) out.push_back({CoverageKind::Stale, key, "#stale " + Trim(*note)});
    }
    // Without a local key set the deletion check is skipped altogether.
    if (localKeys) {
        for (const auto& key : *localKeys) {
            if (!sheet.count(key)) out.push_back({CoverageKind::WouldDelete, key, "시트에 없어 Pull 이 삭제함"});
        }
    }
    return out;
}

}  // namespace cb::text
