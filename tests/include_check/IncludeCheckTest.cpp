// The include rule checker on small planted trees: it must name the file, the line, the include
// and the rule for every include of a target that was not declared, and stay quiet otherwise.
#include "tools/include_check/IncludeCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace cb::tools {
namespace {

namespace fs = std::filesystem;

// Plants a small source tree in a temporary folder, feeds the checker rule rows written as text,
// and compares the reported violations with exact files, lines and names. The fixture owns that
// tree: SetUp lays down files that obey kRules, a test adds or overwrites files to break one rule,
// and the checker is then run on folders named relative to root_. Two derived fixtures add a layer
// table and deeper folders, and hand out a checker that already has its table set. The
// parameterized tests need no tree, as they pass source text or folder and namespace names
// straight to free functions.
class IncludeCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the test alone, without its suite, so tests in the derived
        // fixtures need names of their own if they are to run at the same time.
        root_ = fs::temp_directory_path() /
                ("include_check_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Files left by a run that was killed before TearDown would be checked too and change the
        // expected counts, so the folder is emptied before anything is written.
        fs::remove_all(root_);
        Write("src/low/Low.h", "#pragma once\n#include <string>\n");
        Write("src/high/High.h", "#pragma once\n#include \"low/Low.h\"\n");
        // The second include is spelled relative to the file's own folder. It must pass like the
        // first one, so a target's own headers need no declaration in either spelling.
        Write("src/high/High.cpp", "#include \"high/High.h\"\n#include \"High.h\"\n");
        Write("src/base/Log.h", "#pragma once\n");
        // No row in kRules covers tests/fixtures, so this header has no owner. Its include of
        // low/Low.h is charged to the test that pulls it in, which is why high_tests declares
        // cb_low as well as cb_high.
        Write("tests/fixtures/Shared.h", "#pragma once\n#include \"low/Low.h\"\n");
        Write("tests/high/HighTest.cpp", "#include \"high/High.h\"\n#include \"tests/fixtures/Shared.h\"\n");
    }
    // GoogleTest runs this after a failed ASSERT too, so a failing test does not leave its tree
    // behind.
    void TearDown() override { fs::remove_all(root_); }

    // Replaces the whole text if the file exists, which lets a test overwrite what SetUp planted.
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a checker reads it.
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }

    std::vector<IncludeTarget> Rules(const std::string& text) {
        std::istringstream in(text);
        return IncludeCheck::ReadRules(in);
    }

    // One target a row: name, folder under the root, a flag that is 1 for a header-only target,
    // and the declared dependencies split by semicolons. Names without a row, such as fmt::fmt and
    // GTest::gtest, may be declared and are neither a violation nor part of a cycle.
    static constexpr const char* kRules =
        "cb_low|src/low|1|\n"
        "cb_base|src/base|1|\n"
        "cb_high|src/high|0|cb_low;fmt::fmt\n"
        "high_tests|tests/high|0|cb_high;cb_low;GTest::gtest\n";

    // Handed to the checker as its root. The reported paths are compared relative to it, as in
    // src/low/Low.cpp, so the expectations hold wherever the temporary folder lies.
    fs::path root_;
};

// Guards the other tests: they expect an exact number of violations, which only means something if
// the planted tree gives none by itself.
TEST_F(IncludeCheckTest, DeclaredIncludesPass) {
    IncludeCheck check(root_, Rules(kRules));
    EXPECT_TRUE(check.Check({"src", "tests"}).empty());
    EXPECT_TRUE(check.Cycles().empty());
}

TEST_F(IncludeCheckTest, PlantedViolationNamesFileLineIncludeAndRule) {
    Write("src/low/Low.cpp", "#include \"low/Low.h\"\n\n#include \"high/High.h\"\n");
    IncludeCheck check(root_, Rules(kRules));
    const auto violations = check.Check({"src", "tests"});
    ASSERT_EQ(violations.size(), 1u);
    const auto& v = violations[0];
    EXPECT_EQ(v.File.generic_string(), "src/low/Low.cpp");
    EXPECT_EQ(v.Line, 3);
    EXPECT_EQ(v.Include, "high/High.h");
    EXPECT_EQ(v.Owner, "cb_low");
    EXPECT_EQ(v.Target, "cb_high");
    const std::string message = v.Message();
    EXPECT_NE(message.find("src/low/Low.cpp:3"), std::string::npos) << message;
    EXPECT_NE(message.find("\"high/High.h\""), std::string::npos) << message;
    EXPECT_NE(message.find("cb_low does not declare cb_high"), std::string::npos) << message;
    EXPECT_NE(message.find("rule:"), std::string::npos) << message;
}

