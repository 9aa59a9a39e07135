/*
 * Builds the colour tag around a text, taking both arguments as they are, without checking or
 * escaping.
 */
#include "core/markup/GameTextPalette.h"

namespace cb::core {

std::string GameTextPalette::Wrap(std::string_view hex, std::string_view text) {
    std::string out;
    // The tag's fixed characters number 8 + 1 + 8 = 17, so the appends need no reallocation.
    out.reserve(hex.size() + text.size() + 17);
    out.append("<color=#").append(hex).append(">").append(text).append("</color>");
    return out;
}

}  // namespace cb::core
