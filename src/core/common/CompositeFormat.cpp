#include "core/common/CompositeFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace cb::core {
namespace {

const char* const kBadFormat = "Input string was not in a correct format.";
const char* const kBadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
const char* const kBadSpecifier = "Format specifier was invalid.";

struct Spec {
    char Kind = '\0';     // '\0' for none
    int Precision = -1;   // -1 when not given
};

Spec ParseSpec(std::string_view item) {
    Spec spec;
    if (item.empty()) return spec;
    const char kind = item[0];
    if (!((kind >= 'A' && kind <= 'Z') || (kind >= 'a' && kind <= 'z'))) throw FormatError(kBadSpecifier);
    spec.Kind = kind;
    if (item.size() > 1) {
        int precision = 0;
        const auto digits = item.substr(1);
        if (digits.size() > 3) throw FormatError(kBadSpecifier);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), precision);
        if (ec != std::errc{} || end != digits.data() + digits.size()) throw FormatError(kBadSpecifier);
        spec.Precision = precision;
    }
    return spec;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Group(std::string_view integerDigits) {
    std::string out;
    const size_t n = integerDigits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += integerDigits[i];
    }
    return out;
}

// "-1234.50" -> "-1,234.50"
std::string GroupFixed(const std::string& fixed) {
    size_t start = (!fixed.empty() && fixed[0] == '-') ? 1 : 0;
    size_t point = fixed.find('.');
    if (point == std::string::npos) point = fixed.size();
    return fixed.substr(0, start) + Group(std::string_view(fixed).substr(start, point - start)) + fixed.substr(point);
}

template <class F>
std::string ToChars(F value, std::chars_format format, int precision) {
    char buffer[512];
    auto result = precision < 0 ? std::to_chars(buffer, buffer + sizeof buffer, value, format)
                                : std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (result.ec != std::errc{}) throw FormatError(kBadSpecifier);
    return std::string(buffer, result.ptr);
}

// Adds one unit in the last place to a decimal text ("-9.99" -> "-10.00").
std::string IncrementLast(std::string text) {
    size_t i = text.size();
    while (i > 0) {
        --i;
        char& c = text[i];
        if (c == '.') continue;
        if (c == '-') break;
        if (c < '9') {
            ++c;
            return text;
        }
        c = '0';
    }
    const size_t firstDigit = (!text.empty() && text[0] == '-') ? 1 : 0;
    text.insert(firstDigit, 1, '1');
    return text;
}

// Fixed notation with `precision` decimals, a value exactly halfway rounded away from zero (the
// rule of the authored texts' formatter; to_chars alone would round such ties to even).
template <class F>
std::string RoundFixed(F value, int precision) {
    const std::string exact = ToChars(value, std::chars_format::fixed, precision + 30);
    const size_t point = exact.find('.');
    const std::string_view tail = std::string_view(exact).substr(point + 1 + static_cast<size_t>(precision));
    const bool tie = !tail.empty() && tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string_view::npos;
    if (!tie) return ToChars(value, std::chars_format::fixed, precision);
    std::string truncated = exact.substr(0, precision == 0 ? point : point + 1 + static_cast<size_t>(precision));
    return IncrementLast(truncated);
}

// Splits "d.ddde+XX" into its digits and decimal exponent.
void Scientific(const std::string& text, bool& negative, std::string& digits, int& exponent) {
    size_t i = 0;
    negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    digits.clear();
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] != '.') digits += text[i];
    }
    exponent = std::stoi(text.substr(i + 1));
}

// The general layout: fixed notation unless the decimal scale is above maxDigits or below -3,
// then "d.dddE+XX" with at least two exponent digits.
std::string GeneralLayout(bool negative, std::string digits, int exponent, int maxDigits, char expChar) {
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = negative ? "-" : "";
    const int scale = exponent + 1;
    if (digits == "0") return out + "0";
    if (scale > maxDigits || scale < -3) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += expChar;
        out += exponent < 0 ? '-' : '+';
        std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
        if (e.size() < 2) e.insert(0, 2 - e.size(), '0');
        return out + e;
    }
    if (scale <= 0) return out + "0." + std::string(static_cast<size_t>(-scale), '0') + digits;
    if (static_cast<size_t>(scale) >= digits.size()) return out + digits + std::string(scale - digits.size(), '0');
    return out + digits.substr(0, static_cast<size_t>(scale)) + "." + digits.substr(static_cast<size_t>(scale));
}

