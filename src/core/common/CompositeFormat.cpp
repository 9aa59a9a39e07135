/*
 * Expands "{index,alignment:item}" placeholders into text under number rules that ignore the
 * machine's locale, and reports a bad format either as an empty or false result with a message or
 * as a thrown FormatError. Format calls TryFormat, which calls TryFormatInto; that scans the
 * format once and hands the argument of each placeholder to TryFormatValue. Texts and flags come
 * back from there as they are, while numbers go on to NumberText, which chooses between a standard
 * letter format and a custom pattern. The fixed and custom layouts round strings of decimal digits
 * instead of binary values. The scratch buffers are per thread, so calls on different threads
 * share none.
 */
#include "core/common/CompositeFormat.h"

#include "core/common/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

namespace cb::core {
namespace {

// The message for broken placeholder syntax: a lone brace, a missing index, or an index or width
// above the cap.
const char* const kBadFormat = "Input string was not in a correct format.";
const char* const kBadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
const char* const kBadSpecifier = "Format specifier was invalid.";

// The largest precision of a standard format. ToChars relies on this bound, since its buffer of
// 1500 characters must hold every digit asked for.
constexpr int kMaxPrecision = 999;

// Accepts a null error, for callers that only want to know whether formatting worked. The result
// is false in both cases, so a bool function can return the call directly.
bool Fail(std::string* error, const char* message) {
    if (error) *error = message;
    return false;
}

// ASCII only, so the result does not change with the C locale. The '\0' that stands for "no
// format" passes through unchanged, which the switches on Upper(kind) depend on.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ---- digit strings -------------------------------------------------------------------------

std::string IntegerDigits(uint64_t magnitude) {
    // The largest 64-bit value has 20 digits, so the conversion cannot run out of room and its
    // error code can be ignored.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
    (void)ec;
    return std::string(digits, end);
}

// Exact decimal expansion of a finite double, split into integer digits and fraction digits
// (no sign). Doubles have terminating expansions; 1100 fraction digits cover the smallest.
void ExactDigits(double value, std::string& integer, std::string& fraction) {
    // Kept per thread to avoid an allocation on each call; the digits are copied out before
    // returning. The largest double has 309 integer digits, so with the point and 1100 fraction
    // digits 1410 characters are enough.
    static thread_local std::vector<char> buffer(1500);
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                   std::chars_format::fixed, 1100);
    (void)ec;
    std::string_view text(buffer.data(), static_cast<size_t>(end - buffer.data()));
    const size_t dot = text.find('.');
    integer = std::string(text.substr(0, dot));
    fraction = dot == std::string_view::npos ? std::string() : std::string(text.substr(dot + 1));
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
}

// Rounds the digit string "integer.fraction" half away from zero to the given decimals (the
// fraction is padded with zeros to that many).
void RoundDigits(std::string& integer, std::string& fraction, int decimals) {
    // decimals must not be negative, because the cast would turn -1 into a huge count.
    const auto keep = static_cast<size_t>(decimals);
    if (fraction.size() <= keep) {
        fraction.append(keep - fraction.size(), '0');
        return;
    }
    // The first dropped digit decides alone, which is enough because the digits are exact. 0.125
    // to two decimals gives 0.13, but 2.675 gives 2.67, since the nearest double is slightly below
    // 2.675.
    const bool up = fraction[keep] >= '5';
    fraction.resize(keep);
    if (!up) return;
    // Joining both parts lets a carry cross the decimal point. 9.96 to one decimal becomes "99",
    // the carry turns it into "00" and then "100", and the split below gives "10" and "0".
    std::string all = integer + fraction;
    size_t i = all.size();
    while (i > 0) {
        --i;
        if (all[i] == '9') {
            all[i] = '0';
        } else {
            ++all[i];
            break;
        }
        // Reached with i at 0 only when the first digit was a 9 as well, so the number grows by
        // one digit.
        if (i == 0) all.insert(all.begin(), '1');
    }
    if (all.empty()) all = "1";
    // Splitting from the back keeps exactly the wanted decimals, so an extra leading digit falls
    // to the integer part.
    integer = all.substr(0, all.size() - keep);
    fraction = all.substr(all.size() - keep);
    if (integer.empty()) integer = "0";
}

std::string Group(std::string_view integer) {
    std::string out;
    const size_t n = integer.size();
    for (size_t i = 0; i < n; ++i) {
        out += integer[i];
        // Counts the digits still to come, so the groups line up from the right: in "1234567" six
        // digits follow the 1 and three follow the 4, giving "1,234,567".
        const size_t left = n - i - 1;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

bool IsZeroDigits(std::string_view integer, std::string_view fraction) {
    return integer.find_first_not_of('0') == std::string_view::npos &&
           fraction.find_first_not_of('0') == std::string_view::npos;
}

// Sign, grouped or plain integer digits and the fraction. A value that rounds to zero is
// written without a sign.
std::string WriteFixed(bool negative, std::string integer, std::string fraction, int decimals, bool grouped) {
    // Rounding must come before the sign is chosen: -0.004 with two decimals becomes 0.00 and then
    // loses its minus.
    RoundDigits(integer, fraction, decimals);
    std::string out = (negative && !IsZeroDigits(integer, fraction)) ? "-" : "";
    out += grouped ? Group(integer) : integer;
    if (decimals > 0) {
        out += '.';
        out += fraction;
    }
    return out;
}

std::string FixedText(double value, int decimals, bool grouped) {
    std::string integer, fraction;
    ExactDigits(value, integer, fraction);
    // The sign is passed separately because ExactDigits works on the absolute value. signbit is
    // also true for negative zero, whose minus WriteFixed drops.
    return WriteFixed(std::signbit(value), std::move(integer), std::move(fraction), decimals, grouped);
}

// ---- the argument as a number --------------------------------------------------------------

struct Number {
    // Tells which fields hold the value: the sign and Magnitude for exact integer work, otherwise
    // Real. Real is filled for integers too, because custom patterns with "%" or scaling commas
    // compute with it.
    bool IsInteger = false;
    bool Negative = false;
    uint64_t Magnitude = 0;  // integers
    double Real = 0.0;       // reals (and integers widened)
    // Marks an argument that came as a float. Its shortest digits must be taken from Single, since
    // the widened 0.1f would show as 0.10000000149011612 instead of 0.1.
    bool IsSingle = false;
    float Single = 0.0f;
};

Number AsNumber(const FormatArg::Value& v) {
    Number n;
    if (const auto* i = std::get_if<int64_t>(&v)) {
        n.IsInteger = true;
        n.Negative = *i < 0;
        // Magnitude as unsigned without overflow for the most negative value.
        n.Magnitude = n.Negative ? static_cast<uint64_t>(0) - static_cast<uint64_t>(*i) : static_cast<uint64_t>(*i);
        n.Real = static_cast<double>(*i);
    } else if (const auto* u = std::get_if<uint64_t>(&v)) {
        n.IsInteger = true;
        n.Magnitude = *u;
        n.Real = static_cast<double>(*u);
    } else if (const auto* d = std::get_if<double>(&v)) {
        n.Real = *d;
        n.Negative = *d < 0;
    } else if (const auto* f = std::get_if<float>(&v)) {
        n.Real = static_cast<double>(*f);
        n.Negative = *f < 0;
        n.IsSingle = true;
        n.Single = *f;
    }
    return n;
}

// ---- general and scientific layouts of reals -----------------------------------------------

template <class F>
std::string ToChars(F value, std::chars_format format, int precision) {
    static thread_local std::vector<char> buffer(1500);
    // A negative precision asks for the shortest digits that read back as the same value of type
    // F; otherwise exactly that many digits follow the point.
    auto result = precision < 0 ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format)
                                : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    return std::string(buffer.data(), result.ptr);
}

// Splits "d.ddde+XX" into its digits and decimal exponent.
void Scientific(const std::string& text, bool& negative, std::string& digits, int& exponent) {
    // For "-1.25e+05" this gives negative true, digits "125" and exponent 5, so the value is the
    // digits with the point after the first one, times ten to the exponent.
    size_t i = 0;
    negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    digits.clear();
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] != '.') digits += text[i];
    }
    exponent = 0;
    const size_t e = i + 1;
    if (e < text.size()) {
        // from_chars accepts a minus but no plus, so a plus has to be stepped over.
        const char* first = text.data() + e + (text[e] == '+' ? 1 : 0);
        std::from_chars(first, text.data() + text.size(), exponent);
    }
}