// Every spelling of a quoted include is read; other lines (comments, system headers, an
// unclosed quote) are not includes.
TEST_F(IncludeCheckTest, ReadsEveryWrittenFormOfAQuotedInclude) {
    Write("src/low/Low.cpp",
          "  #  include   \"high/High.h\"\n"
          "#include\"high/High.h\" // no space\n"
          "\t#\tinclude \"high/High.h\"\n"
          "// #include \"high/High.h\"\n"
          "#include <high/High.h>\n"
          "#include \"high/High.h\n"
          "#included \"high/High.h\"\n");
    IncludeCheck check(root_, Rules(kRules));
    const auto violations = check.Check({"src", "tests"});
    std::vector<int> lines;
    for (const auto& v : violations) lines.push_back(v.Line);
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 3}));
}

TEST_F(IncludeCheckTest, DependenciesAreNotTransitive) {
    // The test program declares only cb_high; cb_high's own dependency is not its to include.
    IncludeCheck check(root_, Rules("cb_low|src/low|1|\ncb_high|src/high|0|cb_low\n"
                                    "high_tests|tests/high|0|cb_high\n"));
    // Only tests is scanned, so the single violation comes from following HighTest.cpp into the
    // shared header. The include of high/High.h is declared and passes, and what High.h itself
    // includes is not charged to the test.
    const auto violations = check.Check({"tests"});
    ASSERT_EQ(violations.size(), 1u);
    // Reported where the include is written: in the shared fixture, on behalf of the test.
    EXPECT_EQ(violations[0].File.generic_string(), "tests/fixtures/Shared.h");
    EXPECT_EQ(violations[0].Target, "cb_low");
    // Owner is searched rather than compared because for a shared header it carries both the
    // target and the test file that led there.
    EXPECT_NE(violations[0].Owner.find("high_tests"), std::string::npos);
    EXPECT_NE(violations[0].Owner.find("tests/high/HighTest.cpp"), std::string::npos);
}

TEST_F(IncludeCheckTest, AggregateDeclaresWhatItGathers) {
    // cb_all has no headers of its own and gathers cb_low: depending on it is declaring cb_low.
    Write("src/all/CMakeLists.txt", "");
    // src/all holds nothing but a CMakeLists.txt, so cb_high, which declares only cb_all, may
    // include low/Low.h.
    IncludeCheck check(root_, Rules("cb_low|src/low|1|\ncb_all|src/all|1|cb_low\ncb_high|src/high|0|cb_all\n"));
    EXPECT_TRUE(check.Check({"src"}).empty());
    // A header-only target with headers of its own is no aggregate.
    Write("src/all/All.h", "#pragma once\n");
    // Same rows, but a new checker made after All.h is written, so the result does not hang on
    // whether the folder is looked at on construction or during the check. With a header of its
    // own, cb_all no longer passes cb_low on.
    IncludeCheck strict(root_, Rules("cb_low|src/low|1|\ncb_all|src/all|1|cb_low\ncb_high|src/high|0|cb_all\n"));
    EXPECT_EQ(strict.Check({"src"}).size(), 1u);  // High.h includes low/Low.h
}

TEST_F(IncludeCheckTest, EveryoneTargetsNeedNoDeclaration) {
    Write("src/low/Low.cpp", "#include \"base/Log.h\"\n");
    // cb_low declares nothing, so its include of base/Log.h is refused once. The third constructor
    // argument names targets that may be included without a declaration, and naming cb_base there
    // clears the same tree.
    EXPECT_EQ(IncludeCheck(root_, Rules(kRules)).Check({"src"}).size(), 1u);
    EXPECT_TRUE(IncludeCheck(root_, Rules(kRules), {"cb_base"}).Check({"src"}).empty());
}

TEST_F(IncludeCheckTest, LongestFolderOwnsAFile) {
    // The wider row stands first on purpose of the check: taking the first folder that matches
    // would give cb_outer for src/low/Low.h. A path under no target's folder gets an empty owner,
    // not an error.
    IncludeCheck check(root_, Rules("cb_outer|src|1|\ncb_low|src/low|1|\n"));
    EXPECT_EQ(check.OwnerOf("src/low/Low.h"), "cb_low");
    EXPECT_EQ(check.OwnerOf("src/high/High.h"), "cb_outer");
    EXPECT_EQ(check.OwnerOf("tests/fixtures/Shared.h"), "");
}

