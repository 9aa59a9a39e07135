#pragma once
// The draw manager's side of a draw: runs a number of draws of one table against the player's
// draw entry (fixed results queued per table first, then the draw rules) and advances that
// entry. Costs, limits and saving are the caller's.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/tokens/ObtainableItem.h"

namespace cb::profile {
class Gacha;
}

namespace cb::services {

struct GachaDrawResult {
    std::vector<text::ObtainableItem> Items;
    // One per item, in the same order: "random", "pity" or "fixed".
    std::vector<std::string> DrawDetails;
    int32_t PickupSelectTicketsEarned = 0;
};

class IGachaFlowService {
public:
    virtual ~IGachaFlowService() = default;
    virtual GachaDrawResult DrawGachas(const profile::Gacha& gacha, int32_t count) = 0;
    // The items the next draws of that table must yield, in order; none removes the queue.
    virtual void SetFixedResults(std::string_view gachaCode, const std::vector<text::ObtainableItem>& items) = 0;
};

}  // namespace cb::services
