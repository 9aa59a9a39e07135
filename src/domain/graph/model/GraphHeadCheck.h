#pragma once
// The first checks every graph reader makes before converting, in one order: a graph, a code,
// a start node, and a start node of the kind's node base. Only the texts differ by kind.

#include <string>
#include <string_view>
#include <vector>

namespace cb::domain {

// Adds the first failing check's text to errors and answers false; true when all pass.
// noStartText is the kind's own text for a graph without a start; startBase names its node base.
template <class Graph>
bool CheckGraphHead(const Graph* graph, const std::string& code, std::string_view noStartText, std::string_view startBase,
                    std::vector<std::string>& errors) {
    if (!graph) {
        errors.push_back("graph == null");
        return false;
    }
    if (code.empty()) {
        errors.push_back("'" + graph->Name + "': 식별 코드 비어있음");
        return false;
    }
    if (!graph->HasStart) {
        errors.push_back("'" + code + "': " + std::string(noStartText));
        return false;
    }
    if (!graph->Start) {
        errors.push_back("'" + code + "': prime 노드가 " + std::string(startBase) + " 아님 (" + graph->StartType + ")");
        return false;
    }
    return true;
}

}  // namespace cb::domain