TEST_F(IncludeCheckTest, SourceOutsideEveryTargetIsAnOrphan) {
    // A test dropped into a layer folder (no target there) would silently never run.
    Write("tests/StrayTest.cpp", "#include \"low/Low.h\"\n");
    IncludeCheck check(root_, Rules(kRules));
    const auto orphans = check.Orphans({"src", "tests"});
    // tests/fixtures/Shared.h lies outside the targets too, yet the count is 1: a header without
    // an owner is no orphan, since it is checked through the files that include it.
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].generic_string(), "tests/StrayTest.cpp");
}

TEST_F(IncludeCheckTest, DependencyCycleIsReported) {
    IncludeCheck check(root_, Rules("cb_low|src/low|1|cb_high\ncb_high|src/high|0|cb_low\n"));
    const auto cycles = check.Cycles();
    ASSERT_EQ(cycles.size(), 1u);
    // One loop is reported once, although it could be entered from either target. The text repeats
    // the first name at the end to show where the loop closes.
    EXPECT_NE(cycles[0].find("cb_high -> cb_low -> cb_high"), std::string::npos) << cycles[0];
}

// ---- layers ---------------------------------------------------------------------------------

// Four layers (engine, text, domain; ui above the presentation line) with one target each, and a
// test program outside them.
class LayerCheckTest : public IncludeCheckTest {
protected:
    void SetUp() override {
        // Must come first: the base sets root_ and empties the folder, so files written before it
        // would land elsewhere or be deleted. Its low and high files stay in the tree but match no
        // row of kLayered.
        IncludeCheckTest::SetUp();
        Write("src/platform/engine/Engine.h", "#pragma once\n");
        Write("src/text/language/Text.h", "#pragma once\n#include \"platform/engine/Engine.h\"\n");
        Write("src/domain/card/Card.h", "#pragma once\n#include \"text/language/Text.h\"\n");
        Write("src/ui/widgets/Widget.h", "#pragma once\n#include \"domain/card/Card.h\"\n");
        Write("tests/domain/card/CardTest.cpp", "#include \"ui/widgets/Widget.h\"\n");
    }

    static LayerTable Layers() {
        // Holds what the reader has to skip: prose, an ordinary fenced block ahead of the table, a
        // line starting with a hash, a blank line, and text after the closing fence. Only the
        // first word of a table line is the layer's name.
        std::istringstream in("# Design\n\nSome prose.\n```\nnot the table\n```\n```layers\n# layer  what\n"
                              "platform  engine\ntext      texts\n\ndomain    rules\n--- presentation line\n"
                              "ui        widgets\n```\nafter  the table\n");
        return LayerTable::Read(in);
    }

    // The table has to be set before the checker is used, as without one the layer rule does not
    // apply. Callers that add rows append them to kLayered, whose last row ends in a newline for
    // that reason.
    IncludeCheck Checked(const std::string& rules) {
        IncludeCheck check(root_, Rules(rules));
        check.SetLayers(Layers());
        return check;
    }

    // Each src target declares just the one directly beneath it, so a row added by a test is the
    // only thing that can break the order.
    static constexpr const char* kLayered =
        "cb_platform_engine|src/platform/engine|1|\n"
        "cb_text_language|src/text/language|1|cb_platform_engine\n"
        "cb_domain_card|src/domain/card|1|cb_text_language\n"
        "cb_ui_widgets|src/ui/widgets|1|cb_domain_card\n"
        "domain_card_tests|tests/domain/card|0|cb_domain_card;cb_ui_widgets\n";
};