// The general layout: fixed notation unless the decimal scale is above maxDigits or below -3,
// then "d.dddE+XX" with at least two exponent digits.
std::string GeneralLayout(bool negative, std::string digits, int exponent, int maxDigits, char expChar) {
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = negative ? "-" : "";
    // The number of digits before the decimal point. It is zero or negative for values below 0.1,
    // where it counts the zeros that follow the point.
    const int scale = exponent + 1;
    if (digits == "0") return out + "0";
    // 0.0001 has exponent -4 and scale -3 and stays fixed; 0.00001 has scale -4 and becomes
    // "1E-05".
    if (scale > maxDigits || scale < -3) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += expChar;
        out += exponent < 0 ? '-' : '+';
        std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
        if (e.size() < 2) e.insert(0, 2 - e.size(), '0');
        return out + e;
    }
    // The three fixed cases by scale: digits "5" with scale -1 give "0.05", "15" with scale 6 give
    // "150000", and "125" with scale 2 give "12.5".
    if (scale <= 0) return out + "0." + std::string(static_cast<size_t>(-scale), '0') + digits;
    if (static_cast<size_t>(scale) >= digits.size()) return out + digits + std::string(scale - digits.size(), '0');
    return out + digits.substr(0, static_cast<size_t>(scale)) + "." + digits.substr(static_cast<size_t>(scale));
}

