// Replays the seed corpus of fuzz/run_save through the whole restore (parse, map, run data) on
// every test run.

#include <gtest/gtest.h>

#include "fuzz/run_save/Restore.h"
#include "support/Corpus.h"

namespace cb::run {
namespace {

TEST(RunSaveRestoreCorpus, EverySeedRestoresOrStartsAfreshWithItsDeck) {
    const auto corpus = cb::testsupport::LoadCorpus("run_save");
    ASSERT_GE(corpus.size(), 6u);
    int32_t restoredCount = 0;
    for (const auto& file : corpus) {
        SCOPED_TRACE(file.Name);
        bool restored = false;
        EXPECT_EQ(cb::fuzz::run_save::FuzzRestore(file.Bytes.data(), file.Bytes.size(), &restored), 0);
        restoredCount += restored ? 1 : 0;
        // A damaged text is never restored.
        if (file.Name.find("truncated") != std::string::npos || file.Name.find("bad_element") != std::string::npos) {
            EXPECT_FALSE(restored);
        }
        // The saves of a whole run, one at each map show, all restore.
        if (file.Name.find("whole_run_") != std::string::npos) {
            EXPECT_TRUE(restored);
        }
    }
    EXPECT_GE(restoredCount, 2) << "the current and the older save restore";
}

}  // namespace
}  // namespace cb::run