TEST_F(LayerCheckTest, TheTableIsTheFencedLayersBlockBottomFirstWithItsPresentationLine) {
    const LayerTable table = Layers();
    EXPECT_EQ(table.Names, (std::vector<std::string>{"platform", "text", "domain", "ui"}));
    // The index of the first layer after the line: platform, text and domain take 0 to 2, so ui at
    // 3 is the first one in presentation.
    EXPECT_EQ(table.PresentationFrom, 3u);
    EXPECT_EQ(table.Rank("platform"), 0);
    EXPECT_EQ(table.Rank("ui"), 3);
    // An unknown name ranks -1, below every layer. Compared as an unsigned number it would instead
    // lie above the line, which the lobby check on IsPresentation rules out.
    EXPECT_EQ(table.Rank("lobby"), -1);
    EXPECT_TRUE(table.IsPresentation("ui"));
    EXPECT_FALSE(table.IsPresentation("domain"));
    EXPECT_FALSE(table.IsPresentation("lobby"));

    std::istringstream none("# no table here\n```\nplatform\n```\n");
    EXPECT_TRUE(LayerTable::Read(none).Empty());
    std::istringstream noLine("```layers\ncore\ntables\n```\n");
    const LayerTable flat = LayerTable::Read(noLine);
    // With no line in the table the index equals the number of names, here 2, so no layer counts
    // as presentation.
    EXPECT_EQ(flat.PresentationFrom, 2u);
    EXPECT_FALSE(flat.IsPresentation("tables"));
}

TEST_F(LayerCheckTest, AStackInLayerOrderPasses) {
    const IncludeCheck check = Checked(kLayered);
    EXPECT_TRUE(check.LayerViolations().empty());
    // The test program includes a layer above the one it mirrors: tests stand outside the layers.
    EXPECT_TRUE(check.Check({"src", "tests"}).empty());
    // The layer comes from the target's folder under src. A target under tests gets an empty layer
    // and is left out of the order.
    EXPECT_EQ(check.LayerOf("cb_domain_card"), "domain");
    EXPECT_EQ(check.LayerOf("domain_card_tests"), "");
}

TEST_F(LayerCheckTest, AnEngineTargetDeclaringATextTargetIsRefusedWithoutACycle) {
    // Declared, not included and no cycle: the order alone refuses it.
    const IncludeCheck check = Checked(std::string(kLayered) + "cb_platform_io|src/platform/io|1|cb_text_language\n");
    EXPECT_TRUE(check.Cycles().empty());
    const auto violations = check.LayerViolations();
    ASSERT_EQ(violations.size(), 1u);
    const auto& v = violations[0];
    EXPECT_EQ(v.Target, "cb_platform_io");
    EXPECT_EQ(v.TargetLayer, "platform");
    EXPECT_EQ(v.Dependency, "cb_text_language");
    EXPECT_EQ(v.DependencyLayer, "text");
    // Both layers lie below the presentation line (0 and 1, with the line at 3), so this is a
    // breach of order only.
    EXPECT_FALSE(v.CrossesPresentationLine);
    const std::string message = v.Message();
    EXPECT_NE(message.find("cb_platform_io (layer platform) declares cb_text_language of the higher layer text"),
              std::string::npos)
        << message;
}

TEST_F(LayerCheckTest, ADomainTargetOnAPresentationTargetCrossesTheLine) {
    // The row declares two targets but only one is refused: cb_domain_card shares the layer
    // domain, and equal ranks are allowed. cb_ui_widgets ranks 3, on the far side of the line from
    // domain at 2.
    const IncludeCheck check = Checked(std::string(kLayered) + "cb_domain_relic|src/domain/relic|1|cb_ui_widgets;cb_domain_card\n");
    const auto violations = check.LayerViolations();
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].Dependency, "cb_ui_widgets");
    EXPECT_TRUE(violations[0].CrossesPresentationLine);
    EXPECT_NE(violations[0].Message().find("presentation line"), std::string::npos) << violations[0].Message();
}

TEST_F(LayerCheckTest, AFolderUnderSrcThatIsNoLayerIsNamed) {
    const IncludeCheck check = Checked(std::string(kLayered) + "cb_lobby_menu|src/lobby/menu|1|\n");
    const auto violations = check.LayerViolations();
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].Target, "cb_lobby_menu");
    // The empty dependency marks this kind of violation: the target's own folder is at fault, not
    // something it declares. The message names the first folder under src rather than the target's
    // full path.
    EXPECT_TRUE(violations[0].Dependency.empty());
    EXPECT_NE(violations[0].Message().find("src/lobby is no layer"), std::string::npos) << violations[0].Message();
}

