/*
 * Collects findings in the order they are reported and turns them into text. A running error count
 * is kept beside the list, so the warning count is the list's size minus that number.
 */
#include "domain/graph/model/GraphFindings.h"

namespace cb::domain {

std::string GraphFinding::ToString() const {
    std::string out = Severity == GraphFindingSeverity::Error ? "error: " : "warning: ";
    out += File;
    out += ": ";
    if (!NodeId.empty()) {
        out += "node '";
        out += NodeId;
        out += "': ";
    }
    out += Message;
    return out;
}

void GraphFindings::Error(std::string_view file, std::string_view nodeId, std::string message) {
    all_.push_back({GraphFindingSeverity::Error, std::string(file), std::string(nodeId), std::move(message)});
    // Must rise with each error pushed: HasErrors and WarningCount are worked out from it, not
    // from the list.
    ++errors_;
}

void GraphFindings::Warning(std::string_view file, std::string_view nodeId, std::string message) {
    all_.push_back({GraphFindingSeverity::Warning, std::string(file), std::string(nodeId), std::move(message)});
}

// Leaves out the file and the "error: " prefix that ToString puts in front.
std::vector<std::string> GraphFindings::ErrorMessages() const {
    std::vector<std::string> out;
    for (const auto& finding : all_)
        if (finding.Severity == GraphFindingSeverity::Error)
            out.push_back(finding.NodeId.empty() ? finding.Message : "node '" + finding.NodeId + "': " + finding.Message);
    return out;
}

}  // namespace cb::domain
