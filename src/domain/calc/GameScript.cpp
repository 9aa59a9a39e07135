/*
 * Turns enum values into localized display text in two steps: GetScriptKey uses the value as an
 * index into a fixed key table, and GetScript passes that key to text::Localize. A value outside
 * its table gives an empty key and then an empty text. Only the equipment type overload also logs
 * a warning for that case.
 */
#include "domain/calc/GameScript.h"

#include <array>
#include <string>

#include "platform/base/Log.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace {

// N is deduced from the table, so the bound follows its length. The sign is tested before the cast
// to size_t, so -1 gives an empty key.
template <size_t N, class E>
std::string_view KeyOf(const std::array<std::string_view, N>& keys, E value) {
    const auto v = static_cast<int32_t>(value);
    return v >= 0 && static_cast<size_t>(v) < N ? keys[static_cast<size_t>(v)] : std::string_view{};
}

// An empty key never reaches Localize.
std::string TextOf(std::string_view key) { return key.empty() ? std::string() : text::Localize(key); }

// In this and the following tables the position is the enum's numeric value, so grade 1 reads
// "Code.Grade.Advanced". Reordering an enum or inserting a key in the middle would shift the texts
// without a compile error.
constexpr std::array<std::string_view, 6> GradeKeys{"Code.Grade.Normal", "Code.Grade.Advanced", "Code.Grade.Rare",
                                                    "Code.Grade.Hero",   "Code.Grade.Legend",   "Code.Grade.Ultimate"};
constexpr std::array<std::string_view, 3> EquipTypeKeys{"Code.EquipType.Weapon", "Code.EquipType.Armor",
                                                        "Code.EquipType.Accessory"};
constexpr std::array<std::string_view, 6> CardCategoryKeys{
    "Code.CardCategory.Normal", "Code.CardCategory.Curse", "Code.CardCategory.Special",
    "Code.CardCategory.Rare",   "Code.CardCategory.Hero",  "Code.CardCategory.Event"};
constexpr std::array<std::string_view, 3> CardTypeKeys{"Code.CardType.Attack", "Code.CardType.Skill",
                                                       "Code.CardType.Fortify"};

}  // namespace

// The returned view points at a string literal, so callers may keep it.
std::string_view GameScript::GetScriptKey(text::Grade grade) { return KeyOf(GradeKeys, grade); }
std::string GameScript::GetScript(text::Grade grade) { return TextOf(GetScriptKey(grade)); }

std::string_view GameScript::GetScriptKey(cb::tables::EquipType equipType) { return KeyOf(EquipTypeKeys, equipType); }
std::string GameScript::GetScript(cb::tables::EquipType equipType) {
    const auto key = GetScriptKey(equipType);
    // With three keys in the table, a value of 3 or more, or a negative one, lands here; the
    // number is logged and the caller still gets an empty string.
    if (key.empty()) {
        cb::log::Warning("[GameScript] no text for equipment type " + std::to_string(static_cast<int32_t>(equipType)));
    }
    return TextOf(key);
}

std::string_view GameScript::GetScriptKey(cb::tables::CardCategory cardCategory) {
    return KeyOf(CardCategoryKeys, cardCategory);
}
std::string GameScript::GetScript(cb::tables::CardCategory cardCategory) { return TextOf(GetScriptKey(cardCategory)); }

// The execute type is looked up in the "Code.CardType" keys.
std::string_view GameScript::GetScriptKey(cb::tables::CardExecuteType cardExecuteType) {
    return KeyOf(CardTypeKeys, cardExecuteType);
}
std::string GameScript::GetScript(cb::tables::CardExecuteType cardExecuteType) {
    return TextOf(GetScriptKey(cardExecuteType));
}

}  // namespace cb::domain