TEST_F(LayerCheckTest, AnIncludeOfAHigherLayerNamesFileLineAndBothLayersEvenWhenDeclared) {
    // The text target declares the domain one (refused as a declaration too) and includes it.
    Write("src/text/language/Text.cpp", "#include \"text/language/Text.h\"\n\n#include \"domain/card/Card.h\"\n");
    const IncludeCheck check = Checked(
        "cb_platform_engine|src/platform/engine|1|\n"
        "cb_text_language|src/text/language|0|cb_platform_engine;cb_domain_card\n"
        "cb_domain_card|src/domain/card|1|\n");
    // The upward declaration is reported here, and the include that uses it is reported again by
    // Check below. Declaring a target does not excuse including it from a lower layer.
    ASSERT_EQ(check.LayerViolations().size(), 1u);
    const auto violations = check.Check({"src"});
    // Check also returns plain include violations: cb_domain_card declares nothing here, yet
    // Card.h includes text/language/Text.h. Those leave TargetLayer empty, so keeping the entries
    // that have one isolates the breach of layer order.
    std::vector<IncludeViolation> layered;
    for (const auto& v : violations)
        if (!v.TargetLayer.empty()) layered.push_back(v);
    ASSERT_EQ(layered.size(), 1u);
    const auto& v = layered[0];
    EXPECT_EQ(v.File.generic_string(), "src/text/language/Text.cpp");
    EXPECT_EQ(v.Line, 3);
    EXPECT_EQ(v.OwnerLayer, "text");
    EXPECT_EQ(v.TargetLayer, "domain");
    const std::string message = v.Message();
    EXPECT_NE(message.find("src/text/language/Text.cpp:3"), std::string::npos) << message;
    EXPECT_NE(message.find("in layer domain, above cb_text_language's layer text"), std::string::npos) << message;
}

TEST_F(LayerCheckTest, WithoutATableOnlyTheIncludeRuleHolds) {
    // The same extra row that is refused with a table. SetLayers is not called here, so nothing is
    // left to refuse it.
    IncludeCheck check(root_, Rules(std::string(kLayered) + "cb_platform_io|src/platform/io|1|cb_text_language\n"));
    EXPECT_TRUE(check.LayerViolations().empty());
    EXPECT_TRUE(check.Check({"src"}).empty());
}

}  // namespace
}  // namespace cb::tools

