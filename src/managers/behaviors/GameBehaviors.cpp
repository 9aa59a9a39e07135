/*
 * Registers the game's behaviour types and checks that the behaviour cells of the table sheets can
 * be read with them. One table lists which column of which sheet holds which kind of behaviour,
 * and both the row reader and the single-cell reader work from its entries. ReadRows picks the
 * rows of a sheet, ReadSheet walks their columns, and ReadCell parses one cell and reports the
 * error text. Register has to run on the registry first, or cells whose root is looked up there
 * count as unread.
 */
#include "managers/behaviors/GameBehaviors.h"

#include <string>
#include <type_traits>

#include "domain/ally/AllyBehaviorRegistration.h"
#include "domain/buff/BuffBehaviorRegistration.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "domain/card/CardCharge.h"
#include "domain/creature/CreatureBehaviorRegistration.h"
#include "domain/relic/RelicBehaviorRegistration.h"
#include "domain/relic/RelicsBhDamageModifier.h"
#include "domain/relic/reward/RewardBehaviorRegistration.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SheetRecords.h"
#include "tables/schema/SpecRowSet.h"

namespace cb::managers {
namespace {

// Each entry gives sheet, column, root name, whether the cell holds a single object rather than a
// list, and, where set, that the type is a plain class instead of a registry root. Names must
// match the sheets exactly, since a column that matches no entry is passed over without notice. A
// new sheet also needs its own branch in ReadRows, and a new plain class its own case in
// DeclaredOf.
constexpr BehaviorColumn kColumns[] = {
    {"Booty", "BehaviorJson", "BootyBehavior", false},
    {"Buff", "Behavior", "BuffBehavior", true},
    {"Card", "Charge", "CardCharge", true, true},
    {"Card_Ability", "ExecuteBehaviors", "CardBehavior", false},
    {"Card_Ability", "Keywords", "CardKeyword", false},
    {"Card_Ability", "UseConditions", "CardUseCondition", false},
    {"Card_Ability", "NextTurnBehaviors", "CardBehavior", false},
    {"Card_Ability", "TurnStartOnHands", "CardBehavior", false},
    {"Card_Ability", "RemainOnHands", "CardBehavior", false},
    {"Card_Ability", "TakeDamageOnHands", "CardBehavior", false},
    {"Card_Ability", "ExeCardOnHands", "CardBehavior", false},
    {"Card_Ability", "AddHandBehaviors", "CardBehavior", false},
    {"Card_Ability", "LeaveCemeteryBehaviors", "CardBehavior", false},
    {"Card_Ability", "OnActiveDiscardBehaviors", "CardBehavior", false},
    {"Card_Ability", "CardExeBehaviors", "CardBehavior", false},
    {"Card_Ability", "TakeDamageBehaviors", "CardBehavior", false},
    {"Relics", "AcquireBehaviors", "RelicsBehavior", false},
    {"Relics", "GameStartBehaviors", "RelicsBehavior", false},
    {"Relics", "BattleStartBehaviors", "RelicsBehavior", false},
    {"Relics", "BattleEndBehaviors", "RelicsBehavior", false},
    {"Relics", "RestBehaviors", "RelicsBehavior", false},
    {"Relics", "ShopBehaviors", "RelicsBehavior", false},
    {"Relics", "PlayerTurnBehaviors", "RelicsBehavior", false},
    {"Relics", "EnemyTurnBehaviors", "RelicsBehavior", false},
    {"Relics", "ApplyDamageBehaviors", "RelicsBehavior", false},
    {"Relics", "TakeDamageBehaviors", "RelicsBehavior", false},
    {"Relics", "HpValueChangedBehaviors", "RelicsBehavior", false},
    {"Relics", "CardUseBehaviors", "RelicsBehavior", false},
    {"Relics", "CardDrawBehaviors", "RelicsBehavior", false},
    {"Relics", "HandEmptyBehaviors", "RelicsBehavior", false},
    {"Relics", "BootyCardGetBehaviors", "RelicsBehavior", false},
    {"Relics", "PlayerBuffApplyBehaviors", "RelicsBehavior", false},
    {"Relics", "EnemyBuffApplyBehaviors", "RelicsBehavior", false},
    {"Relics", "PlayerBuffTakeBehaviors", "RelicsBehavior", false},
    {"Relics", "EnemyBuffTakeBehaviors", "RelicsBehavior", false},
    {"Relics", "EnemyKillBehaviors", "RelicsBehavior", false},
    {"Relics", "CriticalHitBehaviors", "RelicsBehavior", false},
    {"Relics", "EvasionBehaviors", "RelicsBehavior", false},
    {"Relics", "DamageModifierBehaviors", "RelicsBhDamageModifier", false, true},
    {"Spirit", "ActionBehaviorsJson", "SpiritBehavior", false},
    {"Spirit", "DeathBehaviorsJson", "SpiritBehavior", false},
    {"Spirit", "DestroyConditionsJson", "SpiritDestroyCondition", false},
};

// Gives none for members that are not text, such as numbers, so that the generic visitor compiles
// for each column type. The view points into the row and is valid only as long as the row is.
template <class M>
std::optional<std::string_view> TextOf(const M& member) {
    if constexpr (std::is_same_v<M, tables::TableText>) {
        return member.view();
    } else if constexpr (std::is_convertible_v<const M&, std::string_view>) {
        return std::string_view(member);
    } else {
        return std::nullopt;
    }
}

// Numbers are tested first because TextOf has no text for them; a member that is neither number
// nor text gives an empty string.
template <class M>
std::string KeyText(const M& member) {
    if constexpr (std::is_arithmetic_v<M>) {
        return std::to_string(member);
    } else if (const auto text = TextOf(member)) {
        return std::string(*text);
    }
    return {};
}

// Counts rows, not cells: a row with three filled behaviour cells, one of them unreadable, adds 1
// to WithCells and one key to Unread.
template <class Row>
void ReadSheet(const std::vector<Row>& list, BehaviorRowReport& report, const tables::BehaviorTypeRegistry& registry) {
    for (const Row& row : list) {
        bool withCell = false;
        bool unread = false;
        std::string key;
        bool first = true;
        tables::VisitColumns(row, [&](std::string_view name, const auto& member) {
            if (first) {
                // The label joins column name and value, so a first column Id holding 101 gives
                // "Id 101".
                key = std::string(name) + " " + KeyText(member);  // the key column comes first
                first = false;
            }
            for (const BehaviorColumn& column : kColumns) {
                if (column.Sheet != report.Sheet || column.Column != name) continue;
                const auto text = TextOf(member);
                // A cell of blanks alone counts as absent, neither filled nor unread.
                if (!text || text->find_first_not_of(" \t\r\n") == std::string_view::npos) continue;
                withCell = true;
                // Only the fact of an error is kept here; call ReadCell on the cell to get its
                // text. The flag is never reset within a row, so a later good cell does not hide
                // an earlier bad one.
                if (!GameBehaviors::ReadCell(column, *text, registry).empty()) unread = true;
            }
        });
        if (withCell) ++report.WithCells;
        if (unread) report.Unread.push_back(std::move(key));
    }
}

}  // namespace

// True only if each group registered. The &= does not short-circuit, so the later groups are still
// registered after one fails, which && would prevent.
bool GameBehaviors::Register(tables::BehaviorTypeRegistry& registry) {
    bool ok = domain::RegisterBuffBehaviors(registry);
    ok &= domain::RegisterCardBehaviors(registry);
    ok &= domain::RegisterCreatureBehaviors(registry);
    ok &= domain::RegisterRewardBehaviors(registry);
    ok &= domain::RegisterAllyBehaviors(registry);
    ok &= domain::RegisterRelicBehaviors(registry);
    ok &= domain::RegisterStartEventBehaviors(registry);
    return ok;
}

std::span<const BehaviorColumn> GameBehaviors::Columns() { return kColumns; }

// None means that the root is not in the registry. Plain columns do not consult the registry, so
// they resolve even before Register has run.
std::optional<tables::BehaviorDeclaredType> GameBehaviors::DeclaredOf(const BehaviorColumn& column,
                                                                     const tables::BehaviorTypeRegistry& registry) {
    tables::BehaviorDeclaredType declared;
    if (column.Plain) {
        // Any plain root other than RelicsBhDamageModifier is taken as CardCharge, so a wrong root
        // name in a plain entry is not noticed here.
        declared.Plain = column.Root == "RelicsBhDamageModifier" ? &domain::RelicsBhDamageModifier::StaticClass()
                                                                 : &domain::CardCharge::StaticClass();
        return declared;
    }
    declared.Root = registry.RootNamed(column.Root);
    if (declared.Root == nullptr) return std::nullopt;
    return declared;
}

// An empty result means that the cell was read. The parsed objects are dropped, as only the error
// text matters to the caller.
std::string GameBehaviors::ReadCell(const BehaviorColumn& column, std::string_view text, const tables::BehaviorTypeRegistry& registry) {
    const auto declared = DeclaredOf(column, registry);
    if (!declared) return "the behaviour root " + std::string(column.Root) + " is not registered";
    std::string error;
    // The form must match the cell: Buff's Behavior is parsed as one object, Booty's BehaviorJson
    // as a list.
    if (column.Single) {
        tables::BehaviorJsonContract::TryDeserializeObject(text, *declared, registry, error);
    } else {
        tables::BehaviorJsonContract::TryDeserializeObjectList(text, *declared, registry, error);
    }
    return error;
}

BehaviorRowReport GameBehaviors::ReadRows(const tables::SpecRowSet& rows, std::string_view sheet, const tables::BehaviorTypeRegistry& registry) {
    BehaviorRowReport report;
    // Set before the rows are read, because ReadSheet picks its columns by report.Sheet.
    report.Sheet = sheet;
    // The skip warnings of each cell were already the game's to log when it reads them.
    log::LogCapture quiet(log::LogCapture::Scope::ThisThread);
    // The sheets have different row types, so each branch calls its own instance of ReadSheet. A
    // name without a branch returns the report with no rows counted, which looks the same as a
    // sheet with no filled cells.
    if (sheet == "Booty") ReadSheet(rows.Booty, report, registry);
    else if (sheet == "Buff") ReadSheet(rows.Buff, report, registry);
    else if (sheet == "Card") ReadSheet(rows.Card, report, registry);
    else if (sheet == "Card_Ability") ReadSheet(rows.Card_Ability, report, registry);
    else if (sheet == "Relics") ReadSheet(rows.Relics, report, registry);
    else if (sheet == "Spirit") ReadSheet(rows.Spirit, report, registry);
    return report;
}

}  // namespace cb::managers
