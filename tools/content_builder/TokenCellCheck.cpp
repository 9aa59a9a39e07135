/*
 * Checks the cells of the authored tables that hold small token texts or codes of other rows. A
 * Checker first indexes the codes of the sheets that may be named, then Check runs it over one
 * column after another. Token cells are matched against a grammar and their fields checked by
 * kind, plain code columns are looked up directly, and prices go through the shop's price parser.
 * All mistakes collect in the Checker's list, in the order of the calls, and are moved out at the
 * end.
 */
#include "TokenCellCheck.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "profile/shop/ShopProdPrice.h"
#include "tables/schema/SheetEnums.h"
#include "tables/schema/SheetRecords.h"
#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"

namespace cb::content {
namespace {

using text::ObtainTokenGrammar;
using text::TokenFieldKind;
using text::TokenGrammarDef;

// Every member name of every sheet enumeration, by enumeration name.
const std::map<std::string, std::set<std::string>, std::less<>>& EnumMembers() {
    // Built on the first call and kept for the life of the program. The names come from
    // Sheets.def, so a member added there is accepted in cells without a change here.
    static const auto members = [] {
        std::map<std::string, std::set<std::string>, std::less<>> out;
#define CB_ENUM_MEMBER(Enum, Member, Value) out[#Enum].insert(#Member);
#include "tables/schema/Sheets.def"
        return out;
    }();
    return members;
}

using CodeIndex = std::map<std::string, std::set<std::string>, std::less<>>;

// Codes are indexed by sheet name, or by "<sheet>.<column>" when a sheet is named by another
// column than its code.
template <auto Member, class Row>
void Index(CodeIndex& index, const tables::SpecRowSet& rows, std::string_view column = {}) {
    // ServerItem is indexed twice this way: "ServerItem" holds its code names and
    // "ServerItem.ItemId" its item ids.
    std::string name(tables::SheetTraits<Row>::Name);
    if (!column.empty()) name += "." + std::string(column);
    // Creates the entry even when the sheet has no rows. A reference to an empty sheet is
    // therefore reported, while token references to a sheet that was never indexed are passed
    // over.
    auto& codes = index[name];
    for (const Row& row : rows.Of<Row>()) {
        if constexpr (std::is_integral_v<std::decay_t<decltype(row.*Member)>>) {
            // Numbers are stored as decimal text, because token fields are text: Id 101 is found
            // as "101".
            codes.insert(std::to_string(row.*Member));
        } else {
            codes.insert(std::string(row.*Member));
        }
    }
}

// The codes a cell may name, by sheet: the column the game looks a code up by.
CodeIndex Codes(const tables::SpecRowSet& rows) {
    using namespace tables;
    CodeIndex index;
    Index<&ServerItemRow::CodeName, ServerItemRow>(index, rows);
    Index<&EquipRow::CodeName, EquipRow>(index, rows);
    Index<&CardRow::CardCode, CardRow>(index, rows);
    Index<&BuddyRow::CodeName, BuddyRow>(index, rows);
    Index<&RandomRewardRow::CodeName, RandomRewardRow>(index, rows);
    Index<&RelicsRow::CodeName, RelicsRow>(index, rows);
    Index<&StatRow::CodeName, StatRow>(index, rows);
    Index<&CampaignRow::CampaignCodeName, CampaignRow>(index, rows);
    Index<&LobbyDungeonRow::CodeName, LobbyDungeonRow>(index, rows);
    Index<&ServerShopRow::Id, ServerShopRow>(index, rows);
    Index<&ShopProd_FundRow::Id, ShopProd_FundRow>(index, rows);
    Index<&ServerShopConsumeRow::Id, ServerShopConsumeRow>(index, rows);
    Index<&ServerShopRewardRow::Id, ServerShopRewardRow>(index, rows);
    // Shop consume and reward rows name an item by its ItemId and not by its code, so that column
    // gets its own index.
    Index<&ServerItemRow::ItemId, ServerItemRow>(index, rows, "ItemId");
    return index;
}

// Names the row in a message by its key column, quoted only when the key is not a number.
template <class Row>
std::string RowKeyOf(const Row& row) {
    using Traits = tables::SheetTraits<Row>;
    const auto& key = Traits::KeyOf(row);
    if constexpr (std::is_integral_v<std::decay_t<decltype(key)>>) {
        return std::string(Traits::KeyName) + " " + std::to_string(key);
    } else {
        return std::string(Traits::KeyName) + " \"" + std::string(key) + "\"";
    }
}

// Holds the rows by reference, so they must outlive it. The code index is built once in the
// constructor and does not change, so the order of the column checks affects only the order of the
// errors.
class Checker {
public:
    Checker(const tables::SpecRowSet& rows, std::filesystem::path tablesDir)
        : rows_(rows), tablesDir_(std::move(tablesDir)), codes_(Codes(rows)) {}

