/*
 * Turns the log's convenience records into its basic ones. Numbered and named dividers wrap their
 * argument and meet in RecordDividerOf, which localizes the title at once for RecordDivider; an
 * enemy action is read into icon and texts for RecordEnemyAction. These steps are virtual calls,
 * so an override of a later step still receives them.
 */
#include "domain/creature/IBattleLogService.h"

#include <utility>

#include "domain/creature/IEnemyAction.h"
#include "text/language/ExtensionLocalization.h"
#include "text/language/LocalizationManager.h"

namespace cb::domain {

BattleLogToken BattleLogToken::ForEnemyAction(core::IconSpritePtr icon, std::string title, std::string description) {
    BattleLogToken token;
    token.AssignEnemyAction(icon, title, description);
    return token;
}

void BattleLogToken::AssignEnemyAction(const core::IconSpritePtr& icon, std::string_view title, std::string_view description) {
    Kind = BattleLogTokenKind::EnemyAction;
    // A reused token may have named a card; equality compares Code and SourceCard, so leftovers
    // would make it differ from a fresh one.
    Code.clear();
    SourceCard = nullptr;
    ActionIcon = icon;
    ActionTitle.assign(title);
    ActionDesc.assign(description);
}

std::string BattleLogEntry::Text() const {
    // Reading the segments first builds a pending line.
    const auto segments = Segments();
    size_t size = 0;
    for (const auto& segment : segments) size += segment.Text.size();
    std::string text;
    text.reserve(size);
    for (const auto& segment : segments) text += segment.Text;
    return text;
}

void IBattleLogService::RecordNumberedDivider(std::string_view key, int64_t number) {
    // The array ends with this call, so an override of RecordDividerOf must copy arguments it
    // keeps.
    const core::FormatArg args[] = {number};
    RecordDividerOf(key, args);
}

void IBattleLogService::RecordNamedDivider(std::string_view key, std::string_view name) {
    const core::FormatArg args[] = {name};
    RecordDividerOf(key, args);
}

void IBattleLogService::RecordDividerOf(std::string_view key, std::span<const core::FormatArg> args) {
    std::string title;
    if (args.empty()) {
        text::LocalizationManager::GetLocalizedStringInto(key, title);
    } else {
        std::string scratch;
        text::ExtensionLocalization::LocalizeFormatInto(title, scratch, key, args);
    }
    RecordDivider(title);
}

void IBattleLogService::RecordEnemyActionOf(Creature& enemy, const IEnemyAction& action, IBattleContext* context) {
    RecordEnemyAction(enemy, action.GetIcon(context), action.DisplayName(context), action.Description(context));
}

const IBattleLogService::EntryList& IBattleLogService::Entries() const {
    // Static because the caller gets a reference.
    static const EntryList none;
    return none;
}

}  // namespace cb::domain
