#pragma once
// Small UTF-8 helpers: decoding one code point forwards or backwards, encoding one, counting
// them. Invalid bytes decode as U+FFFD one byte at a time (a length of 1 for a byte of 0x80 or
// above marks such a byte; a real U+FFFD is three bytes long).

#include <cstddef>
#include <string>
#include <string_view>

namespace cb::core::Utf8 {

// The code point starting at byte i; sets length to its byte count (at least 1).
char32_t DecodeAt(std::string_view text, size_t i, size_t& length);
// The start of the code point that ends right before byte end (end > 0).
size_t PreviousStart(std::string_view text, size_t end);
void Append(std::string& out, char32_t codePoint);
// Number of code points.
size_t Length(std::string_view text);

}  // namespace cb::core::Utf8
