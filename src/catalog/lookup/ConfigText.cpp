/*
 * Turns configuration text into an int, a float or a bool, with an empty optional for text that
 * does not read, so a caller can tell a bad value from a real zero or false. The character helpers
 * compare plain ASCII ranges and so ignore the process locale. ReadFloat strips blanks and sign,
 * checks the shape by hand and only then converts a cleaned copy.
 */
#include "catalog/lookup/ConfigText.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/common/CommonHelper.h"

namespace cb::catalog::ConfigText {

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<int32_t> ReadInt(std::string_view text) {
    int32_t v = 0;
    if (!core::CommonHelper::IntTryParse(text, v)) return std::nullopt;
    return v;
}

std::optional<float> ReadFloat(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Check the shape first: from_chars alone would also take "inf", "nan" and hex forms.
    size_t i = 0;
    // Digits on both sides of the point share one count, so "5." and ".5" pass while "." alone
    // fails.
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponentDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    // Anything left over rejects the whole text, as in "1.5f" or "1 2".
    if (i != s.size()) return std::nullopt;
    // from_chars takes neither a leading "+" nor a lone leading "." before digits in every
    // library, so hand it a normalised copy.
    std::string clean;
    clean.reserve(s.size() + 1);
    // At least one digit was counted, so the text cannot be empty here.
    if (s.front() == '.') clean += '0';
    clean.append(s);
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too small to be told from zero reads as zero; too large does not read.
        double wide = 0.0;
        // The float error is the same for both directions, so the double tells them apart: "1e-50"
        // is below 1 and gives zero, "1e39" is not and gives none.
        const auto [wideEnd, wideEc] = std::from_chars(clean.data(), clean.data() + clean.size(), wide);
        if (wideEc != std::errc() || std::abs(wide) >= 1.0) return std::nullopt;
        value = 0.0f;
    } else if (ec != std::errc() || end != clean.data() + clean.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    // The sign was cut off before conversion and is put back here.
    return negative ? -value : value;
}

std::optional<bool> ReadBool(std::string_view text) {
    const std::string_view trimmed = Trim(text);
    if (EqualsIgnoreCase(trimmed, "true")) return true;
    if (EqualsIgnoreCase(trimmed, "false")) return false;
    // This compares the untrimmed text: " true " reads, " 1 " does not.
    if (text == "1") return true;
    if (text == "0") return false;
    return std::nullopt;
}

}  // namespace cb::catalog::ConfigText