// "G", "R" and no format: the shortest round-trip digits (of the argument's own precision),
// or "G<n>" significant digits.
template <class F>
std::string GeneralText(F value, char kind, int precision) {
    constexpr int shortestPrecision = std::is_same_v<F, float> ? 7 : 15;
    bool negative = false;
    std::string digits;
    int exponent = 0;
    // One digit stands before the point, hence precision - 1. G3 of 1234.5 yields digits "123" and
    // exponent 3; the scale 4 exceeds 3, so the result is "1.23E+03". "G0" and a precision after
    // "R" do not come here and use the shortest digits.
    if (Upper(kind) == 'G' && precision > 0) {
        Scientific(ToChars(value, std::chars_format::scientific, precision - 1), negative, digits, exponent);
        return GeneralLayout(negative, digits, exponent, precision, kind == 'g' ? 'e' : 'E');
    }
    Scientific(ToChars(value, std::chars_format::scientific, -1), negative, digits, exponent);
    // A value whose shortest form needs more digits than the usual limit may still be written in
    // full: 1234567890123456.0 has 16 digits and scale 16, so it stays fixed, while 1e15, with one
    // digit and the same scale, becomes "1E+15".
    const int maxDigits = std::max(static_cast<int>(digits.size()), shortestPrecision);
    return GeneralLayout(negative, digits, exponent, maxDigits, kind == 'g' || kind == 'r' ? 'e' : 'E');
}

// Writes at least three exponent digits, where the general layout writes two: 1234.5 with two
// decimals gives "1.23E+003". The rounding is done by std::to_chars, not by RoundDigits.
template <class F>
std::string ExponentText(F value, int decimals, char kind) {
    const std::string text = ToChars(value, std::chars_format::scientific, decimals);
    const size_t e = text.find('e');
    // std::to_chars puts a sign right after the 'e', so the exponent digits start two characters
    // further on.
    std::string expDigits = text.substr(e + 2);
    if (expDigits.size() < 3) expDigits.insert(0, 3 - expDigits.size(), '0');
    return text.substr(0, e) + (kind == 'e' ? 'e' : 'E') + text[e + 1] + expDigits;
}

// ---- custom patterns -----------------------------------------------------------------------