namespace cb::tools {
namespace {

// ---- namespaces -----------------------------------------------------------------------------

struct OpenedCase {
    // A whole source text, in which lines count from 1.
    const char* Source;
    std::vector<std::pair<std::string, int>> Expected;  // name and line of each declaring namespace
};

class DeclaringNamespacesTest : public ::testing::TestWithParam<OpenedCase> {};

// The lists are compared in order, so namespaces have to come back as they appear in the source.
// An empty list means that no block declares anything of its own.
TEST_P(DeclaringNamespacesTest, NamesTheNamespacesThatDeclareSomething) {
    std::vector<std::pair<std::string, int>> found;
    for (const auto& n : DeclaringNamespaces(GetParam().Source)) found.emplace_back(n.Name, n.Line);
    EXPECT_EQ(found, GetParam().Expected) << GetParam().Source;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DeclaringNamespacesTest,
    ::testing::Values(
        OpenedCase{"namespace cb::a {\nint x = 0;\n}\n", {{"cb::a", 1}}},
        // Forward declarations and explicit specializations declare no name of their own.
        OpenedCase{"namespace cb::b {\nclass X;\nstruct Y;\nenum class Z : std::int32_t;\ntemplate <class T> class W;\n}\n",
                   {}},
        OpenedCase{"namespace std {\ntemplate <>\nstruct hash<cb::X> {\n  size_t operator()(const cb::X&) const { return 0; }\n};\n}\n",
                   {}},
        // Nested names join; an anonymous part is left out of the name.
        OpenedCase{"namespace cb::a {\nclass F;\nnamespace detail {\nint y;\n}\n}\n", {{"cb::a::detail", 3}}},
        OpenedCase{"namespace cb {\nnamespace a {\nnamespace {\nint z;\n}\n}\n}\n", {{"cb::a", 3}}},
        // A forward declaration after a function body still leaves the function counted.
        OpenedCase{"namespace cb::c {\nvoid F() {}\nclass Y;\n}\n", {{"cb::c", 1}}},
        OpenedCase{"namespace cb::a { class X; }\nnamespace cb::b {\nstruct S {\n  void f() { int q; }\n};\n}\n",
                   {{"cb::b", 2}}},
        // Comments, literals and preprocessor lines are no code.
        OpenedCase{"// namespace cb::x { int a; }\n/* namespace cb::y { int b; } */\n#define M namespace cb::z { \\\n int q; }\n"
                   "namespace cb::a {\nclass X;\nconst char* s = nullptr;\n}\n",
                   {{"cb::a", 5}}},
        OpenedCase{"namespace cb::a {\nconst char* s = R\"x( } namespace cb::q { int r; )x\";\n}\n", {{"cb::a", 1}}},
        // What a macro expands to is not looked into; a call among declarations does not hide them.
        OpenedCase{"namespace cb::tables {\nCB_NAMES(A, {\"a\", 0})\nCB_NAMES(B, {\"b\", 1});\n}\n", {}},
        OpenedCase{"namespace cb::tables {\nCB_NAMES(A, 0)\nint after = 0;\n}\n", {{"cb::tables", 1}}},
        OpenedCase{"namespace cb::tables {\nLower(A);\n}\n", {{"cb::tables", 1}}},
        // An alias or a using-directive is no block; a top-level anonymous namespace has no name.
        OpenedCase{"namespace fs = std::filesystem;\nnamespace {\nint local;\n}\n", {{"", 2}}}));

struct FolderCase {
    const char* Folder;
    const char* Namespace;
    // True for the folder of a target that may be included without a declaration. It widens what
    // is accepted to cb itself and names below it.
    bool Everyone;
    bool Fits;
};

class FolderNamespaceTest : public ::testing::TestWithParam<FolderCase> {};

// The folder is given relative to src. A fitting namespace is cb followed by leading folder names
// in order, at least the first one, as in cb::catalog or cb::catalog::lookup for catalog/lookup.
TEST_P(FolderNamespaceTest, FitsOnlyTheFolderPrefixDownToTheLayer) {
    const auto& c = GetParam();
    EXPECT_EQ(IsFolderNamespace(c.Folder, c.Namespace, c.Everyone), c.Fits) << c.Folder << " / " << c.Namespace;
}

// The free names are accepted only behind a valid prefix: for domain/dungeon, cb::domain::MapDump
// fits while cb::MapDump lacks the layer and does not. Everyone lets cb and cb::log through for
// platform/base, but std is still refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderNamespaceTest,
    ::testing::Values(FolderCase{"catalog/lookup", "cb::catalog", false, true},
                      FolderCase{"catalog/lookup", "cb::catalog::lookup", false, true},
                      FolderCase{"catalog/lookup", "cb::tables", false, false},
                      FolderCase{"catalog/lookup", "cb::catalog::indexes", false, false},
                      FolderCase{"catalog/lookup", "cb::catalog::lookup::deeper", false, false},
                      // A prefix may not skip a folder.
                      FolderCase{"domain/dungeon/spec", "cb::domain::spec", false, false},
                      FolderCase{"domain/dungeon/spec", "cb::domain::dungeon::spec", false, true},
                      // detail namespaces and those standing for a static class are free below the prefix.
                      FolderCase{"domain/dungeon", "cb::domain::detail", false, true},
                      FolderCase{"domain/dungeon", "cb::domain::spirit_detail", false, true},
                      FolderCase{"domain/dungeon", "cb::domain::MapDump", false, true},
                      FolderCase{"domain/dungeon", "cb::domain::MapDump::detail", false, true},
                      FolderCase{"domain/dungeon", "cb::domain::helpers", false, false},
                      FolderCase{"domain/dungeon", "cb::MapDump", false, false},
                      FolderCase{"domain/card", "cb", false, false},
                      FolderCase{"domain/card", "", false, false},
                      FolderCase{"domain/card", "std", false, false},
                      // The engine's areas are the layer's folders like any other.
                      FolderCase{"platform/ui", "cb::ui", false, false},
                      FolderCase{"platform/ui", "cb::platform::ui", false, true},
                      FolderCase{"platform/ui", "cb::platform", false, true},
                      // The base every target may include declares in cb itself.
                      FolderCase{"platform/base", "cb", true, true},
                      FolderCase{"platform/base", "cb::log", true, true},
                      FolderCase{"platform/base", "std", true, false}));

TEST_F(IncludeCheckTest, ANamespaceThatIsNotTheFoldersIsNamedWithFileAndLine) {
    Write("src/low/Low.h", "#pragma once\n\nnamespace cb::high {\nclass Widget;\n}\n\nnamespace cb::high {\nint n = 0;\n}\n");
    // The anonymous namespace inside cb::low is judged as cb::low, so this file passes.
    Write("src/low/Low.cpp", "#include \"low/Low.h\"\nnamespace cb::low {\nnamespace {\nint k;\n}\n}\n");
    Write("src/base/Log.h", "#pragma once\nnamespace cb {\nvoid Log();\n}\n");
    Write("tests/high/HighTest.cpp", "namespace cb::anything {\nint t;\n}\n");
    IncludeCheck check(root_, Rules(kRules), {"cb_base"});
    // tests is scanned as well, yet cb::anything in HighTest.cpp is not reported: the folder rule
    // binds the sources under src only.
    const auto violations = check.NamespaceViolations({"src", "tests"});
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].File.generic_string(), "src/low/Low.h");
    EXPECT_EQ(violations[0].Line, 7);
    EXPECT_EQ(violations[0].Namespace, "cb::high");
    EXPECT_EQ(violations[0].Expected, "cb::low");
    const std::string message = violations[0].Message();
    EXPECT_NE(message.find("src/low/Low.h:7: declares names in namespace cb::high"), std::string::npos) << message;
    EXPECT_NE(message.find("cb::low"), std::string::npos) << message;
    // Without the base among those every target may include, its namespace cb is refused too.
    EXPECT_EQ(IncludeCheck(root_, Rules(kRules)).NamespaceViolations({"src"}).size(), 2u);
}

