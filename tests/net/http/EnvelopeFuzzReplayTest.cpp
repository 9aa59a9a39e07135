/*
 * Replays the stored seed inputs through the fuzz entry point and expects each call to return 0
 * without letting an exception out.
 */
#include <gtest/gtest.h>

#include "fuzz/envelope/Fuzz.h"
#include "support/Corpus.h"

namespace cb::net {
namespace {

TEST(EnvelopeFuzzCorpus, EverySeedEndsAsAnAnswerOrAKnownFailure) {
    for (const auto& file : testsupport::LoadCorpus("envelope")) {
        SCOPED_TRACE(file.Name);
        EXPECT_NO_THROW(EXPECT_EQ(fuzz::envelope::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0));
    }
}

}  // namespace
}  // namespace cb::net
