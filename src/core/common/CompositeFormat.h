#pragma once
// Composite formatting: "{index[,alignment][:format]}" items, "{{" and "}}" for literal braces.
// Numbers always use "." as the decimal point and "," as the group separator, whatever the
// machine's locale; the few culture-dependent parts come from a NumberFormatInfo (the invariant
// rules unless the caller passes another).
//
// Standard formats: none (general), "G"/"R" (general, shortest round-trip digits), "D<n>"
// (integers, zero-padded), "X<n>"/"x<n>" (integers, hexadecimal; a negative value that fits 32
// bits writes its 32-bit pattern), "F<n>" (fixed, default 2 decimals), "N<n>" (fixed with group
// separators, default 2), "P<n>" (percent: value x 100, default 2), "E<n>"/"e<n>" (scientific,
// default 6 decimals, exponent of at least three digits); precisions up to 999. Any other
// format text is a custom pattern of "0", "#", ".", ",", "%", ";" sections and quoted or
// escaped literals. A single letter that is not a standard format, or an integer format on a
// real number, is a format error. Halfway values round away from zero. A text or flag
// argument ignores its format; alignment counts characters (code points), not bytes.
//
// Two call styles: Format/FormatValue throw FormatError; TryFormat/TryFormatValue give none and
// the reason instead.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/common/FormatArg.h"
#include "core/common/NumberFormatInfo.h"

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
    static std::string Format(std::string_view format, std::span<const FormatArg> args,
                              const NumberFormatInfo& numbers);

    // The formatted text, or none with the reason in error (when given).
    static std::optional<std::string> TryFormat(std::string_view format, std::span<const FormatArg> args,
                                                std::string* error = nullptr);
    static std::optional<std::string> TryFormat(std::string_view format, std::span<const FormatArg> args,
                                                const NumberFormatInfo& numbers, std::string* error = nullptr);
    // The same written over out (its storage reused; out must not alias format); false, with out
    // left unspecified, where TryFormat gives none.
    static bool TryFormatInto(std::string& out, std::string_view format, std::span<const FormatArg> args,
                              const NumberFormatInfo& numbers, std::string* error = nullptr);

    // One argument as a format item would print it ("{0:F1}" -> FormatValue(arg, "F1")).
    static std::string FormatValue(const FormatArg& arg, std::string_view formatItem,
                                   const NumberFormatInfo& numbers = NumberFormatInfo::Invariant());
    static std::optional<std::string> TryFormatValue(const FormatArg& arg, std::string_view formatItem,
                                                     const NumberFormatInfo& numbers = NumberFormatInfo::Invariant(),
                                                     std::string* error = nullptr);

    // A number rounded half away from zero to the given decimals, as "F" would write it.
    static std::string FixedDigits(double value, int decimals);
};

}  // namespace cb::core
