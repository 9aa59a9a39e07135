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

}  // namespace
}  // namespace cb::tools
