// The graph lint on planted faulty graphs (one fault each, reported with file and node), on
// the shipped sample content (clean), its exit status and its DOT output.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "GraphLintTool.h"
#include "support/SourceTree.h"

namespace cb::tools {
namespace {

// The trailing slash lets a bare file name be appended. Findings quote the path as it was passed
// in, so the expected texts are built from this same prefix.
const std::string kFaulty = cb::testsupport::SourcePath("tests/graph_lint/faulty/");

// What one run leaves behind: the exit status, the DOT text in out, and the findings with the
// closing summary in err.
struct LintRun {
    int status;
    std::string out, err;
};

// Calls the tool inside the test process with string streams in place of the console, so no
// executable has to be started or found.
LintRun Lint(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunGraphLint(args, out, err);
    return {status, out.str(), err.str()};
}

// Each line holds the text that follows "error: " and the folder. For dead_end the search is for
// "error: ", the folder, then "dead_end.json: node 'b': port 0 (next) is not connected". A
// substring search is used because the summary also goes to err.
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
        // A single error is enough for status 1, including when the file cannot be parsed at all.
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(std::string("error: ") + kFaulty + c.line), std::string::npos) << run.err;
    }
}

// One broken map graph per check of the map conversion and per connection limit of the room
// classes; each finding names what was checked.
TEST(GraphLintToolTest, EachMapGraphCheckHasAFixtureThatFailsIt) {
    // The text is a std::string here and not a pointer, because the map_unnamed row is put
    // together at run time: a map without a code is named by its full path in the message.
    struct Case {
        const char* file;
        bool error;  // false: a warning, which does not stop the build
        std::string line;
    } cases[] = {
        {"map_unnamed", true, "map_unnamed.json: '" + kFaulty + "map_unnamed.json': 식별 코드(DungeonCodes 키)가 비어있음"},
        {"map_no_rooms", false, "map_no_rooms.json: 'map_no_rooms': RoomNode 없음 — 미작성 던전, 스킵"},
        {"map_ids", false, "map_ids.json: 'map_ids': NodeId 미부여/중복 → #4 임시 부여(에디터에서 정규화 권장)"},
        {"map_two_starts", true, "map_two_starts.json: 'map_two_starts': Start 노드는 정확히 1개여야 함 (현재 2)"},
        {"map_orphan", true, "map_orphan.json: 'map_orphan': Start에서 도달 불가(고아) #3 (Shop)"},
        {"map_cycle", true, "map_cycle.json: 'map_cycle': 사이클 존재 (DAG여야 함)"},
        {"map_one_lane", false, "map_one_lane.json: 'map_one_lane': 레인 미동기화(LaneX 전부 동일)"},
        {"map_row_inversion", true, "map_row_inversion.json: 'map_row_inversion': 엣지 행 역행 #3(row -1) → #4(row -1)"},
        {"map_first_wave_empty", true, "map_first_wave_empty.json: 'map_first_wave_empty' #2: 난입 웨이브가 있는데 1차(Waves[0])가 비어있음"},
        {"map_later_wave_empty", false, "map_later_wave_empty.json: 'map_later_wave_empty' #2: 2차 웨이브가 비어있음 — drop"},
        {"map_waves_without_enemies", false,
         "map_waves_without_enemies.json: 'map_waves_without_enemies' #2: Waves 저작인데 유효 슬롯 0 — 적 없는 방이 된다"},
        {"map_start_inbound", true, "map_start_inbound.json: node 's': a Start room takes no in-connections; 1 lead here"},
        {"map_boss_out", true, "map_boss_out.json: node 'b': BossRoomNode has 1 out-connections; it takes at most 0"},
        {"map_self_loop", true, "map_self_loop.json: node 'm': a room cannot lead to itself"},
        {"map_start_field", true, "map_start_field.json: node 'm': only a Start room can be the start node, not a Monster room"},
        {"map_bad_field", true, "map_bad_field.json: node 'b': Unexpected string where an integer was expected — path 'Waves[0].Enemies[0].HpOffset'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const LintRun run = Lint({kFaulty + c.file + ".json"});
        // The severity decides both the status and the prefix: map_cycle must give 1 and "error:
        // ", map_no_rooms must give 0 and "warning: ".
        EXPECT_EQ(run.status, c.error ? 1 : 0) << run.err;
        EXPECT_NE(run.err.find(std::string(c.error ? "error: " : "warning: ") + kFaulty + c.line), std::string::npos) << run.err;
    }
}

TEST(GraphLintToolTest, AWarningAloneDoesNotStopTheBuild) {
    const LintRun run = Lint({kFaulty + "unreachable.json"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("warning: " + kFaulty + "unreachable.json: node 'lost': no connection from the start node leads here"),
              std::string::npos)
        << run.err;
    // The summary confirms that the finding was counted as a warning and that no error came with
    // it.
    EXPECT_NE(run.err.find("graph_lint: 1 graphs, 0 errors, 1 warnings"), std::string::npos);
}

// Too few options and too many are judged differently: none at all is a warning with status 0,
// while the four options of mystery_four_options are an error.
TEST(GraphLintToolTest, AChoiceWithoutOptionsOnlyWarns) {
    const LintRun run = Lint({kFaulty + "mystery_no_options.json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("warning: " + kFaulty + "mystery_no_options.json: 'mystery_no_options' 선택 노드: 연결된 옵션이 없음."),
              std::string::npos)
        << run.err;
}

// The count follows from the fixtures: 14 in the first table, 16 map graphs, and unreachable and
// mystery_no_options make 32 files, less the malformed one gives 31. Adding or removing a graph in
// the folder means changing this number.
TEST(GraphLintToolTest, AFolderIsSearchedAndEveryGraphCounted) {
    const LintRun run = Lint({kFaulty});
    EXPECT_EQ(run.status, 1);
    // The malformed file is reported but is no graph; every other file is one.
    EXPECT_NE(run.err.find("graph_lint: 31 graphs, "), std::string::npos) << run.err;
}

TEST(GraphLintToolTest, TheSampleContentIsClean) {
    // The argument list is built from a named path: GCC 12 reports a false array-bounds error on a
    // concatenation inside the braced list once the unity batch inlines it.
    const std::vector<std::string> args{(std::filesystem::path(cb::testsupport::SourceDir()) / "content").string()};
    const LintRun run = Lint(args);
    // Status 0 would still allow warnings, so the summary is checked as well. It also fixes the
    // number of sample graphs at 12, which has to change when content gains or loses one.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("graph_lint: 12 graphs, 0 errors, 0 warnings"), std::string::npos) << run.err;
}

// The zero counts carry this test: a start event the reader could not accept would show up as a
// finding.
TEST(GraphLintToolTest, AMapsStartEventsReadAsEveryStartEventClass) {
    const std::vector<std::string> args{std::string(CB_TEST_DATA_DIR) + "/clean/map_start_events.json"};
    const LintRun run = Lint(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("graph_lint: 1 graphs, 0 errors, 0 warnings"), std::string::npos) << run.err;
}

TEST(GraphLintToolTest, DotPrintsOneGraph) {
    // In DOT mode the graph goes to out, while findings stay in err.
    const std::vector<std::string> args{"--dot", (std::filesystem::path(cb::testsupport::SourceDir()) / "content/Common/Orc.json").string()};
    const LintRun run = Lint(args);
    EXPECT_EQ(run.status, 0) << run.err;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: nothing may be printed before the digraph header.
    EXPECT_EQ(run.out.rfind("digraph \"Orc\" {", 0), 0u);
    EXPECT_NE(run.out.find("\"flurry\" -> \"hit1\" [label=\"member 1\" style=dashed];"), std::string::npos) << run.out;
    // The doubled backslash is one backslash and an n in the output, which Graphviz turns into a
    // line break inside the label; it is not a real newline in the text.
    EXPECT_NE(run.out.find("\"roar\" [label=\"roar\\nBuffNode\" shape=box style=bold];"), std::string::npos) << run.out;
}

// No argument at all, an option without its file, and a path that does not exist must each fail
// instead of passing as a run over zero graphs.
TEST(GraphLintToolTest, ABadCommandLineFails) {
    EXPECT_EQ(Lint({}).status, 1);
    EXPECT_EQ(Lint({"--dot"}).status, 1);
    const LintRun missing = Lint({kFaulty + "nothing_here.json"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no such file or folder"), std::string::npos);
}

}  // namespace
}  // namespace cb::tools