// Custom numeric pattern: digits "0" (always) and "#" (when significant), "." decimal point,
// "," grouping (between digit placeholders) or scaling by 1000 (right before the point), "%"
// (times 100), quoted or escaped literals. Sections ";" choose the negative and zero forms.
std::string CustomText(const Number& number, std::string_view pattern) {
    // Split at semicolons outside quotes and escapes, so a literal ';' can be written as "';'" or
    // "\;". The list holds at least one section, because the rest after the last semicolon is
    // added even when empty.
    std::vector<std::string_view> sections;
    {
        size_t start = 0;
        char quote = 0;
        for (size_t i = 0; i < pattern.size(); ++i) {
            const char c = pattern[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == '\\') {
                ++i;
            } else if (c == ';') {
                sections.push_back(pattern.substr(start, i - start));
                start = i + 1;
            }
        }
        sections.push_back(pattern.substr(start));
    }
    double value = number.Real;
    std::string_view section = sections[0];
    bool explicitNegative = false;
    // An empty second section counts as absent, and the first one then serves negatives with an
    // automatic minus. A section of its own supplies its own sign, such as the brackets in
    // "0.0;(0.0)".
    if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
        section = sections[1];
        explicitNegative = true;
    }

    // Read the section's shape.
    int integerZeros = 0, fractionZeros = 0, fractionHashes = 0;
    bool seenDot = false, grouping = false, percent = false;
    bool seenDigit = false;
    int pendingCommas = 0;  // commas right before the point scale by 1000
    int scaleCommas = 0;
    {
        char quote = 0;
        for (size_t i = 0; i < section.size(); ++i) {
            const char c = section[i];
            if (quote) {
                if (c == quote) quote = 0;
                continue;
            }
            switch (c) {
                case '\'': case '"': quote = c; break;
                case '\\': ++i; break;
                case '0':
                case '#':
                    // A comma counts as grouping only once another digit placeholder follows it:
                    // "#,##0" groups, while the commas in "0,," stay pending and become scaling.
                    if (pendingCommas > 0 && !seenDot) grouping = true;
                    pendingCommas = 0;
                    seenDigit = true;
                    if (seenDot) {
                        if (c == '0') {
                            // A later "0" makes the "#" places before it mandatory. "0.0#0" counts
                            // 1, then one hash, then 1 + 1 + 1 = 3 forced decimals.
                            fractionZeros = fractionHashes + 1 + fractionZeros;
                            fractionHashes = 0;
                        } else {
                            ++fractionHashes;
                        }
                    } else if (c == '0') {
                        ++integerZeros;
                    }
                    break;
                case ',':
                    if (seenDigit && !seenDot) ++pendingCommas;
                    break;
                case '.':
                    if (!seenDot) {
                        seenDot = true;
                        scaleCommas = pendingCommas;
                        pendingCommas = 0;
                    }
                    break;
                case '%': percent = true; break;
                default: break;
            }
        }
        // Without a point, commas after the last digit placeholder scale as well, so "0,," shows
        // 12000000 as "12".
        if (!seenDot) scaleCommas = pendingCommas;
    }
    if (percent) value *= 100.0;
    for (int i = 0; i < scaleCommas; ++i) value /= 1000.0;
    const int decimals = fractionZeros + fractionHashes;

    std::string integer, fraction;
    // Integers keep their exact digits here; going through a double would alter those above 2^53.
    // A percent sign or scaling needs the computed value, so those patterns accept double
    // precision.
    if (number.IsInteger && !percent && scaleCommas == 0) {
        integer = IntegerDigits(number.Magnitude);
    } else {
        ExactDigits(value, integer, fraction);
    }
    // Pads the fraction to all placeholders; the loop below then takes off zeros that only "#"
    // stood for. 1.5 under "0.0##" becomes "500" and then "5".
    RoundDigits(integer, fraction, decimals);
    // Drop optional trailing fraction digits.
    while (static_cast<int>(fraction.size()) > fractionZeros && !fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    // Integer part: strip leading zeros, then pad to the required count.
    const size_t firstNonZero = integer.find_first_not_of('0');
    // The integer part may end up empty, so "#.##" writes 0.5 as ".5". Padding to the count of "0"
    // places comes next, and "00" writes 7 as "07".
    integer = firstNonZero == std::string::npos ? std::string() : integer.substr(firstNonZero);
    while (static_cast<int>(integer.size()) < integerZeros) integer.insert(integer.begin(), '0');
    const bool isZero = IsZeroDigits(integer, fraction);
    // Decided after rounding, so 0.001 under "0.0;-0.0;none" uses the third section. That section
    // contains no active semicolon, so the inner call sees a single section and the recursion
    // stops there.
    if (isZero && sections.size() >= 3 && !sections[2].empty() && section == sections[0]) {
        return CustomText(Number{}, sections[2]);
    }
    // Grouping follows the padding, so the added zeros are grouped too: 12 under "0,000" gives
    // "0,012".
    const std::string digits = grouping && !integer.empty() ? Group(integer) : integer;

    // Write the section, putting all integer digits at the first integer placeholder.
    std::string out;
    // The minus goes before everything the section writes, including leading literals, and is left
    // out when the digits rounded to zero.
    if (value < 0 && !explicitNegative && !isZero) out += '-';
    bool integerWritten = false, dotWritten = false;
    size_t fractionAt = 0;
    char quote = 0;
    for (size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
            } else {
                out += c;
            }
            continue;
        }
        switch (c) {
            case '\'': case '"': quote = c; break;
            case '\\':
                if (i + 1 < section.size()) out += section[++i];
                break;
            case '0': case '#':
                if (!dotWritten) {
                    if (!integerWritten) {
                        out += digits;
                        integerWritten = true;
                    }
                } else {
                    // Optional zeros may have been removed from the fraction, so placeholders
                    // beyond its end write nothing.
                    if (fractionAt < fraction.size()) out += fraction[fractionAt];
                    ++fractionAt;
                }
                break;
            case ',': break;
            case '.':
                if (!dotWritten) {
                    dotWritten = true;
                    // The point appears only when fraction digits remain: 3 under "0.##" gives
                    // "3", not "3.".
                    if (!fraction.empty()) out += '.';
                }
                break;
            // The percent sign is written here like other literals, since its factor of 100 was
            // applied earlier: 0.25 under "0%" gives "25%".
            default: out += c; break;
        }
    }
    return out;
}

