#pragma once
// What card rules read of (and do to) the creatures of a battle, in one place: the hero's lost HP,
// a creature's buff stacks and shield, default targets, preview marks.

#include <cstdint>
#include <string_view>
#include <vector>

#include "tables/schema/SheetEnums.h"

namespace cb::domain {

class Creature;
class BattleSidesFacet;
class IBattleContext;

namespace CardBattleState {

// The preview marks card behaviours place while their card is dragged.
inline constexpr std::string_view DamageMark = "card";
inline constexpr std::string_view ShieldMark = "shield_card";

// The hero's missing HP in percent of the maximum (0 without a hero or with no maximum).
double LostHpPercent(BattleSidesFacet& battle);
// The stacks of the buff code the creature holds (0 when it holds none).
int32_t BuffStack(const Creature& creature, std::string_view buffCode);
bool HasBuff(const Creature& creature, std::string_view buffCode);
int32_t Shield(const Creature& creature);
// The targets of a card played without chosen ones: every enemy still alive once reserved damage
// lands for AllTarget and OneTarget (the living enemies without an enemy field), the hero for
// the others.
std::vector<Creature*> ByTargetType(::cb::tables::CardTargetType type, IBattleContext* battle);
// Takes the card previews off: the damage mark "card" and shield mark "shield_card" of every
// living enemy, and "shield_card" of the hero, the caster and the ally buddies.
void ClearPreviewMarks(BattleSidesFacet& battle);
// Said by a card behaviour before it places a preview mark: from then on this thread's hand mode
// changes take the previews off (ClearPreviewMarksOnModeChange).
void NotePreviewMarks();
// ClearPreviewMarks as every hand mode change asks for it: on a thread where no card preview has
// placed a mark yet there is none to take off, so the walk over the battle's creatures is skipped
// (a headless battle, whose cards are never dragged, never walks). Once a preview has placed one,
// every change walks, as it would without the note.
void ClearPreviewMarksOnModeChange(BattleSidesFacet& battle);

}  // namespace CardBattleState

}  // namespace cb::domain
