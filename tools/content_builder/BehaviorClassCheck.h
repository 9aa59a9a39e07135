#pragma once
// Checks that a behaviour cell reads as objects of registered classes: every "$type" names a
// class of the cell's root, and every field has the type its class declares. Columns are checked
// once their root's classes are registered by the game (a root listed here without its classes
// would refuse all content); the others are checked for shape only (BehaviorCells).

#include <optional>
#include <string>
#include <string_view>

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::content {

class BehaviorClassCheck {
public:
    // The registry of the game's behaviour classes, as the program registers them at start-up.
    static const tables::BehaviorTypeRegistry& GameRegistry();
    // The author's mistake when the cell (compact JSON as written to the payload; empty: none)
    // of a checked column does not read; nullopt when it reads or the column is not checked.
    static std::optional<std::string> Check(std::string_view sheet, std::string_view column, std::string_view text);
};

}  // namespace cb::content
