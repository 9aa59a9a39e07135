#pragma once
// The rewards a dungeon brought back: filled by the dungeon, lobby-dungeon and sweep services
// and by the result screen's ad doubling, emptied by the lobby's reward fly-in once shown.

#include <vector>

#include "text/tokens/ObtainableItem.h"

namespace cb::managers {

class IDungeonRewardService {
public:
    virtual ~IDungeonRewardService() = default;
    // The rewards in the order they were added (the list itself, not a copy).
    virtual std::vector<text::ObtainableItem>& Data() = 0;
    virtual void Clear() = 0;
    virtual void Add(const text::ObtainableItem& item) = 0;
    // Appends every item, in order.
    virtual void AddRange(const std::vector<text::ObtainableItem>& items) = 0;
};

}  // namespace cb::managers
