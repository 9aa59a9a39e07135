#pragma once
// The hash from which a save file's scrambling key comes: starting from KeyHashInit, for each
// UTF-16 code unit c of the text, h = h * KeyHashMultiplier + c (mod 2^64); an empty text gives
// the initial value. The two constants are part of the save format: changing them makes every
// existing save unreadable (a test freezes them).

#include <cstdint>
#include <string_view>

namespace cb::managers {

inline constexpr uint64_t KeyHashInit = 0xCBF29CE484222325ull;
inline constexpr uint64_t KeyHashMultiplier = 0x00000100000001B3ull;

// Over the UTF-16 code units of UTF-8 text (a byte that is not valid UTF-8 counts as U+FFFD).
uint64_t KeyHash(std::string_view utf8);

// The key of a save file: KeyHash of its file name only (no folder), lower-cased (ASCII letters;
// save file names are ASCII), so a name has the same key in any folder and any capitalisation.
uint64_t FileKey(std::string_view filePath);

}  // namespace cb::managers
