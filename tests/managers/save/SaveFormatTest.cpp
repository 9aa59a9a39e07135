/*
 * Pins the byte layout of a save file. A key is hashed from the file name, the payload is XORed
 * with the key's bytes, and the checksum of the plain payload follows as a four-byte trailer;
 * decoding reverses this and returns an error when payload and trailer disagree. Expected values
 * come from literals, from zlib or from arithmetic in the test, so a mistake made alike in both
 * directions still shows up.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "managers/save/Crc32.h"
#include "managers/save/KeyHash.h"
#include "managers/save/CryptoStream.h"

namespace cb::managers {
namespace {

// Copies the characters as raw bytes without a terminator. A literal passes through string_view,
// which ends at the first zero byte, so a payload written as a literal cannot contain one.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Crc32Test, TheCheckValueAndZlibAgreeWhateverTheChunking) {
    // The usual check string of this CRC-32 variant; a match fixes the polynomial, the bit order
    // and the final inversion together.
    EXPECT_EQ(Crc32::Of(Bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32::Of({}), 0u);
    std::vector<uint8_t> data(1000);
    uint32_t state = 7;
    // A small generator fills the buffer, so the data is the same on each run. The product wraps
    // modulo 2^32, which unsigned arithmetic defines, and bits 16 to 23 are taken because the
    // lowest bits of such a generator repeat quickly.
    for (auto& b : data) b = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 16);
    const uint32_t zlib = static_cast<uint32_t>(::crc32(0L, data.data(), static_cast<uInt>(data.size())));
    EXPECT_EQ(Crc32::Of(data), zlib);
    // Uneven splits leave a short last piece: 1000 bytes in chunks of 64 end with 40, in chunks of
    // 3 or 999 with 1. The min below keeps that piece inside the buffer.
    for (size_t chunk : {1u, 3u, 64u, 999u}) {
        Crc32 crc;
        for (size_t at = 0; at < data.size(); at += chunk)
            crc.Update(std::span<const uint8_t>(data.data() + at, std::min(chunk, data.size() - at)));
        EXPECT_EQ(crc.Value(), zlib) << chunk;
    }
    Crc32 byByte;
    for (uint8_t b : data) byByte.Update(static_cast<int32_t>(b) | 0x7F00);  // only the low 8 bits count
    EXPECT_EQ(byByte.Value(), zlib);
    byByte.Reset();
    EXPECT_EQ(byByte.Value(), 0u);
}

TEST(Crc32Test, TheBufferFormRefusesARangeOutsideTheBuffer) {
    const std::vector<uint8_t> buffer = Bytes("123456789");
    Crc32 crc;
    // Offset 2 and count 3 select the characters 3, 4 and 5.
    crc.Update(buffer, 2, 3);
    EXPECT_EQ(crc.Value(), Crc32::Of(Bytes("345")));
    EXPECT_THROW(crc.Update(buffer, 0, -1), std::out_of_range);
    EXPECT_THROW(crc.Update(buffer, -1, 1), std::out_of_range);
    // The offset alone is valid, but 5 + 5 = 10 runs past the 9 bytes.
    EXPECT_THROW(crc.Update(buffer, 5, 5), std::out_of_range);
    crc.Update(buffer, 9, 0);  // an empty range at the end is fine
    EXPECT_EQ(Crc32::ComputeCrc32(0, 0), 0u);
}

// Frozen: every save on every device is scrambled with keys from these. A change here makes
// every existing save unreadable.
TEST(KeyHashTest, ConstantsAndValuesAreFrozen) {
    EXPECT_EQ(KeyHashInit, 0xCBF29CE484222325ull);
    EXPECT_EQ(KeyHashMultiplier, 0x00000100000001B3ull);
    // The text is UTF-8 but is hashed by UTF-16 code unit, and the values fit multiplying first
    // and then adding the unit: the row for U+AC00 exceeds the row for "a" by 0xAB9F, which is
    // 0xAC00 - 0x61.
    const std::vector<std::pair<std::string, uint64_t>> cases = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63bd4c8601b840ull},
        {"ab", 0x0832e907b4ec1522ull},
        {"playerdata.dat", 0xa728245b4d98d2adull},
        {"playeritem.dat", 0xa26ebebd428b422eull},
        {"\xea\xb0\x80", 0xaf63bd4c860263dfull},      // one code unit above ASCII
        {"\xf0\x9f\x98\x80", 0x090ac507b65bbd94ull},  // a surrogate pair: two code units
    };
    for (const auto& [text, hash] : cases) EXPECT_EQ(KeyHash(text), hash) << text;
}

// Folder and letter case drop out before hashing, so a save can move to another folder and still
// be read, while renaming it changes the key.
TEST(KeyHashTest, TheFileKeyComesFromTheLowerCasedNameAlone) {
    EXPECT_EQ(FileKey("/data/a/PlayerData.dat"), KeyHash("playerdata.dat"));
    EXPECT_EQ(FileKey("/other/PLAYERDATA.DAT"), FileKey("PlayerData.dat"));
    EXPECT_NE(FileKey("/data/PlayerItem.dat"), FileKey("/data/PlayerData.dat"));
}

TEST(CryptoStreamTest, ThePayloadIsXoredWithTheRepeatingKeyAndTheTrailerIsTheLittleEndianCrc) {
    const std::vector<uint8_t> payload = Bytes("0123456789abcdefXYZ");
    // Stored lowest byte first, this key is the bytes 1 to 8, so position p meets p % 8 + 1:
    // position 7 uses 8 and position 8 starts again at 1. The 19-byte payload makes the key repeat
    // and stop partway.
    const uint64_t key = 0x0807060504030201ull;
    const std::string file = CryptoStream::Encode(payload, key);
    ASSERT_EQ(file.size(), payload.size() + 4);
    for (size_t p = 0; p < payload.size(); ++p) EXPECT_EQ(static_cast<uint8_t>(file[p]), payload[p] ^ static_cast<uint8_t>(p % 8 + 1)) << p;
    const uint32_t crc = Crc32::Of(payload);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<uint8_t>(file[payload.size() + i]), static_cast<uint8_t>(crc >> (8 * i)));
    const auto back = CryptoStream::Decode(file, key);
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back.Value, payload);
}

// A file's bytes after a change, and whether it must still read.
struct DecodeCase {
    const char* Name;
    std::string File;
    // The key given to Decode, which need not be the one the file was written with.
    uint64_t Key;
    const char* Error;  // empty: reads
};

TEST(CryptoStreamTest, EdgeCasesOfReading) {
    const uint64_t key = FileKey("PlayerData.dat");
    // Two payload bytes and the trailer make six bytes, few enough to flip each of the 48 bits
    // below.
    const std::string good = CryptoStream::Encode(Bytes("\x91\x05"), key);
    // Below four bytes there is no room for a trailer, and the read fails with its own message.
    // Six bytes cut to five still hold a trailer's length, so that case fails on the checksum
    // instead.
    std::vector<DecodeCase> cases = {
        {"intact", good, key, ""},
        {"exactly four bytes: an empty payload", CryptoStream::Encode({}, key), key, ""},
        {"empty file", "", key, "스트림이 완전히 읽히지 않아"},
        {"three bytes", good.substr(0, 3), key, "스트림이 완전히 읽히지 않아"},
        {"another name's key", good, FileKey("PlayerItem.dat"), "데이터가 손상되었습니다."},
        {"bytes appended after the trailer", good + "x", key, "데이터가 손상되었습니다."},
        {"cut short", good.substr(0, good.size() - 1), key, "데이터가 손상되었습니다."},
    };
    // Every single bit flip, payload and trailer alike.
    for (size_t byte = 0; byte < good.size(); ++byte)
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = good;
            flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << bit));
            cases.push_back({"bit flip", flipped, key, "데이터가 손상되었습니다."});
        }
    for (const DecodeCase& c : cases) {
        const auto read = CryptoStream::Decode(c.File, c.Key);
        if (std::string_view(c.Error).empty()) {
            EXPECT_TRUE(read.Ok()) << c.Name << ": " << read.Error;
        } else {
            EXPECT_FALSE(read.Ok()) << c.Name;
            EXPECT_NE(read.Error.find(c.Error), std::string::npos) << c.Name << ": " << read.Error;
        }
    }
}

TEST(CryptoStreamTest, TwoNamesDifferingOnlyInCaseGiveOneFileAndAnotherNameOnlyAnotherPayload) {
    const std::vector<uint8_t> payload = Bytes("same object");
    const std::string lower = CryptoStream::Encode(payload, FileKey("playerdata.dat"));
    EXPECT_EQ(CryptoStream::Encode(payload, FileKey("PLAYERDATA.DAT")), lower);
    const std::string other = CryptoStream::Encode(payload, FileKey("PlayerItem.dat"));
    EXPECT_NE(other.substr(0, payload.size()), lower.substr(0, payload.size()));
    // The checksum covers the payload before the XOR, so the key does not affect the trailer.
    EXPECT_EQ(other.substr(payload.size()), lower.substr(payload.size()));
}

}  // namespace
}  // namespace cb::managers
