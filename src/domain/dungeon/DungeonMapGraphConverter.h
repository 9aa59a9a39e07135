#pragma once
// Validates an authored map graph and turns it into the chapter's map rows, its scripted card
// draws and its chapter definition. Never throws for bad content: every problem becomes an
// error or a warning text. A result with errors still carries whatever could be built; the
// table lookup registers only results without errors.
//
// The graph is not changed: ids that have to be renumbered (missing or repeated) are
// renumbered in the rows only, the same way on every conversion, so each conversion of one graph
// gives the same rows (and repeats its warnings).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/dungeon/DeterministicCardDrawRow.h"
#include "domain/dungeon/DeterministicMapRow.h"
#include "domain/dungeon/DungeonData.h"
#include "domain/dungeon/DungeonMapGraph.h"

namespace cb::domain {

class DungeonMapGraphConverter {
public:
    static constexpr float LaneUnitsPerColumn = RoomNode::LaneUnitsPerColumn;

    struct Conversion {
        std::string Code;
        std::vector<DeterministicMapRow> Maps;  // ordered by node id
        std::vector<DeterministicCardDrawRow> CardDraws;
        std::shared_ptr<DungeonData> Dungeon;  // none when the graph is missing, unnamed or empty
        std::vector<std::string> Errors;
        std::vector<std::string> Warnings;

        bool Ok() const { return Errors.empty(); }
    };

    static Conversion Convert(const DungeonMapGraph* graph, std::string_view code);
};

}  // namespace cb::domain
