#pragma once
// The wire form of one realtime frame, in both directions: a 4-byte big-endian length N of the
// compact JSON text (1 to 524,288 bytes), then one raw LZ4 block that decodes to exactly those N
// bytes. Every check on a received message comes before anything is decompressed or allocated
// beyond the limits.

#include <cstdint>
#include <span>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace cb::net {

class RealtimeMessage;

class RealtimeFrameCodec {
public:
    static constexpr int32_t HeaderSize = 4;
    static constexpr int32_t MaxUncompressedBytes = 524'288;
    // 4 + 524,288 + 524,288 / 255 + 16: the largest LZ4 block of the largest text, with its prefix.
    static constexpr int32_t MaxWireBytes = 526'364;

    // ArgumentNullError "frame" for a JSON null, ArgumentError for anything that is not an
    // object; InvalidOperationError "Realtime frame exceeds 524288 uncompressed bytes: N." and
    // "Failed to compress realtime frame (N bytes).".
    static std::vector<uint8_t> Encode(const nlohmann::json& frame);
    // FormatError with the texts of the wire limit, the header, the block, the JSON object and
    // the "type" discriminator, in that order of checks.
    static RealtimeMessage Decode(std::span<const uint8_t> data);
};

}  // namespace cb::net
