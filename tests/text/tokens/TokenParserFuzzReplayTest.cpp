/*
 * Runs each saved input of the token_parser corpus through the fuzz entry point, as part of the
 * ordinary tests.
 */
#include <gtest/gtest.h>

#include "fuzz/token_parser/Fuzz.h"
#include "support/Corpus.h"

namespace cb::text {
namespace {

TEST(TokenParser, ReplaysFuzzSeedCorpus) {
    for (const auto& file : cb::testsupport::LoadCorpus("token_parser")) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(cb::fuzz::token_parser::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
}

}  // namespace
}  // namespace cb::text
