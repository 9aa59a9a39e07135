/*
 * Converts between bytes and base 16 text, two digits per byte with the high half first; Decode
 * rejects the whole text on the first bad pair.
 */
#include "platform/io/Hex.h"

namespace cb::platform::io {

std::string Hex::EncodeLower(std::span<const uint8_t> data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(data.size() * 2, '0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        out[2 * i] = kDigits[data[i] >> 4];
        out[2 * i + 1] = kDigits[data[i] & 0x0f];
    }
    return out;
}

int Hex::DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::vector<uint8_t>> Hex::Decode(std::string_view text) {
    // Empty text passes and decodes to an empty vector, which differs from nullopt.
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> out(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int high = DigitValue(text[2 * i]);
        const int low = DigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // Both digits are known to be 0 to 15 here: "3A" gives 3 << 4 | 10 = 58.
        out[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return out;
}

}  // namespace cb::platform::io
