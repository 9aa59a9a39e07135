/*
 * Turns loosely written text into numbers, dates, cleaned strings and Base64, working on UTF-8
 * throughout. The number parsers trim white space, check the syntax by hand and only then call
 * std::from_chars; the functions that return a plain value build on them and give a default on
 * failure, logging to the console when isDebug is set. ToDateTime_H tries Unix seconds first and
 * the legacy date layouts second. Base64Decode is the exception to the defaults: it throws
 * std::invalid_argument on malformed input. The functions keep no state between calls, though
 * legacy dates depend on the device's time zone.
 */
#include "core/common/CommonHelper.h"

#include "core/common/Utf8.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <iostream>
#include <limits>
#include <optional>
#include <system_error>

namespace cb::core::CommonHelper {
namespace {

// The range from tab to carriage return covers the five ASCII control characters 9 to 13; wider
// Unicode spaces do not count around a number.
bool IsNumberWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Optional surrounding white space and one leading sign, then decimal digits only.
template <class I>
bool IntegerTryParse(std::string_view s, I& v) {
    // Cleared first, so a failed parse leaves 0 in the caller's variable and not its earlier
    // value.
    v = 0;
    s = TrimNumberWhite(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    // Checked before from_chars, which would accept a minus sign of its own: "+-5" loses its plus
    // above and must fail here.
    for (char c : s) {
        if (!IsDigit(c)) return false;
    }
    // Parse the magnitude with its sign attached so that the most negative value fits.
    std::string text = negative ? "-" : "";
    // A plus sign is dropped because from_chars refuses one. For int32_t, "-2147483648" parses
    // this way, while its magnitude alone would overflow.
    text.append(s);
    I parsed{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // An overflow arrives here as result_out_of_range and counts as a failure; the value is never
    // clamped.
    if (ec != std::errc{} || end != text.data() + text.size()) return false;
    v = parsed;
    return true;
}

// Folds ASCII letters only, independent of the locale, which is enough for the words "Infinity"
// and "NaN".
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

void WriteLine(std::string_view text) { std::cout << text << '\n' << std::flush; }

}  // namespace

// The result is a view into the caller's text and is valid only as long as that text is. Text of
// white space alone gives an empty view.
std::string_view TrimNumberWhite(std::string_view s) {
    while (!s.empty() && IsNumberWhite(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsNumberWhite(s.back())) s.remove_suffix(1);
    return s;
}

namespace {

// ---- UTF-8 ----

// A byte that is no part of a well-formed code point (DecodeAt gives it length 1).
bool IsInvalidByte(std::string_view s, size_t i, size_t length) {
    // ASCII characters also have length 1, so the high bit is what tells a stray byte from a valid
    // one.
    return length == 1 && static_cast<unsigned char>(s[i]) >= 0x80;
}

// Code points from U+10000 up take a surrogate pair in UTF-16, hence two units.
size_t Utf16Units(char32_t c) { return c >= 0x10000 ? 2 : 1; }

size_t Utf16Length(std::string_view s) {
    size_t units = 0;
    for (size_t i = 0; i < s.size();) {
        size_t length = 1;
        units += Utf16Units(Utf8::DecodeAt(s, i, length));
        i += length;
    }
    return units;
}

// Changes the case of ASCII letters within the first length UTF-16 units. A length that is zero,
// negative or longer than the text returns the text unchanged instead of being clamped: "abc" with
// length 5 stays "abc".
std::string ChangeCasePrefix(std::string_view value, int32_t length, bool upper) {
    if (length <= 0 || static_cast<size_t>(length) > Utf16Length(value)) return std::string(value);
    std::string out(value);
    size_t units = 0;
    for (size_t i = 0; i < out.size() && units < static_cast<size_t>(length);) {
        size_t cpLength = 1;
        const char32_t cp = Utf8::DecodeAt(out, i, cpLength);
        // Only the first byte of a code point is looked at. In a multi-byte sequence it is 0x80 or
        // above and matches neither letter range, so the byte length and the offsets stay as they
        // are.
        char& c = out[i];
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // A limit that falls inside a surrogate pair still takes in the whole code point, since
        // the units are added after it is handled.
        units += Utf16Units(cp);
        i += cpLength;
    }
    return out;
}

bool IsUnicodeWhiteSpace(char32_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The last range is the precomposed Hangul syllables; single jamo lie outside it and are dropped.
bool KeptByReplaceRegex(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || IsUnicodeWhiteSpace(c) ||
           (c >= 0xAC00 && c <= 0xD7A3);
}

// ---- Base64 ----

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns -1 for characters outside the alphabet, '=' included, so the decoder has to handle
// padding before it asks here.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Copies well-formed sequences and puts U+FFFD in place of each invalid byte, so two stray bytes
// in a row give two replacement characters. The output can outgrow the reserved size, as one byte
// becomes three.
std::string ReplaceInvalidUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        size_t length = 1;
        Utf8::DecodeAt(bytes, i, length);
        if (!IsInvalidByte(bytes, i, length)) {
            out.append(bytes, i, length);
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// ---- Legacy dates ----

bool ReadDigits(std::string_view s, size_t at, size_t count, int& value) {
    // There is no bounds check: the caller must make sure that at + count lies within the text, as
    // ParseLegacyDate does with its length test.
    value = 0;
    for (size_t k = 0; k < count; ++k) {
        if (!IsDigit(s[at + k])) return false;
        value = value * 10 + (s[at + k] - '0');
    }
    return true;
}

// "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd", exactly, read as the device's local time.
std::optional<DateTime> ParseLegacyDate(std::string_view s) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The exact length makes the fixed offsets below valid and rules out surrounding white space.
    if (s.size() != 19 && s.size() != 10) return std::nullopt;
    if (!ReadDigits(s, 0, 4, year) || s[4] != '-' || !ReadDigits(s, 5, 2, month) || s[7] != '-' ||
        !ReadDigits(s, 8, 2, day))
        return std::nullopt;
    if (s.size() == 19) {
        if (s[10] != ' ' || !ReadDigits(s, 11, 2, hour) || s[13] != ':' || !ReadDigits(s, 14, 2, minute) ||
            s[16] != ':' || !ReadDigits(s, 17, 2, second))
            return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    // date.ok() knows month lengths and leap years, so 2023-02-30 is refused here; mktime would
    // silently roll it over into March.
    if (year < 1 || !date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value makes mktime work out for itself whether daylight saving time applies on
    // that date.
    local.tm_isdst = -1;
    const std::time_t utc = std::mktime(&local);
    // -1 is mktime's error value but also the valid moment one second before the epoch. In local
    // time that moment falls in 1969 or 1970 depending on the zone, so -1 is accepted for those
    // years only.
    if (utc == static_cast<std::time_t>(-1) && !(year == 1969 || year == 1970)) return std::nullopt;
    return DateTime{seconds{static_cast<int64_t>(utc)}};
}

// Decimal exponent of the leading significant digit of a cleaned number text, to tell an
// overflow from an underflow.
int64_t Magnitude(std::string_view digits) {
    // The result m places the value at 0.d... times ten to the m: "123.4e5" has three integer
    // digits and gives 5 + 3 = 8, while "0.001" has two zeros after the point and gives -2.
    int64_t exponent = 0;
    const size_t e = digits.find_first_of("eE");
    if (e != std::string_view::npos) {
        int64_t parsed = 0;
        std::string_view expText = digits.substr(e + 1);
        if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
        auto [end, ec] = std::from_chars(expText.data(), expText.data() + expText.size(), parsed);
        // An exponent too long for 64 bits is replaced by a huge one of the same sign; only the
        // sign of the final result matters to the caller.
        exponent = ec == std::errc::result_out_of_range ? (expText[0] == '-' ? -1'000'000'000 : 1'000'000'000) : parsed;
        digits = digits.substr(0, e);
    }
    const size_t point = digits.find('.');
    const std::string_view integer = digits.substr(0, point);
    const size_t firstNonZero = integer.find_first_not_of('0');
    if (firstNonZero != std::string_view::npos) return exponent + static_cast<int64_t>(integer.size() - firstNonZero);
    if (point == std::string_view::npos) return exponent;
    const std::string_view fraction = digits.substr(point + 1);
    const size_t firstFraction = fraction.find_first_not_of('0');
    return exponent - static_cast<int64_t>(firstFraction == std::string_view::npos ? 0 : firstFraction);
}

}  // namespace

namespace detail {
void WriteParseError(std::string_view value) { WriteLine("CommonHelper Parse Error\nvalue : " + std::string(value)); }
}  // namespace detail

// A FormatError does not reach the caller: it is logged and the raw format text comes back with
// its placeholders unfilled. Other exceptions pass through.
std::string Format_H(std::string_view format, std::span<const FormatArg> args) {
    try {
        return CompositeFormat::Format(format, args);
    } catch (const FormatError& failure) {
        WriteLine(failure.what());
        WriteLine("CommonHelper Format_H Error\nformat : " + std::string(format));
        return std::string(format);
    }
}

bool IntTryParse(std::string_view s, int32_t& v) { return IntegerTryParse(s, v); }

bool Int64TryParse(std::string_view s, int64_t& v) { return IntegerTryParse(s, v); }

// Failure and a genuine "0" both return 0; a caller that must tell them apart needs IntTryParse.
int32_t IntParse(std::string_view value, bool isDebug) {
    int32_t v = 0;
    if (IntegerTryParse(value, v)) return v;
    if (isDebug) detail::WriteParseError(value);
    return 0;
}

bool FloatTryParse(std::string_view s, float& v) {
    v = 0.0f;
    s = TrimNumberWhite(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // The words are accepted in any ASCII case and with a sign, which NaN ignores.
    if (EqualsIgnoreCase(s, "Infinity")) {
        v = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return true;
    }
    if (EqualsIgnoreCase(s, "NaN")) {
        v = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    // digits (with "," groups after the first digit) [. digits] [e [sign] digits]
    std::string clean;
    size_t i = 0;
    size_t mantissaDigits = 0;
    // Commas are skipped without checking group sizes, so "1,234" gives 1234 and "1,2,3" gives
    // 123. A comma before the first digit or after the decimal point ends the scan and fails the
    // parse.
    while (i < s.size() && (IsDigit(s[i]) || (s[i] == ',' && mantissaDigits > 0))) {
        if (s[i] != ',') {
            clean += s[i];
            ++mantissaDigits;
        }
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        clean += '.';
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            clean += s[i++];
            ++mantissaDigits;
        }
    }
    // One digit on either side of the point is enough: ".5" and "5." pass, "." and empty text do
    // not.
    if (mantissaDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        clean += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
        size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) {
            clean += s[i++];
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    // Leftover characters fail the whole text, so "1.5f" is not read as 1.5.
    if (i != s.size()) return false;
    float parsed = 0.0f;
    auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), parsed);
    if (ec == std::errc::result_out_of_range) {
        // Beyond the float range: an infinity when too large, a (signed) zero or the nearest
        // subnormal when too small.
        double wide = 0.0;
        // A second parse as double separates the cases: "1e-46" fits a double and rounds to 0 as a
        // float. "1e39" fits too but exceeds the float maximum, so Magnitude gives 40 and the
        // result is infinity. "1e-400" fits neither type and ends as 0 through its negative
        // magnitude.
        auto [wideEnd, wideEc] = std::from_chars(clean.data(), clean.data() + clean.size(), wide);
        (void)wideEnd;
        if (wideEc == std::errc{} && std::abs(wide) <= std::numeric_limits<float>::max()) {
            parsed = static_cast<float>(wide);
        } else if (Magnitude(clean) > 0) {
            parsed = std::numeric_limits<float>::infinity();
        } else {
            parsed = 0.0f;
        }
    } else if (ec != std::errc{} || end != clean.data() + clean.size()) {
        return false;
    }
    // The sign was stripped before parsing and is applied last, so it also reaches infinities and
    // zeros.
    v = negative ? -parsed : parsed;
    return true;
}

float FloatParse(std::string_view value, bool isDebug) {
    float v = 0.0f;
    if (FloatTryParse(value, v)) return v;
    if (isDebug) detail::WriteParseError(value);
    return 0.0f;
}

// The integer is tried first, as the float parser would accept integers too. "42" gives an
// int32_t; "3000000000" overflows that and becomes a float, as does "1,000" because of its comma.
// Other text comes back untrimmed.
std::variant<int32_t, float, std::string> AutoParse(std::string_view value) {
    int32_t i = 0;
    if (IntegerTryParse(value, i)) return i;
    float f = 0.0f;
    if (FloatTryParse(value, f)) return f;
    return std::string(value);
}

// Accepts whatever FloatTryParse does, including "NaN", "Infinity" and numbers too large for a
// float.
bool IsNumber(std::string_view value) {
    float f = 0.0f;
    return FloatTryParse(value, f);
}

DateTime ToDateTime_H(std::string_view str, bool isDebug) {
    int64_t seconds = 0;
    // A number that is negative or above MaxEpochSeconds is not an error yet; it falls through to
    // the legacy layouts, and then to DefaultDateTime if they do not match.
    if (IntegerTryParse(str, seconds) && seconds >= 0 && seconds <= MaxEpochSeconds) {
        return DateTime{std::chrono::seconds{seconds}};
    }
    if (auto legacy = ParseLegacyDate(str)) return *legacy;
    if (isDebug) WriteLine("CommonHelper ToDateTime Error\nstr : " + std::string(str));
    return DefaultDateTime;
}

std::string ToLower_H(std::string_view value, int32_t lowerLen) { return ChangeCasePrefix(value, lowerLen, false); }

// ToUpper_H("hello", 1) gives "Hello"; the length rules are those of ChangeCasePrefix.
std::string ToUpper_H(std::string_view value, int32_t lowerLen) { return ChangeCasePrefix(value, lowerLen, true); }

// Keeps ASCII letters, digits, Hangul syllables and white space and drops the rest. On the first
// malformed byte the filtering is abandoned and the whole input is returned as it came, with a log
// line.
std::string GetReplaceRegex(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size();) {
        size_t length = 1;
        const char32_t cp = Utf8::DecodeAt(value, i, length);
        if (IsInvalidByte(value, i, length)) {
            WriteLine("GetReplaceRegex Error\nvalue : " + std::string(value));
            return std::string(value);
        }
        // Carriage return, line feed and tab pass the white space test, so they have to be
        // excluded separately.
        if (KeptByReplaceRegex(cp) && cp != '\r' && cp != '\n' && cp != '\t') out.append(value.substr(i, length));
        i += length;
    }
    return out;
}

bool IsRegex(std::string_view value) { return GetReplaceRegex(value) == value; }

// Removes ordinary spaces as well as line breaks and tabs. Going byte by byte is correct for
// UTF-8, whose multi-byte sequences contain no ASCII values.
std::string GetReplaceRNT(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c != '\r' && c != '\n' && c != '\t' && c != ' ') out += c;
    }
    return out;
}

// Replaces the two characters backslash and n with a real line feed. Other escapes, and a
// backslash at the very end, are copied as they are.
std::string UnescapeLineBreaks(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

std::string RemoveSemi(std::string_view path) {
    auto replaceAll = [](std::string_view text, std::string_view from, std::string_view to) {
        std::string out;
        size_t i = 0;
        while (i < text.size()) {
            // Matches are taken from left to right and the replacement is not scanned again; near
            // the end substr shortens itself, so a partial match compares unequal.
            if (text.substr(i, from.size()) == from) {
                out.append(to);
                i += from.size();
            } else {
                out += text[i++];
            }
        }
        return out;
    };
    // Runs of three go first, because the pair step would otherwise consume two of the three. Four
    // backslashes in a row therefore leave one.
    std::string step = replaceAll(path, "\\\\\\", "");
    step = replaceAll(step, "\\\\", "\\");
    return replaceAll(step, "\"", "");
}

std::string Base64Encode(std::string_view data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // The cast through unsigned char keeps bytes from 0x80 up from being sign-extended over
        // the neighbouring bits.
        const uint32_t n = (static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << 16) |
                           (static_cast<uint32_t>(static_cast<unsigned char>(data[i + 1])) << 8) |
                           static_cast<uint32_t>(static_cast<unsigned char>(data[i + 2]));
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += kBase64Alphabet[(n >> 6) & 63];
        out += kBase64Alphabet[n & 63];
    }
    const size_t rest = data.size() - i;
    // One leftover byte gives two characters and "==", two give three characters and "=". The
    // single byte "A" (0x41) becomes "QQ==".
    if (rest > 0) {
        uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << 16;
        if (rest == 2) n |= static_cast<uint32_t>(static_cast<unsigned char>(data[i + 1])) << 8;
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Ignores spaces, tabs and line breaks; empty input gives an empty string. The result is meant as
// text: bytes that are not valid UTF-8 come back as U+FFFD, so arbitrary binary data is not
// preserved.
std::string Base64Decode(std::string_view data) {
    std::string compact;
    compact.reserve(data.size());
    for (char c : data) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
    }
    const auto fail = [](const char* why) { throw std::invalid_argument(std::string("Error in Base64Decode: ") + why); };
    if (compact.size() % 4 != 0) fail("The input is not a valid Base-64 string: its length is not a multiple of 4.");
    size_t padding = 0;
    if (!compact.empty() && compact.back() == '=') ++padding;
    if (compact.size() >= 2 && compact[compact.size() - 2] == '=') ++padding;
    std::string bytes;
    bytes.reserve(compact.size() / 4 * 3);
    for (size_t i = 0; i < compact.size(); i += 4) {
        uint32_t n = 0;
        const bool last = i + 4 == compact.size();
        for (size_t k = 0; k < 4; ++k) {
            const char c = compact[i + k];
            int value = 0;
            // '=' counts as padding only in the closing positions of the last group. Anywhere else
            // it goes to Base64Value, gets -1 and fails, as in "A===" at its second character.
            if (c == '=' && last && k >= 4 - padding) {
                value = 0;
            } else {
                value = Base64Value(c);
                if (value < 0) fail("The input is not a valid Base-64 string: it holds a character outside the alphabet.");
            }
            n = (n << 6) | static_cast<uint32_t>(value);
        }
        // Each padding character removes one output byte: "QQ==" has two, so only the top byte,
        // 0x41, is written.
        const size_t produced = last ? 3 - padding : 3;
        bytes += static_cast<char>((n >> 16) & 0xFF);
        if (produced > 1) bytes += static_cast<char>((n >> 8) & 0xFF);
        if (produced > 2) bytes += static_cast<char>(n & 0xFF);
    }
    return ReplaceInvalidUtf8(bytes);
}

}  // namespace cb::core::CommonHelper
