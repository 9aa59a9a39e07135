/*
 * Turns counts into display text, either shortened with a unit suffix or written out in full. The
 * ToUnitString overloads widen to double and meet in UnitOf, which handles zero, NaN and
 * infinities before FormatPositive picks the thousands group. UnitSuffix depends on the group
 * number alone, so it also serves numbers too large for a double.
 */
#include "core/format/NumberFormatExtensions.h"

#include <cmath>
#include <limits>

#include "core/common/CompositeFormat.h"

namespace cb::core {
namespace {

std::string Fixed2(double value) { return CompositeFormat::FormatValue(FormatArg(value), "F2"); }

std::string UnitOf(double value) {
    if (value == 0.0) return "0";
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    // Takes the magnitude as a double, so even the smallest int64 can be negated.
    return NumberFormatExtensions::FormatPositive(std::fabs(value), value < 0);
}

int64_t TruncateToInt64(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exact as a double; anything at or above it saturates.
    constexpr double kLimit = 9'223'372'036'854'775'808.0;
    if (value >= kLimit) return std::numeric_limits<int64_t>::max();
    // -2^63 itself fits, hence < here and >= above.
    if (value < -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);  // truncates toward zero
}

}  // namespace

std::string NumberFormatExtensions::UnitSuffix(int64_t group) {
    if (group < 0) return {};
    if (group < static_cast<int64_t>(ShortSuffixes.size())) return std::string(ShortSuffixes[static_cast<size_t>(group)]);
    // Counts in base 26 past the table: group 38 gives k = 26 and "ba".
    const int64_t k = group - static_cast<int64_t>(ShortSuffixes.size());
    std::string suffix;
    suffix += static_cast<char>('a' + k / 26);
    suffix += static_cast<char>('a' + k % 26);
    return suffix;
}

std::string NumberFormatExtensions::FormatPositive(double abs, bool negative) {
    const std::string sign = negative ? "-" : "";
    if (std::isnan(abs)) return "NaN";
    if (std::isinf(abs)) return sign + "Inf";
    if (abs < 1000.0) return sign + std::to_string(static_cast<int32_t>(std::floor(abs)));
    // The group is fixed before Fixed2 rounds, so 999999 stays in group 1. For 1500, 3.18 / 3
    // truncates to 1 and the mantissa is 1.5.
    const auto group = static_cast<int64_t>(std::log10(abs) / 3.0);
    const double mantissa = abs / std::pow(10.0, static_cast<double>(3 * group));
    return sign + Fixed2(mantissa) + UnitSuffix(group);
}

std::string NumberFormatExtensions::ToUnitString(int32_t value) { return UnitOf(static_cast<double>(value)); }
std::string NumberFormatExtensions::ToUnitString(int64_t value) { return UnitOf(static_cast<double>(value)); }
std::string NumberFormatExtensions::ToUnitString(float value) { return UnitOf(static_cast<double>(value)); }
std::string NumberFormatExtensions::ToUnitString(double value) { return UnitOf(value); }

std::string NumberFormatExtensions::ToCurrencyString(int32_t value) { return std::to_string(value); }
// Integers skip the double conversion and keep all digits, even above 2^53.
std::string NumberFormatExtensions::ToCurrencyString(int64_t value) { return std::to_string(value); }
std::string NumberFormatExtensions::ToCurrencyString(float value) {
    return std::to_string(TruncateToInt64(static_cast<double>(value)));
}
std::string NumberFormatExtensions::ToCurrencyString(double value) { return std::to_string(TruncateToInt64(value)); }

}  // namespace cb::core
