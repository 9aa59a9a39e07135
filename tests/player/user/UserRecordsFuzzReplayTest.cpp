/*
 * Replays the stored corpus files through the fuzz entry point as an ordinary test, insisting
 * first that the corpus is not empty, since otherwise the loop would pass having run nothing.
 */
#include <gtest/gtest.h>

#include "fuzz/user_records/Fuzz.h"
#include "support/Corpus.h"

namespace cb::player {
namespace {

TEST(UserRecords, ReplaysFuzzSeedCorpus) {
    const auto corpus = cb::testsupport::LoadCorpus("user_records");
    ASSERT_FALSE(corpus.empty());
    for (const auto& file : corpus) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(cb::fuzz::user_records::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
}

}  // namespace
}  // namespace cb::player
