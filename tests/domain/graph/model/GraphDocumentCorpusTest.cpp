/*
 * Replays each stored graph_document corpus file through the fuzz entry point and expects 0 back,
 * so inputs kept from fuzzing stay covered by the ordinary tests.
 */
#include <gtest/gtest.h>

#include "fuzz/graph_document/Fuzz.h"
#include "platform/base/Log.h"
#include "support/Corpus.h"

namespace {

TEST(GraphDocumentFuzz, ReplaysFuzzSeedCorpus) {
    cb::log::LogCapture quiet;
    const auto corpus = cb::testsupport::LoadCorpus("graph_document");
    // An empty corpus would let the loop pass without checking anything.
    ASSERT_FALSE(corpus.empty());
    for (const auto& file : corpus) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(cb::fuzz::graph_document::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
}

}  // namespace
