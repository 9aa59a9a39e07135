#pragma once
// Checks that a behaviour cell reads as objects of registered classes: every "$type" names a
// class of the cell's root (an unknown class, a null element or an object of another root in a
// list is refused too, though the game would only skip it with a warning), and every field has
// the type its class declares. Columns are checked once their root's classes are registered by
// the game (a root listed here without its classes would refuse all content); the others are
// checked for shape only (BehaviorCells).
//
// Every "$type" of a checked cell is remembered, so the build can report the registered card
// classes that no content uses.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::content {

class BehaviorClassCheck {
public:
    // The registry of the game's behaviour classes, as the program registers them at start-up.
    static const tables::BehaviorTypeRegistry& GameRegistry();
    // Registers the game's behaviour classes with a registry (the shared one, for what reads its
    // cells through it, such as the table lookup's room rewards and relics). False when any was
    // refused.
    static bool RegisterGameBehaviors(tables::BehaviorTypeRegistry& registry);
    // Fails with the author's mistake when the cell (compact JSON as written to the payload;
    // empty: none) of a checked column does not read; succeeds when it reads or the column is
    // not checked.
    static cb::Result<void> Check(std::string_view sheet, std::string_view column, std::string_view text);
    // The class names of the checked cells read so far (nested objects included).
    static const std::set<std::string>& UsedTypes();
    // The card behaviour, gate and keyword classes the game registers that no checked cell names,
    // in registration order.
    static std::vector<std::string> UnusedCardClasses();
};

}  // namespace cb::content