    // A token column: one cell (String) or a list of cells (StringList).
    template <auto Member, class Row>
    void Tokens(std::string_view column, const TokenGrammarDef& grammar) {
        // Positions start at 1 and count every row, blank cells included, so they match the
        // element in the sheet's file.
        int position = 0;
        for (const Row& row : rows_.Of<Row>()) {
            ++position;
            const auto& cells = row.*Member;
            // A column type that offers ToVector is a list. Its cells are checked one by one and
            // reported at the same row, so one row can give several errors.
            if constexpr (requires { cells.template ToVector<std::string>(); }) {
                for (const auto& cell : cells.template ToVector<std::string>()) Cell(row, position, column, grammar, cell);
            } else {
                Cell(row, position, column, grammar, std::string(cells));
            }
        }
    }

    // A plain column holding the code (or, with targetColumn, that column's value) of a row of
    // the target sheet, or a list of them; blank or 0 names nothing.
    template <auto Member, class Row>
    void Code(std::string_view column, std::string_view targetSheet, std::string_view targetColumn = {}) {
        // Must be spelled as Index spells it. A target that Codes does not index makes every code
        // in the column a mistake, so a new target sheet or target column needs an Index line
        // first.
        const std::string index = targetColumn.empty() ? std::string(targetSheet)
                                                       : std::string(targetSheet) + "." + std::string(targetColumn);
        const std::string what = "no " + std::string(targetSheet) + " row has the " +
                                 (targetColumn.empty() ? std::string("code") : std::string(targetColumn)) + " \"";
        int position = 0;
        for (const Row& row : rows_.Of<Row>()) {
            ++position;
            std::vector<std::string> codes;
            const auto& cell = row.*Member;
            // All three cell shapes end up as a list of texts, so the lookup below is the same for
            // a number, a list and a single code.
            if constexpr (std::is_integral_v<std::decay_t<decltype(cell)>>) {
                if (cell != 0) codes.push_back(std::to_string(cell));
            } else if constexpr (requires { cell.template ToVector<std::string>(); }) {
                codes = cell.template ToVector<std::string>();
            } else {
                codes.push_back(std::string(cell));
            }
            for (const auto& code : codes) {
                if (!code.empty() && !Known(index, code)) Report(row, position, column, what + code + "\"");
            }
        }
    }

    // A shop product's price, read by the game's own price parser (its display text is
    // optional, which the token grammar of the same name does not allow).
    template <auto Member, class Row>
    void Price(std::string_view column) {
        int position = 0;
        for (const Row& row : rows_.Of<Row>()) {
            ++position;
            const std::string cell(row.*Member);
            // A blank price cell is accepted.
            if (text::TokenParse::Strip(cell).empty()) continue;
            const std::string quoted = "\"" + cell + "\"";
            const auto price = profile::ShopProdPrice::Parse(cell);
            if (!price) {
                Report(row, position, column, quoted + " is not a price cell");
                continue;
            }
            // The shop row is checked for every price type, but the item code only for "Currency".
            // Both are tested, so one cell can give two errors.
            if (!Known("ServerShop", price->ServerShopId)) {
                Report(row, position, column, quoted + ": no ServerShop row has the code \"" + price->ServerShopId + "\"");
            }
            if (price->Type == "Currency" && !Known("ServerItem", price->Code)) {
                Report(row, position, column, quoted + ": no ServerItem row has the code \"" + price->Code + "\"");
            }
        }
    }

    // Callable only on an expiring Checker, since it moves the list out; hence the std::move at
    // the end of Check.
    std::vector<ContentError> Errors() && { return std::move(errors_); }

private:
    // False both for an unknown code and for a sheet that is not indexed. Callers that want to
    // pass over such a sheet must test for it first.
    bool Known(std::string_view sheet, const std::string& code) const {
        const auto it = codes_.find(sheet);
        return it != codes_.end() && it->second.contains(code);
    }

    // The file is derived from the row type's sheet name, so a mistake always points at the table
    // that holds the cell, not at the table it refers to.
    template <class Row>
    void Report(const Row& row, int position, std::string_view column, std::string message) {
        const std::string sheet(tables::SheetTraits<Row>::Name);
        errors_.push_back({(tablesDir_ / (sheet + ".json")).string(), position, RowKeyOf(row), std::string(column),
                           std::move(message)});
    }

