/*
 * Checks a graph document against the shape its kind gave, and writes a graph as DOT text. Lint
 * parses the text, looks up the kind, lets it build the shape and passes both to CheckShape, which
 * runs two reachability walks and two searches for router cycles. Findings pile up in the caller's
 * object along the way. Nodes are named by index throughout, and the same index must mean the same
 * node in the document and in the shape.
 */
#include "domain/graph/model/GraphLint.h"

#include <algorithm>
#include <functional>

namespace cb::domain {

namespace {

bool IsRoute(GraphNodeRole role) { return role == GraphNodeRole::Route || role == GraphNodeRole::StatefulRoute; }

// The target of a port, or -1.
int32_t Target(const GraphNodeRecord& node, size_t port) { return port < node.Out.size() ? node.Out[port] : -1; }

// Strongly connected groups of the routers accepted by `member`, over walked connections between
// them; only groups that hold a cycle (more than one node, or a node leading to itself).
std::vector<std::vector<int32_t>> RouterCycles(const GraphDocument& doc, const GraphShape& shape,
                                               const std::function<bool(int32_t)>& member) {
    const auto n = static_cast<int32_t>(doc.Nodes.size());
    // Runs over the shape's ports, so connections beyond them are not followed. A port without a
    // target gives -1 and is dropped before member is asked about it.
    auto successors = [&](int32_t v) {
        std::vector<int32_t> next;
        const auto& ports = shape.Nodes[static_cast<size_t>(v)].Ports;
        for (size_t p = 0; p < ports.size(); ++p) {
            const int32_t t = Target(doc.Nodes[static_cast<size_t>(v)], p);
            if (ports[p].Walked && t >= 0 && member(t)) next.push_back(t);
        }
        return next;
    };
    // Tarjan's algorithm without recursion (a document may hold very many nodes).
    const auto size = static_cast<size_t>(n);
    // index is the order of first visit, -1 until then. low is the smallest visit number the node
    // is known to lead back to. stack holds the nodes visited but not yet placed in a group, and
    // onStack mirrors it for a quick test.
    std::vector<int32_t> index(size, -1), low(size, 0), stack;
    std::vector<bool> onStack(size, false);
    std::vector<std::vector<int32_t>> groups;
    int32_t counter = 0;
    // One suspended visit: the node, its successors worked out once on entry, and the place of the
    // next one to try.
    struct Frame {
        int32_t v;
        std::vector<int32_t> next;
        size_t at = 0;
    };
    for (int32_t root = 0; root < n; ++root) {
        if (!member(root) || index[static_cast<size_t>(root)] >= 0) continue;
        std::vector<Frame> frames;
        auto enter = [&](int32_t v) {
            index[static_cast<size_t>(v)] = low[static_cast<size_t>(v)] = counter++;
            stack.push_back(v);
            onStack[static_cast<size_t>(v)] = true;
            frames.push_back({v, successors(v)});
        };
        enter(root);
        while (!frames.empty()) {
            Frame& frame = frames.back();
            const auto v = static_cast<size_t>(frame.v);
            if (frame.at < frame.next.size()) {
                const int32_t w = frame.next[frame.at++];
                if (index[static_cast<size_t>(w)] < 0) {
                    // enter adds to frames, which may move its elements, so the frame reference
                    // must not be used after this call. The loop goes round and fetches it again.
                    enter(w);
                } else if (onStack[static_cast<size_t>(w)]) {
                    // w is still open, so v lies on a way back to it. A node whose group is
                    // already closed is ignored, because that group cannot lead back here.
                    low[v] = std::min(low[v], index[static_cast<size_t>(w)]);
                }
                continue;
            }
            // Nothing below v reached an earlier open node, so v and all above it on the stack
            // form one group. For routers 0 -> 1 -> 2 -> 0, low of 2 drops to 0, is handed to 1
            // when 2 finishes, and at node 0 the pops give 2, 1, 0.
            if (low[v] == index[v]) {
                std::vector<int32_t> group;
                int32_t w = -1;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[static_cast<size_t>(w)] = false;
                    group.push_back(w);
                } while (w != frame.v);
                const bool selfLoop = std::find(frame.next.begin(), frame.next.end(), frame.v) != frame.next.end();
                if (group.size() > 1 || selfLoop) {
                    // Sorted so that the front is the lowest index, the node CheckShape reports
                    // the cycle at.
                    std::sort(group.begin(), group.end());
                    groups.push_back(std::move(group));
                }
            }
            // Copied first, because pop_back destroys the frame that the reference points to.
            const int32_t finished = frame.v;
            frames.pop_back();
            if (!frames.empty()) {
                const auto parent = static_cast<size_t>(frames.back().v);
                // Hands the child's low to the parent, as a recursive version would after its call
                // returns. If the child closed its own group, its low is above the parent's and
                // nothing changes.
                low[parent] = std::min(low[parent], low[static_cast<size_t>(finished)]);
            }
        }
    }
    std::sort(groups.begin(), groups.end());
    return groups;
}

std::string IdList(const GraphDocument& doc, const std::vector<int32_t>& group) {
    std::string out;
    for (int32_t v : group) {
        if (!out.empty()) out += ", ";
        out += "'" + doc.Nodes[static_cast<size_t>(v)].Id + "'";
    }
    return out;
}

}  // namespace

