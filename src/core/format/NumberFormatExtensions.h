#pragma once
// Display texts of counts: the short form with unit suffixes ("1.50K") for damage, HP, stacks
// and stat views, and the full amount ("1234567") for prices, balances and item counts.
// Always invariant: "." as the decimal point, no digit grouping, whatever the machine's locale.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cb::core {

class NumberFormatExtensions {
public:
    // The suffix of each thousands step below 10^36; beyond it come two-letter suffixes
    // ("aa" = 10^36, "ab" = 10^39, ..., "ba" = 10^114).
    static constexpr std::array<std::string_view, 12> ShortSuffixes = {"",   "K",  "M",  "B",  "T",  "Qa",
                                                                       "Qi", "Sx", "Sp", "Oc", "No", "Dc"};

    // The suffix of group g (the number of thousands steps); empty for a negative g.
    static std::string UnitSuffix(int64_t group);

    // Below 1000 the whole part ("999", "-5"); from 1000 on two decimals and the unit suffix
    // ("1.50K", "1000.00K" for 999999). NaN gives "NaN", infinities "Inf" and "-Inf".
    static std::string ToUnitString(int32_t value);
    static std::string ToUnitString(int64_t value);
    static std::string ToUnitString(float value);
    static std::string ToUnitString(double value);

    // The plain decimal amount; a float is truncated toward zero to a 64-bit integer first
    // (saturating at the 64-bit range; NaN counts as 0).
    static std::string ToCurrencyString(int32_t value);
    static std::string ToCurrencyString(int64_t value);
    static std::string ToCurrencyString(float value);
    static std::string ToCurrencyString(double value);

    // The shared body of ToUnitString for a non-zero magnitude.
    static std::string FormatPositive(double abs, bool negative);
};

}  // namespace cb::core
