#pragma once
// The base of the routers: nodes a walk passes through, each choosing which out-connection the
// walk follows (condition, loop and weighted random routers). A router is never an action.

#include "domain/graph/enemy/MoveNode.h"

namespace cb::domain {

class RouterNode : public MoveNode {
public:
    // The next node to examine, or none (the walk then ends without an action).
    virtual MoveNode* RouteNext(const MoveContext& context) = 0;
    RouterNode* AsRouter() override { return this; }
};

}  // namespace cb::domain
