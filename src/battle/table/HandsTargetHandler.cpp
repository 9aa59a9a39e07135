/*
 * Turns a press, an aim and a release of a hand card into the creatures the card acts on.
 * UICardHands calls it in that order: OnCardPtrDown picks the card, OnCardMode decides from the
 * card's target type whether target mode is on, and ResolveTargets builds the list on release. The
 * creatures and the card are held as plain pointers and never owned, so whoever sets them must
 * clear them before they are destroyed.
 */
#include "battle/table/HandsTargetHandler.h"

#include "battle/table/HandCard.h"
#include "domain/card/Card.h"
#include "domain/creature/Creature.h"

namespace cb::battle {

void HandsTargetHandler::Initialize() {
    targetEnemy_ = nullptr;
    targetAlly_ = nullptr;
    selectedCard_ = nullptr;
    isTargetMode_ = false;
}

bool HandsTargetHandler::OnCardPtrDown(HandCard& handCard, int32_t currentMana) {
    const domain::Card* card = handCard.GetCard();
    // A refused press changes nothing: the card and the aims of the press before it stay as they
    // were.
    if (!card || currentMana < card->Cost()) return false;
    targetEnemy_ = nullptr;
    targetAlly_ = nullptr;
    selectedCard_ = &handCard;
    return true;
}

void HandsTargetHandler::OnCardMode(domain::HandCardMode mode) {
    switch (mode) {
        case domain::HandCardMode::Use: {
            isTargetMode_ = false;
            // With no selected card, or one without card data, the mode stays off.
            const domain::Card* card = selectedCard_ ? selectedCard_->GetCard() : nullptr;
            if (!card) break;
            const auto type = card->TargetType();
            isTargetMode_ = type == tables::CardTargetType::OneTarget || type == tables::CardTargetType::Player ||
                            type == tables::CardTargetType::AllTarget || type == tables::CardTargetType::OneAlly;
            break;
        }
        case domain::HandCardMode::Origin:
            isTargetMode_ = false;
            break;
        case domain::HandCardMode::View:
            break;
    }
}

// Both aims stay, because UICardHands::OnExecute clears the selection first and resolves the
// targets from those aims afterwards.
void HandsTargetHandler::ClearSelection() {
    selectedCard_ = nullptr;
    isTargetMode_ = false;
}

std::optional<std::vector<domain::Creature*>> HandsTargetHandler::ResolveTargets(
    const HandCard& handCard, std::span<domain::Creature* const> aliveEnemies, domain::Creature* caster) const {
    const domain::Card* card = handCard.GetCard();
    if (!card) return std::nullopt;
    std::vector<domain::Creature*> targets;
    switch (card->TargetType()) {
        case tables::CardTargetType::Instance:
            // An empty list still counts as a play; only nullopt stops the release.
            return targets;
        case tables::CardTargetType::AllTarget:
            for (domain::Creature* enemy : aliveEnemies)
                if (enemy) targets.push_back(enemy);
            if (targets.empty()) return std::nullopt;
            return targets;
        case tables::CardTargetType::OneTarget:
            if (!targetEnemy_ || !targetEnemy_->IsReserveAlive()) return std::nullopt;
            targets.push_back(targetEnemy_);
            return targets;
        case tables::CardTargetType::Player:
            if (!caster || !caster->IsAlive()) return std::nullopt;
            targets.push_back(caster);
            return targets;
        case tables::CardTargetType::OneAlly:
            if (targetAlly_ && targetAlly_->IsAlive()) {
                targets.push_back(targetAlly_);
            } else if (caster && caster->IsAlive()) {
                targets.push_back(caster);
            } else {
                return std::nullopt;
            }
            return targets;
        default:
            return std::nullopt;
    }
}

}  // namespace cb::battle
