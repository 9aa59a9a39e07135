#pragma once
// Invariant composite formatting: "{index[,alignment][:format]}" items, "{{" and "}}" for
// literal braces. Numbers always use "." as the decimal point and "," as the group separator,
// whatever the machine's locale.
//
// Format items: none (general), "G"/"R" (general, shortest round-trip digits), "D<n>" (integers,
// zero-padded), "X<n>"/"x<n>" (integers, hexadecimal), "F<n>" (fixed, default 2 decimals),
// "N<n>" (fixed with group separators, default 2), "P<n>" (percent: value x 100, " %", default 2),
// "E<n>"/"e<n>" (scientific, default 6 decimals, exponent of at least three digits).
// Anything else is a FormatError.

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/common/FormatArg.h"

namespace cb::core {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CompositeFormat {
public:
    // The formatted text; throws FormatError for a malformed format text, an index without an
    // argument or an unsupported format item.
    static std::string Format(std::string_view format, std::span<const FormatArg> args);

    // One argument as a format item would print it ("{0:F1}" -> FormatValue(arg, "F1")).
    static std::string FormatValue(const FormatArg& arg, std::string_view formatItem);
};

}  // namespace cb::core