    // A cell that does not fit the grammar gives one error and ends there, as it has no fields to
    // look at. One that fits may give an error for each bad field.
    template <class Row>
    void Cell(const Row& row, int position, std::string_view column, const TokenGrammarDef& grammar,
              const std::string& cell) {
        if (text::TokenParse::Strip(cell).empty()) return;
        const std::string quoted = "\"" + cell + "\"";
        const auto match = text::TokenParse::Match(grammar, cell);
        if (!match) {
            Report(row, position, column, quoted + " is not a " + grammar.Id() + " cell");
            return;
        }
        // Only the fields of the variant that matched are looked at. A field that is absent or
        // empty is skipped, so an optional part left out is no mistake.
        for (const auto& field : match->Variant().Fields()) {
            const auto* entry = match->Text(field.Name());
            if (entry == nullptr || !entry->has_value() || (*entry)->empty()) continue;
            const std::string& value = **entry;
            switch (field.Kind()) {
                case TokenFieldKind::Int:
                    if (!match->TryInt(field.Name())) {
                        Report(row, position, column, quoted + ": " + field.Name() + " \"" + value + "\" is not an integer");
                    }
                    break;
                case TokenFieldKind::Float:
                    if (!match->TryFloat(field.Name())) {
                        Report(row, position, column, quoted + ": " + field.Name() + " \"" + value + "\" is not a number");
                    }
                    break;
                // The comparison is exact, case included: with a member Rare, the value "rare" is
                // reported. A field whose enumeration is not in Sheets.def is not checked.
                case TokenFieldKind::Enum: {
                    const auto members = EnumMembers().find(field.EnumName().value_or(""));
                    if (members != EnumMembers().end() && !members->second.contains(value)) {
                        Report(row, position, column,
                               quoted + ": \"" + value + "\" is not a member of " + members->first);
                    }
                    break;
                }
                // Checked only if the grammar names a sheet and that sheet is indexed. Unlike
                // Code, a reference to a sheet without an index passes without an error.
                case TokenFieldKind::Ref:
                    if (field.RefSheet() && codes_.contains(*field.RefSheet()) && !Known(*field.RefSheet(), value)) {
                        Report(row, position, column,
                               quoted + ": no " + *field.RefSheet() + " row has the code \"" + value + "\"");
                    }
                    break;
                default: break;
            }
        }
    }

