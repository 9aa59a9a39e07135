/*
 * Lists the localized text columns of the game tables and checks them against the language sheet,
 * so that a finding can name the file and row to edit. Columns builds one SourcedColumn per text
 * column through Add, which stores the key parts and the origin of a row at the same index. Check
 * hands the plain columns to text::LanguageCoverage, then uses the key of a finding to get back to
 * a column index and a row index. Findings without such a row are placed at the language file
 * instead. The result depends on PkRows and Origins staying parallel.
 */
#include "LanguageCoverageCheck.h"

#include <map>
#include <optional>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "profile/shop/ShopProdPrice.h"
#include "text/language/LanguageDataParser.h"
#include "text/language/LocalizationKey.h"

namespace cb::content {
namespace {

// The label is the sheet's key column name followed by the key value, quoted for text keys and
// bare for numbers. The choice must be made at compile time, because std::to_string does not
// accept a TableText.
template <class Row>
RowOrigin OriginOf(const Row& row, int position) {
    using Traits = tables::SheetTraits<Row>;
    const auto& key = Traits::KeyOf(row);
    std::string text(Traits::KeyName);
    if constexpr (std::is_same_v<std::decay_t<decltype(key)>, tables::TableText>) {
        text += " \"" + key + "\"";
    } else {
        text += " " + std::to_string(key);
    }
    return {position, std::move(text)};
}

// One localized column: the key parts of a row and whether the row is expected to have a text.
template <class Row, class Parts, class Describable>
void Add(std::vector<SourcedColumn>& out, const tables::SpecRowSet& rows, const std::filesystem::path& tablesDir,
         std::string keyTable, std::string column, Parts parts, Describable describable) {
    const std::string sheet(tables::SheetTraits<Row>::Name);
    SourcedColumn sourced{{std::move(keyTable), std::move(column), false, {}}, sheet,
                          (tablesDir / (sheet + ".json")).string(), {}};
    int position = 0;
    // Rows that need no text are added too, with a false flag, so the position stays that of the
    // row in the sheet and both lists grow together. Skipping a row in one list would shift the
    // origins of all later rows.
    for (const Row& row : rows.Of<Row>()) {
        ++position;
        sourced.Column.PkRows.push_back({parts(row), describable(row)});
        sourced.Origins.push_back(OriginOf(row, position));
    }
    out.push_back(std::move(sourced));
}

// A row needs a text when its own cell, the text shown without a translation, is filled.
template <auto Member>
auto CellFilled() {
    return [](const auto& row) { return !(row.*Member).empty(); };
}

// Key parts for a sheet whose rows are named by one text column. The result is a list because some
// keys have several parts.
template <auto Member>
auto CodeOf() {
    return [](const auto& row) { return std::vector<std::string>{row.*Member}; };
}

// Key parts for a numeric id, written in decimal: Id 101 of sheet ShopProd_Fund with column Desc
// gives the key "ShopProd_Fund.101.Desc".
template <auto Member>
auto DecimalOf() {
    return [](const auto& row) { return std::vector<std::string>{std::to_string(row.*Member)}; };
}

// The shop product sheets: name, description and the label of a free or advertisement price,
// keyed by the product id.
template <class Row, bool IsShop>
void AddShop(std::vector<SourcedColumn>& out, const tables::SpecRowSet& rows, const std::filesystem::path& dir) {
    // For other sheets the body is discarded at compile time, so their row types need no Id, Desc
    // or Price member and the caller can pass any sheet.
    if constexpr (IsShop) {
        const std::string sheet(tables::SheetTraits<Row>::Name);
        // Shop sheets differ in their columns, so each column is tested for first; a sheet without
        // it simply adds nothing.
        if constexpr (requires(const Row& r) { r.DisplayName; }) {
            Add<Row>(out, rows, dir, sheet, "DisplayName", DecimalOf<&Row::Id>(), CellFilled<&Row::DisplayName>());
        }
        if constexpr (requires(const Row& r) { r.Desc; }) {
            Add<Row>(out, rows, dir, sheet, "Desc", DecimalOf<&Row::Id>(), CellFilled<&Row::Desc>());
        }
        // The key column is "Price.DisplayText", a part of the price cell and not a column of its
        // own. The text is expected for the types "Free" and "Ad"; a price of another type, or one
        // that does not parse, expects none.
        if constexpr (requires(const Row& r) { r.Price; }) {
            Add<Row>(out, rows, dir, sheet, "Price.DisplayText", DecimalOf<&Row::Id>(), [](const Row& row) {
                const auto price = profile::ShopProdPrice::Parse(row.Price);
                return price && (price->Type == "Free" || price->Type == "Ad");
            });
        }
    }
}

// Row position (1-based) of every key of the language sheet; a later row of a key wins, as in
// the game's reading of the table.
std::map<std::string, int, std::less<>> LanguageRows(const std::string& text) {
    std::map<std::string, int, std::less<>> rows;
    // Parsing without exceptions turns bad JSON into a discarded value, which is no object, so the
    // result is an empty map and findings fall back to row 0.
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object()) return rows;
    const auto sheet = document.find(std::string(LanguageCoverageCheck::LanguageSheet));
    if (sheet == document.end() || !sheet->is_array()) return rows;
    int position = 0;
    for (const auto& row : *sheet) {
        // Counted before any element is skipped, so it stays the position in the array: with a
        // valid row, a bare number and another valid row, the two keys get 1 and 3.
        ++position;
        if (!row.is_object()) continue;
        const auto key = row.find("Key");
        if (key != row.end() && key->is_string() && !key->get_ref<const std::string&>().empty()) {
            rows[key->get<std::string>()] = position;
        }
    }
    return rows;
}

}  // namespace

