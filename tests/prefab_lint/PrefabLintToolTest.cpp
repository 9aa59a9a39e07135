// The prefab lint on planted faulty prefab documents (one fault each, reported with file and
// line or JSON path), on a folder of them, on the shipped content (clean), and its exit status.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "PrefabLintTool.h"
#include "support/SourceTree.h"

namespace cb::tools {
namespace {

const std::string kFaulty = cb::testsupport::SourcePath("tests/prefab_lint/faulty");

struct LintRun {
    int status;
    std::string err;
};

LintRun Lint(const std::vector<std::string>& args) {
    std::ostringstream err;
    const int status = RunPrefabLint(args, err);
    return {status, err.str()};
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST(PrefabLintToolTest, EachPlantedFaultStopsWithItsFileAndLineOrPath) {
    struct Case {
        const char* file;
        std::string line;  // after "error: <faulty>/"
    } cases[] = {
        {"malformed.json", "malformed.json: line 4: "},
        {"unknown_type.json", "unknown_type.json: /root/components/0/$type: unknown component type \"Button\""},
        {"bad_member.json", "bad_member.json: /root/children/1/components/0/color: not a colour"},
        {"missing_nested.json", "missing_nested.json: /root/children/0/prefab: no prefab at \"Nested/Gone\""},
        // A fault inside a nested prefab names the nested document's own file.
        {"nests_bad_part.json", "Nested/BadPart.json: /root/active: not true or false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const LintRun run = Lint({kFaulty, c.file});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("error: " + kFaulty + "/" + c.line), std::string::npos) << run.err;
        EXPECT_EQ(Count(run.err, "error: "), 1u) << run.err;
        EXPECT_NE(run.err.find("prefab_lint: 1 prefabs, 1 errors"), std::string::npos) << run.err;
    }
}

TEST(PrefabLintToolTest, ACleanDocumentWithANestedPrefabPasses) {
    const LintRun run = Lint({kFaulty, "nests_fine_part.json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("prefab_lint: 1 prefabs, 0 errors"), std::string::npos) << run.err;
}

TEST(PrefabLintToolTest, DocumentsMayNameTheUiClasses) {
    const LintRun run = Lint({cb::testsupport::SourcePath("tests/prefab_lint/ui"), "popup.json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("prefab_lint: 1 prefabs, 0 errors"), std::string::npos) << run.err;
}

TEST(PrefabLintToolTest, AFolderIsSearchedAndANestedFaultIsReportedOnce) {
    const LintRun run = Lint({kFaulty});
    EXPECT_EQ(run.status, 1);
    // Every .json file below the folder (Nested/ included), the text file left alone; the bad part
    // is met alone and through nests_bad_part.json, and written once.
    EXPECT_NE(run.err.find("prefab_lint: 8 prefabs, 5 errors"), std::string::npos) << run.err;
    EXPECT_EQ(Count(run.err, "Nested/BadPart.json: /root/active"), 1u) << run.err;
    EXPECT_EQ(run.err.find("notes.txt"), std::string::npos) << run.err;
}

TEST(PrefabLintToolTest, TheShippedPrefabsAreClean) {
    const std::string content = (std::filesystem::path(cb::testsupport::SourceDir()) / "content").string();
    const LintRun run = Lint({content, "Samples"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("prefab_lint: 4 prefabs, 0 errors"), std::string::npos) << run.err;
}

TEST(PrefabLintToolTest, ABadCommandLineFails) {
    EXPECT_EQ(Lint({}).status, 1);
    EXPECT_EQ(Lint({"--help"}).status, 1);
    const LintRun noContent = Lint({kFaulty + "/nothing_here"});
    EXPECT_EQ(noContent.status, 1);
    EXPECT_NE(noContent.err.find("no such content folder"), std::string::npos) << noContent.err;
    const LintRun missing = Lint({kFaulty, "nothing_here.json"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no such file or folder"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace cb::tools
