#pragma once
// What reading or checking an authored graph found: errors (the graph cannot be used as
// written; the build stops) and warnings (worth a look, harmless at run time), each naming the
// file and, where there is one, the node.

#include <string>
#include <string_view>
#include <vector>

namespace cb::domain {

enum class GraphFindingSeverity { Warning = 0, Error = 1 };

struct GraphFinding {
    GraphFindingSeverity Severity = GraphFindingSeverity::Error;
    std::string File;
    std::string NodeId;  // empty for a finding about the whole graph
    std::string Message;

    // "<file>: node '<id>': <message>" (without the node part when there is no node), prefixed
    // by "error: " or "warning: ".
    std::string ToString() const;
};

class GraphFindings {
public:
    void Error(std::string_view file, std::string_view nodeId, std::string message);
    void Warning(std::string_view file, std::string_view nodeId, std::string message);

    const std::vector<GraphFinding>& All() const { return all_; }
    bool HasErrors() const { return errors_ > 0; }
    int ErrorCount() const { return errors_; }
    int WarningCount() const { return static_cast<int>(all_.size()) - errors_; }
    // The errors' messages alone, in order (what a converter reports).
    std::vector<std::string> ErrorMessages() const;

private:
    std::vector<GraphFinding> all_;
    int errors_ = 0;
};

}  // namespace cb::domain