// ---- the engine's presentation folders ------------------------------------------------------

class PresentationFolderTest : public IncludeCheckTest {
protected:
    void SetUp() override {
        // The base makes the empty folder first, then the engine's files are added with folders on
        // both sides of the line: platform/engine below it, platform/ui and platform/anim above.
        IncludeCheckTest::SetUp();
        Write("src/platform/engine/Engine.h", "#pragma once\n");
        Write("src/platform/ui/Widget.h", "#pragma once\n#include \"platform/engine/Engine.h\"\n");
        Write("src/platform/anim/Tween.h", "#pragma once\n#include \"platform/ui/Widget.h\"\n");
        Write("src/domain/card/Card.h", "#pragma once\n#include \"platform/engine/Engine.h\"\n");
        Write("src/core/anim/Controller.h", "#pragma once\n#include \"platform/anim/Tween.h\"\n");
        Write("src/ui/widgets/Button.h", "#pragma once\n#include \"platform/ui/Widget.h\"\n#include \"domain/card/Card.h\"\n");
        // src/platform holds no header directly, only this file, while the headers beneath it
        // belong to targets with longer folders. That makes cb_platform a target that merely
        // gathers others.
        Write("src/platform/CMakeLists.txt", "");
    }

    static LayerTable Layers() {
        // A name with a slash is a layer of its own, split off from its parent: platform ranks 0
        // and platform/ui 3. A line starting with a plus adds no layer but names a folder below
        // the line that may use the engine's presentation folders.
        std::istringstream in("```layers\nplatform  engine\ncore      utilities\ndomain    rules\n--- presentation line\n"
                              "platform/ui    the engine's widgets\nplatform/anim  the engine's tweens\n"
                              "# below the line, reaching them:\n+ core/anim    its controllers drive tweens\n"
                              "ui        widgets\n```\n");
        return LayerTable::Read(in);
    }

    // The extra rows are appended as they are, so each must end in a newline like the rows of
    // kTree.
    IncludeCheck Checked(const std::string& extra = {}) {
        IncludeCheck check(root_, Rules(std::string(kTree) + extra));
        check.SetLayers(Layers());
        return check;
    }

    // Clean on its own, though two rows point upwards: cb_platform gathers targets from above the
    // line, and cb_core_anim uses platform/anim under the plus line for core/anim.
    static constexpr const char* kTree =
        "cb_platform|src/platform|1|cb_platform_engine;cb_platform_ui;cb_platform_anim\n"
        "cb_platform_engine|src/platform/engine|1|\n"
        "cb_platform_ui|src/platform/ui|1|cb_platform_engine\n"
        "cb_platform_anim|src/platform/anim|1|cb_platform_ui\n"
        "cb_domain_card|src/domain/card|1|cb_platform_engine\n"
        "cb_core_anim|src/core/anim|1|cb_platform_anim\n"
        "cb_ui_widgets|src/ui/widgets|1|cb_platform_ui;cb_domain_card\n";
};

