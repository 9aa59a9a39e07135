#pragma once
// The enemy move graph as a kind of authored graph, for the lint: reads the nodes (by the given
// behaviour registry) and the settings, converts the graph as the loader does, and checks what
// needs the nodes' meaning: combos whose members are routers or lead back to the combo, random
// routers that can run out of slots, and the shape of every node for the general checks:
//   actions and combos: port 0 (next) required; combo member ports optional and not walked;
//   conditions: ports true and false required; loops: body required, exit required unless the
//   loop never exits (Times below 1); random routers: one required port per slot.

#include <string_view>

#include "domain/graph/model/GraphKind.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

class RandomNode;

class EnemyGraphKind final : public IGraphKind {
public:
    explicit EnemyGraphKind(const ::cb::tables::BehaviorTypeRegistry& registry) : registry_(registry) {}
    std::string_view Name() const override;
    GraphShape Check(const GraphDocument& document, GraphFindings& findings) const override;

    // Whether some run of routings can leave every slot blocked (use limits spent, the rest on
    // cooldown or barred from repeating at once).
    static bool CanRunOut(const RandomNode& node);

private:
    const ::cb::tables::BehaviorTypeRegistry& registry_;
};

}  // namespace cb::domain
