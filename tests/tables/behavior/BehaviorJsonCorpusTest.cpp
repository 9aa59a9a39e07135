/*
 * Feeds the behavior_json corpus through two paths. The first test hands the raw bytes to the fuzz
 * entry point, which must return 0 for each file. The second reads the same bytes as a typed list
 * and checks the outcome by file name, so a corpus file under any other name is parsed there with
 * nothing asserted about it.
 */
#include <gtest/gtest.h>

#include "fuzz/behavior_json/Fuzz.h"
#include "platform/base/Log.h"
#include "support/Corpus.h"

namespace {

TEST(BehaviorJsonFuzz, ReplaysFuzzSeedCorpus) {
    cb::log::LogCapture quiet;
    for (const auto& file : cb::testsupport::LoadCorpus("behavior_json")) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(cb::fuzz::behavior_json::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
}

TEST(BehaviorJsonFuzz, SeedsReachTheReadersTheyWereWrittenFor) {
    using namespace cb::fuzz::behavior_json;
    cb::log::LogCapture quiet;
    // The full seed reads as a list with everything in it; the unknown type does not read.
    for (const auto& file : cb::testsupport::LoadCorpus("behavior_json")) {
        const std::string_view text(reinterpret_cast<const char*>(file.Bytes.data()), file.Bytes.size());
        auto list = BehaviorJsonContract::TryDeserializeList<FuzzRoot>(text, Registry());
        if (file.Name == "full_list") {
            ASSERT_TRUE(list.Ok()) << list.Error;
            ASSERT_EQ(list.Value.size(), 1u);
            // The reference form of dynamic_cast throws std::bad_cast on a wrong class, so a
            // misread type fails the test here instead of giving a null pointer.
            auto& node = dynamic_cast<FuzzNode&>(*list.Value[0]);
            EXPECT_EQ(node.trigger, cb::tables::BattleTrigger::Draw);
            ASSERT_EQ(node.children.size(), 1u);
            // The magnitude is 2^53 + 1, which a double cannot hold; the value survives only if it
            // is read as a 64-bit integer all the way.
            EXPECT_EQ(dynamic_cast<FuzzGate&>(*dynamic_cast<FuzzNode&>(*node.children[0]).gate).big, -9007199254740993LL);
            EXPECT_EQ(node.record.gates.size(), 1u);
        }
        if (file.Name == "unknown_type" || file.Name == "missing_type" || file.Name == "deep_arrays") {
            EXPECT_FALSE(list.Ok()) << file.Name;
        }
        if (file.Name == "foreign_and_null") {
            ASSERT_TRUE(list.Ok());
            ASSERT_EQ(list.Value.size(), 1u);
            EXPECT_TRUE(dynamic_cast<FuzzNode&>(*list.Value[0]).children.empty());
        }
    }
}

}  // namespace
