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

void BattleLogEntry::Rewrite(const std::vector<BattleLogSegment>* segments) {
    if (segments) {
        Segments = *segments;
    } else {
        Segments.clear();
    }
    ++Version;
}

std::string BattleLogEntry::Text() const {
    std::string text;
    for (const auto& segment : Segments) text += segment.Text;
    return text;
}

const IBattleLogService::EntryList& IBattleLogService::Entries() const {
    static const EntryList none;
    return none;
}

}  // namespace cb::domain
