/*
 * Converts between bytes and Base64 text with OpenSSL's block calls, sizing the output beforehand
 * from the ratio of 3 bytes to 4 characters.
 */
#include "platform/io/Base64.h"

#include <openssl/evp.h>

namespace cb::platform::io {

std::string Base64::Encode(std::span<const uint8_t> data) {
    // Rounds up to whole groups: 4 bytes give 4 * (6 / 3) = 8 characters. The zero byte that
    // EVP_EncodeBlock appends lands on the string's own terminator.
    std::string text(4 * ((data.size() + 2) / 3), '\0');
    if (data.empty()) {
        return text;
    }
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(),
                                        static_cast<int>(data.size()));
    text.resize(static_cast<size_t>(written));
    return text;
}

std::optional<std::vector<uint8_t>> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(text.size() / 4 * 3);
    if (text.empty()) {
        return bytes;
    }
    const int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts padding as zero bytes; drop them.
    size_t padding = 0;
    if (text.back() == '=') {
        ++padding;
        if (text[text.size() - 2] == '=') {
            ++padding;
        }
    }
    // For "TQ==" written is 3 and padding is 2, which leaves one byte.
    bytes.resize(static_cast<size_t>(written) - padding);
    return bytes;
}

}  // namespace cb::platform::io