// ---- standard formats ----------------------------------------------------------------------

std::optional<std::string> IntegerText(const Number& n, char kind, int precision, const NumberFormatInfo& numbers,
                                       std::string* error) {
    const std::string sign = n.Negative ? "-" : "";
    const std::string digits = IntegerDigits(n.Magnitude);
    switch (Upper(kind)) {
        case '\0':
        case 'G':
        case 'R':
            // The precision plays no part for these kinds, so an integer keeps all its digits.
            return sign + digits;
        case 'D': {
            std::string padded = digits;
            if (precision > 0 && padded.size() < static_cast<size_t>(precision))
                padded.insert(0, static_cast<size_t>(precision) - padded.size(), '0');
            // The sign is added after the padding and does not count toward the width: -42 with
            // "D5" gives "-00042".
            return sign + padded;
        }
        case 'X': {
            // A negative writes its two's-complement pattern, 32 bits wide when it fits.
            uint64_t bits = n.Negative ? (~n.Magnitude + 1) : n.Magnitude;
            // -1 gives "FFFFFFFF", and the mask holds down to -2147483648. Anything lower needs
            // all 64 bits and is written with 16 digits.
            if (n.Negative && n.Magnitude <= 0x80000000ull) bits &= 0xFFFFFFFFull;
            char buffer[24];
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
            (void)ec;
            std::string hex(buffer, end);
            if (kind == 'X')
                for (char& c : hex) c = Upper(c);
            if (precision > 0 && hex.size() < static_cast<size_t>(precision))
                hex.insert(0, static_cast<size_t>(precision) - hex.size(), '0');
            return hex;
        }
        case 'F':
        case 'N': {
            const int decimals = precision < 0 ? 2 : precision;
            return WriteFixed(n.Negative, digits, {}, decimals, Upper(kind) == 'N');
        }
        case 'P': {
            const int decimals = precision < 0 ? 2 : precision;
            // Two appended zeros multiply by 100 without any overflow or rounding. Zero is left
            // alone, as it would otherwise read "000".
            return WriteFixed(n.Negative, n.Magnitude == 0 ? digits : digits + "00", {}, decimals, true) +
                   std::string(numbers.PercentSuffix);
        }
        case 'E':
            // The magnitude is passed without its sign, so the minus is added by hand. The
            // conversion to double may change the low digits of integers above 2^53.
            return (n.Negative ? "-" : "") + ExponentText(static_cast<double>(n.Magnitude), precision < 0 ? 6 : precision, kind);
        default:
            Fail(error, kBadSpecifier);
            return std::nullopt;
    }
}

