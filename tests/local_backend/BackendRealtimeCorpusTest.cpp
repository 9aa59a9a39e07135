// Replays the seed corpus of fuzz/backend_realtime through the same body the fuzzer runs: the
// gateway's frames after login, with its checks that every frame sent is a JSON object and no
// player gets a message of a room it is not in.

#include <gtest/gtest.h>

#include "fuzz/backend_realtime/Fuzz.h"
#include "support/Corpus.h"

namespace cb::fuzz::backend_realtime {
namespace {

TEST(BackendRealtimeCorpus, EveryFrameIsAnsweredAndNoRoomLeaks) {
    Harness& harness = SharedHarness();
    ASSERT_FALSE(harness.Sessions[0].empty());
    ASSERT_FALSE(harness.Sessions[1].empty());
    const auto files = testsupport::LoadCorpus("backend_realtime");
    ASSERT_GE(files.size(), 5u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
    // The seeds reached the rooms: messages were delivered to their subscribers.
    EXPECT_GE(harness.Delivered, 4u);
    EXPECT_EQ(harness.Core->Gateway().ConnectionCount(), 0u);
}

// The check the fuzzer relies on: a message of a room the peer was never told it joined stops
// the run.
TEST(BackendRealtimeCorpus, APeerCatchesAMessageOfARoomItIsNotIn) {
    Peer peer;
    peer.Rooms.insert("lobby");
    const auto frame = [](const char* room) {
        return core::LZ4SizePrefixedBlock::CompressFromUtf8String(std::string(R"({"type":"message","roomId":")") + room + "\"}");
    };
    peer.SendBinary(frame("lobby"));
    EXPECT_EQ(peer.Messages, 1u);
    EXPECT_DEATH(peer.SendBinary(frame("direct:P1:P2")), "");
    // And a direct room joined without being one of its two players.
    peer.PlayerId = "P3";
    const auto subscribed = [](const char* room) {
        return core::LZ4SizePrefixedBlock::CompressFromUtf8String(std::string(R"({"type":"subscribed","roomId":")") + room + "\"}");
    };
    peer.SendBinary(subscribed("direct:P1:P3"));
    EXPECT_DEATH(peer.SendBinary(subscribed("direct:P1:P2")), "");
}

}  // namespace
}  // namespace cb::fuzz::backend_realtime
