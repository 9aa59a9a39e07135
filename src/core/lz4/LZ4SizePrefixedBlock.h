#pragma once
// One raw LZ4 block behind a 4-byte big-endian length prefix: the container of every
// compressed byte string of the game (table payloads, cached text tables, realtime frames).
//
// Decoding never throws for bad data: anything that is not a valid block gives the empty
// result, which callers read as "no data".

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cb::core {

class LZ4SizePrefixedBlock {
public:
    static constexpr int32_t SizePrefixByteCount = 4;
    static constexpr int32_t MaxAllowedDecompressedSize = 134'217'728;  // 128 MiB

    using Bytes = std::vector<uint8_t>;
    using ByteView = std::span<const uint8_t>;

    // The prefix's length, or 0 when the input is too short or the prefix is out of range.
    static int32_t GetDecompressedSize(ByteView data);
    static int32_t GetDecompressedSize(const Bytes& data, size_t start, size_t length);

    // The decoded bytes, or empty.
    static Bytes Decompress(ByteView data);
    static Bytes Decompress(const Bytes& data, size_t start, size_t length);

    // The decoded bytes as UTF-8 text, or the empty text.
    static std::string DecompressToUtf8String(ByteView data);
    static std::string DecompressToUtf8String(const Bytes& data, size_t start, size_t length);

    // A size-prefixed block, or empty when the input is empty or above 128 MiB.
    // useArrayPool takes the encoder's scratch buffer from a shared pool instead of allocating.
    static Bytes Compress(ByteView data, bool useArrayPool = false);
    static Bytes Compress(const Bytes& data, size_t start, size_t length, bool useArrayPool = false);
    static Bytes CompressFromUtf8String(std::string_view text, bool useArrayPool = false);

    // Sound upper bound of what an LZ4 block of this many bytes can decode to (every input
    // byte yields at most 255 output bytes). A prefix above it cannot be valid, so it is refused
    // before anything is allocated.
    static uint64_t MaxDecodableSize(size_t blockBytes);
};

inline std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace cb::core
