/*
 * Replays every stored seed through the content catalog's fuzz entry point with logs captured, and
 * fails on an empty corpus or a non-zero return.
 */
#include <gtest/gtest.h>

#include "fuzz/content_catalog/Fuzz.h"
#include "platform/base/Log.h"
#include "support/Corpus.h"

namespace {

TEST(ContentCatalogFuzz, ReplaysFuzzSeedCorpus) {
    cb::log::LogCapture quiet;
    const auto corpus = cb::testsupport::LoadCorpus("content_catalog");
    ASSERT_FALSE(corpus.empty());
    for (const auto& file : corpus) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(cb::fuzz::content_catalog::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
}

}  // namespace