TEST_F(PresentationFolderTest, TheTableReadsDeeperLayersAndTheFoldersThatReachThem) {
    const LayerTable table = Layers();
    EXPECT_EQ(table.Names, (std::vector<std::string>{"platform", "core", "domain", "platform/ui", "platform/anim", "ui"}));
    EXPECT_EQ(table.Reaching, (std::vector<std::string>{"core/anim"}));
    // The deepest layer that contains the folder wins: platform/ui/text lies in both platform and
    // platform/ui and gets the latter, while platform/engine falls back to platform.
    EXPECT_EQ(table.LayerOfFolder("platform/ui/text"), "platform/ui");
    EXPECT_EQ(table.LayerOfFolder("platform/engine"), "platform");
    EXPECT_EQ(table.LayerOfFolder("domain/card"), "domain");
    EXPECT_TRUE(table.IsPresentation("platform/anim"));
    EXPECT_FALSE(table.IsPresentation("platform"));
    // The permission extends to folders inside the named one but not to its parent, so the rest of
    // core stays bound by the order.
    EXPECT_TRUE(table.MayReachEnginePresentation("core/anim/inner"));
    EXPECT_FALSE(table.MayReachEnginePresentation("core"));
}

TEST_F(PresentationFolderTest, UsesAboveTheLineAndTheNamedFoldersBelowItPass) {
    const IncludeCheck check = Checked();
    // core ranks 1 and platform/anim ranks 4, so cb_core_anim passes only because the table names
    // its folder as reaching.
    EXPECT_TRUE(check.LayerViolations().empty());
    EXPECT_TRUE(check.Check({"src"}).empty());
    EXPECT_EQ(check.LayerOf("cb_platform_ui"), "platform/ui");
    EXPECT_EQ(check.LayerOf("cb_platform_engine"), "platform");
}

TEST_F(PresentationFolderTest, ADomainTargetOnTheEnginesWidgetsCrossesTheLine) {
    // cb_domain_card does not declare cb_platform_ui, so this include breaks both the include rule
    // and the layer rule. It must still come back as a single violation, the one that carries the
    // layers.
    Write("src/domain/card/Card.cpp", "#include \"domain/card/Card.h\"\n#include \"platform/ui/Widget.h\"\n");
    const IncludeCheck check = Checked("cb_domain_relic|src/domain/relic|1|cb_platform_ui\n");
    const auto declared = check.LayerViolations();
    ASSERT_EQ(declared.size(), 1u);
    EXPECT_EQ(declared[0].Target, "cb_domain_relic");
    EXPECT_EQ(declared[0].DependencyLayer, "platform/ui");
    EXPECT_TRUE(declared[0].CrossesPresentationLine);
    // Included without being declared: refused for the line, not only for the missing declaration.
    const auto included = check.Check({"src"});
    ASSERT_EQ(included.size(), 1u);
    EXPECT_EQ(included[0].File.generic_string(), "src/domain/card/Card.cpp");
    EXPECT_EQ(included[0].Line, 2);
    EXPECT_EQ(included[0].TargetLayer, "platform/ui");
    EXPECT_TRUE(included[0].CrossesPresentationLine);
}

TEST_F(PresentationFolderTest, TheEnginesOwnLowerFoldersMayNotReachItsPresentationFolders) {
    // Sharing the folder platform gives no exemption: src/platform/io falls in the layer platform
    // at rank 0, and platform/anim at rank 4 is as far out of reach as for a domain target.
    const IncludeCheck check = Checked("cb_platform_io|src/platform/io|1|cb_platform_anim\n");
    const auto violations = check.LayerViolations();
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].Target, "cb_platform_io");
    EXPECT_EQ(violations[0].TargetLayer, "platform");
    EXPECT_EQ(violations[0].DependencyLayer, "platform/anim");
}

TEST_F(PresentationFolderTest, ANamedFolderReachesOnlyTheEnginesPresentationFolders) {
    // core/anim may use the engine's tweens, yet not the UI layer above them.
    const IncludeCheck check = Checked("cb_core_anim_extra|src/core/anim/extra|1|cb_ui_widgets;cb_platform_ui\n");
    const auto violations = check.LayerViolations();
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].Dependency, "cb_ui_widgets");
}

}  // namespace
}  // namespace cb::tools
