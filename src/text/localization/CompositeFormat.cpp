/*
 * Expands templates with {index,alignment:format} placeholders and writes numbers in standard or
 * custom formats. TryFormat scans the template and hands each argument to FormatValue, which
 * reduces it to a Number and sends a letter with an optional precision to StandardText, other
 * formats to CustomText. Fixed-point output goes through ExactDigits and then RoundDigits, so
 * rounding acts on the exact decimal value of the double. Failures return nullopt, with a message
 * if the caller passed an error string; the only state kept between calls is a digit buffer per
 * thread.
 */
#include "text/localization/CompositeFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "text/localization/Utf8.h"

namespace cb::text {
namespace {

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// Exact decimal expansion of a finite double, split into integer digits and fraction digits
// (no sign). Doubles have terminating expansions; 1100 fraction digits cover the smallest.
void ExactDigits(double value, std::string& integer, std::string& fraction) {
    // 1500 characters are enough for a finite double: at most 309 integer digits, the point and
    // 1100 fraction digits make 1410. Keeping the buffer per thread avoids an allocation on each
    // call.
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

// Rounds the digit string "integer.fraction" half away from zero to the given decimals.
void RoundDigits(std::string& integer, std::string& fraction, int decimals) {
    const auto keep = static_cast<size_t>(decimals);
    if (fraction.size() <= keep) {
        fraction.append(keep - fraction.size(), '0');
        return;
    }
    // Looking at the first dropped digit is enough because the digits are the exact magnitude. 2.5
    // at no decimals gives 3, while 2.675, held as 2.67499..., gives 2.67 at two.
    const bool up = fraction[keep] >= '5';
    fraction.resize(keep);
    if (!up) return;
    // Integer and kept fraction are rounded as one string so that a carry can cross the point. For
    // the digits 9.996 at two decimals, 999 becomes 000, the loop reaches the front and inserts a
    // 1, and 1000 is cut back into 10 and 00.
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
        if (i == 0) all.insert(all.begin(), '1');
    }
    if (all.empty()) all = "1";
    integer = all.substr(0, all.size() - keep);
    fraction = all.substr(all.size() - keep);
    if (integer.empty()) integer = "0";
}

// Takes bare digits: a minus sign would be counted as a digit, so callers keep it apart. The comma
// depends on how many digits are still to come; in 1234567 that is 6 after the 1 and 3 after the
// 4, giving 1,234,567.
std::string Group(const std::string& integer) {
    std::string out;
    const size_t n = integer.size();
    for (size_t i = 0; i < n; ++i) {
        out += integer[i];
        const size_t left = n - i - 1;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

bool IsZeroDigits(const std::string& integer, const std::string& fraction) {
    for (char c : integer) if (c != '0') return false;
    for (char c : fraction) if (c != '0') return false;
    return true;
}

std::string FixedText(double value, int decimals, bool grouped) {
    std::string integer, fraction;
    ExactDigits(value, integer, fraction);
    RoundDigits(integer, fraction, decimals);
    // The sign is chosen after rounding, so -0.001 at two decimals gives 0.00 and not -0.00.
    std::string out = (value < 0 && !IsZeroDigits(integer, fraction)) ? "-" : "";
    out += grouped ? Group(integer) : integer;
    if (decimals > 0) {
        out += '.';
        out += fraction;
    }
    return out;
}

std::string IntegerDigits(uint64_t magnitude) {
    // The largest uint64_t has 20 digits, so 24 characters suffice and the error code needs no
    // check.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
    (void)ec;
    return std::string(digits, end);
}

// Shortest round-trip text, with .NET-style exponents ("1E+20", "1E-05").
template <class F>
std::string ShortestText(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-∞" : "∞";
    char buffer[64];
    // Called without a format, to_chars writes the fewest digits that read back as the same F.
    // That is why a float is not widened first: 0.1f gives 0.1, whereas its value as a double
    // would give 0.10000000149011612.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    std::string text(buffer, end);
    const size_t e = text.find('e');
    if (e == std::string::npos) return text;
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    char sign = '+';
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
        sign = exponent[0];
        exponent.erase(0, 1);
    }
    while (exponent.size() < 2) exponent.insert(exponent.begin(), '0');
    return mantissa + "E" + sign + exponent;
}

// An argument reduced to one shape. Integers keep an exact 64-bit magnitude beside Real, because a
// double cannot hold every integer above 2^53; floats keep Single so that their shortest text can
// be taken from the float itself.
struct Number {
    bool IsInteger = false;
    bool Negative = false;
    uint64_t Magnitude = 0;  // integers
    double Real = 0.0;       // reals (and integers widened)
    bool IsSingle = false;
    float Single = 0.0f;
};

std::optional<Number> AsNumber(const FormatArg& arg) {
    Number n;
    const auto& v = arg.Get();
    if (const auto* i = std::get_if<int64_t>(&v)) {
        n.IsInteger = true;
        n.Negative = *i < 0;
        // Negating the smallest int64_t directly would overflow. Adding 1 first gives
        // -9223372036854775807, which can be negated, and the unsigned +1 afterwards restores
        // 9223372036854775808.
        n.Magnitude = n.Negative ? static_cast<uint64_t>(-(*i + 1)) + 1 : static_cast<uint64_t>(*i);
        n.Real = static_cast<double>(*i);
        return n;
    }
    if (const auto* u = std::get_if<uint64_t>(&v)) {
        n.IsInteger = true;
        n.Magnitude = *u;
        n.Real = static_cast<double>(*u);
        return n;
    }
    if (const auto* d = std::get_if<double>(&v)) {
        n.Real = *d;
        n.Negative = *d < 0;
        return n;
    }
    if (const auto* f = std::get_if<float>(&v)) {
        n.Real = static_cast<double>(*f);
        n.Negative = *f < 0;
        n.IsSingle = true;
        n.Single = *f;
        return n;
    }
    return std::nullopt;
}

std::string GeneralText(const Number& n) {
    if (n.IsInteger) return (n.Negative ? "-" : "") + IntegerDigits(n.Magnitude);
    return n.IsSingle ? ShortestText(n.Single) : ShortestText(n.Real);
}

std::string ExponentText(const Number& n, int decimals, bool upper) {
    if (n.Real == 0.0) {
        std::string out = "0";
        if (decimals > 0) out += "." + std::string(static_cast<size_t>(decimals), '0');
        return out + (upper ? "E+000" : "e+000");
    }
    char buffer[1200];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(n.Real), std::chars_format::scientific,
                                   decimals);
    (void)ec;
    std::string text(buffer, end);
    // The e is present because FormatValue returns non-finite reals before it applies a format.
    // For 1234.5 with two decimals to_chars gives 1.23e+03, and the exponent is then padded to
    // three digits: 1.23E+003.
    const size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    const char sign = exponent[0];
    exponent.erase(0, 1);
    while (exponent.size() < 3) exponent.insert(exponent.begin(), '0');
    return (n.Negative ? "-" : "") + mantissa + (upper ? "E" : "e") + sign + exponent;
}

// Custom numeric pattern: digits "0" (always) and "#" (when significant), "." decimal point,
// "," grouping (between digit placeholders), "%" (times 100), quoted or escaped literals.
// Sections ";" choose the negative and zero forms.
std::optional<std::string> CustomText(const Number& number, std::string_view pattern, std::string* error) {
    // Split at semicolons outside quotes and escapes, so 0";"0 stays one section. The slice after
    // the last semicolon is added too, which means the list is never empty.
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
    // The negative section supplies its own sign: -5 with 0;(0) gives (5). An empty second section
    // falls back to the first, with an automatic minus.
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
            if (quote) { if (c == quote) quote = 0; continue; }
            switch (c) {
                case '\'': case '"': quote = c; break;
                case '\\': ++i; break;
                case '0':
                case '#':
                    // A comma means grouping only once another digit placeholder follows it;
                    // commas still pending at the point or at the section's end scale the value
                    // instead. #,##0 groups, while 0,, turns 1234567 into 1.
                    if (pendingCommas > 0 && !seenDot) grouping = true;
                    pendingCommas = 0;
                    seenDigit = true;
                    if (seenDot) {
                        // A zero makes the hashes before it mandatory as well: .#0 ends with two
                        // required digits, while .0## has one required and two optional.
                        if (c == '0') fractionZeros = fractionHashes + 1 + fractionZeros, fractionHashes = 0;
                        else ++fractionHashes;
                    } else if (c == '0') {
                        ++integerZeros;
                    }
                    break;
                case ',':
                    if (seenDigit && !seenDot) ++pendingCommas;
                    break;
                case '.':
                    if (!seenDot) { seenDot = true; scaleCommas = pendingCommas; pendingCommas = 0; }
                    break;
                case '%': percent = true; break;
                default: break;
            }
        }
        if (!seenDot) scaleCommas = pendingCommas;
    }
    if (percent) value *= 100.0;
    for (int i = 0; i < scaleCommas; ++i) value /= 1000.0;
    const int decimals = fractionZeros + fractionHashes;

