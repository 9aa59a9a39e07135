/*
 * Packs bytes into a size-prefixed LZ4 block and unpacks them again. Encoding compresses into a
 * scratch buffer and copies the result behind the four prefix bytes; decoding reads the prefix,
 * refuses a size the block could not reach, and accepts only output of exactly the announced
 * length. Overloads taking a start and a length cut a view first and then follow the same path, so
 * a bad range throws while bad block data gives an empty result. The scratch pool is the only
 * state shared between calls, and its mutex guards it.
 */
#include "core/lz4/LZ4SizePrefixedBlock.h"

#include "core/common/Utf8.h"

#include <lz4.h>

#include <cstring>
#include <mutex>
#include <stdexcept>

namespace cb::core {
namespace {

// Scratch buffers for the encoder, shared by callers that ask for them. Buffers are handed
// back without being cleared: only the encoder writes into them before reading.
class ScratchPool {
public:
    static ScratchPool& Shared() {
        static ScratchPool pool;
        return pool;
    }

    // First fit: the buffer handed out may be larger than asked for, so callers must go by its
    // size(). It leaves the free list while rented, so two callers cannot hold the same one.
    std::vector<char> Rent(size_t minimumSize) {
        std::lock_guard lock(mutex_);
        for (auto it = free_.begin(); it != free_.end(); ++it) {
            if (it->size() >= minimumSize) {
                std::vector<char> buffer = std::move(*it);
                free_.erase(it);
                return buffer;
            }
        }
        return std::vector<char>(minimumSize);
    }

    void Return(std::vector<char>&& buffer) {
        std::lock_guard lock(mutex_);
        // With 8 buffers already kept, nothing is moved out of the argument, and the memory is
        // freed when the caller's own vector goes out of scope.
        if (free_.size() < kMaxPooled) free_.push_back(std::move(buffer));
    }

private:
    static constexpr size_t kMaxPooled = 8;
    std::mutex mutex_;
    std::vector<std::vector<char>> free_;
};

std::span<const uint8_t> SubRange(const std::vector<uint8_t>& data, size_t start, size_t length) {
    // Comparing length with the remainder avoids start + length, which could wrap around. The
    // first test keeps the subtraction from wrapping: for 10 bytes, start 4 and length 7, 7 > 6
    // throws. A start equal to the size is allowed with length 0.
    if (start > data.size() || length > data.size() - start) {
        throw std::out_of_range("LZ4SizePrefixedBlock: start or length outside the byte string");
    }
    return std::span<const uint8_t>(data).subspan(start, length);
}

}  // namespace

uint64_t LZ4SizePrefixedBlock::MaxDecodableSize(size_t blockBytes) {
    // Widened to 64 bits before multiplying, so the product cannot wrap where size_t has 32 bits.
    return static_cast<uint64_t>(blockBytes) * 255u;
}

int32_t LZ4SizePrefixedBlock::GetDecompressedSize(ByteView data) {
    if (data.size() < static_cast<size_t>(SizePrefixByteCount)) return 0;
    // Each byte is widened to unsigned before its shift, so a high first byte does not shift into
    // an int's sign bit. Bytes 0, 0, 1, 44 give 256 + 44 = 300.
    const uint32_t raw = (static_cast<uint32_t>(data[0]) << 24) | (static_cast<uint32_t>(data[1]) << 16) |
                         (static_cast<uint32_t>(data[2]) << 8) | static_cast<uint32_t>(data[3]);
    const auto n = static_cast<int32_t>(raw);
    // A prefix with its top bit set has become negative by now, so the lower bound refuses it
    // together with zero.
    return (n >= 1 && n <= MaxAllowedDecompressedSize) ? n : 0;
}

int32_t LZ4SizePrefixedBlock::GetDecompressedSize(const Bytes& data, size_t start, size_t length) {
    return GetDecompressedSize(SubRange(data, start, length));
}

LZ4SizePrefixedBlock::Bytes LZ4SizePrefixedBlock::Decompress(ByteView data) {
    const int32_t size = GetDecompressedSize(data);
    if (size == 0) return {};
    const ByteView block = data.subspan(SizePrefixByteCount);
    // A 10-byte block can yield at most 2550 bytes, so a prefix announcing 5000 ends here without
    // an allocation of that size.
    if (static_cast<uint64_t>(size) > MaxDecodableSize(block.size())) return {};
    // A failed allocation of the output also ends as the empty result.
    try {
        Bytes out(static_cast<size_t>(size));
        const int decoded = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()),
                                                reinterpret_cast<char*>(out.data()),
                                                static_cast<int>(block.size()), size);
        // The decoder returns a negative number for a malformed block and a smaller count for one
        // that ends early; both differ from the prefix.
        if (decoded != size) return {};
        return out;
    } catch (const std::exception&) {
        return {};
    }
}

