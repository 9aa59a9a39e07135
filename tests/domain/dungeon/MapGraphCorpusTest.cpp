// Replays the seed corpus of fuzz/map_graph through the fuzz body on every test run.

#include <gtest/gtest.h>

#include "fuzz/map_graph/Fuzz.h"
#include "support/Corpus.h"

namespace cb::domain {
namespace {

TEST(MapGraphCorpus, EverySeedRunsThroughTheFuzzBody) {
    const auto corpus = cb::testsupport::LoadCorpus("map_graph");
    ASSERT_GE(corpus.size(), 9u);
    for (const auto& file : corpus) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(cb::fuzz::map_graph::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
}

}  // namespace
}  // namespace cb::domain
