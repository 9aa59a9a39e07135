#pragma once
// Game calculations shown in the lobby and the equipment screens: the combat power of a stats
// container or of the player's creature (and how much a set of stat gains would change it),
// effective attack and HP, a reader of simple reward cells, the equipment grade-up table and
// one instance of every card keyword for the card tooltips. Percentages are percent points (10
// is +10 %); arithmetic is single precision. Stateless apart from the keyword list, built once.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/equip/EquipGradeUp.h"
#include "text/tokens/Grade.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::domain {
class CardKeyword;
class Player;
class StatDef;
}

namespace cb::domain {

class ICombatStats;
class IEquipSpecSource;

// One stat gain an item would give: its definition (may be null) and amount.
struct ItemStatGain {
    const cb::domain::StatDef* Stat = nullptr;
    float Value = 0.0f;
};

class GameCalc {
public:
    // The stat codes that enter the combat power through the attack and HP terms.
    static const std::vector<std::string_view>& CombatGroupStats();

    // ComputeCombat without changes; 1 without stats.
    static int64_t GetCombatValue(const ICombatStats* stats);
    // The same over the player creature's stats (1 before it has any).
    static int64_t GetCombatValue(const cb::domain::Player& player);
    // The combat power with the delta (stat code to amount) added to the stat values: the
    // attack and HP terms weighted by the "Atk" and "Hp" combat scores, plus every other stat
    // weighted by its own; rounded half to even, at least 1.
    static int64_t ComputeCombat(const ICombatStats* stats, const std::map<std::string, float, std::less<>>* delta);
    // How much the gains would change the combat power (gains summed per code; gains without
    // a definition skipped); 0 without stats or gains.
    static int64_t GetItemCombatValue(const ICombatStats* stats, std::span<const ItemStatGain> itemStats);
    static int64_t GetItemCombatValue(const cb::domain::Player& player, std::span<const ItemStatGain> itemStats);

    static float GetEffectiveAtk(const ICombatStats* stats);
    static float GetEffectiveHp(const ICombatStats* stats);
    // (percent * 0.01 + 1) * baseValue * (finalPercent * 0.01 + 1).
    static float EffectiveStat(float baseValue, float percent, float finalPercent);
    // The stat's value; 0 when absent.
    static float StatValue(const ICombatStats* stats, std::string_view code);
    // The combat score of the stat's definition; 0 when the stat or its definition is absent.
    static int32_t CombatScore(const ICombatStats* stats, std::string_view code);

    // «[Currency,<code>,<amount>]» or «[Equip,<code>,<grade>(,<gradeLevel>)]», the kind and the
    // grade in any letter case; the currency or equipment must exist. None otherwise.
    static std::optional<text::ObtainableItem> GetObtainableItemToSpecData(const IEquipSpecSource* source,
                                                                           std::string_view cell);
    // One entry per cell, none where a cell does not read.
    static std::vector<std::optional<text::ObtainableItem>> GetObtainableItemToSpecData(
        const IEquipSpecSource* source, std::span<const std::string> cells);

    // One instance of each card keyword class, made once, in this order: CKeyDispose,
    // CKeyExtinction, CKeyPreservation, CKeyRestrict, CKeyRoyalPalanquin, CKeySplit,
    // CKeyUnavailable, CKeyVanguard, CKeyVolatile. Read-only: the card tooltips look their
    // names and descriptions up by class name; a card's own keywords are separate objects.
    static const std::vector<const cb::domain::CardKeyword*>& GetCardKeywords();

    // The equipment grade-up table (see EquipGradeUp).
    static std::optional<std::pair<text::Grade, int32_t>> GetEquipGradeUpResult(const IEquipSpecSource* source,
                                                                                 text::Grade grade, int32_t gradeLevel);
    static bool CanEquipGradeUp(const IEquipSpecSource* source, text::Grade grade, int32_t gradeLevel);
    static std::optional<std::vector<EquipGradeUpIngredient>> GetEquipGradeUpIngredients(
        const IEquipSpecSource* source, text::Grade grade, int32_t gradeLevel);
};

}  // namespace cb::domain
