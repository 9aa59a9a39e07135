#pragma once
// Decoding arbitrary bytes as a size-prefixed LZ4 block must never crash, never read or write
// out of bounds, and give either the empty result or exactly the announced length; what it
// decodes must survive a compress and decompress round trip. The text form gives the same bytes
// where they are valid UTF-8 and valid UTF-8 always; the (start, length) forms read the same
// window as the span form and refuse a window that leaves the byte string.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/Utf8.h"
#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "fuzz/Quiet.h"

namespace cb::fuzz::lz4_block {

// True when every code point of the text decodes as itself (no replacement was needed).
inline bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        const char32_t codePoint = ::cb::core::Utf8::DecodeAt(text, i, length);
        if (codePoint == U'\uFFFD' && text.substr(i, length) != "\xEF\xBF\xBD") return false;
        i += length;
    }
    return true;
}

inline void CheckText(std::span<const uint8_t> input, const std::vector<uint8_t>& decoded) {
    using Block = cb::core::LZ4SizePrefixedBlock;
    const std::string text = Block::DecompressToUtf8String(input);
    if (!IsValidUtf8(text)) std::abort();
    if (decoded.empty() != text.empty()) std::abort();
    const std::string_view raw(reinterpret_cast<const char*>(decoded.data()), decoded.size());
    if (IsValidUtf8(raw) && text != raw) std::abort();
}

// The first two bytes choose a window of the rest: its start, and how far short of the end it
// stops. Both forms must agree on the window; one byte past the end is refused by a throw.
inline void CheckWindow(std::span<const uint8_t> input) {
    using Block = cb::core::LZ4SizePrefixedBlock;
    if (input.size() < 2) return;
    const std::vector<uint8_t> bytes(input.begin() + 2, input.end());
    const size_t start = input[0] % (bytes.size() + 1);
    const size_t length = (bytes.size() - start) - input[1] % (bytes.size() - start + 1);
    const auto window = std::span<const uint8_t>(bytes).subspan(start, length);
    if (Block::GetDecompressedSize(bytes, start, length) != Block::GetDecompressedSize(window)) std::abort();
    if (Block::Decompress(bytes, start, length) != Block::Decompress(window)) std::abort();
    if (Block::DecompressToUtf8String(bytes, start, length) != Block::DecompressToUtf8String(window)) std::abort();
    try {
        (void)Block::Decompress(bytes, start, bytes.size() - start + 1);
        std::abort();
    } catch (const std::out_of_range&) {
    }
}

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
    CheckText(input, decoded);
    CheckWindow(input);
    return 0;
}

}  // namespace cb::fuzz::lz4_block
