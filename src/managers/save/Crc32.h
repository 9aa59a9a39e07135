#pragma once
// CRC-32/ISO-HDLC (the CRC of zlib and PNG: polynomial 0x04C11DB7 reflected, initial value all
// ones, reflected in and out, final complement). Starting from 0, the value after any sequence
// of updates is the CRC of every byte fed; how the bytes are chunked does not matter.

#include <cstdint>
#include <span>
#include <vector>

namespace cb::managers {

class Crc32 {
public:
    static constexpr uint32_t CrcSeed = 0xFFFFFFFFu;

    uint32_t Value() const noexcept { return crc_; }
    void SetValue(uint32_t value) noexcept { crc_ = value; }
    void Reset() noexcept { crc_ = 0; }
    // Only the low 8 bits count.
    void Update(int32_t value) noexcept;
    void Update(std::span<const uint8_t> bytes) noexcept;
    // A count below 0, an offset below 0 or a range past the buffer is a caller fault
    // (std::out_of_range naming "count" or "offset").
    void Update(const std::vector<uint8_t>& buffer, int32_t offset, int32_t count);

    // One table step on a byte, without complementing.
    static uint32_t ComputeCrc32(uint32_t oldCrc, uint8_t value) noexcept;
    // The CRC of the bytes.
    static uint32_t Of(std::span<const uint8_t> bytes) noexcept;

private:
    uint32_t crc_ = 0;
};

}  // namespace cb::managers
