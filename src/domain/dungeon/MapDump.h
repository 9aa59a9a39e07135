#pragma once
// Text forms of a map: a canonical dump of every node (map order, ids, cells, types, flags,
// routes, connections) whose hash the determinism tests record, and a picture for people: the
// grid's rows from the boss down, one letter per room, with the edges between rows drawn as
// | / \ (an edge that spans more than one column is listed after its row).
//
// Letters: M monster, E elite, R rest, S shop, T treasure, ? mystery (followed by the lower-case
// letter of what the roll turned it into, when that is not an event), B boss, @ start.

#include <cstdint>
#include <string>

#include "domain/dungeon/DungeonMap.h"

namespace cb::domain::MapDump {

std::string Canonical(const DungeonMap& map);
// 64-bit FNV-1a of the canonical dump.
uint64_t Hash(const DungeonMap& map);
std::string Picture(const DungeonMap& map);

}  // namespace cb::domain::MapDump
