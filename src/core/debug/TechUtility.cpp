/*
 * Joins two URL parts with a single slash and cuts out the text between two markers, reading views
 * and copying only into the resulting string.
 */
#include "core/debug/TechUtility.h"

namespace cb::core {

std::string TechUtility::CombineUrl(std::string_view uri1, std::string_view uri2) {
    while (!uri1.empty() && uri1.back() == '/') uri1.remove_suffix(1);
    while (!uri2.empty() && uri2.front() == '/') uri2.remove_prefix(1);
    // "a//" and "//b" give "a/b"; two empty parts still give "/".
    std::string out(uri1);
    out += '/';
    out.append(uri2);
    return out;
}

bool TechUtility::TryGetBetweenString(std::string_view total, std::string_view prev, std::string_view next,
                                      std::string& result) {
    result.clear();
    const size_t a = total.find(prev);
    const size_t b = total.find(next);
    if (a == std::string_view::npos || b == std::string_view::npos || a >= b) return false;
    const size_t start = a + prev.size();
    // Adjacent markers pass with an empty result.
    if (b < start) return false;  // next begins inside prev
    result.assign(total.substr(start, b - start));
    return true;
}

}  // namespace cb::core
