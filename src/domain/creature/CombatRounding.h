#pragma once
// The rounding every damage, heal and derived-stat rule shares: a single-precision product is
// widened to double and rounded to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2). A percentage step is (percent x 0.01 + 1) x value, multiplied in single precision
// in exactly that order, because the order decides the product's last bit and so the rounding.

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace cb::domain {

// The nearest integer of a double, halves to even: below 2^52 adding and removing 2^52 rounds
// in the default rounding mode (ties to even) without a library call; above, it is whole.
inline double NearestEven(double x) {
    constexpr double kTwo52 = 4503599627370496.0;
    const double magnitude = std::fabs(x);
    if (!(magnitude < kTwo52)) return x;
    return std::copysign((magnitude + kTwo52) - kTwo52, x);
}

// Values beyond the 32-bit range saturate instead of overflowing; NaN gives 0.
// Every hit rounds several times in a row, so the in-range case is one conversion where the
// target has it: the SSE2 conversion rounds in the default mode (nearest, ties to even), the
// same answer as NearestEven. A value that saturates is caught before it.
inline int32_t RoundHalfEven(float value) {
    const double widened = static_cast<double>(value);
    if (std::isnan(widened)) return 0;
    if (widened >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (widened <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
#if defined(__SSE2__) || defined(_M_X64)
    return _mm_cvtsd_si32(_mm_set_sd(widened));
#else
    return static_cast<int32_t>(NearestEven(widened));
#endif
}

// (percent x 0.01 + 1) x value in single precision, rounded half to even.
inline int32_t PercentStep(float percent, int32_t value) {
    const float factor = percent * 0.01f + 1.0f;
    return RoundHalfEven(factor * static_cast<float>(value));
}

// (percent x -0.01 + 1) x value in single precision, rounded half to even: a percentage cut.
inline int32_t PercentCut(float percent, int32_t value) {
    const float factor = percent * -0.01f + 1.0f;
    return RoundHalfEven(factor * static_cast<float>(value));
}

// Truncation toward zero of a single-precision value, saturating like RoundHalfEven.
// The limits are whole numbers, so comparing before truncating saturates the same values; the
// conversion of an in-range value truncates by itself.
inline int32_t TruncateToInt(float value) {
    const double widened = static_cast<double>(value);
    if (std::isnan(widened)) return 0;
    if (widened >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (widened <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(widened);
}

}  // namespace cb::domain