    std::string integer, fraction;
    // An unscaled integer uses its exact digits, so 9007199254740993 prints unchanged; as a double
    // it would become 9007199254740992.
    if (number.IsInteger && !percent && scaleCommas == 0) {
        integer = IntegerDigits(number.Magnitude);
    } else {
        ExactDigits(value, integer, fraction);
    }
    RoundDigits(integer, fraction, decimals);
    // Drop optional trailing fraction digits.
    while (static_cast<int>(fraction.size()) > fractionZeros && !fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    // Integer part: strip leading zeros, then pad to the required count.
    size_t firstNonZero = integer.find_first_not_of('0');
    // Stripping leaves an empty string for zero, so a hash shows nothing there: 0.5 gives .5 with
    // #.## and 0.5 with 0.##.
    integer = firstNonZero == std::string::npos ? std::string() : integer.substr(firstNonZero);
    while (static_cast<int>(integer.size()) < integerZeros) integer.insert(integer.begin(), '0');
    const bool isZero = IsZeroDigits(integer, fraction);
    // Tested after rounding, so 0.001 with 0.00;-0.00;none gives none and not 0.00. The nested
    // call gets a single section, since an unquoted semicolon would have ended it, so the
    // recursion goes one level deep.
    if (isZero && sections.size() >= 3 && !sections[2].empty() && section == sections[0]) {
        Number zero;
        return CustomText(zero, sections[2], error);
    }
    // Padding comes before grouping, so forced zeros are grouped too: 1234 with 0,000,000 gives
    // 0,001,234.
    std::string digits = grouping && !integer.empty() ? Group(integer) : integer;

    // Write the section, putting all integer digits at the first integer placeholder.
    std::string out;
    // The minus goes before the section's literals, so -5 with $0 gives -$5. It is left out when
    // the digits rounded to zero.
    if (value < 0 && !explicitNegative && !isZero) out += '-';
    bool integerWritten = false, dotWritten = false;
    size_t fractionAt = 0;
    char quote = 0;
    for (size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (quote) {
            if (c == quote) quote = 0;
            else out += c;
            continue;
        }
        switch (c) {
            case '\'': case '"': quote = c; break;
            case '\\':
                if (i + 1 < section.size()) out += section[++i];
                break;
            case '0': case '#':
                if (!dotWritten) {
                    if (!integerWritten) { out += digits; integerWritten = true; }
                } else {
                    // After trimming, the fraction may be shorter than its placeholders: 1.5 with
                    // 0.0## has one digit left, and the last two placeholders write nothing.
                    if (fractionAt < fraction.size()) out += fraction[fractionAt];
                    ++fractionAt;
                }
                break;
            case ',': break;
            case '.':
                if (!dotWritten) {
                    dotWritten = true;
                    // Once every optional digit is trimmed the point goes too, so 2 with 0.##
                    // gives 2.
                    if (!fraction.empty()) out += '.';
                }
                break;
            default: out += c; break;
        }
    }
    (void)error;
    return out;
}


std::optional<std::string> StandardText(const Number& n, char kind, int precision, bool hasPrecision,
                                        std::string* error) {
    const char upper = static_cast<char>(kind >= 'a' && kind <= 'z' ? kind - 32 : kind);
    const bool lower = kind != upper;
    switch (upper) {
        case 'D': {
            if (!n.IsInteger) {
                SetError(error, "format 'D' needs an integer argument");
                return std::nullopt;
            }
            // Padding counts digits only and the minus is added after it, so -5 with D3 gives
            // -005.
            std::string digits = IntegerDigits(n.Magnitude);
            while (hasPrecision && static_cast<int>(digits.size()) < precision) digits.insert(digits.begin(), '0');
            return (n.Negative ? "-" : "") + digits;
        }
        case 'X': {
            if (!n.IsInteger) {
                SetError(error, "format 'X' needs an integer argument");
                return std::nullopt;
            }
            // A negative writes its two's-complement pattern, 32 bits wide when it fits.
            uint64_t bits = n.Negative ? (~n.Magnitude + 1) : n.Magnitude;
            // -1 has magnitude 1, whose complement plus one is sixteen F digits; the mask cuts it
            // to FFFFFFFF. -2147483649 does not fit in 32 bits and keeps all sixteen:
            // FFFFFFFF7FFFFFFF.
            if (n.Negative && n.Magnitude <= 0x80000000ull) bits &= 0xFFFFFFFFull;
            char buffer[24];
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
            (void)ec;
            std::string digits(buffer, end);
            if (!lower) for (char& c : digits) if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
            while (hasPrecision && static_cast<int>(digits.size()) < precision) digits.insert(digits.begin(), '0');
            return digits;
        }
        case 'F':
        case 'N': {
            const int decimals = hasPrecision ? precision : 2;
            return FixedText(n.Real, decimals, upper == 'N');
        }
        case 'P': {
            const int decimals = hasPrecision ? precision : 2;
            // The value is scaled and grouped, so 12.5 with P0 gives 1,250%.
            return FixedText(n.Real * 100.0, decimals, true) + "%";
        }
        case 'E': {
            return ExponentText(n, hasPrecision ? precision : 6, !lower);
        }
        case 'G':
        case 'R': {
            if (upper == 'G' && hasPrecision && precision > 0 && !n.IsInteger) {
                char buffer[64];
                auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n.Real, std::chars_format::general,
                                               precision);
                (void)ec;
                std::string text(buffer, end);
                if (auto e = text.find('e'); e != std::string::npos) text[e] = lower ? 'e' : 'E';
                return text;
            }
            return GeneralText(n);
        }
        default:
            SetError(error, std::string("unknown number format '") + kind + "'");
            return std::nullopt;
    }
}

}  // namespace

