#pragma once
// The parts of number formatting that differ between cultures the game writes in. Digits, the
// decimal point "." and the group separator "," are the same in all of them and are not
// configurable; what differs is where the percent sign of "P" goes and how values that are not
// finite are written. The invariant rules (log lines, record texts) write "12.5 %" and
// "Infinity"; the display cultures define their own (see text/language/CultureData).

#include <string_view>

namespace cb::core {

struct NumberFormatInfo {
    std::string_view PercentSuffix = " %";  // after the number of a "P" format
    std::string_view PositiveInfinitySymbol = "Infinity";
    std::string_view NegativeInfinitySymbol = "-Infinity";
    std::string_view NaNSymbol = "NaN";

    static const NumberFormatInfo& Invariant() {
        static constexpr NumberFormatInfo invariant{};
        return invariant;
    }
};

}  // namespace cb::core
