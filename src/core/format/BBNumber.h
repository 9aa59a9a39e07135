#pragma once
// A number far beyond the range of a double: significand x 10^exponent, with 1 <= |significand|
// < 10 in normal form and zero as (0, 0). Comparisons round both parts to ROUND_SIG_DIGITS
// decimal places, so values that agree to about eight significant digits are equal.
//
// Parsing and formatting are invariant: "." is the decimal point whatever the machine's locale,
// and a "," in a parsed text is read as a decimal point.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/common/CompositeFormat.h"  // FormatError
#include "core/format/NumberFormatExtensions.h"

namespace cb::core {

class BBNumber {
public:
    static constexpr int32_t ROUND_SIG_DIGITS = 8;
    static constexpr std::string_view zeroStr = "0";
    static constexpr std::string_view commaStr = ".";
    static constexpr std::string_view commaStr2 = ",";
    static constexpr std::string_view blankStr = "";
    static constexpr char eChar = 'E';
    // The unit suffixes of ToShortString, the table of NumberFormatExtensions.
    static constexpr const auto& ShortSuffixes = NumberFormatExtensions::ShortSuffixes;

    static const BBNumber Zero;
    static const BBNumber One;
    static const BBNumber MinusOne;
    // The smallest positive double: exponent -324 with an infinite significand, so that every
    // value with exponent -324 or lower compares below it (the underflow limit).
    static const BBNumber Epsilon;
    static const BBNumber MAX_INT;
    static const BBNumber MIN_INT;
    static const BBNumber MAX_LONG;
    static const BBNumber MIN_LONG;
    static const BBNumber MAX_FLOAT;
    static const BBNumber MIN_FLOAT;
    static const BBNumber MAX_DOUBLE;
    static const BBNumber MIN_DOUBLE;

    BBNumber() = default;
    BBNumber(double value);  // NOLINT: implicit, as numbers convert
    BBNumber(int32_t value) : BBNumber(static_cast<double>(value)) {}
    BBNumber(int64_t value) : BBNumber(static_cast<double>(value)) {}
    // From a single-precision number, the significand rounded to 7 decimal places (midpoint to
    // even). Copy-initialisation from a float (BBNumber b = 1.5f) goes through the double one.
    explicit BBNumber(float value);
    // Normalises significand x 10^exponent; an underflow gives zero.
    BBNumber(double significand, double exponent);
    // "<mantissa>[E<exponent>]"; an empty text is zero. Throws FormatError ("BBNumber String
    // parsing failed : ...") when a part is not a number.
    explicit BBNumber(std::string_view text);
    explicit BBNumber(const char* text) : BBNumber(std::string_view(text ? text : "")) {}

    // The members "significand" and "exponent", taken as they stand (not normalised). Throws
    // FormatError when either is missing or not a number.
    static BBNumber FromJson(const nlohmann::json& json);
    // Both parts as they are, without normalising.
    static BBNumber Raw(double significand, double exponent);

    double Significand() const { return significand_; }
    double Exponent() const { return exponent_; }
    bool IsZero() const { return significand_ == 0.0; }

    static BBNumber Abs(const BBNumber& value);
    static BBNumber Pow(const BBNumber& value, double power);
    static BBNumber Log10(const BBNumber& value);
    static BBNumber Log(const BBNumber& base, const BBNumber& value);
    static BBNumber Round(const BBNumber& value, int32_t digits);
    static BBNumber Max(const BBNumber& a, const BBNumber& b);
    static BBNumber Min(const BBNumber& a, const BBNumber& b);
    static BBNumber Ceiling(const BBNumber& value);
    static BBNumber Floor(const BBNumber& value);
    static BBNumber Clamp(const BBNumber& value, const BBNumber& min, const BBNumber& max);
    static BBNumber Rebalance(const BBNumber& value);
    static bool IsNaN(const BBNumber& value);
    static bool IsInfinity(const BBNumber& value);

    BBNumber operator+() const { return *this; }
    BBNumber operator-() const { return Raw(-significand_, exponent_); }
    friend BBNumber operator+(const BBNumber& x, const BBNumber& y);
    friend BBNumber operator-(const BBNumber& x, const BBNumber& y);
    friend BBNumber operator*(const BBNumber& x, const BBNumber& y);
    friend BBNumber operator/(const BBNumber& x, const BBNumber& y);
    friend bool operator==(const BBNumber& x, const BBNumber& y) { return x.CompareTo(y) == 0; }
    friend bool operator!=(const BBNumber& x, const BBNumber& y) { return x.CompareTo(y) != 0; }
    friend bool operator<(const BBNumber& x, const BBNumber& y) { return x.CompareTo(y) < 0; }
    friend bool operator<=(const BBNumber& x, const BBNumber& y) { return x.CompareTo(y) <= 0; }
    friend bool operator>(const BBNumber& x, const BBNumber& y) { return x.CompareTo(y) > 0; }
    friend bool operator>=(const BBNumber& x, const BBNumber& y) { return x.CompareTo(y) >= 0; }

    // Saturating at the target type's range; NaN gives 0 for the integer types.
    explicit operator double() const;
    explicit operator int64_t() const;
    explicit operator int32_t() const;
    explicit operator float() const;

    // -1, 0 or 1, over the rounded parts (see the class comment).
    int32_t CompareTo(const BBNumber& other) const;
    bool Equals(const BBNumber& other) const { return CompareTo(other) == 0; }
    // Equal values (by CompareTo) have equal hash codes. In-memory use only.
    size_t GetHashCode() const;

    // "NaN", "Infinity", "-Infinity", or ToString("6").
    std::string ToString() const;
    // A number n: the significand with n decimals, "E", the sign and an exponent of at least
    // three digits ("1.234500E+004"); "N0", "F<n>" and "D<n>" format the number converted to a
    // double, respectively a 64-bit integer. Anything else throws FormatError
    // ("FORMAT_NOT_SUPPORTED").
    std::string ToString(std::string_view format) const;
    // "0", "NaN", "Inf", the whole number below 1000, else two decimals and the unit suffix.
    std::string ToShortString() const;

private:
    double significand_ = 0.0;
    double exponent_ = 0.0;
};

}  // namespace cb::core
