/*
 * Pins how DungeonEntryConfig turns JSON into an entry price, from the shipped asset through
 * single members to files on disk. FromJson hands back a result whose Ok, Value and Error tell
 * acceptance from refusal. Load returns a config directly, falls back to the defaults on trouble
 * and reports that trouble through the log, which the last test captures.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/base/Log.h"
#include "player/content/DungeonEntryConfig.h"
#include "support/SourceTree.h"

namespace cb::player {
namespace {

using Type = DungeonEntryConfig::CurrencyType;

TEST(DungeonEntryConfigTest, TheShippedAssetReads) {
    // The asset comes from the source tree, so an edit that the parser refuses, or that leaves no
    // item code, fails here.
    std::ifstream in(std::filesystem::path(cb::testsupport::SourceDir()) / "content" / "config" / "DungeonEntryConfig.json",
                     std::ios::binary);
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto config = DungeonEntryConfig::FromJson(text);
    ASSERT_TRUE(config.Ok()) << config.Error;
    ASSERT_EQ(config.Value.EntryCost().size(), 1u);
    EXPECT_FALSE(config.Value.ItemCodeName().empty());
}

// An empty item code passes under the type None, while under the default type Currency the next
// test expects a refusal. ItemValue keeps the raw -4; only EntryCost clamps negative amounts.
TEST(DungeonEntryConfigTest, MembersByNameOrNumberAndAbsentOnesKeepTheirDefaults) {
    struct Case {
        const char* json;
        Type type;
        const char* code;
        int32_t value;
    } cases[] = {
        {R"({})", Type::Currency, "Stamina", 5},
        {R"({"_currencyType":"ad"})", Type::Ad, "Stamina", 5},
        {R"({"_currencyType":1,"_itemValue":0})", Type::Free, "Stamina", 0},
        {R"({"_currencyType":"Currency","_itemCodeName":"Coin","_itemValue":12})", Type::Currency, "Coin", 12},
        {R"({"_currencyType":"None","_itemCodeName":""})", Type::None, "", 5},
        {R"({"_itemValue":-4})", Type::Currency, "Stamina", -4},
    };
    for (const auto& c : cases) {
        const auto config = DungeonEntryConfig::FromJson(c.json);
        ASSERT_TRUE(config.Ok()) << c.json << ": " << config.Error;
        EXPECT_EQ(config.Value.Currency(), c.type) << c.json;
        EXPECT_EQ(config.Value.ItemCodeName(), c.code) << c.json;
        EXPECT_EQ(config.Value.ItemValue(), c.value) << c.json;
    }
}

// Each input breaks one rule. 4294967296 is 2 to the power 32, so narrowing it to 32 bits would
// quietly give 0, and a misspelt member would quietly leave the default 5 in place if unknown
// names were skipped.
TEST(DungeonEntryConfigTest, ABadAssetIsRefusedWholeWithAClearError) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"{", "not valid JSON"},
        {"[1]", "must be a JSON object"},
        {R"({"_currencyType":4})", "_currencyType: 4 is no member of CurrencyType"},
        {R"({"_currencyType":"Gold"})", "_currencyType: 'Gold' is no member of CurrencyType"},
        {R"({"_currencyType":true})", "_currencyType must be"},
        {R"({"_itemCodeName":3})", "_itemCodeName must be a text"},
        {R"({"_itemValue":"5"})", "_itemValue must be an integer"},
        {R"({"_itemValue":2.5})", "_itemValue must be an integer"},
        {R"({"_itemValue":4294967296})", "_itemValue does not fit 32 bits"},
        {R"({"_itemValeu":5})", "unknown member '_itemValeu'"},
        {R"({"_itemCodeName":""})", "needs _itemCodeName"},
    };
    for (const auto& c : cases) {
        const auto config = DungeonEntryConfig::FromJson(c.json);
        ASSERT_FALSE(config.Ok()) << c.json;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix check.
        EXPECT_EQ(config.Error.rfind("[DungeonEntryConfig] ", 0), 0u) << config.Error;
        EXPECT_NE(config.Error.find(c.error), std::string::npos) << c.json << ": " << config.Error;
    }
}

TEST(DungeonEntryConfigTest, LoadGivesTheDefaultsForAMissingOrRefusedFile) {
    // The process id in the name keeps test processes running side by side out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("cb_entry_config_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "DungeonEntryConfig.json";
    // One capture spans the three loads, so the expected entry counts 0, 1 and 2 are cumulative.
    cb::log::LogCapture capture;
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(file) << R"({"_currencyType":"Currency","_itemCodeName":"Coin","_itemValue":7})";
    auto config = DungeonEntryConfig::Load(file);
    EXPECT_EQ(config.ItemCodeName(), "Coin");
    EXPECT_EQ(config.ItemValue(), 7);
    EXPECT_TRUE(capture.Entries().empty());

    std::ofstream(file) << R"({"_currencyType":"Currency","_itemCodeName":"Coin","_itemValue":"many"})";
    config = DungeonEntryConfig::Load(file);
    EXPECT_EQ(config.ItemCodeName(), "Stamina");  // nothing of the refused asset is kept
    EXPECT_EQ(config.ItemValue(), 5);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].Severity, cb::log::Level::Error);
    EXPECT_NE(capture.Entries()[0].Message.find("_itemValue must be an integer"), std::string::npos);

    // An absent file is logged as a warning, a refused one as an error; both end in the defaults.
    std::filesystem::remove_all(dir);
    config = DungeonEntryConfig::Load(file);
    EXPECT_EQ(config.Currency(), Type::Currency);
    EXPECT_EQ(config.ItemCodeName(), "Stamina");
    ASSERT_EQ(capture.Entries().size(), 2u);
    EXPECT_EQ(capture.Entries()[1].Severity, cb::log::Level::Warning);
}

}  // namespace
}  // namespace cb::player
