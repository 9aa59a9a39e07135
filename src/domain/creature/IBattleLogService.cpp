#include "domain/creature/IBattleLogService.h"

#include <utility>

namespace cb::domain {

BattleLogToken BattleLogToken::ForEnemyAction(core::IconSpritePtr icon, std::string title, std::string description) {
    BattleLogToken token;
    token.Kind = BattleLogTokenKind::EnemyAction;
    token.ActionIcon = std::move(icon);
    token.ActionTitle = std::move(title);
    token.ActionDesc = std::move(description);
    return token;
}

std::string BattleLogEntry::Text() const {
    size_t size = 0;
    for (const auto& segment : Segments) size += segment.Text.size();
    std::string text;
    text.reserve(size);
    for (const auto& segment : Segments) text += segment.Text;
    return text;
}

const IBattleLogService::EntryList& IBattleLogService::Entries() const {
    static const EntryList none;
    return none;
}

}  // namespace cb::domain
