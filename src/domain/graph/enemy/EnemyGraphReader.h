#pragma once
// Turns a loaded enemy graph into its EnemyDefinition. The first failing check wins, each one
// error: no graph, an empty code, no start node, a start node that is not a move node; and a
// combo whose members lead back to itself (its intents and execution would never end).

#include <memory>
#include <string>
#include <vector>

#include "domain/graph/enemy/EnemyDefinition.h"
#include "domain/graph/enemy/EnemyGraph.h"

namespace cb::domain {

class EnemyGraphReader {
public:
    struct Conversion {
        std::shared_ptr<EnemyDefinition> Definition;
        std::vector<std::string> Errors;
        std::vector<std::string> Warnings;  // never filled for enemy graphs
        bool Ok() const { return Errors.empty() && Definition != nullptr; }
    };

    static Conversion Convert(std::shared_ptr<EnemyGraph> graph, const std::string& code);
    // The ids of combos that contain themselves through their member ports.
    static std::vector<std::string> SelfContainingCombos(const EnemyGraph& graph);
};

}  // namespace cb::domain