LZ4SizePrefixedBlock::Bytes LZ4SizePrefixedBlock::Decompress(const Bytes& data, size_t start, size_t length) {
    return Decompress(SubRange(data, start, length));
}

std::string LZ4SizePrefixedBlock::DecompressToUtf8String(ByteView data) {
    const Bytes bytes = Decompress(data);
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Malformed sequences become U+FFFD, byte by byte, so the text is always valid UTF-8.
    std::string text;
    // Only a first estimate: a replaced byte grows from one byte to three, so damaged text can
    // exceed it.
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size();) {
        size_t length = 1;
        const char32_t codePoint = Utf8::DecodeAt(raw, i, length);
        // A U+FFFD really present in the text occupies three bytes, so a length of 1 marks a byte
        // that could not be decoded. The real one is copied like any other character.
        if (codePoint == U'\uFFFD' && length == 1) {
            Utf8::Append(text, codePoint);
        } else {
            text.append(raw.substr(i, length));
        }
        i += length;
    }
    return text;
}

std::string LZ4SizePrefixedBlock::DecompressToUtf8String(const Bytes& data, size_t start, size_t length) {
    return DecompressToUtf8String(SubRange(data, start, length));
}

LZ4SizePrefixedBlock::Bytes LZ4SizePrefixedBlock::Compress(ByteView data, bool useArrayPool) {
    if (data.empty() || data.size() > static_cast<size_t>(MaxAllowedDecompressedSize)) return {};
    const int inputSize = static_cast<int>(data.size());
    // The worst-case size, so even incompressible input fits the scratch buffer. The 128 MiB limit
    // above keeps the size within int.
    const int bound = LZ4_compressBound(inputSize);
    std::vector<char> scratch = useArrayPool ? ScratchPool::Shared().Rent(static_cast<size_t>(bound))
                                             : std::vector<char>(static_cast<size_t>(bound));
    const int encoded = LZ4_compress_default(reinterpret_cast<const char*>(data.data()), scratch.data(), inputSize,
                                             static_cast<int>(scratch.size()));
    Bytes out;
    // The encoder returns 0 on failure, which leaves the output empty.
    if (encoded >= 1) {
        out.resize(static_cast<size_t>(encoded) + SizePrefixByteCount);
        const auto length = static_cast<uint32_t>(inputSize);
        // Most significant byte first, matching GetDecompressedSize; each cast keeps the low 8
        // bits.
        out[0] = static_cast<uint8_t>(length >> 24);
        out[1] = static_cast<uint8_t>(length >> 16);
        out[2] = static_cast<uint8_t>(length >> 8);
        out[3] = static_cast<uint8_t>(length);
        std::memcpy(out.data() + SizePrefixByteCount, scratch.data(), static_cast<size_t>(encoded));
    }
    // Must stay after the copy above: once returned, the buffer can be rented and overwritten by
    // another thread.
    if (useArrayPool) ScratchPool::Shared().Return(std::move(scratch));
    return out;
}

LZ4SizePrefixedBlock::Bytes LZ4SizePrefixedBlock::Compress(const Bytes& data, size_t start, size_t length,
                                                           bool useArrayPool) {
    return Compress(SubRange(data, start, length), useArrayPool);
}

LZ4SizePrefixedBlock::Bytes LZ4SizePrefixedBlock::CompressFromUtf8String(std::string_view text, bool useArrayPool) {
    // The text is already UTF-8, so its bytes are encoded as they stand.
    return Compress(AsBytes(text), useArrayPool);
}

}  // namespace cb::core
