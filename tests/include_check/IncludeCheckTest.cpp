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

class IncludeCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("include_check_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        Write("src/low/Low.h", "#pragma once\n#include <string>\n");
        Write("src/high/High.h", "#pragma once\n#include \"low/Low.h\"\n");
        Write("src/high/High.cpp", "#include \"high/High.h\"\n#include \"High.h\"\n");
        Write("src/base/Log.h", "#pragma once\n");
        Write("tests/fixtures/Shared.h", "#pragma once\n#include \"low/Low.h\"\n");
        Write("tests/high/HighTest.cpp", "#include \"high/High.h\"\n#include \"tests/fixtures/Shared.h\"\n");
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }

    std::vector<IncludeTarget> Rules(const std::string& text) {
        std::istringstream in(text);
        return IncludeCheck::ReadRules(in);
    }

    static constexpr const char* kRules =
        "cb_low|src/low|1|\n"
        "cb_base|src/base|1|\n"
        "cb_high|src/high|0|cb_low;fmt::fmt\n"
        "high_tests|tests/high|0|cb_high;cb_low;GTest::gtest\n";

    fs::path root_;
};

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
    const auto violations = check.Check({"tests"});
    ASSERT_EQ(violations.size(), 1u);
    // Reported where the include is written: in the shared fixture, on behalf of the test.
    EXPECT_EQ(violations[0].File.generic_string(), "tests/fixtures/Shared.h");
    EXPECT_EQ(violations[0].Target, "cb_low");
    EXPECT_NE(violations[0].Owner.find("high_tests"), std::string::npos);
    EXPECT_NE(violations[0].Owner.find("tests/high/HighTest.cpp"), std::string::npos);
}

TEST_F(IncludeCheckTest, AggregateDeclaresWhatItGathers) {
    // cb_all has no headers of its own and gathers cb_low: depending on it is declaring cb_low.
    Write("src/all/CMakeLists.txt", "");
    IncludeCheck check(root_, Rules("cb_low|src/low|1|\ncb_all|src/all|1|cb_low\ncb_high|src/high|0|cb_all\n"));
    EXPECT_TRUE(check.Check({"src"}).empty());
    // A header-only target with headers of its own is no aggregate.
    Write("src/all/All.h", "#pragma once\n");
    IncludeCheck strict(root_, Rules("cb_low|src/low|1|\ncb_all|src/all|1|cb_low\ncb_high|src/high|0|cb_all\n"));
    EXPECT_EQ(strict.Check({"src"}).size(), 1u);  // High.h includes low/Low.h
}

TEST_F(IncludeCheckTest, EveryoneTargetsNeedNoDeclaration) {
    Write("src/low/Low.cpp", "#include \"base/Log.h\"\n");
    EXPECT_EQ(IncludeCheck(root_, Rules(kRules)).Check({"src"}).size(), 1u);
    EXPECT_TRUE(IncludeCheck(root_, Rules(kRules), {"cb_base"}).Check({"src"}).empty());
}

TEST_F(IncludeCheckTest, LongestFolderOwnsAFile) {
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
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].generic_string(), "tests/StrayTest.cpp");
}

TEST_F(IncludeCheckTest, DependencyCycleIsReported) {
    IncludeCheck check(root_, Rules("cb_low|src/low|1|cb_high\ncb_high|src/high|0|cb_low\n"));
    const auto cycles = check.Cycles();
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_NE(cycles[0].find("cb_high -> cb_low -> cb_high"), std::string::npos) << cycles[0];
}

// ---- layers ---------------------------------------------------------------------------------

// Four layers (engine, text, domain; ui above the presentation line) with one target each, and a
// test program outside them.
class LayerCheckTest : public IncludeCheckTest {
protected:
    void SetUp() override {
        IncludeCheckTest::SetUp();
        Write("src/platform/engine/Engine.h", "#pragma once\n");
        Write("src/text/language/Text.h", "#pragma once\n#include \"platform/engine/Engine.h\"\n");
        Write("src/domain/card/Card.h", "#pragma once\n#include \"text/language/Text.h\"\n");
        Write("src/ui/widgets/Widget.h", "#pragma once\n#include \"domain/card/Card.h\"\n");
        Write("tests/domain/card/CardTest.cpp", "#include \"ui/widgets/Widget.h\"\n");
    }

    static LayerTable Layers() {
        std::istringstream in("# Design\n\nSome prose.\n```\nnot the table\n```\n```layers\n# layer  what\n"
                              "platform  engine\ntext      texts\n\ndomain    rules\n--- presentation line\n"
                              "ui        widgets\n```\nafter  the table\n");
        return LayerTable::Read(in);
    }

    IncludeCheck Checked(const std::string& rules) {
        IncludeCheck check(root_, Rules(rules));
        check.SetLayers(Layers());
        return check;
    }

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
    EXPECT_EQ(table.PresentationFrom, 3u);
    EXPECT_EQ(table.Rank("platform"), 0);
    EXPECT_EQ(table.Rank("ui"), 3);
    EXPECT_EQ(table.Rank("lobby"), -1);
    EXPECT_TRUE(table.IsPresentation("ui"));
    EXPECT_FALSE(table.IsPresentation("domain"));
    EXPECT_FALSE(table.IsPresentation("lobby"));

    std::istringstream none("# no table here\n```\nplatform\n```\n");
    EXPECT_TRUE(LayerTable::Read(none).Empty());
    std::istringstream noLine("```layers\ncore\ntables\n```\n");
    const LayerTable flat = LayerTable::Read(noLine);
    EXPECT_EQ(flat.PresentationFrom, 2u);
    EXPECT_FALSE(flat.IsPresentation("tables"));
}

TEST_F(LayerCheckTest, AStackInLayerOrderPasses) {
    const IncludeCheck check = Checked(kLayered);
    EXPECT_TRUE(check.LayerViolations().empty());
    // The test program includes a layer above the one it mirrors: tests stand outside the layers.
    EXPECT_TRUE(check.Check({"src", "tests"}).empty());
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
    EXPECT_FALSE(v.CrossesPresentationLine);
    const std::string message = v.Message();
    EXPECT_NE(message.find("cb_platform_io (layer platform) declares cb_text_language of the higher layer text"),
              std::string::npos)
        << message;
}

TEST_F(LayerCheckTest, ADomainTargetOnAPresentationTargetCrossesTheLine) {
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
    ASSERT_EQ(check.LayerViolations().size(), 1u);
    const auto violations = check.Check({"src"});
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
    IncludeCheck check(root_, Rules(std::string(kLayered) + "cb_platform_io|src/platform/io|1|cb_text_language\n"));
    EXPECT_TRUE(check.LayerViolations().empty());
    EXPECT_TRUE(check.Check({"src"}).empty());
}

}  // namespace
}  // namespace cb::tools
