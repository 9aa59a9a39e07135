#pragma once
// What a campaign asks of the table lookup that made it: the chapter definition of a dungeon
// code (none when the code's map graph is not converted).

#include <memory>
#include <string_view>

#include "domain/dungeon/DungeonData.h"

namespace cb::domain {

class IDungeonSource {
public:
    virtual ~IDungeonSource() = default;
    virtual std::shared_ptr<const DungeonData> Dungeon(std::string_view codeName) = 0;
};

}  // namespace cb::domain
