#pragma once
// Decoding arbitrary bytes as a size-prefixed LZ4 block must never crash, never read or write
// out of bounds, and give either the empty result or exactly the announced length; what it
// decodes must survive a compress and decompress round trip.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "fuzz/Quiet.h"

namespace cb::fuzz::lz4_block {

inline int FuzzOne(const uint8_t* data, size_t size) {
    // Refused input is the expected path of almost every run; it writes nothing here.
    const ::cb::fuzz::QuietScope quiet;
    using Block = cb::core::LZ4SizePrefixedBlock;
    const std::span<const uint8_t> input(data, size);
    const auto decoded = Block::Decompress(input);
    if (!decoded.empty()) {
        if (static_cast<int32_t>(decoded.size()) != Block::GetDecompressedSize(input)) std::abort();
        const auto again = Block::Decompress(Block::Compress(decoded));
        if (again != decoded) std::abort();
    }
    return 0;
}

}  // namespace cb::fuzz::lz4_block