    const tables::SpecRowSet& rows_;
    std::filesystem::path tablesDir_;
    CodeIndex codes_;
    std::vector<ContentError> errors_;
};

}  // namespace

// A column is checked only if it has a line here. The member pointer decides which cells are read;
// the column text is used just for the report, so the two must be kept in step by hand.
std::vector<ContentError> TokenCellCheck::Check(const tables::SpecRowSet& rows, const std::filesystem::path& tablesDir) {
    using namespace tables;
    const auto& reward = ObtainTokenGrammar::Reward();
    Checker check(rows, tablesDir);
    check.Tokens<&AttendanceRow::Rewards, AttendanceRow>("Rewards", reward);
    check.Tokens<&BuddyRow::Cards, BuddyRow>("Cards", ObtainTokenGrammar::BuddyCard());
    check.Tokens<&BuddyRow::TierBonus, BuddyRow>("TierBonus", ObtainTokenGrammar::BuddyTier());
    check.Tokens<&CampaignRow::MilestoneRewards, CampaignRow>("MilestoneRewards", reward);
    check.Tokens<&CampaignRow::RewardsSuccess, CampaignRow>("RewardsSuccess", reward);
    check.Tokens<&CampaignRow::RewardsFail, CampaignRow>("RewardsFail", reward);
    check.Tokens<&Card_Special_EncyRow::Rewards, Card_Special_EncyRow>("Rewards", ObtainTokenGrammar::EncyReward());
    check.Tokens<&DailyMission_MilestoneRow::Rewards, DailyMission_MilestoneRow>("Rewards", reward);
    check.Tokens<&EquipRow::GradeAttributes, EquipRow>("GradeAttributes", ObtainTokenGrammar::GradeAttribute());
    check.Code<&EquipRow::Relic, EquipRow>("Relic", "Relics");
    check.Code<&EquipRow::HoldStatCode, EquipRow>("HoldStatCode", "Stat");
    // The fund is named by its number: FundId 101 is looked up as "101" among the ids of
    // ShopProd_Fund, and 0 means no fund.
    check.Code<&FundRewardRow::FundId, FundRewardRow>("FundId", "ShopProd_Fund");
    check.Tokens<&FundRewardRow::DungeonClear, FundRewardRow>("DungeonClear", ObtainTokenGrammar::DungeonClear());
    check.Tokens<&FundRewardRow::NormalRewards, FundRewardRow>("NormalRewards", reward);
    check.Tokens<&FundRewardRow::RareRewards, FundRewardRow>("RareRewards", reward);
    check.Tokens<&GachaRow::Prices, GachaRow>("Prices", ObtainTokenGrammar::GachaPrice());
    check.Tokens<&GachaRow::Pities, GachaRow>("Pities", ObtainTokenGrammar::Pity());
    check.Tokens<&GachaRow::Pool, GachaRow>("Pool", ObtainTokenGrammar::GachaPool());
    check.Tokens<&GachaRow::FixedReward, GachaRow>("FixedReward", reward);
    check.Tokens<&GuideQuestRow::Rewards, GuideQuestRow>("Rewards", reward);
    check.Tokens<&GuideQuest_TaskRow::Rewards, GuideQuest_TaskRow>("Rewards", reward);
    check.Code<&LobbyDungeonRow::Currency, LobbyDungeonRow>("Currency", "ServerItem");
    check.Tokens<&LobbyDungeonRow::DungeonRewardIcons, LobbyDungeonRow>("DungeonRewardIcons",
                                                                        ObtainTokenGrammar::DungeonRewardIcons());
    check.Code<&LobbyDungeonFloorRow::LobbyCode, LobbyDungeonFloorRow>("LobbyCode", "LobbyDungeon");
    check.Tokens<&LobbyDungeonFloorRow::Rewards, LobbyDungeonFloorRow>("Rewards", reward);
    check.Tokens<&LobbyDungeonFloorRow::RewardsFail, LobbyDungeonFloorRow>("RewardsFail", reward);
    check.Tokens<&RandomRewardRow::Rewards, RandomRewardRow>("Rewards", ObtainTokenGrammar::RandomPool());
    check.Code<&ServerShopRow::Consumes, ServerShopRow>("Consumes", "ServerShopConsume");
    check.Code<&ServerShopRow::Rewards, ServerShopRow>("Rewards", "ServerShopReward");
    // The third argument selects the "ServerItem.ItemId" index. Without it the ids would be
    // compared with code names. An unknown 5001 is reported as: no ServerItem row has the ItemId
    // "5001".
    check.Code<&ServerShopConsumeRow::ItemId, ServerShopConsumeRow>("ItemId", "ServerItem", "ItemId");
    check.Code<&ServerShopRewardRow::ItemId, ServerShopRewardRow>("ItemId", "ServerItem", "ItemId");
    check.Tokens<&ShopProd_AlramRow::Trigger, ShopProd_AlramRow>("Trigger", ObtainTokenGrammar::AlramTrigger());
    check.Code<&ShopProd_AlramRow::RequireCampaign, ShopProd_AlramRow>("RequireCampaign", "Campaign");
    check.Tokens<&ShopProd_AlramRow::Rewards, ShopProd_AlramRow>("Rewards", reward);
    check.Price<&ShopProd_AlramRow::Price, ShopProd_AlramRow>("Price");
    check.Code<&ShopProd_ChapterRow::Campaign, ShopProd_ChapterRow>("Campaign", "Campaign");
    check.Tokens<&ShopProd_ChapterRow::Rewards, ShopProd_ChapterRow>("Rewards", reward);
    check.Price<&ShopProd_ChapterRow::Price, ShopProd_ChapterRow>("Price");
    check.Tokens<&ShopProd_CurrencyRow::Rewards, ShopProd_CurrencyRow>("Rewards", reward);
    check.Price<&ShopProd_CurrencyRow::Price, ShopProd_CurrencyRow>("Price");
    check.Price<&ShopProd_FundRow::Price, ShopProd_FundRow>("Price");
    check.Tokens<&ShopProd_ResetRow::Rewards, ShopProd_ResetRow>("Rewards", reward);
    check.Price<&ShopProd_ResetRow::Price, ShopProd_ResetRow>("Price");
    check.Tokens<&ShopProd_SpPackRow::Rewards, ShopProd_SpPackRow>("Rewards", reward);
    check.Price<&ShopProd_SpPackRow::Price, ShopProd_SpPackRow>("Price");
    check.Price<&ShopProd_StaminaRow::Price, ShopProd_StaminaRow>("Price");
    check.Tokens<&ShopProd_SubscribeRow::Abilities, ShopProd_SubscribeRow>("Abilities", ObtainTokenGrammar::AbilityMeta());
    check.Tokens<&ShopProd_SubscribeRow::Rewards, ShopProd_SubscribeRow>("Rewards", reward);
    check.Tokens<&ShopProd_SubscribeRow::DayRewards, ShopProd_SubscribeRow>("DayRewards", reward);
    check.Price<&ShopProd_SubscribeRow::Price, ShopProd_SubscribeRow>("Price");
    return std::move(check).Errors();
}

}  // namespace cb::content
