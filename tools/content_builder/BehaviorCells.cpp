/*
 * Turns an authored behaviour cell into compact JSON text for the payload, or into a message
 * saying what is wrong with it. One constant table names the sheet columns that hold behaviours
 * and the shape of each. Convert takes such a shape, settles empty cells first, parses a cell
 * given as text, checks the shape and dumps the value. The same table is compared with the sheet
 * description, so an entry that no longer names a text column is reported. Only the form of the
 * JSON is judged here, not whether a "$type" names a known class.
 */
#include "BehaviorCells.h"

#include <array>

#include <nlohmann/json.hpp>

#include "tables/schema/SpecColumnSnapshot.h"

namespace cb::content {
namespace {

using S = BehaviorShape;
using Json = nlohmann::ordered_json;

// Sheet and column together form the key, since a column name can occur in two sheets:
// "TakeDamageBehaviors" is listed for both Card_Ability and Relics. Names are compared exactly,
// and a column left out of this table gets the shape None.
constexpr BehaviorColumn kColumns[] = {
    {"Booty", "BehaviorJson", S::ListOfTyped},
    {"Buff", "Behavior", S::OneTyped},
    {"Card", "Charge", S::OnePlain},
    {"Card_Ability", "ExecuteBehaviors", S::ListOfTyped},
    {"Card_Ability", "Keywords", S::ListOfTyped},
    {"Card_Ability", "UseConditions", S::ListOfTyped},
    {"Card_Ability", "NextTurnBehaviors", S::ListOfTyped},
    {"Card_Ability", "TurnStartOnHands", S::ListOfTyped},
    {"Card_Ability", "RemainOnHands", S::ListOfTyped},
    {"Card_Ability", "TakeDamageOnHands", S::ListOfTyped},
    {"Card_Ability", "ExeCardOnHands", S::ListOfTyped},
    {"Card_Ability", "AddHandBehaviors", S::ListOfTyped},
    {"Card_Ability", "LeaveCemeteryBehaviors", S::ListOfTyped},
    {"Card_Ability", "OnActiveDiscardBehaviors", S::ListOfTyped},
    {"Card_Ability", "CardExeBehaviors", S::ListOfTyped},
    {"Card_Ability", "TakeDamageBehaviors", S::ListOfTyped},
    {"Relics", "AcquireBehaviors", S::ListOfTyped},
    {"Relics", "GameStartBehaviors", S::ListOfTyped},
    {"Relics", "BattleStartBehaviors", S::ListOfTyped},
    {"Relics", "BattleEndBehaviors", S::ListOfTyped},
    {"Relics", "RestBehaviors", S::ListOfTyped},
    {"Relics", "ShopBehaviors", S::ListOfTyped},
    {"Relics", "PlayerTurnBehaviors", S::ListOfTyped},
    {"Relics", "EnemyTurnBehaviors", S::ListOfTyped},
    {"Relics", "ApplyDamageBehaviors", S::ListOfTyped},
    {"Relics", "TakeDamageBehaviors", S::ListOfTyped},
    {"Relics", "HpValueChangedBehaviors", S::ListOfTyped},
    {"Relics", "CardUseBehaviors", S::ListOfTyped},
    {"Relics", "CardDrawBehaviors", S::ListOfTyped},
    {"Relics", "HandEmptyBehaviors", S::ListOfTyped},
    {"Relics", "BootyCardGetBehaviors", S::ListOfTyped},
    {"Relics", "PlayerBuffApplyBehaviors", S::ListOfTyped},
    {"Relics", "EnemyBuffApplyBehaviors", S::ListOfTyped},
    {"Relics", "PlayerBuffTakeBehaviors", S::ListOfTyped},
    {"Relics", "EnemyBuffTakeBehaviors", S::ListOfTyped},
    {"Relics", "EnemyKillBehaviors", S::ListOfTyped},
    {"Relics", "CriticalHitBehaviors", S::ListOfTyped},
    {"Relics", "EvasionBehaviors", S::ListOfTyped},
    {"Relics", "DamageModifierBehaviors", S::ListOfPlain},
    {"Spirit", "ActionBehaviorsJson", S::ListOfTyped},
    {"Spirit", "DeathBehaviorsJson", S::ListOfTyped},
    {"Spirit", "DestroyConditionsJson", S::ListOfTyped},
};

::cb::Result<void> CheckTyped(const Json& object, const std::string& where) {
    // The messages are appended straight to the given prefix, so it must end in a space: "element
    // 2 " gives "element 2 is string, not a behaviour object".
    if (!object.is_object()) return ::cb::Result<void>::Failure(where + "is " + std::string(object.type_name()) + ", not a behaviour object");
    // The ordered JSON type keeps members as written, so begin() is the author's first member; a
    // sorting type would break this test. {"Amount":1,"$type":"X"} is refused although the name is
    // present. The empty test comes first because an empty object has no first member to read.
    if (object.empty() || object.begin().key() != "$type") {
        return ::cb::Result<void>::Failure(where + "must name its class in a first member \"$type\"");
    }
    const Json& type = object.begin().value();
    if (!type.is_string() || type.get_ref<const std::string&>().empty()) {
        return ::cb::Result<void>::Failure(where + "\"$type\" must be a non-empty class name");
    }
    return {};
}

::cb::Result<void> CheckShape(const Json& value, BehaviorShape shape) {
    switch (shape) {
        case S::ListOfTyped:
        case S::ListOfPlain: {
            if (!value.is_array()) {
                return ::cb::Result<void>::Failure("expected a JSON array of behaviour objects, found " + std::string(value.type_name()));
            }
            // Stops at the first bad element and counts from 1 in the message, so index 0 is
            // reported as "element 1". An empty array passes.
            for (size_t i = 0; i < value.size(); ++i) {
                const std::string where = "element " + std::to_string(i + 1) + " ";
                if (shape == S::ListOfTyped) {
                    if (auto checked = CheckTyped(value[i], where); !checked.Ok()) return checked;
                } else if (!value[i].is_object()) {
                    return ::cb::Result<void>::Failure(where + "is " + std::string(value[i].type_name()) + ", not an object");
                }
            }
            return {};
        }
        case S::OneTyped:
            return CheckTyped(value, "the behaviour ");
        case S::OnePlain:
            if (!value.is_object()) return ::cb::Result<void>::Failure("expected one JSON object, found " + std::string(value.type_name()));
            return {};
        // None sets no rule, so a value of any form passes.
        case S::None:
            break;
    }
    return {};
}

// An empty object is not an empty cell: {} for a OnePlain column goes on to the shape check,
// passes it and is written as "{}".
bool IsEmptyCell(const Json& value) {
    return value.is_null() || (value.is_array() && value.empty()) ||
           (value.is_string() && value.get_ref<const std::string&>().empty());
}

}  // namespace

std::span<const BehaviorColumn> BehaviorCells::All() { return kColumns; }

BehaviorShape BehaviorCells::ShapeOf(std::string_view sheet, std::string_view column) {
    for (const auto& entry : kColumns) {
        if (entry.Sheet == sheet && entry.Column == column) return entry.Shape;
    }
    return S::None;
}

std::vector<std::string> BehaviorCells::MismatchesWithSchema() {
    std::vector<std::string> mismatches;
    for (const auto& entry : kColumns) {
        const tables::SheetSchema* schema = tables::SpecColumnSnapshot::Find(entry.Sheet);
        bool found = false;
        // A sheet the description does not know leaves the entry unfound, so it is reported like a
        // missing column. Names and types are parallel lists, read with the same index.
        if (schema != nullptr) {
            for (size_t i = 0; i < schema->ColumnNames.size(); ++i) {
                if (schema->ColumnNames[i] == entry.Column && schema->ColumnTypes[i] == "string") found = true;
            }
        }
        if (!found) mismatches.push_back(std::string(entry.Sheet) + "." + std::string(entry.Column));
    }
    return mismatches;
}

BehaviorCells::Result BehaviorCells::Convert(const Json& cell, BehaviorShape shape) {
    // Must come before parsing, because an empty text is not valid JSON and would be reported as a
    // syntax error.
    if (IsEmptyCell(cell)) {
        if (shape == S::OneTyped) return Result::Failure("a buff needs its behaviour: one object with \"$type\"");
        return Result::Success("");
    }
    Json value;
    if (cell.is_string()) {
        try {
            value = Json::parse(cell.get_ref<const std::string&>());
        } catch (const nlohmann::json::parse_error& e) {
            return Result::Failure(std::string("not valid JSON: ") + e.what());
        }
        // A text such as "[]" or "null" shows itself as empty only once parsed, hence the second
        // test. With OneTyped it falls through to the shape check, which refuses it because
        // neither is an object.
        if (IsEmptyCell(value) && shape != S::OneTyped) return Result::Success("");
    } else if (cell.is_array() || cell.is_object()) {
        value = cell;
    } else {
        return Result::Failure("expected behaviour JSON (an array or object), found " + std::string(cell.type_name()));
    }
    if (auto checked = CheckShape(value, shape); !checked.Ok()) return Result::Failure(checked.Error);
    // Without an indent argument dump() writes no extra whitespace, and the ordered type keeps
    // "$type" in first place.
    return Result::Success(value.dump());
}

}  // namespace cb::content