namespace {

// Nodes reached from the start, over every connection or over walked ones only.
std::vector<bool> Reached(const GraphDocument& doc, const GraphShape& shape, bool walkedOnly) {
    std::vector<bool> seen(doc.Nodes.size(), false);
    if (doc.Start < 0) return seen;
    std::vector<int32_t> todo{doc.Start};
    // Nodes are marked when queued, not when taken, so each enters the list at most once and
    // cycles come to an end.
    seen[static_cast<size_t>(doc.Start)] = true;
    while (!todo.empty()) {
        const int32_t v = todo.back();
        todo.pop_back();
        const auto& node = doc.Nodes[static_cast<size_t>(v)];
        const auto& ports = shape.Nodes[static_cast<size_t>(v)].Ports;
        for (size_t p = 0; p < node.Out.size(); ++p) {
            const int32_t t = node.Out[p];
            if (t < 0 || seen[static_cast<size_t>(t)]) continue;
            // A connection beyond the shape's ports counts as not walked, though the walk over
            // every connection still follows it.
            if (walkedOnly && (p >= ports.size() || !ports[p].Walked)) continue;
            seen[static_cast<size_t>(t)] = true;
            todo.push_back(t);
        }
    }
    return seen;
}

}  // namespace

void GraphLint::CheckShape(const GraphDocument& doc, const GraphShape& shape, GraphFindings& findings) {
    if (shape.Nodes.size() != doc.Nodes.size()) return;
    const std::vector<bool> reached = Reached(doc, shape, false);
    // A required port matters where a walk can stand: a node used only as a part (a combo's
    // member) is never walked on.
    const std::vector<bool> walked = Reached(doc, shape, true);
    for (size_t i = 0; i < doc.Nodes.size(); ++i) {
        const GraphNodeRecord& node = doc.Nodes[i];
        const GraphNodeShape& nodeShape = shape.Nodes[i];
        // Skips the port checks alone: the reachability warning below still covers such a node.
        if (nodeShape.Role == GraphNodeRole::Foreign) continue;
        const auto& ports = nodeShape.Ports;
        if (node.Out.size() > ports.size())
            findings.Error(doc.File, node.Id,
                           node.Type + " has " + std::to_string(node.Out.size()) + " out-connections; it takes at most " +
                               std::to_string(ports.size()));
        for (size_t p = 0; p < ports.size(); ++p) {
            if (Target(node, p) >= 0) continue;
            const std::string port = "port " + std::to_string(p) + (ports[p].Name.empty() ? "" : " (" + ports[p].Name + ")");
            // Without a start node walked is false everywhere, so each required gap is reported.
            // With one, a required gap on a node that is not walked on gives nothing, not even a
            // warning, since the other branch takes optional ports only.
            if (ports[p].Required && (walked[i] || doc.Start < 0))
                findings.Error(doc.File, node.Id, port + " is not connected: a walk that takes it ends without a result");
            else if (!ports[p].Required)
                findings.Warning(doc.File, node.Id, port + " is not connected");
        }
    }

    // Goes by every connection, so a combo's member that is only named as a part is not flagged.
    // Without a start node the warning would hit each node, hence the test.
    if (doc.Start >= 0)
        for (size_t i = 0; i < doc.Nodes.size(); ++i)
            if (!reached[i]) findings.Warning(doc.File, doc.Nodes[i].Id, "no connection from the start node leads here");

    auto role = [&](int32_t v) { return shape.Nodes[static_cast<size_t>(v)].Role; };
    for (const auto& group : RouterCycles(doc, shape, [&](int32_t v) { return role(v) == GraphNodeRole::Route; }))
        findings.Error(doc.File, doc.Nodes[static_cast<size_t>(group.front())].Id,
                       "routers " + IdList(doc, group) +
                           " lead round in a cycle without a step between: for some state a walk never leaves it and gives up");
    // Searches again with both router roles. A group with no stateful router was already reported
    // above and is passed over. Both findings can arise together: with plain routers A -> B -> A
    // and a stateful C on B -> C -> A, the first search reports A and B, this one A, B and C.
    for (const auto& group : RouterCycles(doc, shape, [&](int32_t v) { return IsRoute(role(v)); })) {
        const bool stateful = std::any_of(group.begin(), group.end(), [&](int32_t v) { return role(v) == GraphNodeRole::StatefulRoute; });
        if (stateful)
            findings.Warning(doc.File, doc.Nodes[static_cast<size_t>(group.front())].Id,
                             "routers " + IdList(doc, group) + " lead round in a cycle without a step between: a walk may route round it until it gives up");
    }
}