// F and N widen a float exactly and so show its binary value: 0.1f with ten decimals gives
// 0.1000000015. The general and exponent kinds keep type F, so their digits suit the argument's
// own precision.
template <class F>
std::optional<std::string> RealText(F value, char kind, int precision, const NumberFormatInfo& numbers,
                                    std::string* error) {
    switch (Upper(kind)) {
        case '\0':
        case 'G':
        case 'R':
            return GeneralText(value, kind, precision);
        case 'F':
        case 'N':
            return FixedText(static_cast<double>(value), precision < 0 ? 2 : precision, Upper(kind) == 'N');
        case 'P':
            return FixedText(static_cast<double>(value) * 100.0, precision < 0 ? 2 : precision, true) +
                   std::string(numbers.PercentSuffix);
        case 'E':
            return ExponentText(value, precision < 0 ? 6 : precision, kind);
        default:
            // "D" and "X" take integers only; any other letter is no format.
            Fail(error, kBadSpecifier);
            return std::nullopt;
    }
}

std::optional<std::string> NumberText(const FormatArg::Value& value, std::string_view item,
                                      const NumberFormatInfo& numbers, std::string* error) {
    const Number n = AsNumber(value);
    // Infinities and NaN are answered first, whatever the format item, because the digit code
    // below needs a finite value.
    if (!n.IsInteger && !std::isfinite(n.Real)) {
        if (std::isnan(n.Real)) return std::string(numbers.NaNSymbol);
        return std::string(n.Real < 0 ? numbers.NegativeInfinitySymbol : numbers.PositiveInfinitySymbol);
    }
    char kind = '\0';
    int precision = -1;
    if (!item.empty()) {
        const std::string_view rest = item.substr(1);
        // One letter followed by nothing but digits is a standard format, so "F2" is standard and
        // "0.00" is a pattern. An unknown letter such as "Z" also counts as standard and fails
        // later instead of being printed as a literal.
        const bool standard = IsLetter(item[0]) && std::all_of(rest.begin(), rest.end(), IsDigit);
        if (!standard) return CustomText(n, item);
        kind = item[0];
        if (!rest.empty()) {
            if (rest.size() <= 3) std::from_chars(rest.data(), rest.data() + rest.size(), precision);
            // Length is checked as well as value, so leading zeros count: "F0002" fails just as
            // "F1000" does. Without digits the precision stays -1, which lets each kind use its
            // own default.
            if (rest.size() > 3 || precision > kMaxPrecision) {
                Fail(error, kBadSpecifier);
                return std::nullopt;
            }
        }
    }
    if (n.IsInteger) return IntegerText(n, kind, precision, numbers, error);
    return n.IsSingle ? RealText(n.Single, kind, precision, numbers, error)
                      : RealText(n.Real, kind, precision, numbers, error);
}

}  // namespace

// A format item has no effect on texts and flags, so "{0:D5}" with a text argument gives the text
// itself and cannot fail.
std::optional<std::string> CompositeFormat::TryFormatValue(const FormatArg& arg, std::string_view formatItem,
                                                           const NumberFormatInfo& numbers, std::string* error) {
    const auto& value = arg.Get();
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* flag = std::get_if<bool>(&value)) return std::string(*flag ? "True" : "False");
    return NumberText(value, formatItem, numbers, error);
}

// The throwing form of TryFormatValue: the message that one leaves in error becomes the
// FormatError.
std::string CompositeFormat::FormatValue(const FormatArg& arg, std::string_view formatItem,
                                         const NumberFormatInfo& numbers) {
    std::string error;
    auto text = TryFormatValue(arg, formatItem, numbers, &error);
    if (!text) throw FormatError(error);
    return std::move(*text);
}

// decimals must be zero or more. Rounds half away from zero on the exact digits, without group
// separators.
std::string CompositeFormat::FixedDigits(double value, int decimals) { return FixedText(value, decimals, false); }

std::optional<std::string> CompositeFormat::TryFormat(std::string_view format, std::span<const FormatArg> args,
                                                      std::string* error) {
    return TryFormat(format, args, NumberFormatInfo::Invariant(), error);
}

