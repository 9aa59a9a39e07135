/*
 * Replays each stored seed of the api_records corpus through the fuzz entry point, which must
 * return 0 and throw nothing.
 */
#include <gtest/gtest.h>

#include "fuzz/api_records/Fuzz.h"
#include "support/Corpus.h"

namespace cb::net::api {
namespace {

TEST(ApiRecordsFuzzCorpus, EverySeedReadsOrFailsCleanly) {
    const auto corpus = testsupport::LoadCorpus("api_records");
    // Without this, an empty corpus would pass unnoticed.
    ASSERT_FALSE(corpus.empty());
    for (const auto& file : corpus) {
        SCOPED_TRACE(file.Name);
        EXPECT_NO_THROW(EXPECT_EQ(fuzz::api_records::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0));
    }
    // Keeps the lenient contract from reaching later tests.
    NetJsonLenientRequired::ResetForTesting();
}

}  // namespace
}  // namespace cb::net::api