template <class F>
std::string FormatFloating(F value, const Spec& spec) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    constexpr int shortestPrecision = std::is_same_v<F, float> ? 7 : 15;
    const char kind = Upper(spec.Kind);
    bool negative = false;
    std::string digits;
    int exponent = 0;
    switch (kind) {
        case '\0':
        case 'R':
        case 'G': {
            if (kind == 'G' && spec.Precision > 0) {
                Scientific(ToChars(value, std::chars_format::scientific, spec.Precision - 1), negative, digits, exponent);
                return GeneralLayout(negative, digits, exponent, spec.Precision, spec.Kind == 'g' ? 'e' : 'E');
            }
            Scientific(ToChars(value, std::chars_format::scientific, -1), negative, digits, exponent);
            const int maxDigits = std::max(static_cast<int>(digits.size()), shortestPrecision);
            return GeneralLayout(negative, digits, exponent, maxDigits, spec.Kind == 'g' || spec.Kind == 'r' ? 'e' : 'E');
        }
        case 'F':
            return RoundFixed(value, spec.Precision < 0 ? 2 : spec.Precision);
        case 'N':
            return GroupFixed(RoundFixed(value, spec.Precision < 0 ? 2 : spec.Precision));
        case 'P':
            return GroupFixed(RoundFixed(static_cast<double>(value) * 100.0, spec.Precision < 0 ? 2 : spec.Precision)) +
                   " %";
        case 'E': {
            std::string text = ToChars(value, std::chars_format::scientific, spec.Precision < 0 ? 6 : spec.Precision);
            const size_t e = text.find('e');
            std::string mantissa = text.substr(0, e);
            const char sign = text[e + 1];
            std::string expDigits = text.substr(e + 2);
            if (expDigits.size() < 3) expDigits.insert(0, 3 - expDigits.size(), '0');
            return mantissa + (spec.Kind == 'e' ? 'e' : 'E') + sign + expDigits;
        }
        default:
            throw FormatError(kBadSpecifier);
    }
}

template <class I>
std::string FormatInteger(I value, const Spec& spec) {
    const char kind = Upper(spec.Kind);
    const bool negative = value < 0;
    // Magnitude as unsigned without overflow for the most negative value.
    const uint64_t magnitude =
        negative ? static_cast<uint64_t>(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    const std::string sign = negative ? "-" : "";
    switch (kind) {
        case '\0':
        case 'G':
        case 'R':
            return sign + digits;
        case 'D': {
            std::string padded = digits;
            if (spec.Precision > 0 && padded.size() < static_cast<size_t>(spec.Precision))
                padded.insert(0, static_cast<size_t>(spec.Precision) - padded.size(), '0');
            return sign + padded;
        }
        case 'X': {
            char buffer[32];
            auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint64_t>(value), 16);
            std::string hex(buffer, result.ptr);
            if (spec.Kind == 'X')
                for (char& c : hex) c = Upper(c);
            if (spec.Precision > 0 && hex.size() < static_cast<size_t>(spec.Precision))
                hex.insert(0, static_cast<size_t>(spec.Precision) - hex.size(), '0');
            return hex;
        }
        case 'F':
        case 'N': {
            const int precision = spec.Precision < 0 ? 2 : spec.Precision;
            std::string out = kind == 'N' ? Group(digits) : digits;
            if (precision > 0) out += "." + std::string(static_cast<size_t>(precision), '0');
            return sign + out;
        }
        case 'P':
        case 'E':
            return FormatFloating(static_cast<double>(value), spec);
        default:
            throw FormatError(kBadSpecifier);
    }
}

std::string Align(std::string text, int alignment) {
    const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    if (text.size() >= width) return text;
    if (alignment > 0) return std::string(width - text.size(), ' ') + text;
    return text + std::string(width - text.size(), ' ');
}

}  // namespace

std::string CompositeFormat::FormatValue(const FormatArg& arg, std::string_view formatItem) {
    const Spec spec = ParseSpec(formatItem);
    return std::visit(
        [&](const auto& value) -> std::string {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<V, bool>) {
                return value ? "True" : "False";
            } else if constexpr (std::is_floating_point_v<V>) {
                return FormatFloating(value, spec);
            } else {
                return FormatInteger(value, spec);
            }
        },
        arg.Get());
}

std::string CompositeFormat::Format(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t i = 0;
    const size_t n = format.size();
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
            throw FormatError(kBadFormat);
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
        ++i;
        // Index.
        if (i >= n || format[i] < '0' || format[i] > '9') throw FormatError(kBadFormat);
        size_t index = 0;
        while (i < n && format[i] >= '0' && format[i] <= '9') {
            index = index * 10 + static_cast<size_t>(format[i] - '0');
            if (index > 1'000'000) throw FormatError(kBadFormat);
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
            if (i >= n || format[i] < '0' || format[i] > '9') throw FormatError(kBadFormat);
            while (i < n && format[i] >= '0' && format[i] <= '9') {
                alignment = alignment * 10 + (format[i] - '0');
                if (alignment > 1'000'000) throw FormatError(kBadFormat);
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
            item = format.substr(start, i - start);
        }
        if (i >= n || format[i] != '}') throw FormatError(kBadFormat);
        ++i;
        if (index >= args.size()) throw FormatError(kBadIndex);
        out += Align(FormatValue(args[index], item), alignment);
    }
    return out;
}

}  // namespace cb::core
