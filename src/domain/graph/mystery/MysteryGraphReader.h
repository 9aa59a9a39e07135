#pragma once
// The runtime form of one mystery event and the reader that makes it.
//
// MysteryGraphReader::Convert: the first failing check wins, each one error: no graph, an empty
// code, no start node, a start node that is not a mystery node. Otherwise the definition is built
// from the settings with the start node as its root, and ValidateStructure adds one warning per
// choice node without options (the conversion still succeeds).

#include <memory>
#include <string>
#include <vector>

#include "domain/graph/mystery/MysteryGraph.h"

namespace cb::domain {

class MysteryDefinition {
public:
    std::string CodeName;
    std::string IconDim;
    std::string IconDark;
    std::string IconBright;
    std::string NpcRef;
    Vector3 NpcPosition{};
    ::cb::domain::MapEnvMode MapEnvMode = ::cb::domain::MapEnvMode::LightsOn;
    bool EnterOnce = false;
    MRNode* Root = nullptr;
    // Owns the nodes Root points into.
    std::shared_ptr<MysteryGraph> Graph;
};

class MysteryGraphReader {
public:
    struct Conversion {
        std::shared_ptr<MysteryDefinition> Definition;
        std::vector<std::string> Errors;
        std::vector<std::string> Warnings;
        bool Ok() const { return Errors.empty() && Definition != nullptr; }
    };

    static Conversion Convert(std::shared_ptr<MysteryGraph> graph, const std::string& code);
    static void ValidateStructure(const MysteryGraph& graph, Conversion& result);
};

}  // namespace cb::domain
