/*
 * Replays each stored seed of the prefab_document corpus through the fuzz entry point and expects
 * 0; an empty corpus fails instead of passing unnoticed.
 */
#include <gtest/gtest.h>

#include "fuzz/prefab_document/Fuzz.h"
#include "platform/base/Log.h"
#include "support/Corpus.h"

namespace {

TEST(PrefabDocumentFuzz, ReplaysFuzzSeedCorpus) {
    cb::log::LogCapture quiet;
    const auto corpus = cb::testsupport::LoadCorpus("prefab_document");
    ASSERT_FALSE(corpus.empty());
    for (const auto& file : corpus) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(cb::fuzz::prefab_document::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
}

}  // namespace