// The order of the columns here is the order of the indices Check works with. The key's table word
// is passed apart from the row type because the two can differ. A text column outside the shop
// sheets is covered only if it has an Add line here.
std::vector<SourcedColumn> LanguageCoverageCheck::Columns(const tables::SpecRowSet& rows,
                                                          const std::filesystem::path& dir) {
    using namespace tables;
    std::vector<SourcedColumn> out;
    Add<CardRow>(out, rows, dir, "Card", "DisplayName", CodeOf<&CardRow::CardCode>(), CellFilled<&CardRow::DisplayName>());
    // An ability text belongs to a card at a level, so the key has two parts: card code "Strike"
    // at level 2 gives "Card_Ability.Strike.2.Description".
    Add<Card_AbilityRow>(out, rows, dir, "Card_Ability", "Description",
                      [](const Card_AbilityRow& row) { return std::vector<std::string>{row.CardCode, std::to_string(row.Level)}; },
                      CellFilled<&Card_AbilityRow::Description>());
    Add<BuffRow>(out, rows, dir, "Buff", "DisplayName", CodeOf<&BuffRow::CodeName>(), CellFilled<&BuffRow::DisplayName>());
    Add<BuffRow>(out, rows, dir, "Buff", "Description", CodeOf<&BuffRow::CodeName>(), CellFilled<&BuffRow::Description>());
    Add<RelicsRow>(out, rows, dir, "Relics", "DisplayName", CodeOf<&RelicsRow::CodeName>(), CellFilled<&RelicsRow::DisplayName>());
    Add<RelicsRow>(out, rows, dir, "Relics", "Description", CodeOf<&RelicsRow::CodeName>(), CellFilled<&RelicsRow::Description>());
    Add<BuddyRow>(out, rows, dir, "Buddy", "DisplayName", CodeOf<&BuddyRow::CodeName>(), CellFilled<&BuddyRow::DisplayName>());
    Add<BootyRow>(out, rows, dir, "Booty", "DisplayName", CodeOf<&BootyRow::CodeName>(), CellFilled<&BootyRow::DisplayName>());
    Add<BootyRow>(out, rows, dir, "Booty", "Description", CodeOf<&BootyRow::CodeName>(), CellFilled<&BootyRow::Description>());
    Add<RandomRewardRow>(out, rows, dir, "RandomReward", "DisplayName", CodeOf<&RandomRewardRow::CodeName>(),
                      CellFilled<&RandomRewardRow::DisplayName>());
    Add<RandomRewardRow>(out, rows, dir, "RandomReward", "Description", CodeOf<&RandomRewardRow::CodeName>(),
                      CellFilled<&RandomRewardRow::Description>());
    Add<ServerItemRow>(out, rows, dir, "ServerItem", "Name", CodeOf<&ServerItemRow::CodeName>(), CellFilled<&ServerItemRow::Name>());
    Add<ServerItemRow>(out, rows, dir, "ServerItem", "Description", CodeOf<&ServerItemRow::CodeName>(),
                    CellFilled<&ServerItemRow::Description>());
    Add<EquipRow>(out, rows, dir, "Equip", "DisplayName", CodeOf<&EquipRow::CodeName>(), CellFilled<&EquipRow::DisplayName>());
    Add<StatRow>(out, rows, dir, "Stat", "DisplayName", CodeOf<&StatRow::CodeName>(), CellFilled<&StatRow::DisplayName>());
    Add<StatRow>(out, rows, dir, "Stat", "Description", CodeOf<&StatRow::CodeName>(), CellFilled<&StatRow::Description>());
    Add<SpiritRow>(out, rows, dir, "Spirit", "DisplayName", CodeOf<&SpiritRow::CodeName>(), CellFilled<&SpiritRow::DisplayName>());
    Add<AbilityRow>(out, rows, dir, "Ability", "DisplayName", CodeOf<&AbilityRow::CodeName>(), CellFilled<&AbilityRow::DisplayName>());
    Add<EnemyBehaviorInfoRow>(out, rows, dir, "EnemyBehaviorInfo", "DisplayName", CodeOf<&EnemyBehaviorInfoRow::CodeName>(),
                           CellFilled<&EnemyBehaviorInfoRow::DisplayName>());
    Add<EnemyBehaviorInfoRow>(out, rows, dir, "EnemyBehaviorInfo", "Description", CodeOf<&EnemyBehaviorInfoRow::CodeName>(),
                           CellFilled<&EnemyBehaviorInfoRow::Description>());
    Add<TrainingAdvanceRow>(out, rows, dir, "TrainingAdvance", "advancement", DecimalOf<&TrainingAdvanceRow::id>(),
                         CellFilled<&TrainingAdvanceRow::advancement>());
    Add<DailyMissionRow>(out, rows, dir, "DailyMission", "Description", CodeOf<&DailyMissionRow::CodeName>(),
                      CellFilled<&DailyMissionRow::Description>());
    // The lobby dungeon's key uses the table word "Dungeon", not the sheet's name.
    Add<LobbyDungeonRow>(out, rows, dir, "Dungeon", "DisplayName", CodeOf<&LobbyDungeonRow::CodeName>(),
                      CellFilled<&LobbyDungeonRow::DisplayName>());
// Expanded for the sheets declared in Sheets.def. The name test is a compile-time template
// argument, so a new sheet whose name begins with "ShopProd_" is covered without a line here,
// provided its columns carry the names AddShop looks for.
#define CB_SHEET_BEGIN(Sheet, KeyColumn) \
    AddShop<::cb::tables::Sheet##Row, std::string_view(#Sheet).starts_with("ShopProd_")>(out, rows, dir);
#include "tables/schema/Sheets.def"
    return out;
}

