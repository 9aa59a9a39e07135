/*
 * Replays every file of the language_table corpus through FuzzOne and expects 0, naming the file
 * in any failure.
 */
#include <gtest/gtest.h>

#include "fuzz/language_table/Fuzz.h"
#include "support/Corpus.h"

namespace cb::text {
namespace {

TEST(LanguageTableFuzzReplayTest, SeedCorpusRunsClean) {
    for (const auto& file : cb::testsupport::LoadCorpus("language_table")) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(cb::fuzz::language_table::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
}

}  // namespace
}  // namespace cb::text
