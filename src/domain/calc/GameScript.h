#pragma once
// Texts of the shared enumerations in the player's language: grades, equipment types, card
// categories and card types. A value outside its enumeration has no text: its key and its
// text are empty (an equipment type outside the enumeration also logs a warning), so a bad
// table or record value shows nothing instead of stopping the screen.

#include <string>
#include <string_view>

#include "tables/schema/SheetEnums.h"
#include "text/tokens/Grade.h"

namespace cb::domain {

class GameScript {
public:
    // "Code.Grade.Normal" ... "Code.Grade.Ultimate" for C to SSS.
    static std::string_view GetScriptKey(text::Grade grade);
    static std::string GetScript(text::Grade grade);
    // "Code.EquipType.Weapon", ".Armor", ".Accessory".
    static std::string_view GetScriptKey(cb::tables::EquipType equipType);
    static std::string GetScript(cb::tables::EquipType equipType);
    // "Code.CardCategory.Normal" ... ".Event".
    static std::string_view GetScriptKey(cb::tables::CardCategory cardCategory);
    static std::string GetScript(cb::tables::CardCategory cardCategory);
    // "Code.CardType.Attack", ".Skill", ".Fortify".
    static std::string_view GetScriptKey(cb::tables::CardExecuteType cardExecuteType);
    static std::string GetScript(cb::tables::CardExecuteType cardExecuteType);
};

}  // namespace cb::domain
