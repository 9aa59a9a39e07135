// Replays the seed corpus of fuzz/run_save through the fuzz body on every test run.

#include <gtest/gtest.h>

#include "fuzz/run_save/Fuzz.h"
#include "support/Corpus.h"

namespace cb::domain {
namespace {

TEST(RunSaveCorpus, EverySeedRunsThroughTheFuzzBody) {
    const auto corpus = cb::testsupport::LoadCorpus("run_save");
    ASSERT_GE(corpus.size(), 6u);
    for (const auto& file : corpus) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(cb::fuzz::run_save::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
}

}  // namespace
}  // namespace cb::domain
