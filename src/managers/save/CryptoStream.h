#pragma once
// The scrambling and checksum every local save file passes through, and so its layout. A save is
// a few kilobytes, so the whole payload goes through at once rather than as a byte stream. The
// file is the serializer's N bytes, each XORed with the 8-byte key
// (the file key, least significant byte first) at its offset mod 8, then the CRC-32 of the
// unscrambled bytes as 4 bytes little-endian, not scrambled. No header, no version: the reader
// finds the trailer as the last four bytes. The XOR and plain CRC keep a casual edit and a torn
// or moved file out; they are no protection against anyone who means it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace cb::managers {

class CryptoStream {
public:
    static constexpr std::string_view ShortMessage = "스트림이 완전히 읽히지 않아 CRC 검증을 수행할 수 없습니다.";
    static constexpr std::string_view CorruptMessage = "데이터가 손상되었습니다.";

    static std::string Encode(std::span<const uint8_t> payload, uint64_t key);
    // The payload of a file's bytes, or the reason it is refused: shorter than the trailer, or a
    // trailer that does not match.
    static Result<std::vector<uint8_t>> Decode(std::string_view file, uint64_t key);
};

}  // namespace cb::managers