std::string CompositeFormat::FixedDigits(double value, int decimals) { return FixedText(value, decimals, false); }

std::optional<std::string> CompositeFormat::FormatValue(const FormatArg& arg, std::string_view formatString,
                                                        std::string* error) {
    // Text ignores the format string: {0:F2} with a string argument inserts it unchanged.
    if (const auto* text = std::get_if<std::string>(&arg.Get())) return *text;
    const auto number = AsNumber(arg);
    if (!number) {
        SetError(error, "argument is not a number");
        return std::nullopt;
    }
    if (formatString.empty()) return GeneralText(*number);
    // Checked ahead of the format, so a NaN with X gives NaN instead of the error about a
    // non-integer argument.
    if (!number->IsInteger && !std::isfinite(number->Real)) return GeneralText(*number);
    const char kind = formatString[0];
    const bool letter = (kind >= 'A' && kind <= 'Z') || (kind >= 'a' && kind <= 'z');
    if (letter) {
        std::string_view rest = formatString.substr(1);
        // A letter followed only by digits is a standard format, and anything else that starts
        // with a letter falls through to CustomText: F2 is standard, F2x is custom. Nine digits at
        // most fit an int, so from_chars cannot overflow.
        bool digitsOnly = rest.size() <= 9;
        for (char c : rest) digitsOnly = digitsOnly && c >= '0' && c <= '9';
        if (digitsOnly) {
            int precision = 0;
            if (!rest.empty()) std::from_chars(rest.data(), rest.data() + rest.size(), precision);
            if (precision > 99) {
                SetError(error, "precision out of range");
                return std::nullopt;
            }
            // Passing on whether digits were given keeps F, which means two decimals, apart from
            // F0, which means none.
            return StandardText(*number, kind, precision, !rest.empty(), error);
        }
    }
    return CustomText(*number, formatString, error);
}