std::optional<std::string> CompositeFormat::TryFormat(std::string_view format, std::span<const FormatArg> args,
                                                      const NumberFormatInfo& numbers, std::string* error) {
    std::string out;
    // A partly built text is dropped here, so a caller gets the whole result or none.
    if (!TryFormatInto(out, format, args, numbers, error)) return std::nullopt;
    return out;
}

bool CompositeFormat::TryFormatInto(std::string& out, std::string_view format, std::span<const FormatArg> args,
                                    const NumberFormatInfo& numbers, std::string* error) {
    // Earlier content of out is discarded. When the result is false, out holds the text produced
    // before the failure and should not be used.
    out.clear();
    out.reserve(format.size() + 16);
    size_t i = 0;
    const size_t n = format.size();
    const auto bad = [&](const char* message) {
        Fail(error, message);
        return false;
    };
    auto skipSpaces = [&] {
        while (i < n && format[i] == ' ') ++i;
    };
    while (i < n) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            // A closing brace is legal in plain text only when doubled; a single one here has no
            // placeholder to close.
            return bad(kBadFormat);
        }
        if (c != '{') {
            // Plain text up to the next brace goes in as one run.
            const size_t start = i;
            while (i < n && format[i] != '{' && format[i] != '}') ++i;
            out.append(format.substr(start, i - start));
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        // Index: digits right after the brace.
        if (i >= n || !IsDigit(format[i])) return bad(kBadFormat);
        size_t index = 0;
        while (i < n && IsDigit(format[i])) {
            index = index * 10 + static_cast<size_t>(format[i] - '0');
            // The cap keeps the index from overflowing on a long run of digits; the check against
            // the argument count comes later.
            if (index > 1'000'000) return bad(kBadFormat);
            ++i;
        }
        skipSpaces();
        // Alignment.
        int alignment = 0;
        if (i < n && format[i] == ',') {
            ++i;
            skipSpaces();
            bool leftAlign = false;
            if (i < n && format[i] == '-') {
                leftAlign = true;
                ++i;
            }
            if (i >= n || !IsDigit(format[i])) return bad(kBadFormat);
            while (i < n && IsDigit(format[i])) {
                alignment = alignment * 10 + (format[i] - '0');
                // Stops the int from overflowing and limits how much padding one placeholder can
                // ask for.
                if (alignment > 1'000'000) return bad(kBadFormat);
                ++i;
            }
            if (leftAlign) alignment = -alignment;
            skipSpaces();
        }
        // Format item.
        std::string_view item;
        if (i < n && format[i] == ':') {
            ++i;
            const size_t start = i;
            while (i < n && format[i] != '}' && format[i] != '{') ++i;
            // The item ends at the first brace of either kind, so it cannot contain one: an
            // opening brace fails the check below. "{0:}" gives an empty item and acts like "{0}".
            item = format.substr(start, i - start);
        }
        if (i >= n || format[i] != '}') return bad(kBadFormat);
        ++i;
        // Checked only once the placeholder is complete, so a syntax error in it is reported ahead
        // of a bad index.
        if (index >= args.size()) return bad(kBadIndex);
        auto value = TryFormatValue(args[index], item, numbers, error);
        if (!value) return false;
        // Alignment is a minimum width and never cuts: 42 under "{0,5}" gets three spaces in
        // front, under "{0,-5}" three behind, and a longer value is kept whole. The width comes
        // from Utf8::Length, not from the string's byte size.
        const size_t width = Utf8::Length(*value);
        const size_t wanted = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        if (width < wanted && alignment > 0) out.append(wanted - width, ' ');
        out += *value;
        if (width < wanted && alignment < 0) out.append(wanted - width, ' ');
    }
    return true;
}

std::string CompositeFormat::Format(std::string_view format, std::span<const FormatArg> args) {
    return Format(format, args, NumberFormatInfo::Invariant());
}

std::string CompositeFormat::Format(std::string_view format, std::span<const FormatArg> args,
                                    const NumberFormatInfo& numbers) {
    // Collects the message from TryFormat, which reports failures without throwing FormatError
    // itself.
    std::string error;
    auto text = TryFormat(format, args, numbers, &error);
    if (!text) throw FormatError(error);
    return std::move(*text);
}

}  // namespace cb::core
