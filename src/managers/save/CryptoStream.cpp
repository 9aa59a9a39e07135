/*
 * Encode XORs the payload with a repeating key and appends a CRC; Decode reverses the XOR first,
 * then checks the CRC over the result, so a wrong key normally shows up as corruption.
 */
#include "managers/save/CryptoStream.h"

#include "managers/save/Crc32.h"

namespace cb::managers {

std::string CryptoStream::Encode(std::span<const uint8_t> payload, uint64_t key) {
    std::string file;
    file.resize(payload.size() + 4);
    for (size_t p = 0; p < payload.size(); ++p)
        file[p] = static_cast<char>(payload[p] ^ static_cast<uint8_t>(key >> (8 * (p % 8))));
    const uint32_t crc = Crc32::Of(payload);
    for (int i = 0; i < 4; ++i) file[payload.size() + static_cast<size_t>(i)] = static_cast<char>(crc >> (8 * i));
    return file;
}

Result<std::vector<uint8_t>> CryptoStream::Decode(std::string_view file, uint64_t key) {
    using R = Result<std::vector<uint8_t>>;
    // Exactly four bytes is allowed: an empty payload, whose CRC is 0.
    if (file.size() < 4) return R::Failure(std::string(ShortMessage));
    const size_t n = file.size() - 4;
    std::vector<uint8_t> payload(n);
    for (size_t p = 0; p < n; ++p)
        payload[p] = static_cast<uint8_t>(static_cast<uint8_t>(file[p]) ^ static_cast<uint8_t>(key >> (8 * (p % 8))));
    uint32_t stored = 0;
    // The inner cast to uint8_t stops a negative char from sign-extending over the higher bytes.
    for (int i = 0; i < 4; ++i) stored |= static_cast<uint32_t>(static_cast<uint8_t>(file[n + static_cast<size_t>(i)])) << (8 * i);
    if (stored != Crc32::Of(payload)) return R::Failure(std::string(CorruptMessage));
    return R::Success(std::move(payload));
}

}  // namespace cb::managers
