/*
 * Runs bytes through a 256-entry table built at compile time; the other Update overloads end in
 * the span version.
 */
#include "managers/save/Crc32.h"

#include <array>
#include <stdexcept>

namespace cb::managers {
namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        // Eight shifts, lowest bit first. For n = 128, seven shifts leave 1 and the eighth gives
        // 0xEDB88320, which is table[128].
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t Crc32::ComputeCrc32(uint32_t oldCrc, uint8_t value) noexcept { return kTable[(oldCrc ^ value) & 0xFFu] ^ (oldCrc >> 8); }

void Crc32::Update(int32_t value) noexcept {
    const uint8_t byte = static_cast<uint8_t>(value & 0xFF);
    Update(std::span<const uint8_t>(&byte, 1));
}

void Crc32::Update(std::span<const uint8_t> bytes) noexcept {
    // Undoes the final complement before continuing and applies it again afterwards, so crc_ holds
    // a finished value between calls.
    uint32_t c = crc_ ^ CrcSeed;
    for (const uint8_t b : bytes) c = ComputeCrc32(c, b);
    crc_ = c ^ CrcSeed;
}

void Crc32::Update(const std::vector<uint8_t>& buffer, int32_t offset, int32_t count) {
    if (count < 0) throw std::out_of_range("count: Count cannot be less than zero");
    // Added in 64 bits, so a large offset plus count cannot overflow.
    if (offset < 0 || static_cast<int64_t>(offset) + count > static_cast<int64_t>(buffer.size())) throw std::out_of_range("offset");
    Update(std::span<const uint8_t>(buffer.data() + offset, static_cast<size_t>(count)));
}

uint32_t Crc32::Of(std::span<const uint8_t> bytes) noexcept {
    Crc32 crc;
    crc.Update(bytes);
    return crc.Value();
}

}  // namespace cb::managers
