/*
 * Answers from fixed code point ranges, with one constant instance that BuiltIn hands to every
 * caller.
 */
#include "platform/ui/FontMetrics.h"

namespace cb::platform::ui {

bool FontMetrics::IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

float FontMetrics::Advance(char32_t codepoint, float size, bool bold) const {
    // At size 20 a narrow character advances 10 and a wide one 20; bold gives 12 and 22.
    const float base = IsWide(codepoint) ? size : size * 0.5f;
    return bold ? base + size * 0.1f : base;
}

const FontMetrics& FontMetrics::BuiltIn() {
    static const FontMetrics metrics;
    return metrics;
}

}  // namespace cb::platform::ui
