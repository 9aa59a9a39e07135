/*
 * Does arithmetic on numbers held as a significand and a power of ten, both doubles, so that
 * results such as 1E1000 keep their leading digits. The text and two-part constructors, Pow and
 * the arithmetic operators bring computed results to normal form and let Underflow replace those
 * that are too small with Zero. Comparisons go through CompareTo, which rounds both parts, so
 * Underflow, Max, Clamp and the saturating conversions inherit its tolerance, and GetHashCode has
 * to round the same way. Text output either prints the two parts directly or converts to a double
 * or 64-bit integer first.
 */
#include "core/format/BBNumber.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/common/CommonHelper.h"

namespace cb::core {
namespace {

constexpr double kRoundLimit = 1e16;  // beyond it a double has no decimal places to round

double Pow10(int32_t digits) { return std::pow(10.0, static_cast<double>(digits)); }

// Rounds to the given decimal places, midpoint away from zero.
double RoundAway(double value, int32_t digits) {
    // The negated test also catches NaN, for which every ordered comparison is false, so NaN and
    // infinities come back unchanged.
    if (!(std::fabs(value) < kRoundLimit)) return value;
    const double power = Pow10(digits);
    double whole = 0.0;
    // Both parts from modf carry the sign of the value: -2.5 at 0 digits splits into -2 and -0.5
    // and steps away from zero to -3.
    const double fraction = std::modf(value * power, &whole);
    if (std::fabs(fraction) >= 0.5) whole += fraction > 0 ? 1.0 : -1.0;
    return whole / power;
}

// Rounds to the given decimal places, midpoint to even.
double RoundEven(double value, int32_t digits) {
    if (!(std::fabs(value) < kRoundLimit)) return value;
    const double power = Pow10(digits);
    // nearbyint follows the current rounding mode, by default nearest with ties to even, so 2.5 at
    // 0 digits gives 2.
    return std::nearbyint(value * power) / power;
}

// Zero counts as positive; the constructors that use this return before reaching it with a zero.
double Sign(double value) { return value < 0 ? -1.0 : 1.0; }

// Epsilon's infinite significand makes finite values at exponent -324 compare below it as well. A
// zero with a leftover exponent also compares below it and so becomes the plain (0, 0).
BBNumber Underflow(const BBNumber& value) {
    return BBNumber::Abs(value) < BBNumber::Epsilon ? BBNumber::Zero : value;
}

BBNumber ZeroIfNaN(const BBNumber& value) {
    return (std::isnan(value.Significand()) || std::isnan(value.Exponent())) ? BBNumber::Zero : value;
}

// One renormalisation step after multiplying or dividing two normal significands.
BBNumber OneStep(double s, double e) {
    // With both inputs in normal form a product stays below 100 in magnitude and a quotient above
    // 0.1, so one step of ten is enough: 5 x 4 = 20 becomes 2 with e + 1, and 2 / 5 = 0.4 becomes
    // 4 with e - 1.
    if (std::fabs(s) >= 10.0) {
        s *= 0.1;
        e += 1.0;
    } else if (std::fabs(s) < 1.0) {
        s *= 10.0;
        e -= 1.0;
    }
    return Underflow(BBNumber::Raw(s, e));
}

// A double in the invariant form: optional surrounding white space, one optional sign, digits
// with an optional "." fraction and an optional exponent ("e" or "E"), or "Infinity"/"NaN".
// Numbers beyond the double range become an infinity or zero.
bool TryParseDouble(std::string_view text, double& value) {
    text = CommonHelper::TrimNumberWhite(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars takes a minus sign itself, so without this check "+-5" would parse after its
    // first sign is removed.
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    double parsed = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, parsed, std::chars_format::general);
    // The whole text has to be consumed, which refuses "12abc".
    if (ptr != end) return false;
    // This one error code covers both overflow and underflow and leaves parsed untouched, so the
    // exponent's sign tells them apart: "1e-400" gives 0 and "1e400" infinity.
    if (ec == std::errc::result_out_of_range) {
        const bool tiny = text.find("e-") != std::string_view::npos || text.find("E-") != std::string_view::npos;
        parsed = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc{}) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

// The exponent's digits whatever its size (at least three), with its sign. Exponents beyond the
// 64-bit range are printed from the double itself, never through an integer conversion.
std::string ExponentText(double exponent) {
    if (std::isnan(exponent)) return "NaN";
    if (std::isinf(exponent)) return exponent < 0 ? "-Infinity" : "+Infinity";
    const double rounded = RoundAway(exponent, 0);
    // The largest double has 309 digits before the point, so fixed notation without decimals fits.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(rounded), std::chars_format::fixed, 0);
    std::string digits(buffer, ec == std::errc{} ? end : buffer);
    // Pads exponent 4 to "004" and -12 to "012"; the sign goes in front afterwards.
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return (rounded < 0 ? "-" : "+") + digits;
}

template <class Int>
Int ToInteger(const BBNumber& value, const BBNumber& max, const BBNumber& min) {
    if (BBNumber::IsNaN(value)) return 0;
    // Below one in magnitude truncates to zero. Checked before computing the double: the
    // underflow limit (an infinite significand at exponent -324) would give infinity x 0 = NaN.
    if (BBNumber::Abs(value) < BBNumber::One) return 0;
    // Comparing as BBNumber settles huge exponents here, before pow is involved.
    if (value >= max) return std::numeric_limits<Int>::max();
    if (value <= min) return std::numeric_limits<Int>::min();
    const double d = value.Significand() * std::pow(10.0, value.Exponent());
    // Rounded comparisons can let a value just past the range through; saturate it too.
    if (d >= -static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::max();
    if (d < static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    // By now d lies within the range of Int, which matters because converting an out-of-range
    // double to an integer is undefined. The cast drops the fraction, so -2.9 gives -2.
    return static_cast<Int>(d);
}

}  // namespace

// The double constructor and Raw read none of these constants, so their order here is free. The
// constructors that call Underflow depend on Epsilon and Zero being set.
const BBNumber BBNumber::Zero = BBNumber::Raw(0.0, 0.0);
const BBNumber BBNumber::One = BBNumber(1.0);
const BBNumber BBNumber::MinusOne = BBNumber(-1.0);
const BBNumber BBNumber::Epsilon = BBNumber(std::numeric_limits<double>::denorm_min());
const BBNumber BBNumber::MAX_INT = BBNumber(2147483647.0);
const BBNumber BBNumber::MIN_INT = BBNumber(-2147483648.0);
// 2^63 - 1 has no exact double; the nearest one, used here, is 2^63.
const BBNumber BBNumber::MAX_LONG = BBNumber(9.223372036854776e18);
const BBNumber BBNumber::MIN_LONG = BBNumber(-9.223372036854776e18);
const BBNumber BBNumber::MAX_FLOAT = BBNumber(3.4028234663852886e38);
const BBNumber BBNumber::MIN_FLOAT = BBNumber(-3.4028234663852886e38);
const BBNumber BBNumber::MAX_DOUBLE = BBNumber(1.7976931348623157e308);
const BBNumber BBNumber::MIN_DOUBLE = BBNumber(-1.7976931348623157e308);

// Starts from the default constructor because the two-part one would normalise. A caller that
// needs normal form must pass parts that already have it, since CompareTo relies on it.
BBNumber BBNumber::Raw(double significand, double exponent) {
    BBNumber n;
    n.significand_ = significand;
    n.exponent_ = exponent;
    return n;
}

BBNumber::BBNumber(double value) {
    if (value == 0.0) return;
    // floor rather than truncation keeps the significand at 1 or above for fractions: 0.05 has
    // log10 of about -1.3, giving exponent -2 and significand 5.
    exponent_ = std::floor(std::log10(std::fabs(value)));
    significand_ = std::pow(0.1, exponent_) * value;
}

BBNumber::BBNumber(float value) : BBNumber(static_cast<double>(value)) {
    // Removes the digits that widening a float exposes: 0.1f is about 0.10000000149 as a double,
    // and its significand 1.0000000149 rounds to 1.
    significand_ = RoundEven(significand_, 7);
}

BBNumber::BBNumber(double significand, double exponent) {
    if (significand == 0.0) return;
    const double l = std::log10(std::fabs(significand));
    // Works on the logarithm of the whole value, so a fractional exponent is absorbed too. For
    // (1234, 2) the sum is about 5.0913: exponent 5, and 10^0.0913 gives back 1.234. The logarithm
    // loses the sign, which Sign restores.
    exponent_ = std::floor(l + exponent);
    significand_ = std::pow(10.0, l + exponent - exponent_) * Sign(significand);
    *this = Underflow(*this);
}

BBNumber::BBNumber(std::string_view text) {
    std::string t = text.empty() ? std::string(zeroStr) : std::string(text);
    for (char& c : t) {
        // A comma is never a group separator: "1,234" reads as 1.234, and "1,234.5" ends up with
        // two points and throws.
        if (c == ',') c = '.';
    }
    // Only a capital E splits the text. In "1.5e3" the mantissa parser handles the exponent
    // itself, and anything after a second E is ignored.
    const size_t split = t.find(eChar);
    const std::string_view whole(t);
    const std::string_view mantissaText = whole.substr(0, split);
    std::string_view exponentText;
    if (split != std::string_view::npos) {
        const size_t next = whole.find(eChar, split + 1);
        exponentText = whole.substr(split + 1, next == std::string_view::npos ? std::string_view::npos : next - split - 1);
    }
    double m = 0.0;
    double x = 0.0;
    // An absent or empty exponent part leaves x at 0, while an empty mantissa, as in "E5", is
    // refused.
    if (!TryParseDouble(mantissaText, m) || (!exponentText.empty() && !TryParseDouble(exponentText, x))) {
        throw FormatError("BBNumber String parsing failed : Input string was not in a correct format.  value : " + t);
    }
    if (m == 0.0) return;
    const double l = std::log10(std::fabs(m));
    exponent_ = std::floor(x + l);
    // Going through log10 and pow can turn 2 into 1.9999999999999998; rounding to 13 places brings
    // the typed digits back.
    significand_ = RoundEven(std::pow(10.0, x + l - exponent_), 13) * Sign(m);
    *this = Underflow(*this);
}

BBNumber BBNumber::FromJson(const nlohmann::json& json) {
    // Checks one member at a time so that the error names its key. JSON integers are accepted as
    // well as fractions.
    const auto number = [&](const char* key) {
        if (!json.is_object()) throw FormatError("BBNumber JSON is not an object");
        const auto it = json.find(key);
        if (it == json.end() || !it->is_number()) {
            throw FormatError(std::string("BBNumber JSON has no number \"") + key + "\"");
        }
        return it->get<double>();
    };
    return Raw(number("significand"), number("exponent"));
}

BBNumber BBNumber::Abs(const BBNumber& value) { return Raw(std::fabs(value.significand_), value.exponent_); }

BBNumber BBNumber::Pow(const BBNumber& value, double power) {
    // Tested before the zero base, so zero to the power 0 is One; zero to any other power,
    // negative ones included, is Zero.
    if (power == 0.0) return One;
    if (value.IsZero()) return Zero;
    // The significand alone shows whether a real result exists: a negative base with a fractional
    // power gives NaN here.
    if (std::isnan(std::pow(value.significand_, power))) return BBNumber(std::numeric_limits<double>::quiet_NaN());
    // Multiplies the logarithm of the magnitude: for 2000 cubed, 3.30103 x 3 is about 9.90309, so
    // the exponent is 9 and 10^0.90309 gives 8.
    const double t = (value.exponent_ + std::log10(std::fabs(value.significand_))) * power;
    const double e = std::floor(t);
    // A negative base has a defined power only for whole powers: negative for odd ones.
    const bool negative = value.significand_ < 0 && std::fmod(power, 2.0) != 0.0;
    return Underflow(Raw(std::pow(10.0, t - e) * (negative ? -1.0 : 1.0), e));
}

BBNumber BBNumber::Log10(const BBNumber& value) {
    // The exponent is added outside the logarithm, so 1E1000 gives 1000 although no double can
    // hold the number itself. A negative value gives NaN.
    return BBNumber(value.exponent_ + std::log10(value.significand_));
}

// Base 1 gives Zero, because its logarithm is zero and operator/ answers a zero divisor with Zero.
BBNumber BBNumber::Log(const BBNumber& base, const BBNumber& value) { return Log10(value) / Log10(base); }

BBNumber BBNumber::Round(const BBNumber& value, int32_t digits) {
    // The digits count places of the significand, not of the number: 1234 at 1 digit becomes
    // 1.2E3.
    return Raw(RoundAway(value.significand_, digits), value.exponent_);
}

// For values that compare equal Max gives a and Min gives b, so the pair of results still holds
// both arguments.
BBNumber BBNumber::Max(const BBNumber& a, const BBNumber& b) { return a >= b ? a : b; }
BBNumber BBNumber::Min(const BBNumber& a, const BBNumber& b) { return a >= b ? b : a; }

BBNumber BBNumber::Ceiling(const BBNumber& value) {
    // From exponent 9 on, a fraction lies beyond the eight places that comparisons look at, so
    // there is nothing to round.
    if (value.exponent_ > 8) return value;
    // Rounding to 8 places first keeps computation noise from adding a whole unit: 3.0000000001
    // gives 3, not 4.
    return BBNumber(std::ceil(RoundAway(static_cast<double>(value), 8)));
}

BBNumber BBNumber::Floor(const BBNumber& value) {
    if (value.exponent_ > 8) return value;
    // The same rounding lets 2.9999999999 count as 3 instead of dropping to 2.
    return BBNumber(std::floor(RoundAway(static_cast<double>(value), 8)));
}

BBNumber BBNumber::Clamp(const BBNumber& value, const BBNumber& min, const BBNumber& max) {
    // The upper bound is applied last and therefore wins if the bounds are crossed: 5 with min 10
    // and max 3 gives 3.
    BBNumber result = value < min ? min : value;
    return result > max ? max : result;
}

BBNumber BBNumber::Rebalance(const BBNumber& value) {
    if (value.significand_ >= 1.0 && value.significand_ < 10.0) return value;
    // Raw parts such as (25, 3) become (2.5, 4). Negative significands also take this path, even
    // when already normal.
    return BBNumber(value.significand_, value.exponent_);
}

bool BBNumber::IsNaN(const BBNumber& value) { return std::isnan(value.significand_) || std::isnan(value.exponent_); }
bool BBNumber::IsInfinity(const BBNumber& value) {
    return std::isinf(value.significand_) || std::isinf(value.exponent_);
}

BBNumber operator+(const BBNumber& x, const BBNumber& y) {
    if (x.IsZero()) return y;
    if (y.IsZero()) return x;
    constexpr double kReach = BBNumber::ROUND_SIG_DIGITS + 1;
    // More than nine powers of ten apart, the smaller operand cannot reach the places that
    // comparisons keep, so the larger one is returned as it is.
    if (x.exponent_ - y.exponent_ > kReach) return x;
    if (y.exponent_ - x.exponent_ > kReach) return y;
    double e = 0.0;
    double s = 0.0;
    if (x.exponent_ >= y.exponent_) {
        e = x.exponent_;
        // Shifts the smaller operand to the larger exponent: 5E3 + 7E2 becomes 5 + 0.7 at exponent
        // 3.
        s = x.significand_ + y.significand_ * std::pow(0.1, x.exponent_ - y.exponent_);
    } else {
        e = y.exponent_;
        s = x.significand_ * std::pow(0.1, y.exponent_ - x.exponent_) + y.significand_;
    }
    // A sum of 0 gives log10 = -inf and so a NaN significand: zero.
    const double k = std::floor(std::log10(std::fabs(s)));
    // k corrects in either direction: 9 + 3 = 12 has k = 1 and becomes 1.2 at e + 1, while 5.7 -
    // 5.2 = 0.5 has k = -1 and becomes 5 at e - 1.
    return ZeroIfNaN(Underflow(BBNumber::Raw(s * std::pow(0.1, k), e + k)));
}

BBNumber operator-(const BBNumber& x, const BBNumber& y) {
    if (y.IsZero()) return x;
    constexpr double kReach = BBNumber::ROUND_SIG_DIGITS + 1;
    if (x.IsZero() || y.exponent_ - x.exponent_ > kReach) return -y;
    if (x.exponent_ - y.exponent_ > kReach) return x;
    double e = 0.0;
    double s = 0.0;
    if (x.exponent_ >= y.exponent_) {
        e = x.exponent_;
        s = x.significand_ - y.significand_ * std::pow(0.1, x.exponent_ - y.exponent_);
    } else {
        e = y.exponent_;
        s = x.significand_ * std::pow(0.1, y.exponent_ - x.exponent_) - y.significand_;
    }
    // Operands of opposite sign add up in magnitude, but to less than 20, so one step is enough.
    if (std::fabs(s) >= 10.0) {
        s *= 0.1;
        e += 1.0;
    } else if (s != 0.0 && std::fabs(s) < 1.0) {
        // c is the number of places to shift: for 0.05, log10(20) + 1 is about 2.3, so c = 2 and
        // the significand becomes 5. An exact 0 skips this branch, and Underflow turns it into
        // Zero.
        const double c = std::trunc(std::log10(1.0 / std::fabs(s)) + 1.0);
        s *= std::pow(10.0, c);
        e -= c;
        // A difference of exactly a power of ten (0.1, 0.01) overshoots by one step.
        if (std::fabs(s) >= 10.0) {
            s *= 0.1;
            e += 1.0;
        }
    }
    return ZeroIfNaN(Underflow(BBNumber::Raw(s, e)));
}

BBNumber operator*(const BBNumber& x, const BBNumber& y) {
    if (x.IsZero() || y.IsZero()) return BBNumber::Zero;
    return OneStep(x.significand_ * y.significand_, x.exponent_ + y.exponent_);
}

BBNumber operator/(const BBNumber& x, const BBNumber& y) {
    // Dividing by zero gives Zero rather than an infinity or an error, and Log counts on that for
    // base 1.
    if (y.IsZero()) return BBNumber::Zero;
    // This is the rounded equality, so a divisor of 1.000000001 also returns x unchanged.
    if (y == BBNumber::One) return x;
    if (y == BBNumber::MinusOne) return -x;
    return OneStep(x.significand_ / y.significand_, x.exponent_ - y.exponent_);
}

BBNumber::operator double() const {
    // NaN has to be sorted out first, because CompareTo has no unordered answer and gives -1, 0 or
    // 1 even for NaN.
    if (IsNaN(*this)) return std::numeric_limits<double>::quiet_NaN();
    if (*this >= MAX_DOUBLE) return std::numeric_limits<double>::max();
    if (*this <= MIN_DOUBLE) return -std::numeric_limits<double>::max();
    return significand_ * std::pow(10.0, exponent_);
}

BBNumber::operator int64_t() const { return ToInteger<int64_t>(*this, MAX_LONG, MIN_LONG); }
BBNumber::operator int32_t() const { return ToInteger<int32_t>(*this, MAX_INT, MIN_INT); }

BBNumber::operator float() const {
    if (IsNaN(*this)) return std::numeric_limits<float>::quiet_NaN();
    if (*this >= MAX_FLOAT) return std::numeric_limits<float>::max();
    if (*this <= MIN_FLOAT) return -std::numeric_limits<float>::max();
    return static_cast<float>(significand_ * std::pow(10.0, exponent_));
}

int32_t BBNumber::CompareTo(const BBNumber& other) const {
    const double s = significand_;
    const double o = other.significand_;
    if (s == 0.0 && o == 0.0) return 0;
    // Zero is settled by the other side's sign alone; its stored exponent 0 would otherwise rank
    // it above 1E-5.
    if (s == 0.0) return o > 0.0 ? -1 : 1;
    if (o == 0.0) return s > 0.0 ? 1 : -1;
    if (s > 0.0 && o < 0.0) return 1;
    if (s < 0.0 && o > 0.0) return -1;
    const double re = RoundAway(exponent_, ROUND_SIG_DIGITS);
    const double ro = RoundAway(other.exponent_, ROUND_SIG_DIGITS);
    if (re != ro) {
        // Between negative numbers the larger exponent is the smaller value: -1E5 lies below -1E2.
        if (s > 0.0) return re > ro ? 1 : -1;
        return re > ro ? -1 : 1;
    }
    // Rounding each side separately, instead of testing the difference against a tolerance, keeps
    // equality transitive for ordinary numbers and lets GetHashCode hash the same rounded parts.
    const double rs = RoundAway(s, ROUND_SIG_DIGITS);
    const double ros = RoundAway(o, ROUND_SIG_DIGITS);
    if (rs == ros) return 0;
    return rs > ros ? 1 : -1;
}

size_t BBNumber::GetHashCode() const {
    // FNV-1a over the rounded parts; every zero hashes alike, as every zero compares equal.
    double parts[2] = {0.0, 0.0};
    if (significand_ != 0.0) {
        // Must use the same rounding as CompareTo, or equal values would land in different hash
        // buckets. The bytes are hashed, and 0 and -0 differ in them though they compare equal.
        parts[0] = RoundAway(significand_, ROUND_SIG_DIGITS) + 0.0;  // + 0.0 folds -0 into 0
        parts[1] = RoundAway(exponent_, ROUND_SIG_DIGITS) + 0.0;
    }
    unsigned char bytes[sizeof parts];
    std::memcpy(bytes, parts, sizeof parts);
    uint64_t hash = 14'695'981'039'346'656'037ull;
    for (unsigned char b : bytes) {
        hash ^= b;
        hash *= 1'099'511'628'211ull;
    }
    return static_cast<size_t>(hash);
}

std::string BBNumber::ToString() const {
    if (IsNaN(*this)) return "NaN";
    // The sign comes from the significand even when it is the exponent that is infinite.
    if (IsInfinity(*this)) return significand_ < 0 ? "-Infinity" : "Infinity";
    return ToString("6");
}

std::string BBNumber::ToString(std::string_view format) const {
    constexpr const char* kNotSupported = "FORMAT_NOT_SUPPORTED";
    int32_t decimals = 0;
    // A bare number is tried first and prints the parts themselves, so it works at any exponent.
    // The formats below convert first and show a saturated value for numbers beyond the target
    // type.
    if (CommonHelper::IntTryParse(format, decimals)) {
        if (decimals < 0 || decimals > 100) throw FormatError(kNotSupported);
        return CompositeFormat::FormatValue(FormatArg(significand_), "F" + std::to_string(decimals)) + eChar +
               ExponentText(exponent_);
    }
    // Has to come before the front() calls, which are undefined on an empty view.
    if (format.empty()) throw FormatError(kNotSupported);
    if (format == "N0" || format.front() == 'F' || format.front() == 'f') {
        return CompositeFormat::FormatValue(FormatArg(static_cast<double>(*this)), format);
    }
    if (format.front() == 'D' || format.front() == 'd') {
        return CompositeFormat::FormatValue(FormatArg(static_cast<int64_t>(*this)), format);
    }
    throw FormatError(kNotSupported);
}

std::string BBNumber::ToShortString() const {
    if (significand_ == 0.0) return std::string(zeroStr);
    if (IsNaN(*this)) return "NaN";
    if (IsInfinity(*this)) return "Inf";
    if (exponent_ < 3.0) {
        return std::to_string(static_cast<int32_t>(std::floor(significand_ * std::pow(10.0, exponent_))));
    }
    // Splits the exponent into thousands steps and a rest of 0 to 2: 12500 has exponent 4, so
    // group 1 and rest 1 give "12.50K". 2.5E38 has group 12 and rest 2 and reads "250.00aa".
    const auto group = static_cast<int64_t>(exponent_ / 3.0);
    const double rest = exponent_ - 3.0 * static_cast<double>(group);
    return CompositeFormat::FormatValue(FormatArg(significand_ * std::pow(10.0, rest)), "F2") +
           NumberFormatExtensions::UnitSuffix(group);
}

}  // namespace cb::core
