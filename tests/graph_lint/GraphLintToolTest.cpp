// The graph lint on planted faulty graphs (one fault each, reported with file and node), on
// the shipped sample content (clean), its exit status and its DOT output.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "GraphLintTool.h"

namespace cb::tools {
namespace {

const std::string kFaulty = std::string(CB_TEST_DATA_DIR) + "/faulty/";

struct LintRun {
    int status;
    std::string out, err;
};

LintRun Lint(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunGraphLint(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(GraphLintToolTest, EachPlantedFaultStopsWithItsFileAndNode) {
    struct Case {
        const char* file;
        const char* line;
    } cases[] = {
        {"dead_end", "dead_end.json: node 'b': port 0 (next) is not connected"},
        {"random_runs_out", "random_runs_out.json: node 'r': the random router can run out of slots"},
        {"random_no_slots", "random_no_slots.json: node 'r': the random router has no slots"},
        {"too_many_outs", "too_many_outs.json: node 'a': AttackNode has 2 out-connections; it takes at most 1"},
        {"router_cycle", "router_cycle.json: node 'c1': routers 'c1', 'c2' lead round in a cycle"},
        {"unknown_type", "unknown_type.json: node 'f': 알 수 없는 $type 'FlyNode'"},
        {"no_start", "no_start.json: 'no_start': prime(root) 노드 없음"},
        {"combo_self", "combo_self.json: 'combo_self': combo 'c' contains itself"},
        {"condition_open", "condition_open.json: node 'c': port 1 (false) is not connected"},
        {"malformed", "malformed.json: malformed JSON"},
        {"bad_field", "bad_field.json: node 'a': Requested value 'Huge' was not found"},
        {"mystery_four_options", "mystery_four_options.json: node 'c': MRChoiceNode has 4 out-connections; it takes at most 3"},
        {"mystery_open_gate", "mystery_open_gate.json: node 'g': port 0 (option) is not connected"},
        {"mystery_random_empty", "mystery_random_empty.json: node 'r': the random node has no members"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const LintRun run = Lint({kFaulty + c.file + ".json"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(std::string("error: ") + kFaulty + c.line), std::string::npos) << run.err;
    }
}

TEST(GraphLintToolTest, AWarningAloneDoesNotStopTheBuild) {
    const LintRun run = Lint({kFaulty + "unreachable.json"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("warning: " + kFaulty + "unreachable.json: node 'lost': no connection from the start node leads here"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("graph_lint: 1 graphs, 0 errors, 1 warnings"), std::string::npos);
}

TEST(GraphLintToolTest, AChoiceWithoutOptionsOnlyWarns) {
    const LintRun run = Lint({kFaulty + "mystery_no_options.json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("warning: " + kFaulty + "mystery_no_options.json: 'mystery_no_options' 선택 노드: 연결된 옵션이 없음."),
              std::string::npos)
        << run.err;
}

TEST(GraphLintToolTest, AFolderIsSearchedAndEveryGraphCounted) {
    const LintRun run = Lint({kFaulty});
    EXPECT_EQ(run.status, 1);
    // The malformed file is reported but is no graph; every other file is one.
    EXPECT_NE(run.err.find("graph_lint: 15 graphs, "), std::string::npos) << run.err;
}

TEST(GraphLintToolTest, TheSampleContentIsClean) {
    // The argument list is built from a named path: GCC 12 reports a false array-bounds error on a
    // concatenation inside the braced list once the unity batch inlines it.
    const std::vector<std::string> args{(std::filesystem::path(CB_SOURCE_DIR) / "content").string()};
    const LintRun run = Lint(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("graph_lint: 11 graphs, 0 errors, 0 warnings"), std::string::npos) << run.err;
}

TEST(GraphLintToolTest, DotPrintsOneGraph) {
    const std::vector<std::string> args{"--dot", (std::filesystem::path(CB_SOURCE_DIR) / "content/Common/Orc.json").string()};
    const LintRun run = Lint(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("digraph \"Orc\" {", 0), 0u);
    EXPECT_NE(run.out.find("\"flurry\" -> \"hit1\" [label=\"member 1\" style=dashed];"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"roar\" [label=\"roar\\nBuffNode\" shape=box style=bold];"), std::string::npos) << run.out;
}

TEST(GraphLintToolTest, ABadCommandLineFails) {
    EXPECT_EQ(Lint({}).status, 1);
    EXPECT_EQ(Lint({"--dot"}).status, 1);
    const LintRun missing = Lint({kFaulty + "nothing_here.json"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no such file or folder"), std::string::npos);
}

}  // namespace
}  // namespace cb::tools
