/*
 * Works out combat power and the effective stats, reads reward cells and answers grade-up
 * questions. The combat power paths end in ComputeCombat: the player overloads wrap the creature's
 * stats in a temporary StatsCombatView, and the item variant runs it with and without a delta and
 * subtracts. StatValue and CombatScore turn an absent stat into 0, so the formulas need no checks
 * of their own. Reward cells are cut into views and resolved through the IEquipSpecSource, and a
 * part that does not read ends in an empty optional. Grade-up calls go straight to EquipGradeUp.
 */
#include "domain/calc/GameCalc.h"

#include <cmath>
#include <memory>

#include "core/common/CommonHelper.h"
#include "domain/card/CardKeywords.h"
#include "domain/creature/Player.h"
#include "domain/creature/StatDef.h"
#include "domain/calc/ICombatStats.h"
#include "domain/calc/StatsCombatView.h"
#include "profile/currency/Currency.h"
#include "domain/equip/Equip.h"
#include "domain/equip/IEquipSpecSource.h"

namespace cb::domain {

namespace {

using Delta = std::map<std::string, float, std::less<>>;

// A null delta or an unlisted code reads as 0, which lets one formula serve both the plain and the
// changed power. The map's transparent comparison finds a string_view without building a string.
float D(const Delta* delta, std::string_view code) {
    if (delta == nullptr) return 0.0f;
    const auto it = delta->find(code);
    return it == delta->end() ? 0.0f : it->second;
}

bool IsCombatGroup(std::string_view code) {
    for (const auto group : GameCalc::CombatGroupStats()) {
        if (group == code) return true;
    }
    return false;
}

// The parts are views into the given text, so they must not outlive it. Empty parts are kept to
// hold positions: "a,,b" gives three parts, and an empty text gives one empty part.
std::vector<std::string_view> SplitTrimmed(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        parts.push_back(cb::core::CommonHelper::TrimNumberWhite(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

// One instance of each keyword class, owned for the life of the program.
struct CardKeywordSet {
    // Holds the keywords through pointers, so their addresses, which list repeats, stay the same
    // when the set is moved.
    std::vector<std::unique_ptr<const cb::domain::CardKeyword>> owned;
    std::vector<const cb::domain::CardKeyword*> list;
    template <class... K>
    static CardKeywordSet Make() {
        // The fold below runs left to right, so both vectors keep the order of the template
        // arguments.
        CardKeywordSet set;
        (set.owned.push_back(std::make_unique<const K>()), ...);
        for (const auto& keyword : set.owned) set.list.push_back(keyword.get());
        return set;
    }
};

}  // namespace

const std::vector<std::string_view>& GameCalc::CombatGroupStats() {
    static const std::vector<std::string_view> codes{"Atk", "AtkPercent", "Final_Atk", "Hp", "HpPercent", "Final_Hp"};
    return codes;
}

int64_t GameCalc::GetCombatValue(const ICombatStats* stats) { return ComputeCombat(stats, nullptr); }

int64_t GameCalc::GetCombatValue(const cb::domain::Player& player) {
    const cb::domain::Stats* stats = player.GetStats();
    if (stats == nullptr) return ComputeCombat(nullptr, nullptr);
    // The view lives only for this call, and ComputeCombat keeps no pointer to it.
    const StatsCombatView view(stats);
    return ComputeCombat(&view, nullptr);
}

int64_t GameCalc::ComputeCombat(const ICombatStats* stats, const Delta* delta) {
    if (stats == nullptr) return 1;
    // Percent stats add to a factor that starts at 1. With Atk 100, AtkPercent 10 and Final_Atk 20
    // the term is 100 * 1.1 * 1.2 = 132; a delta of 10 on AtkPercent makes it 100 * 1.2 * 1.2 =
    // 144.
    const float atkPart = ((StatValue(stats, "Atk") + D(delta, "Atk")) *
                           ((StatValue(stats, "AtkPercent") + D(delta, "AtkPercent")) * 0.01f + 1.0f)) *
                          ((StatValue(stats, "Final_Atk") + D(delta, "Final_Atk")) * 0.01f + 1.0f);
    // The HP base comes from CombatBaseHp, not from the value of the "Hp" stat, while a gain to it
    // is still looked up under "Hp".
    const float hpPart = ((stats->CombatBaseHp() + D(delta, "Hp")) *
                          ((StatValue(stats, "HpPercent") + D(delta, "HpPercent")) * 0.01f + 1.0f)) *
                         ((StatValue(stats, "Final_Hp") + D(delta, "Final_Hp")) * 0.01f + 1.0f);
    float power = atkPart * static_cast<float>(CombatScore(stats, "Atk")) +
                  hpPart * static_cast<float>(CombatScore(stats, "Hp"));
    // Walks the stats the container holds, so a delta for a code outside the attack and HP group
    // counts only when the container has that stat.
    for (const cb::core::Stat* stat : stats->All()) {
        if (stat == nullptr || stat->Def() == nullptr) continue;
        const std::string code = stat->CodeName();
        // These six are already in the two terms above; adding them here would count them twice.
        if (IsCombatGroup(code)) continue;
        const int32_t score = stat->Def()->CombatScore();
        if (score == 0) continue;
        power += (stat->Value() + D(delta, code)) * static_cast<float>(score);
    }
    // Half to even (the default rounding mode), then at least 1.
    const double rounded = std::nearbyint(static_cast<double>(power));
    if (!(rounded >= 1.0)) return 1;  // also NaN
    // Converting a double beyond the int64_t range is undefined, so values near the limit, and
    // infinity, are capped before the cast.
    if (rounded >= 9.2e18) return INT64_MAX;
    return static_cast<int64_t>(rounded);
}

int64_t GameCalc::GetItemCombatValue(const ICombatStats* stats, std::span<const ItemStatGain> itemStats) {
    if (stats == nullptr || itemStats.empty()) return 0;
    Delta delta;
    for (const auto& gain : itemStats) {
        if (gain.Stat == nullptr) continue;
        // A new key starts at 0, so two gains of 5 and 3 on one code end up as 8.
        delta[gain.Stat->CodeName()] += gain.Value;
    }
    // Both sides are already rounded and at least 1, so a small gain can come out as 0, and losses
    // give a negative result. With only Atk 100 at score 2, a gain of 10 Atk gives 220 - 200 = 20.
    return ComputeCombat(stats, &delta) - ComputeCombat(stats, nullptr);
}

int64_t GameCalc::GetItemCombatValue(const cb::domain::Player& player, std::span<const ItemStatGain> itemStats) {
    const cb::domain::Stats* stats = player.GetStats();
    if (stats == nullptr) return GetItemCombatValue(nullptr, itemStats);
    const StatsCombatView view(stats);
    return GetItemCombatValue(&view, itemStats);
}

float GameCalc::GetEffectiveAtk(const ICombatStats* stats) {
    if (stats == nullptr) return 0.0f;
    return EffectiveStat(StatValue(stats, "Atk"), StatValue(stats, "AtkPercent"), StatValue(stats, "Final_Atk"));
}

float GameCalc::GetEffectiveHp(const ICombatStats* stats) {
    if (stats == nullptr) return 0.0f;
    return EffectiveStat(stats->CombatBaseHp(), StatValue(stats, "HpPercent"), StatValue(stats, "Final_Hp"));
}

// With base 200, percent 50 and final percent 10 this gives 1.5 * 200 * 1.1 = 330.
float GameCalc::EffectiveStat(float baseValue, float percent, float finalPercent) {
    return (percent * 0.01f + 1.0f) * baseValue * (finalPercent * 0.01f + 1.0f);
}

// For a percent stat the 0 of an absent entry means a factor of 1, leaving the base unchanged.
float GameCalc::StatValue(const ICombatStats* stats, std::string_view code) {
    const cb::core::Stat* stat = stats != nullptr ? stats->Find(code) : nullptr;
    return stat != nullptr ? stat->Value() : 0.0f;
}

int32_t GameCalc::CombatScore(const ICombatStats* stats, std::string_view code) {
    const cb::core::Stat* stat = stats != nullptr ? stats->Find(code) : nullptr;
    return stat != nullptr && stat->Def() != nullptr ? stat->Def()->CombatScore() : 0;
}

std::optional<text::ObtainableItem> GameCalc::GetObtainableItemToSpecData(const IEquipSpecSource* source,
                                                                          std::string_view cell) {
    std::string_view text = cb::core::CommonHelper::TrimNumberWhite(cell);
    if (text.empty() || source == nullptr) return std::nullopt;
    // Each bracket is optional and removed on its own, so a cell without them reads the same.
    if (text.front() == '[') text.remove_prefix(1);
    // A cell of just "[" is empty by now, and back() on an empty view is undefined.
    if (!text.empty() && text.back() == ']') text.remove_suffix(1);
    const auto parts = SplitTrimmed(text);
    if (parts.size() < 2) return std::nullopt;
    const auto kind = text::ObtainableItemTypeFromName(parts[0], true);
    if (!kind) return std::nullopt;
    if (*kind == text::ObtainableItemType::Currency) {
        if (parts.size() < 3) return std::nullopt;
        const auto currency = source->CurrencyObject(parts[1]);
        int32_t amount = 0;
        if (!currency || !cb::core::CommonHelper::IntTryParse(parts[2], amount)) return std::nullopt;
        // The code name is taken from the object found, not from the cell's text.
        return text::ObtainableItem(text::CurrencyObtain(currency->CodeName(), amount));
    }
    if (*kind == text::ObtainableItemType::Equip) {
        if (parts.size() < 3) return std::nullopt;
        const auto equip = source->EquipObject(parts[1]);
        const auto grade = text::GradeFromName(parts[2], true);
        if (!equip || !grade) return std::nullopt;
        int32_t gradeLevel = 0;
        // The level may be left out or left blank, and then stays 0; text that is present but not
        // a number rejects the whole cell.
        if (parts.size() >= 4 && !parts[3].empty() && !cb::core::CommonHelper::IntTryParse(parts[3], gradeLevel)) return std::nullopt;
        return text::ObtainableItem::FromEquip(equip->CodeName(), *grade, gradeLevel);
    }
    // Kinds that have a name but are neither currency nor equipment are not read from cells.
    return std::nullopt;
}

std::vector<std::optional<text::ObtainableItem>> GameCalc::GetObtainableItemToSpecData(
    const IEquipSpecSource* source, std::span<const std::string> cells) {
    std::vector<std::optional<text::ObtainableItem>> out;
    out.reserve(cells.size());
    for (const auto& cell : cells) out.push_back(GetObtainableItemToSpecData(source, cell));
    return out;
}

const std::vector<const cb::domain::CardKeyword*>& GameCalc::GetCardKeywords() {
    using namespace cb::domain;
    // Built on the first call, which the language makes thread-safe for a local static; callers
    // borrow the pointers and must not delete them.
    static const CardKeywordSet keywords = CardKeywordSet::Make<CKeyDispose, CKeyExtinction, CKeyPreservation, CKeyRestrict,
                                                                CKeyRoyalPalanquin, CKeySplit, CKeyUnavailable,
                                                                CKeyVanguard, CKeyVolatile>();
    return keywords.list;
}

std::optional<std::pair<text::Grade, int32_t>> GameCalc::GetEquipGradeUpResult(const IEquipSpecSource* source,
                                                                                text::Grade grade, int32_t gradeLevel) {
    return EquipGradeUp::Result(source, grade, gradeLevel);
}

bool GameCalc::CanEquipGradeUp(const IEquipSpecSource* source, text::Grade grade, int32_t gradeLevel) {
    return EquipGradeUp::Result(source, grade, gradeLevel).has_value();
}

std::optional<std::vector<EquipGradeUpIngredient>> GameCalc::GetEquipGradeUpIngredients(
    const IEquipSpecSource* source, text::Grade grade, int32_t gradeLevel) {
    return EquipGradeUp::Ingredients(source, grade, gradeLevel);
}

}  // namespace cb::domain
