#pragma once
// The loop router: port 0 is the body (which ends with a connection back here), port 1 the exit.
// The body is entered Times times, then the exit is taken once, and so on; Times of 0 or less
// repeats the body for ever. The count is the enemy's own.

#include <cstdint>

#include "domain/graph/enemy/RouterNode.h"

namespace cb::domain {

class LoopNode : public RouterNode {
    CB_BEHAVIOR_CLASS()
public:
    struct State {
        int32_t Count = 0;
    };

    int32_t Times = 3;

    MoveNode* RouteNext(const MoveContext& context) override;
};

}  // namespace cb::domain
