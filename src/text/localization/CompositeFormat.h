#pragma once
// Composite formatting of texts with placeholders: "{index[,alignment][:format]}", with "{{"
// and "}}" for literal braces. Numbers are written culture-invariantly ("," groups, "."
// decimals, as the game's two cultures write them): standard formats D, E, F, G, N, P, R, X
// (with an optional precision) and custom patterns of 0 # . , % and quoted literals. A format
// string on a text argument is ignored.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/localization/FormatArg.h"

namespace cb::text {

class CompositeFormat {
public:
    // The filled text, or none with the reason in error: a placeholder without argument, a
    // malformed brace or alignment, or a number format that does not apply.
    static std::optional<std::string> TryFormat(std::string_view format, std::span<const FormatArg> args,
                                                std::string* error = nullptr);
    // One argument with one format string (as inside a placeholder).
    static std::optional<std::string> FormatValue(const FormatArg& arg, std::string_view formatString,
                                                  std::string* error = nullptr);
    // A number rounded half away from zero to the given decimals, as F would write it.
    static std::string FixedDigits(double value, int decimals);
};

}  // namespace cb::text