std::optional<GraphDocument> GraphLint::Lint(std::string_view text, std::string file, const GraphKindRegistry& kinds,
                                             GraphFindings& findings, GraphShape* shapeOut) {
    auto doc = GraphDocumentReader::Parse(text, file, findings);
    if (!doc) return std::nullopt;
    const IGraphKind* kind = kinds.Find(doc->Kind);
    if (!kind) {
        findings.Error(doc->File, "", "unknown graph kind '" + doc->Kind + "' (known: " + kinds.Names() + ")");
        // The document is returned although an error was added, and shapeOut stays untouched.
        // Callers must look at the findings to know whether it passed; nullopt means only that
        // parsing gave no document.
        return doc;
    }
    GraphShape shape = kind->Check(*doc, findings);
    CheckShape(*doc, shape, findings);
    if (shapeOut) *shapeOut = std::move(shape);
    return doc;
}

namespace {

std::string DotQuote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string GraphLint::ToDot(const GraphDocument& doc, const GraphShape& shape) {
    std::string out = "digraph " + DotQuote(doc.Name.empty() ? doc.File : doc.Name) + " {\n";
    for (size_t i = 0; i < doc.Nodes.size(); ++i) {
        const auto& node = doc.Nodes[i];
        // A shape shorter than the document is accepted, even an empty one: nodes without an entry
        // are drawn as boxes and their edges solid.
        const GraphNodeRole role = i < shape.Nodes.size() ? shape.Nodes[i].Role : GraphNodeRole::Step;
        out += "  " + DotQuote(node.Id) + " [label=" + DotQuote(node.Id + "\n" + node.Type) +
               " shape=" + (IsRoute(role) ? "diamond" : "box");
        if (static_cast<int32_t>(i) == doc.Start) out += " style=bold";
        out += "];\n";
    }
    for (size_t i = 0; i < doc.Nodes.size(); ++i) {
        const auto& node = doc.Nodes[i];
        for (size_t p = 0; p < node.Out.size(); ++p) {
            if (node.Out[p] < 0) continue;
            std::string label = std::to_string(p);
            bool walked = true;
            if (i < shape.Nodes.size() && p < shape.Nodes[i].Ports.size()) {
                const auto& port = shape.Nodes[i].Ports[p];
                if (!port.Name.empty()) label = port.Name;
                walked = port.Walked;
            }
            out += "  " + DotQuote(node.Id) + " -> " + DotQuote(doc.Nodes[static_cast<size_t>(node.Out[p])].Id) +
                   " [label=" + DotQuote(label) + (walked ? "" : " style=dashed") + "];\n";
        }
    }
    return out + "}\n";
}

}  // namespace cb::domain
