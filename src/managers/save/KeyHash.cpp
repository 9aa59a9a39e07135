/*
 * Hashes text as UTF-16 code units without building a UTF-16 string; FileKey feeds it a normalised
 * file name.
 */
#include "managers/save/KeyHash.h"

#include <string>

#include "core/common/Utf8.h"

namespace cb::managers {

uint64_t KeyHash(std::string_view utf8) {
    uint64_t h = KeyHashInit;
    size_t i = 0;
    while (i < utf8.size()) {
        size_t length = 1;
        char32_t cp = core::Utf8::DecodeAt(utf8, i, length);
        // Guarantees progress, so the loop ends on any input.
        if (length == 0) length = 1;
        i += length;
        if (cp > 0x10FFFF) cp = 0xFFFD;
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            // Splits into a surrogate pair: U+1F600 gives v = 0xF600, hashed as 0xD83D then
            // 0xDE00.
            h = h * KeyHashMultiplier + static_cast<uint16_t>(0xD800 + (v >> 10));
            h = h * KeyHashMultiplier + static_cast<uint16_t>(0xDC00 + (v & 0x3FF));
        } else {
            h = h * KeyHashMultiplier + static_cast<uint16_t>(cp);
        }
    }
    return h;
}

uint64_t FileKey(std::string_view filePath) {
    const size_t slash = filePath.find_last_of('/');
    // Without a slash the whole path is the name.
    std::string name(slash == std::string_view::npos ? filePath : filePath.substr(slash + 1));
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return KeyHash(name);
}

}  // namespace cb::managers
