/*
 * Pins the text that numbers turn into: a short form with a suffix per factor of 1000, and a plain
 * whole-number form for currency. Extreme values and NaN have fixed results too.
 */
#include "core/format/NumberFormatExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace cb::core {
namespace {

using NFE = NumberFormatExtensions;

TEST(NumberFormatExtensionsTest, UnitStringOfIntegers) {
    struct Case {
        int64_t value;
        const char* expected;
    };
    // The suffix is chosen before rounding: 999,999 / 1000 is 999.999, which prints as 1000.00K
    // and does not move up to 1.00M.
    const Case cases[] = {
        {0, "0"},           {7, "7"},           {999, "999"},         {-5, "-5"},
        {1000, "1.00K"},    {1500, "1.50K"},    {-1500, "-1.50K"},    {999'999, "1000.00K"},
        {1'000'000, "1.00M"}, {2'147'483'647, "2.15B"}, {1'000'000'000'000, "1.00T"},
        {std::numeric_limits<int64_t>::max(), "9.22Qi"}, {std::numeric_limits<int64_t>::min(), "-9.22Qi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NFE::ToUnitString(c.value), c.expected);
        // The 32-bit overload is tried only with values that fit, since the cast would change the
        // others.
        if (c.value >= std::numeric_limits<int32_t>::min() && c.value <= std::numeric_limits<int32_t>::max()) {
            EXPECT_EQ(NFE::ToUnitString(static_cast<int32_t>(c.value)), c.expected);
        }
    }
}

TEST(NumberFormatExtensionsTest, UnitStringOfFloatsAndLargeGroups) {
    // Below 1000 the fraction is cut off, not rounded, and the sign stays, hence "-0" for -0.5.
    EXPECT_EQ(NFE::ToUnitString(1.5f), "1");
    EXPECT_EQ(NFE::ToUnitString(-0.5f), "-0");
    EXPECT_EQ(NFE::ToUnitString(0.0f), "0");
    EXPECT_EQ(NFE::ToUnitString(12'346.0), "12.35K");
    EXPECT_EQ(NFE::ToUnitString(1e33), "1.00Dc");
    EXPECT_EQ(NFE::ToUnitString(1e36), "1.00aa");
    EXPECT_EQ(NFE::ToUnitString(1e39), "1.00ab");
    EXPECT_EQ(NFE::ToUnitString(1e111), "1.00az");
    EXPECT_EQ(NFE::ToUnitString(1e114), "1.00ba");
    EXPECT_EQ(NFE::ToUnitString(-2.5e114), "-2.50ba");
    EXPECT_EQ(NFE::ToUnitString(std::nan("")), "NaN");
    EXPECT_EQ(NFE::ToUnitString(-std::numeric_limits<double>::infinity()), "-Inf");
}

TEST(NumberFormatExtensionsTest, UnitSuffixTable) {
    EXPECT_EQ(NFE::UnitSuffix(0), "");
    EXPECT_EQ(NFE::UnitSuffix(5), "Qa");
    EXPECT_EQ(NFE::UnitSuffix(11), "Dc");
    // From group 12 the suffix is two letters counted in base 26: 12 is aa, 12 + 25 = 37 is az,
    // and 38 is ba, which matches 1e114 = 1000^38 above.
    EXPECT_EQ(NFE::UnitSuffix(12), "aa");
    EXPECT_EQ(NFE::UnitSuffix(37), "az");
    EXPECT_EQ(NFE::UnitSuffix(38), "ba");
}

TEST(NumberFormatExtensionsTest, CurrencyStringTruncatesTowardZero) {
    EXPECT_EQ(NFE::ToCurrencyString(1'234'567), "1234567");
    EXPECT_EQ(NFE::ToCurrencyString(int64_t{-9'000'000'000}), "-9000000000");
    EXPECT_EQ(NFE::ToCurrencyString(12.7f), "12");
    EXPECT_EQ(NFE::ToCurrencyString(-12.7f), "-12");
    EXPECT_EQ(NFE::ToCurrencyString(-12.7), "-12");
    // Too large a value stops at the int64_t maximum and NaN becomes 0; a bare cast of either
    // would be undefined in C++.
    EXPECT_EQ(NFE::ToCurrencyString(1e30), "9223372036854775807");
    EXPECT_EQ(NFE::ToCurrencyString(std::nan("")), "0");
}

}  // namespace
}  // namespace cb::core
