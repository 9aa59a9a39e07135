/*
 * Checks the binary form of realtime messages: JSON text in an LZ4 block behind a four-byte
 * length. Encoding is tested at the exact size limit and one byte past it. Decoding is tested for
 * the fields it lifts out of the object and for the exact text of each refusal. The helper that
 * builds wire bytes goes straight to the compressor, so decoding can be given payloads that are
 * not valid messages.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "net/common/NetErrors.h"
#include "net/realtime/RealtimeFrameCodec.h"
#include "net/realtime/RealtimeMessage.h"

namespace cb::net {
namespace {

using nlohmann::json;
using Bytes = std::vector<uint8_t>;

Bytes Wire(std::string_view text) { return core::LZ4SizePrefixedBlock::CompressFromUtf8String(text); }

// Turns a call into the text of its exception, so that one comparison covers both that it failed
// and why. A call that returns normally yields a marker that equals no expected text.
template <class F>
std::string FailureText(F&& call) {
    try {
        call();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "(no failure)";
}

TEST(RealtimeFrameCodec, ThePingIsThirteenBytesBehindItsBigEndianLength) {
    const Bytes wire = RealtimeFrameCodec::Encode(json{{"op", "ping"}});
    // Four prefix bytes and at least one byte of block; the next line reads the first four without
    // checking again.
    ASSERT_GE(wire.size(), 5u);
    // The JSON {"op":"ping"} has 13 characters, 0x0D. The prefix counts the uncompressed bytes,
    // not the size of the block.
    EXPECT_EQ((Bytes{wire.begin(), wire.begin() + 4}), (Bytes{0x00, 0x00, 0x00, 0x0D}));
    const Bytes plain = core::LZ4SizePrefixedBlock::Decompress(wire);
    EXPECT_EQ(std::string(plain.begin(), plain.end()), R"({"op":"ping"})");
}

TEST(RealtimeFrameCodec, EncodesUpToTheUncompressedLimitAndNotOneByteMore) {
    // {"a":"xxx..."} is 8 bytes of JSON around the text.
    const json atLimit{{"a", std::string(RealtimeFrameCodec::MaxUncompressedBytes - 8, 'x')}};
    // 524280 letters plus the 8 bytes around them are exactly 524288, the largest size allowed.
    // One letter more gives the 524289 named in the refusal below.
    const Bytes wire = RealtimeFrameCodec::Encode(atLimit);
    EXPECT_EQ(core::LZ4SizePrefixedBlock::GetDecompressedSize(wire), RealtimeFrameCodec::MaxUncompressedBytes);
    EXPECT_LE(wire.size(), static_cast<std::size_t>(RealtimeFrameCodec::MaxWireBytes));

    const json over{{"a", std::string(RealtimeFrameCodec::MaxUncompressedBytes - 7, 'x')}};
    EXPECT_EQ(FailureText([&] { (void)RealtimeFrameCodec::Encode(over); }),
              "Realtime frame exceeds 524288 uncompressed bytes: 524289.");
    // nullptr becomes a JSON null, which is refused as a missing argument and not encoded as the
    // text "null".
    EXPECT_THROW((void)RealtimeFrameCodec::Encode(nullptr), ArgumentNullError);
}

TEST(RealtimeFrameCodec, DecodesTypeRoomAndRequestIdAndKeepsTheWholeObject) {
    const auto message = RealtimeFrameCodec::Decode(Wire(R"({"type":"message","roomId":"r1","reqId":"q1","n":5})"));
    EXPECT_EQ(message.Type(), "message");
    // The channel id is taken from the member "roomId".
    EXPECT_EQ(message.ChannelId(), "r1");
    EXPECT_EQ(message.ReqId(), "q1");
    EXPECT_EQ(message.Frame()["n"], 5);

    const auto bare = RealtimeFrameCodec::Decode(Wire(R"({"type":"pong"})"));
    // Missing members come back as empty optionals, not as empty strings, so a caller must test
    // them before use.
    EXPECT_FALSE(bare.ChannelId().has_value());
    EXPECT_FALSE(bare.ReqId().has_value());
}

TEST(RealtimeFrameCodec, RefusesHostileMessagesWithTheirTexts) {
    // One byte over the wire limit. Its prefix is all zeros, so the expected text also shows that
    // the total size is checked before the prefix is read.
    Bytes overWire(RealtimeFrameCodec::MaxWireBytes + 1, 0);
    // A prefix that announces more than the limit, and one that announces more than the block holds.
    Bytes hugePrefix{0x00, 0x08, 0x00, 0x01, 0x10, 'a'};
    // The text is 15 bytes long, so adding one to the last prefix byte makes 16 with no carry. The
    // block itself stays intact and simply yields one byte less than announced.
    Bytes longPrefix = Wire(R"({"type":"pong"})");
    longPrefix[3] = static_cast<uint8_t>(longPrefix[3] + 1);
    Bytes corrupt = Wire(R"({"type":"pong"})");
    // Here the prefix is right and the block lacks its last two bytes.
    corrupt.resize(corrupt.size() - 2);

    // Input shorter than the prefix is reported as size 0, just like empty input. Broken JSON and
    // a JSON array share one text, as do a missing, an empty and a non-string type.
    const struct {
        const char* Name;
        Bytes Data;
        std::string Text;
    } cases[] = {
        {"empty", {}, "Invalid realtime frame header: uncompressed size 0."},
        {"three bytes", {0, 0, 1}, "Invalid realtime frame header: uncompressed size 0."},
        {"over the wire limit", overWire, "Realtime frame exceeds wire limit: 526365 bytes."},
        {"prefix above the limit", hugePrefix, "Invalid realtime frame header: uncompressed size 524289."},
        {"prefix above the block", longPrefix, "Failed to decompress realtime frame (" + std::to_string(longPrefix.size()) + " bytes)."},
        {"cut block", corrupt, "Failed to decompress realtime frame (" + std::to_string(corrupt.size()) + " bytes)."},
        {"array", Wire("[1,2]"), "Realtime frame is not a JSON object."},
        {"not JSON", Wire("{type"), "Realtime frame is not a JSON object."},
        {"no type", Wire(R"({"roomId":"r"})"), "Realtime frame has no type discriminator."},
        {"empty type", Wire(R"({"type":""})"), "Realtime frame has no type discriminator."},
        {"type not a string", Wire(R"({"type":5})"), "Realtime frame has no type discriminator."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Only FormatError is caught. Any other exception type leaves the loop and fails the test,
        // so the type is checked along with the text.
        try {
            (void)RealtimeFrameCodec::Decode(c.Data);
            ADD_FAILURE() << "decoded";
        } catch (const FormatError& failure) {
            EXPECT_EQ(std::string(failure.what()), c.Text);
        }
    }
}

}  // namespace
}  // namespace cb::net
