// The checks every graph kind gets, over a small kind of its own: steps with one next port,
// parts with a walked next port and unwalked member ports, stateless routers ("Cond") and
// stateful ones ("Loop") with two ports, and an optional port ("Opt").

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "domain/graph/model/GraphLint.h"

namespace cb::domain {
namespace {

// Stands in for a real kind. Check gives one shape per node in document order, so that a node and
// its shape share an index. The two flags after a port's name are whether it must be connected and
// whether it is walked: Opt's port, not required but walked, gives a warning when left empty,
// where Step's gives an error.
class TestKind final : public IGraphKind {
public:
    std::string_view Name() const override { return "TestGraph"; }
    GraphShape Check(const GraphDocument& document, GraphFindings&) const override {
        GraphShape shape;
        for (const auto& node : document.Nodes) {
            // Step, Part and Opt set just the ports and keep the default role. A type not listed
            // here becomes Foreign and has no ports.
            GraphNodeShape s;
            if (node.Type == "Step") s.Ports = {{"next", true, true}};
            else if (node.Type == "Part") s.Ports = {{"next", true, true}, {"member", false, false}};
            else if (node.Type == "Cond") s = {GraphNodeRole::Route, {{"yes", true, true}, {"no", true, true}}};
            else if (node.Type == "Loop") s = {GraphNodeRole::StatefulRoute, {{"body", true, true}, {"exit", true, true}}};
            else if (node.Type == "Opt") s.Ports = {{"", false, true}};
            else s.Role = GraphNodeRole::Foreign;
            shape.Nodes.push_back(s);
        }
        return shape;
    }
};

// What one lint run gives back. The document is optional because linting may yield none, so tests
// that use it have to check it first.
struct Linted {
    GraphFindings findings;
    std::optional<GraphDocument> document;
    GraphShape shape;
};

// Puts the nodes into a minimal document and lints it against a registry holding TestKind alone.
// The registry is gone when this returns, so tests work from the returned parts. The arguments are
// pasted into the JSON without escaping, so ids and kinds must be plain text.
Linted Lint(const std::string& nodes, const std::string& start = "a", const std::string& kind = "TestGraph") {
    GraphKindRegistry kinds;
    kinds.Add(std::make_unique<TestKind>());
    Linted out;
    const std::string text = R"({"graph": ")" + kind + R"(", "name": "T", "start": ")" + start + R"(", "nodes": [)" + nodes + "]}";
    out.document = GraphLint::Lint(text, "T.json", kinds, out.findings, &out.shape);
    return out;
}

// "error|warning node: message part" for the first finding on that node containing the part.
bool Has(const GraphFindings& findings, GraphFindingSeverity severity, const std::string& node, const std::string& part) {
    for (const auto& f : findings.All())
        if (f.Severity == severity && f.NodeId == node && f.Message.find(part) != std::string::npos) return true;
    return false;
}

// The two routes from a both lead back to it through a next port, so neither is a dead end. The
// text streamed after the check is evaluated on failure alone, so front() is not called on the
// empty list that a pass leaves.
TEST(GraphLintTest, ASoundGraphHasNoFindings) {
    const auto linted = Lint(R"({"id": "a", "$type": "Cond", "out": ["b", "c"]},
                                {"id": "b", "$type": "Step", "out": ["a"]},
                                {"id": "c", "$type": "Part", "out": ["a", "d"]},
                                {"id": "d", "$type": "Step"})");
    // d is only a member: its next port is never walked.
    EXPECT_TRUE(linted.findings.All().empty()) << linted.findings.All().front().ToString();
}

// Each row names one finding that must be present; other findings on the same graph do not fail
// it. In the cycle rows a and b lead to each other without passing the step s. With two Cond nodes
// that is an error, and making a a Loop turns it into a warning.
TEST(GraphLintTest, EachFaultIsReportedAtItsNode) {
    struct Case {
        const char* name;
        const char* nodes;
        GraphFindingSeverity severity;
        const char* node;
        const char* message;
    } cases[] = {
        {"over the limit", R"({"id": "a", "$type": "Step", "out": ["a", "a"]})", GraphFindingSeverity::Error, "a",
         "has 2 out-connections; it takes at most 1"},
        {"dead end after a step", R"({"id": "a", "$type": "Step", "out": ["b"]}, {"id": "b", "$type": "Step"})",
         GraphFindingSeverity::Error, "b", "port 0 (next) is not connected"},
        {"router port left empty", R"({"id": "a", "$type": "Cond", "out": ["b", null]}, {"id": "b", "$type": "Step", "out": ["a"]})",
         GraphFindingSeverity::Error, "a", "port 1 (no) is not connected"},
        {"optional port", R"({"id": "a", "$type": "Opt"})", GraphFindingSeverity::Warning, "a", "port 0 is not connected"},
        {"unreachable", R"({"id": "a", "$type": "Step", "out": ["a"]}, {"id": "b", "$type": "Step", "out": ["a"]})",
         GraphFindingSeverity::Warning, "b", "no connection from the start node leads here"},
        {"stateless router cycle",
         R"({"id": "a", "$type": "Cond", "out": ["b", "s"]}, {"id": "b", "$type": "Cond", "out": ["a", "s"]}, {"id": "s", "$type": "Step", "out": ["a"]})",
         GraphFindingSeverity::Error, "a", "routers 'a', 'b' lead round in a cycle"},
        {"router leading to itself", R"({"id": "a", "$type": "Cond", "out": ["a", "s"]}, {"id": "s", "$type": "Step", "out": ["a"]})",
         GraphFindingSeverity::Error, "a", "routers 'a' lead round"},
        {"stateful router cycle",
         R"({"id": "a", "$type": "Loop", "out": ["b", "s"]}, {"id": "b", "$type": "Cond", "out": ["a", "s"]}, {"id": "s", "$type": "Step", "out": ["a"]})",
         GraphFindingSeverity::Warning, "a", "may route round it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The start is the default "a", so each row needs a node of that id. In the unreachable
        // row b leads to a but nothing leads to b.
        const auto linted = Lint(c.nodes);
        EXPECT_TRUE(Has(linted.findings, c.severity, c.node, c.message));
    }
}

// The way round is a, s, a. Since s is a step, the routers do not form a cycle among themselves.
// Both of a's ports leading to the same node is no fault either.
TEST(GraphLintTest, ACycleThroughAStepIsNoRouterCycle) {
    const auto linted = Lint(R"({"id": "a", "$type": "Cond", "out": ["s", "s"]}, {"id": "s", "$type": "Step", "out": ["a"]})");
    EXPECT_FALSE(linted.findings.HasErrors());
    EXPECT_EQ(linted.findings.WarningCount(), 0);
}

// The nodes form one ring, c0 to c1 and so on, with c29999 leading back to c0 through the modulo.
// A search that recursed once per node would go 30000 calls deep. Each router's second port leads
// to s, so no port is left empty.
TEST(GraphLintTest, ALongRouterCycleIsFoundWithoutExhaustingTheStack) {
    constexpr int kNodes = 30000;
    std::string nodes;
    for (int i = 0; i < kNodes; ++i) {
        if (i) nodes += ",";
        nodes += R"({"id": "c)" + std::to_string(i) + R"(", "$type": "Cond", "out": ["c)" + std::to_string((i + 1) % kNodes) + R"(", "s"]})";
    }
    nodes += R"(, {"id": "s", "$type": "Step", "out": ["c0"]})";
    // There is no node "a" here, so the start has to be given.
    const auto linted = Lint(nodes, "c0");
    // The whole ring is one finding, not one for each of its routers.
    ASSERT_EQ(linted.findings.ErrorCount(), 1);
    EXPECT_NE(linted.findings.All()[0].Message.find("lead round in a cycle"), std::string::npos);
}

TEST(GraphLintTest, AnUnknownKindIsAnError) {
    const auto linted = Lint(R"({"id": "a", "$type": "Step", "out": ["a"]})", "a", "Other");
    // The message lists the kinds the registry knows, which here is TestKind's name alone.
    ASSERT_EQ(linted.findings.ErrorCount(), 1);
    EXPECT_NE(linted.findings.All()[0].Message.find("unknown graph kind 'Other' (known: TestGraph)"), std::string::npos);
}

TEST(GraphLintTest, DotDrawsNodesAndPortsWithTheirRoles) {
    const auto linted = Lint(R"({"id": "a", "$type": "Cond", "out": ["c", "b"]}, {"id": "b", "$type": "Step", "out": ["a"]},
                                {"id": "c", "$type": "Part", "out": ["a", "b"]})");
    ASSERT_TRUE(linted.document.has_value());
    // Port labels and styles come from the shape, so it has to belong to the same document: a's
    // first connection is labelled "yes" and its second "no" because Cond lists them in that
    // order. The second port of c is an unwalked member port and is drawn dashed.
    const std::string dot = GraphLint::ToDot(*linted.document, linted.shape);
    // rfind with position 0 matches at the very start or not at all, which makes this a prefix
    // check.
    EXPECT_EQ(dot.rfind("digraph \"T\" {\n", 0), 0u);
    for (const char* part : {"\"a\" [label=\"a\\nCond\" shape=diamond style=bold];", "\"b\" [label=\"b\\nStep\" shape=box];",
                             "\"a\" -> \"c\" [label=\"yes\"];", "\"a\" -> \"b\" [label=\"no\"];",
                             "\"c\" -> \"b\" [label=\"member\" style=dashed];"})
        EXPECT_NE(dot.find(part), std::string::npos) << part << "\n" << dot;
}

}  // namespace
}  // namespace cb::domain
