/*
 * Runs the stored description text seeds through the fuzz function and expects 0 for each; an
 * empty corpus fails the test.
 */
#include <gtest/gtest.h>

#include "fuzz/description_text/Fuzz.h"
#include "support/Corpus.h"

namespace cb::text {
namespace {

TEST(DescriptionText, ReplaysFuzzSeedCorpus) {
    const auto corpus = cb::testsupport::LoadCorpus("description_text");
    ASSERT_FALSE(corpus.empty());
    for (const auto& file : corpus) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(cb::fuzz::description_text::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
}

}  // namespace
}  // namespace cb::text
