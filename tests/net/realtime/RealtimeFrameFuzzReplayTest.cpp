/*
 * Replays each stored corpus file through the fuzz entry point as an ordinary test, and fails on
 * an empty corpus instead of passing with nothing checked.
 */
#include <gtest/gtest.h>

#include "fuzz/realtime_frame/Fuzz.h"
#include "support/Corpus.h"

namespace cb::net {
namespace {

TEST(RealtimeFrameFuzzCorpus, EverySeedIsRefusedOrRoundTrips) {
    const auto corpus = testsupport::LoadCorpus("realtime_frame");
    ASSERT_FALSE(corpus.empty());
    for (const auto& file : corpus) {
        SCOPED_TRACE(file.Name);
        EXPECT_NO_THROW(EXPECT_EQ(fuzz::realtime_frame::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0));
    }
}

}  // namespace
}  // namespace cb::net