// Works in two passes: the first indexes the authored rows by their localization key, the second
// turns findings into located errors. The indices point into the columns argument, so its order
// must match the copies given to the coverage check.
CoverageReport LanguageCoverageCheck::Check(const std::vector<SourcedColumn>& columns, const std::string& languageText,
                                            const std::string& languageFile) {
    std::vector<text::LocalizedColumn> plain;
    plain.reserve(columns.size());
    // Key of a cell, or (column, base) of numbered lines -> the authored row. The first row of a
    // key is the one the coverage check looks at.
    std::map<std::string, std::pair<size_t, size_t>, std::less<>> cells;
    std::map<std::pair<size_t, std::string>, size_t> lines;
    for (size_t c = 0; c < columns.size(); ++c) {
        const auto& column = columns[c].Column;
        plain.push_back(column);
        for (size_t r = 0; r < column.PkRows.size(); ++r) {
            const auto key = text::LocalizationKey::For(column.Table, column.Column,
                                                        std::span<const std::string>(column.PkRows[r].Values));
            // A row for which no key can be made is left out of both maps, so no finding can be
            // traced to it.
            if (!key) continue;
            // emplace keeps the earlier entry: if rows 3 and 7 share a key, the finding is placed
            // at row 3.
            cells.emplace(*key, std::make_pair(c, r));
            // The base is the key without its column and the dot before it: "Quest.Talk.Line" with
            // column "Line" keeps 15 - 4 - 1 = 10 characters, "Quest.Talk".
            if (column.PerLine) lines.emplace(std::make_pair(c, key->substr(0, key->size() - column.Column.size() - 1)), r);
        }
    }

    // Gives the (column, row) indices of the authored row behind a finding, or nothing when there
    // is none, which sends the finding to the language file.
    auto rowOf = [&](const text::CoverageFinding& finding) -> std::optional<std::pair<size_t, size_t>> {
        if (finding.Kind == text::CoverageKind::Gap || finding.Kind == text::CoverageKind::NoLines) {
            // The key of a numbered line has its number before the column, so both are cut off:
            // "Quest.Talk.2.Line" loses ".Line", then ".2", and "Quest.Talk" is looked up. Several
            // columns may end in the same suffix, so the search goes on until a column knows that
            // base.
            for (size_t c = 0; c < columns.size(); ++c) {
                const auto& column = columns[c].Column;
                const std::string suffix = "." + column.Column;
                if (!column.PerLine || !finding.Key.ends_with(suffix)) continue;
                const std::string_view middle = std::string_view(finding.Key).substr(0, finding.Key.size() - suffix.size());
                const size_t dot = middle.rfind('.');
                if (dot == std::string_view::npos) continue;
                const auto it = lines.find({c, std::string(middle.substr(0, dot))});
                if (it != lines.end()) return std::make_pair(c, it->second);
            }
            return std::nullopt;
        }
        // For these kinds the finding's key is the cell's own key, so it is looked up whole. Kinds
        // not named in either branch have no table row to point at.
        if (finding.Kind == text::CoverageKind::NoEntry || finding.Kind == text::CoverageKind::BlankKo) {
            const auto it = cells.find(finding.Key);
            if (it != cells.end()) return it->second;
        }
        return std::nullopt;
    };

    const auto languageRows = LanguageRows(languageText);
    CoverageReport report;
    const auto sheet = text::LanguageDataParser::Parse(languageText, LanguageSheet);
    for (const auto& finding : text::LanguageCoverage::Check(plain, sheet)) {
        if (finding.Kind == text::CoverageKind::Stale) continue;  // lang_lint reports stale notes
        ContentError error;
        if (const auto at = rowOf(finding)) {
            const SourcedColumn& column = columns[at->first];
            const RowOrigin& origin = column.Origins[at->second];
            error = {column.File, origin.Row, origin.RowKey, column.Column.Column,
                     "sheet " + column.Sheet + ", key \"" + finding.Key + "\": " + finding.ToString()};
        } else {
            // A key that the language sheet does not hold either gets row 0, which stands for the
            // file as a whole.
            const auto row = languageRows.find(finding.Key);
            error = {languageFile, row == languageRows.end() ? 0 : row->second, "Key \"" + finding.Key + "\"", "",
                     "sheet " + std::string(LanguageSheet) + ", key \"" + finding.Key + "\": " + finding.ToString()};
        }
        // The prefix is put on before the move, since the error is empty afterwards. Errors carry
        // no prefix, and a severity other than Error or Info counts as a warning.
        switch (finding.Severity()) {
            case text::CoverageSeverity::Error: report.Errors.push_back(std::move(error)); break;
            case text::CoverageSeverity::Info:
                error.Message = "note: " + error.Message;
                report.Notes.push_back(std::move(error));
                break;
            default:
                error.Message = "warning: " + error.Message;
                report.Warnings.push_back(std::move(error));
                break;
        }
    }
    return report;
}

}  // namespace cb::content
