#pragma once
// Every behaviour class of the game (buffs, cards, creatures, relics, room rewards, allies,
// start events) registered through one function, which the program calls at start and the
// content check calls for its own registry; and the table columns whose cells hold behaviour
// JSON, with the read the game does of them, for the start report and the content check.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::tables {
class BehaviorTypeRegistry;
struct SpecRowSet;
}  // namespace cb::tables

namespace cb::managers {

// One column of behaviour cells: objects of a root (one, or a list), or one plain class.
struct BehaviorColumn {
    std::string_view Sheet;
    std::string_view Column;
    std::string_view Root;  // a behaviour root, or (Plain) the plain class the cell holds
    bool Single = false;
    bool Plain = false;
};

// The rows of one sheet that have behaviour cells, and those whose cells do not all read.
struct BehaviorRowReport {
    std::string_view Sheet;
    size_t WithCells = 0;
    std::vector<std::string> Unread;  // "<key column> <key>" of each such row, in row order
};

class GameBehaviors {
public:
    // Registers every class with the registry (again: a no-op). False when any was refused
    // (the registry logs why).
    static bool Register(tables::BehaviorTypeRegistry& registry);
    static std::span<const BehaviorColumn> Columns();
    // What a column's cells are read as; none when its root is not registered.
    static std::optional<tables::BehaviorDeclaredType> DeclaredOf(const BehaviorColumn& column, const tables::BehaviorTypeRegistry& registry);
    // Reads one cell as the game does; the error, or empty when it reads (an empty cell reads).
    // Elements the game skips with a warning are not errors here.
    static std::string ReadCell(const BehaviorColumn& column, std::string_view text, const tables::BehaviorTypeRegistry& registry);
    // The rows of the sheet whose behaviour cells all read, as the start report counts them.
    static BehaviorRowReport ReadRows(const tables::SpecRowSet& rows, std::string_view sheet, const tables::BehaviorTypeRegistry& registry);
};

}  // namespace cb::managers
