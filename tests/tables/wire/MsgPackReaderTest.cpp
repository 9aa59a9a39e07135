/*
 * Checks the MessagePack reader against bytes from the writer and against byte lists written by
 * hand. A read moves the reader forward, so AtEnd() or the next read shows whether the call before
 * it consumed exactly one value. Data that is cut short, of another type or out of range has to
 * end in DataError.
 */
#include "tables/wire/MsgPackReader.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tables/wire/MsgPackWriter.h"

namespace cb::tables {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(MsgPack, IntegersRoundTripAtEveryWidthAndRefuseWhatDoesNotFit) {
    // The values sit on both sides of the format's size steps: 127 still fits the one-byte form
    // and 128 does not, and likewise -32 and -33.
    const int64_t values[] = {0, 1, 127, 128, 255, 256, 65535, 65536, -1, -32, -33, -128, -129, -32768, -32769,
                              std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    for (int64_t v : values) {
        Bytes b;
        MsgPackWriter(b).WriteInt(v);
        MsgPackReader r(b);
        EXPECT_EQ(r.ReadInt32(), v);
        EXPECT_TRUE(r.AtEnd());
    }
    // One past either end of int32, and 2^40, whose low 32 bits are all zero and would read as 0
    // if simply cut off.
    for (int64_t v : {int64_t{1} << 31, -(int64_t{1} << 31) - 1, int64_t{1} << 40}) {
        Bytes b;
        MsgPackWriter(b).WriteInt(v);
        MsgPackReader r(b);
        EXPECT_THROW(r.ReadInt32(), DataError) << v;
    }
    Bytes big;
    MsgPackWriter(big).WriteUInt(0xFFFFFFFFu);
    EXPECT_EQ(MsgPackReader(big).ReadUInt32(), 0xFFFFFFFFu);
    Bytes negative;
    MsgPackWriter(negative).WriteInt(-5);
    EXPECT_THROW(MsgPackReader(negative).ReadUInt32(), DataError);
}

TEST(MsgPack, SkipAndRawSliceCoverNestedValues) {
    Bytes b;
    MsgPackWriter w(b);
    // 40 characters exceed the 31 that the short string form can hold, so skipping has to read a
    // separate length byte.
    w.WriteArrayHeader(3);
    w.WriteMapHeader(1);
    w.WriteString(std::string(40, 'k'));
    w.WriteArrayHeader(2);
    w.WriteFloat(1.5f);
    w.WriteNil();
    w.WriteRaw(Bytes{0xC4, 0x02, 0xAA, 0xBB});  // bin 8
    w.WriteRaw(Bytes{0xD6, 0x01, 1, 2, 3, 4});  // fixext 4
    // Marks where the nested array ends. The 7 written after it must stay unread by ReadRaw.
    const size_t end = b.size();
    w.WriteInt(7);
    MsgPackReader r(b);
    const auto raw = r.ReadRaw();
    EXPECT_EQ(raw.size(), end);
    EXPECT_EQ(r.ReadInt32(), 7);
}

TEST(MsgPack, MalformedDataThrowsInsteadOfReadingPastTheEnd) {
    const Bytes cases[] = {
        {},                              // nothing
        {0xA5, 'a', 'b'},                // string shorter than announced
        {0xDD, 0xFF, 0xFF, 0xFF, 0xFF},  // array claiming four billion elements
        {0x92, 0x01},                    // array missing an element
        {0xC1},                          // never-used type byte
        {0xCB, 0, 0},                    // truncated float 64
    };
    for (const auto& c : cases) {
        MsgPackReader r(c);
        EXPECT_THROW(r.Skip(), DataError);
    }
    const Bytes claim{0xDD, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_THROW(MsgPackReader(claim).ReadArrayHeader(), DataError);
    const Bytes text{0xA1, 'x'};
    EXPECT_THROW(MsgPackReader(text).ReadInt32(), DataError);
    EXPECT_THROW(MsgPackReader(text).ReadBool(), DataError);
}

}  // namespace
}  // namespace cb::tables