std::optional<std::string> CompositeFormat::TryFormat(std::string_view format, std::span<const FormatArg> args,
                                                      std::string* error) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            SetError(error, "unmatched '}' at " + std::to_string(i));
            return std::nullopt;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // A placeholder: index, optional alignment, optional format string.
        const size_t open = i++;
        size_t indexStart = i;
        while (i < n && format[i] == ' ') ++i;
        indexStart = i;
        while (i < n && format[i] >= '0' && format[i] <= '9') ++i;
        // Six digits at most, so the index fits and the from_chars result needs no check. A
        // placeholder without digits, such as {} or {name}, also ends here.
        if (i == indexStart || i - indexStart > 6) {
            SetError(error, "malformed placeholder at " + std::to_string(open));
            return std::nullopt;
        }
        size_t index = 0;
        std::from_chars(format.data() + indexStart, format.data() + i, index);
        while (i < n && format[i] == ' ') ++i;
        int alignment = 0;
        if (i < n && format[i] == ',') {
            ++i;
            while (i < n && format[i] == ' ') ++i;
            bool negative = false;
            if (i < n && format[i] == '-') { negative = true; ++i; }
            const size_t alignStart = i;
            while (i < n && format[i] >= '0' && format[i] <= '9') ++i;
            if (i == alignStart || i - alignStart > 6) {
                SetError(error, "malformed alignment at " + std::to_string(open));
                return std::nullopt;
            }
            std::from_chars(format.data() + alignStart, format.data() + i, alignment);
            if (negative) alignment = -alignment;
            while (i < n && format[i] == ' ') ++i;
        }
        std::string formatString;
        if (i < n && format[i] == ':') {
            ++i;
            // The format runs to the first closing brace, so it cannot contain one: in {0:0}} the
            // second brace is read as ordinary text and reported as unmatched.
            while (i < n && format[i] != '}') {
                if (format[i] == '{') {
                    SetError(error, "'{' inside the format of the placeholder at " + std::to_string(open));
                    return std::nullopt;
                }
                formatString += format[i++];
            }
        }
        if (i >= n || format[i] != '}') {
            SetError(error, "unclosed placeholder at " + std::to_string(open));
            return std::nullopt;
        }
        ++i;
        // Checked once the whole placeholder is read, so its syntax errors are reported ahead of a
        // missing argument.
        if (index >= args.size()) {
            SetError(error, "placeholder {" + std::to_string(index) + "} has no argument (" +
                                std::to_string(args.size()) + " given)");
            return std::nullopt;
        }
        auto value = FormatValue(args[index], formatString, error);
        if (!value) return std::nullopt;
        // Width comes from utf8::Length instead of the byte count, since a text such as ∞ takes
        // several bytes. With alignment 5, ab gets three spaces before it; with -5 they follow it.
        // A value wider than the alignment is not cut.
        const size_t width = utf8::Length(*value);
        const size_t wanted = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        if (width < wanted && alignment > 0) out.append(wanted - width, ' ');
        out += *value;
        if (width < wanted && alignment < 0) out.append(wanted - width, ' ');
    }
    return out;
}

}  // namespace cb::text
