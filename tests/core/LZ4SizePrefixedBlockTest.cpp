/*
 * Checks a format in which four big-endian bytes giving the decompressed length stand in front of
 * a raw LZ4 block. RawBlock calls the LZ4 library directly and WithPrefix adds a length of the
 * test's choosing, so prefix and block can be made to disagree. Bad content comes back as an empty
 * result, whereas a sub-range outside the buffer throws.
 */
#include "core/lz4/LZ4SizePrefixedBlock.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/lz4_block/Fuzz.h"
#include "support/Corpus.h"

namespace cb::core {
namespace {

using Block = LZ4SizePrefixedBlock;
using Bytes = std::vector<uint8_t>;

// Writes the length high byte first, so 0x08000001 becomes 08 00 00 01. The length is not compared
// with the block, which lets the rejection cases lie about it.
Bytes WithPrefix(uint32_t length, const Bytes& block) {
    Bytes out{static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 8),
              static_cast<uint8_t>(length)};
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

Bytes RawBlock(const std::string& text) {
    // LZ4_compressBound gives the worst-case size, so the compression below cannot run out of
    // room.
    std::vector<char> scratch(static_cast<size_t>(LZ4_compressBound(static_cast<int>(text.size()))));
    const int n = LZ4_compress_default(text.data(), scratch.data(), static_cast<int>(text.size()),
                                       static_cast<int>(scratch.size()));
    return Bytes(scratch.begin(), scratch.begin() + n);
}

TEST(LZ4SizePrefixedBlock, CompressesTextBehindABigEndianLength) {
    const Bytes block = Block::CompressFromUtf8String("abc");
    // Must be an ASSERT: with fewer than four bytes, the iterators at begin() + 4 below would lie
    // past the end.
    ASSERT_GE(block.size(), 5u);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 4), (Bytes{0, 0, 0, 3}));
    EXPECT_EQ(Bytes(block.begin() + 4, block.end()), RawBlock("abc"));
    EXPECT_EQ(Block::DecompressToUtf8String(block), "abc");
    EXPECT_EQ(Block::GetDecompressedSize(block), 3);
}

TEST(LZ4SizePrefixedBlock, RoundTripsLargeAndPooledInput) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += std::to_string(i % 97);
    // The second pooled pass runs after another pooled call has finished, so leftovers from that
    // call would show up in its result.
    for (bool pooled : {false, true, true}) {
        const Bytes block = Block::CompressFromUtf8String(text, pooled);
        EXPECT_LT(block.size(), text.size());
        EXPECT_EQ(Block::DecompressToUtf8String(block), text);
    }
}

TEST(LZ4SizePrefixedBlock, MalformedUtf8DecodesAsReplacementCharacters) {
    // A lone lead byte, a stray continuation byte, then valid Hangul.
    const Bytes block = Block::Compress(Bytes{0xC3, 'x', 0x80, 0xED, 0x95, 0x9C});
    // The x is no continuation byte, so only 0xC3 is replaced and the x survives.
    EXPECT_EQ(Block::DecompressToUtf8String(block), "\xEF\xBF\xBDx\xEF\xBF\xBD\xED\x95\x9C");
}

TEST(LZ4SizePrefixedBlock, EmptyInputHasNoEncoding) {
    // Empty input gives no bytes at all, not a prefix of four zeros, and decoding no bytes gives
    // empty again.
    EXPECT_TRUE(Block::Compress(Bytes{}).empty());
    EXPECT_TRUE(Block::CompressFromUtf8String("").empty());
    EXPECT_TRUE(Block::Decompress(Bytes{}).empty());
    EXPECT_EQ(Block::DecompressToUtf8String(Bytes{}), "");
}

struct BadBlock {
    // Becomes part of the test's name, so it has to be unique in the list and made of letters and
    // digits.
    const char* Name;
    Bytes Data;
};

class LZ4SizePrefixedBlockRejects : public ::testing::TestWithParam<BadBlock> {};

TEST_P(LZ4SizePrefixedBlockRejects, BadInputDecodesToNothing) {
    const Bytes& data = GetParam().Data;
    EXPECT_TRUE(Block::Decompress(data).empty());
    EXPECT_EQ(Block::DecompressToUtf8String(data), "");
}

// The nine-character block is claimed as 10 and as 8, one off in either direction. 100,000,000
// lies under the limit of 134,217,728, so that case must fail because four bytes cannot expand so
// far. 0x80000003 has the right length, 3, in its low bits, so dropping the top bit would wrongly
// accept it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LZ4SizePrefixedBlockRejects,
    ::testing::Values(
        BadBlock{"ShorterThanPrefix", Bytes{0, 0, 3}},
        BadBlock{"ZeroLength", WithPrefix(0, RawBlock("abc"))},
        BadBlock{"OneAboveLimit", WithPrefix(0x08000001u, RawBlock("abc"))},
        BadBlock{"TopBitSet", WithPrefix(0x80000003u, RawBlock("abc"))},
        BadBlock{"PrefixOnly", WithPrefix(3, {})},
        BadBlock{"LengthSaysMoreThanBlockHolds", WithPrefix(10, RawBlock("123456789"))},
        BadBlock{"LengthSaysLessThanBlockHolds", WithPrefix(8, RawBlock("123456789"))},
        BadBlock{"LengthNoBlockCouldReach", WithPrefix(100'000'000u, Bytes{0x1f, 0x61, 0x01, 0x00})},
        BadBlock{"DamagedBlock", WithPrefix(20, Bytes{0xff, 0xff, 0xff, 0xff, 0x00, 0x01})}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(LZ4SizePrefixedBlock, PrefixBounds) {
    EXPECT_EQ(Block::GetDecompressedSize(Bytes{0x08, 0, 0, 0}), Block::MaxAllowedDecompressedSize);
    EXPECT_EQ(Block::GetDecompressedSize(Bytes{0x08, 0, 0, 1}), 0);
    EXPECT_EQ(Block::GetDecompressedSize(Bytes{0, 0, 0, 1}), 1);
    // Read as a signed 32-bit number this prefix would be -1; it is reported as 0, like other
    // unusable lengths.
    EXPECT_EQ(Block::GetDecompressedSize(Bytes{0xff, 0xff, 0xff, 0xff}), 0);
}

TEST(LZ4SizePrefixedBlock, AcceptsExactlyTheLimitAndRefusesOneMore) {
    Bytes big(static_cast<size_t>(Block::MaxAllowedDecompressedSize), 'x');
    const Bytes block = Block::Compress(big);
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(Block::GetDecompressedSize(block), Block::MaxAllowedDecompressedSize);
    big.push_back('x');
    EXPECT_TRUE(Block::Compress(big).empty());
}

TEST(LZ4SizePrefixedBlock, SoundBoundAcceptsTheMostCompressibleBlock) {
    // A run of one byte compresses as far as LZ4 can go; the size check must still let it in.
    const Bytes zeros(1 << 20, 0);
    const Bytes block = Block::Compress(zeros);
    // The four prefix bytes are taken off because the bound is about the LZ4 block alone.
    EXPECT_LE(static_cast<uint64_t>(zeros.size()), Block::MaxDecodableSize(block.size() - 4));
    EXPECT_EQ(Block::Decompress(block), zeros);
}

TEST(LZ4SizePrefixedBlock, SubRangeFormsReadTheRangeAndCheckIt) {
    // The block starts at index 2 with a stray 9 on either side, so a range read one byte off
    // would take a 9 into the prefix or the block.
    Bytes framed{9, 9};
    const Bytes block = Block::CompressFromUtf8String("hello");
    framed.insert(framed.end(), block.begin(), block.end());
    framed.push_back(9);
    EXPECT_EQ(Block::DecompressToUtf8String(framed, 2, block.size()), "hello");
    EXPECT_EQ(Block::GetDecompressedSize(framed, 2, block.size()), 5);
    // Starting at 2 with the full size as count ends two bytes past the buffer.
    EXPECT_THROW(Block::Decompress(framed, 2, framed.size()), std::out_of_range);
    EXPECT_THROW(Block::Decompress(framed, framed.size() + 1, 0), std::out_of_range);
    const Bytes source{'a', 'b', 'c', 'd'};
    EXPECT_EQ(Block::DecompressToUtf8String(Block::Compress(source, 1, 2)), "bc");
}

TEST(LZ4SizePrefixedBlock, ReplaysFuzzSeedCorpus) {
    for (const auto& file : cb::testsupport::LoadCorpus("lz4_block")) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(cb::fuzz::lz4_block::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
}

}  // namespace
}  // namespace cb::core
