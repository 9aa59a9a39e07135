/*
 * Checks a decimal number that keeps its significand and its power of ten as two doubles, so it
 * reaches far beyond the range of one double. Constructors and arithmetic end in normal form, with
 * a significand of at least 1 and below 10 in magnitude, or zero with exponent 0. Raw and FromJson
 * keep the parts as given, which lets the tests build unnormalised values and values that differ
 * by a tiny amount. Comparison, hashing, rounding, conversion and text are then checked against
 * both sorts.
 */
#include "core/format/BBNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace cb::core {
namespace {

// The value as a double, computed from the parts (no saturation).
double ValueOf(const BBNumber& n) { return n.Significand() * std::pow(10.0, n.Exponent()); }

// The significand may carry a rounding error but the exponent must match exactly, so 15 and 2
// fails where 1.5 and 3 is expected, although the value is the same.
void ExpectParts(const BBNumber& n, double significand, double exponent) {
    EXPECT_NEAR(n.Significand(), significand, 1e-12) << "exponent " << n.Exponent();
    EXPECT_EQ(n.Exponent(), exponent);
}

TEST(BBNumberTest, DoubleConstructorNormalises) {
    ExpectParts(BBNumber(1234.0), 1.234, 3);
    // The sign stays in the significand; the negative exponent comes from the size alone.
    ExpectParts(BBNumber(-0.05), -5.0, -2);
    ExpectParts(BBNumber(7), 7.0, 0);
    ExpectParts(BBNumber(int64_t{10'000'000'000}), 1.0, 10);
    const BBNumber zero(0.0);
    EXPECT_TRUE(zero.IsZero());
    EXPECT_EQ(zero.Exponent(), 0.0);
}

TEST(BBNumberTest, FloatConstructorRoundsTheSignificand) {
    // 0.1f is 0.100000001490116... as a double.
    EXPECT_EQ(BBNumber(0.1f).Significand(), 1.0);
    EXPECT_EQ(BBNumber(0.1f).Exponent(), -1.0);
    const BBNumber viaDouble = 0.1f;  // copy-initialisation goes through the double constructor
    // Nothing is rounded on this path, so the widened value keeps its tail of 1.49e-8 and is
    // greater than 1.
    EXPECT_GT(viaDouble.Significand(), 1.0);
    EXPECT_NE(viaDouble, BBNumber(0.1f));  // 1.0000000149 still differs at the 8th place
}

TEST(BBNumberTest, PartsConstructorNormalisesAndUnderflows) {
    ExpectParts(BBNumber(15.0, 2.0), 1.5, 3);
    ExpectParts(BBNumber(-0.5, 0.0), -5.0, -1);
    EXPECT_TRUE(BBNumber(0.0, 50.0).IsZero());
    EXPECT_EQ(BBNumber(0.0, 50.0).Exponent(), 0.0);
    // 5 x 10^-400 is below the smallest kept exponent and collapses to zero, while exponent -323
    // survives.
    EXPECT_TRUE(BBNumber(5.0, -400.0).IsZero());
    EXPECT_FALSE(BBNumber(5.0, -323.0).IsZero());
}

// An infinite significand at exponent -324 sorts above a finite one with that exponent and below
// anything at -323, so Epsilon sits exactly between the two.
TEST(BBNumberTest, EpsilonIsTheUnderflowLimit) {
    EXPECT_EQ(BBNumber::Epsilon.Exponent(), -324.0);
    EXPECT_TRUE(std::isinf(BBNumber::Epsilon.Significand()));
    EXPECT_LT(BBNumber::Raw(9.9, -324), BBNumber::Epsilon);
    EXPECT_GT(BBNumber::Raw(1.0, -323), BBNumber::Epsilon);
}

TEST(BBNumberTest, ParsesTextInvariantly) {
    struct Case {
        const char* text;
        double value;
    };
    // A comma counts as a decimal point, outer spaces are dropped and a missing exponent reads as
    // 0. In 1E5E9 the part after the second E is ignored, which leaves 1 x 10^5.
    const Case cases[] = {
        {"1,5E3", 1500.0}, {"2.5E", 2.5},   {"", 0.0},        {"0", 0.0},         {"1234", 1234.0},
        {"1.5E+2", 150.0}, {" -2E-2 ", -0.02}, {"1e3", 1000.0}, {"1E5E9", 100000.0}, {"+7", 7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BBNumber n(c.text);
        // The tolerance scales with the expected value; for 0 it is 0 as well, so those texts must
        // give exactly zero.
        EXPECT_NEAR(ValueOf(n), c.value, std::fabs(c.value) * 1e-12);
        if (c.value != 0.0) {
            EXPECT_EQ(n, BBNumber(c.value));
        }
    }
    // Far beyond a double.
    const BBNumber huge("3.5E1000");
    // ValueOf would overflow to infinity here, so the parts are compared instead.
    ExpectParts(huge, 3.5, 1000);
}

TEST(BBNumberTest, UnreadableTextThrowsFormatError) {
    for (const char* text : {"abc", "E5", "1.2.3", "5Ex", "--1", "1 2"}) {
        SCOPED_TRACE(text);
        try {
            BBNumber n(text);
            // Reached when the constructor does not throw; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const FormatError& e) {
            const std::string message = e.what();
            // A search with rfind from position 0 can match only at the start, so this is a prefix
            // check.
            EXPECT_EQ(message.rfind("BBNumber String parsing failed : ", 0), 0u) << message;
            EXPECT_NE(message.find(std::string("  value : ") + text), std::string::npos) << message;
        }
    }
    // The message shows the text after "," became ".".
    try {
        BBNumber n("1,x");
        ADD_FAILURE();
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("  value : 1.x"), std::string::npos);
    }
}

TEST(BBNumberTest, ReadsJsonPartsAsTheyStand) {
    const BBNumber n = BBNumber::FromJson(nlohmann::json{{"significand", 15.0}, {"exponent", 2}});
    // The two-argument constructor would turn these parts into 1.5 and 3; reading JSON leaves them
    // alone.
    EXPECT_EQ(n.Significand(), 15.0);
    EXPECT_EQ(n.Exponent(), 2.0);
    // A missing member, a number given as text and a value that is no object all surface as
    // FormatError, so a caller has one type to catch.
    EXPECT_THROW(BBNumber::FromJson(nlohmann::json{{"significand", 1.0}}), FormatError);
    EXPECT_THROW(BBNumber::FromJson(nlohmann::json{{"significand", "1"}, {"exponent", 0}}), FormatError);
    EXPECT_THROW(BBNumber::FromJson(nlohmann::json::array()), FormatError);
}

TEST(BBNumberTest, ComparesOverRoundedParts) {
    const BBNumber pos(5.0), neg(-5.0), zero = BBNumber::Zero;
    // A zero significand means zero whatever the exponent, so the 9 must not make this side
    // larger.
    EXPECT_EQ(zero.CompareTo(BBNumber::Raw(0.0, 9)), 0);
    EXPECT_EQ(zero.CompareTo(pos), -1);
    EXPECT_EQ(zero.CompareTo(neg), 1);
    EXPECT_EQ(pos.CompareTo(zero), 1);
    EXPECT_EQ(neg.CompareTo(zero), -1);
    EXPECT_EQ(pos.CompareTo(neg), 1);
    EXPECT_EQ(neg.CompareTo(pos), -1);
    // A difference of 1e-11 in the significand is rounded away before comparing, while 1e-7 on the
    // next line still counts.
    EXPECT_EQ(BBNumber::Raw(1.00000000001, 3), BBNumber::Raw(1.0, 3));
    EXPECT_NE(BBNumber::Raw(1.0000001, 3), BBNumber::Raw(1.0, 3));
    // For negative values the larger exponent is the smaller number: -300000 lies below -30000.
    EXPECT_LT(BBNumber::Raw(-3, 5), BBNumber::Raw(-3, 4));
    EXPECT_GT(BBNumber::Raw(3, 5), BBNumber::Raw(9, 4));
    EXPECT_LT(BBNumber::Raw(-4, 4), BBNumber::Raw(-3, 4));
    EXPECT_LE(BBNumber(2.0), BBNumber(2.0));
    // The product is 10^600, which no double can hold, so the comparison has to work on the parts.
    EXPECT_GE(BBNumber(1e300) * BBNumber(1e300), BBNumber(1e300));
}

TEST(BBNumberTest, EqualValuesHashAlike) {
    // These two compare equal, so they must share a hash or a hash container could hold both as
    // separate keys.
    EXPECT_EQ(BBNumber::Raw(1.00000000001, 3).GetHashCode(), BBNumber::Raw(1.0, 3).GetHashCode());
    EXPECT_EQ(BBNumber::Zero.GetHashCode(), BBNumber::Raw(0.0, 7).GetHashCode());
    // Negative zero equals zero but has a different bit pattern, so hashing the raw bits would
    // tell them apart.
    EXPECT_EQ(BBNumber::Raw(-0.0, 0).GetHashCode(), BBNumber::Zero.GetHashCode());
    EXPECT_NE(BBNumber(2.0).GetHashCode(), BBNumber(3.0).GetHashCode());
}

TEST(BBNumberTest, AdditionAndSubtraction) {
    const BBNumber x(1234.0);
    EXPECT_TRUE((x + (-x)).IsZero());
    EXPECT_TRUE((BBNumber(5) - BBNumber(5)).IsZero());
    // Twenty powers of ten apart, the 1 lies below the precision of a double and the larger
    // operand comes back; the reversed order below must give the same.
    EXPECT_EQ(BBNumber(1e20) + BBNumber(1), BBNumber(1e20));
    ExpectParts(BBNumber(1e20) + BBNumber(1), 1.0, 20);
    EXPECT_EQ(BBNumber(1) + BBNumber(1e20), BBNumber(1e20));
    // In units of 10^2 this is 9.99 + 0.01 = 10, which has to carry into the exponent: 1.0 and 3.
    ExpectParts(BBNumber(999) + BBNumber(1), 1.0, 3);
    ExpectParts(BBNumber(1000) + BBNumber(1), 1.001, 3);
    ExpectParts(BBNumber(3) - BBNumber(5), -2.0, 0);
    // The opposite case: 1000 - 1 = 999 loses a digit, so the exponent drops from 3 to 2.
    ExpectParts(BBNumber(1000) - BBNumber(1), 9.99, 2);
    ExpectParts(BBNumber(0) - BBNumber(7), -7.0, 0);
    EXPECT_EQ(BBNumber(1e20) - BBNumber(1), BBNumber(1e20));
    // When the right side dominates, the result is that operand with its sign turned, not the
    // operand itself.
    ExpectParts(BBNumber(1) - BBNumber(1e20), -1.0, 20);
    ExpectParts(BBNumber(12) - BBNumber(0), 1.2, 1);
    // A difference of exactly 0.1 still ends in normal form.
    const BBNumber tenth = BBNumber::Raw(0.2, 0) - BBNumber::Raw(0.1, 0);
    EXPECT_GE(std::fabs(tenth.Significand()), 1.0);
    EXPECT_LT(std::fabs(tenth.Significand()), 10.0);
    EXPECT_EQ(tenth.Exponent(), -1.0);
}

TEST(BBNumberTest, MultiplicationAndDivision) {
    // 2 x 5 = 10 leaves the normal range of a significand and becomes 1.0 with exponent 1.
    ExpectParts(BBNumber(2) * BBNumber(5), 1.0, 1);
    // As plain doubles this product would be infinite; here the exponents simply add up to 600.
    ExpectParts(BBNumber(1.5e300) * BBNumber(1e300), 1.5, 600);
    ExpectParts(BBNumber(2) * BBNumber(3), 6.0, 0);
    EXPECT_TRUE((BBNumber(0) * BBNumber(3)).IsZero());
    // Division by zero gives zero, neither an error nor infinity, so callers get no signal from
    // the result.
    EXPECT_TRUE((BBNumber(5) / BBNumber(0)).IsZero());
    ExpectParts(BBNumber(1) / BBNumber(4), 2.5, -1);
    ExpectParts(BBNumber(9) / BBNumber(3), 3.0, 0);
    ExpectParts(BBNumber(7) / BBNumber::MinusOne, -7.0, 0);
    // The exponents add up to -400, below the underflow limit, so the product is zero.
    EXPECT_TRUE((BBNumber(1e-200) * BBNumber(1e-200)).IsZero());
}

TEST(BBNumberTest, PowersAndLogarithms) {
    ExpectParts(BBNumber::Pow(BBNumber(10), 3), 1.0, 3);
    EXPECT_EQ(BBNumber::Pow(BBNumber(123), 0), BBNumber::One);
    EXPECT_TRUE(BBNumber::Pow(BBNumber(0), 5).IsZero());
    ExpectParts(BBNumber::Pow(BBNumber(10), 400), 1.0, 400);
    ExpectParts(BBNumber::Pow(BBNumber(-2), 3), -8.0, 0);
    ExpectParts(BBNumber::Pow(BBNumber(-2), 2), 4.0, 0);
    // A fractional power of a negative number has no real result, hence NaN; the whole powers
    // above keep or lose the sign by parity.
    EXPECT_TRUE(BBNumber::IsNaN(BBNumber::Pow(BBNumber(-2), 0.5)));
    EXPECT_NEAR(static_cast<double>(BBNumber::Log10(BBNumber(1000))), 3.0, 1e-12);
    // The base comes first: log of 8 to base 2 is 3, whereas swapped arguments would give a third.
    EXPECT_NEAR(static_cast<double>(BBNumber::Log(BBNumber(2), BBNumber(8))), 3.0, 1e-9);
}

TEST(BBNumberTest, RoundingAndBounds) {
    // The places count digits of the significand, not of the value: 12,345,600 becomes 12,300,000.
    ExpectParts(BBNumber::Round(BBNumber::Raw(1.23456, 7), 2), 1.23, 7);
    ExpectParts(BBNumber::Round(BBNumber::Raw(-1.5, 2), 0), -2.0, 2);
    EXPECT_EQ(static_cast<double>(BBNumber::Ceiling(BBNumber(2.3))), 3.0);
    EXPECT_EQ(static_cast<double>(BBNumber::Floor(BBNumber(2.7))), 2.0);
    EXPECT_EQ(static_cast<double>(BBNumber::Floor(BBNumber(-2.3))), -3.0);
    // The excess of 1e-9 is treated as noise, so the result is 2 and not 3.
    EXPECT_EQ(static_cast<double>(BBNumber::Ceiling(BBNumber(2.000000001))), 2.0);
    const BBNumber big = BBNumber::Raw(1.23456789012, 20);
    // With 11 decimals and exponent 20 this is already whole, and it is too large for an int64, so
    // it must come back untouched.
    EXPECT_EQ(BBNumber::Ceiling(big).Significand(), big.Significand());

    // Both compare equal but their significands differ, which makes visible which argument a tie
    // returns.
    const BBNumber a = BBNumber::Raw(1.00000000001, 3), b = BBNumber::Raw(1.0, 3);
    EXPECT_EQ(BBNumber::Max(a, b).Significand(), a.Significand());  // ties: Max gives a
    EXPECT_EQ(BBNumber::Min(a, b).Significand(), b.Significand());  // ties: Min gives b
    EXPECT_EQ(BBNumber::Max(BBNumber(2), BBNumber(3)), BBNumber(3));
    EXPECT_EQ(BBNumber::Min(BBNumber(2), BBNumber(3)), BBNumber(2));
    EXPECT_EQ(BBNumber::Clamp(BBNumber(5), BBNumber(1), BBNumber(3)), BBNumber(3));
    EXPECT_EQ(BBNumber::Clamp(BBNumber(-5), BBNumber(1), BBNumber(3)), BBNumber(1));
    EXPECT_EQ(BBNumber::Clamp(BBNumber(2), BBNumber(1), BBNumber(3)), BBNumber(2));

    // Rebalance brings raw parts to normal form without changing the value: 15 x 10^2 is 1.5 x
    // 10^3. The size test must use the magnitude, or -1.5 would be shifted too.
    ExpectParts(BBNumber::Rebalance(BBNumber::Raw(15, 2)), 1.5, 3);
    ExpectParts(BBNumber::Rebalance(BBNumber::Raw(0.5, 0)), 5.0, -1);
    ExpectParts(BBNumber::Rebalance(BBNumber::Raw(-1.5, 3)), -1.5, 3);
}

TEST(BBNumberTest, ConversionsSaturate) {
    constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMaxLong = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMinLong = std::numeric_limits<int64_t>::min();
    const double tiny = std::numeric_limits<double>::denorm_min();
    // The int32 conversion, the int64 conversion and the "D" text (the int64 one, printed).
    struct Case {
        const char* name;
        BBNumber number;
        int32_t asInt;
        int64_t asLong;
    } cases[] = {
        {"1e12", BBNumber(1e12), kMaxInt, 1'000'000'000'000},
        {"-1e12", BBNumber(-1e12), kMinInt, -1'000'000'000'000},
        {"-12.7", BBNumber(-12.7), -12, -12},
        {"1e30", BBNumber(1e30), kMaxInt, kMaxLong},
        {"-1e30", BBNumber(-1e30), kMinInt, kMinLong},
        {"123456789012", BBNumber(123456789012.0), kMaxInt, 123456789012},
        {"1 x 10^(1e19)", BBNumber(1.0, 1e19), kMaxInt, kMaxLong},
        // Below one in magnitude truncates toward zero, down to the underflow limit.
        {"0.5", BBNumber(0.5), 0, 0},
        {"-0.999", BBNumber(-0.999), 0, 0},
        {"Epsilon", BBNumber::Epsilon, 0, 0},
        {"-Epsilon", -BBNumber::Epsilon, 0, 0},
        {"smallest denormal", BBNumber(tiny), 0, 0},
        {"-smallest denormal", BBNumber(-tiny), 0, 0},
        {"1 x 10^(-1e19) unnormalised", BBNumber::Raw(1.0, -1e19), 0, 0},
    };
    // Values out of range stop at the nearest limit instead of wrapping: 1e12 fits an int64 but
    // gives the int32 maximum. In the cases with exponent 1e19 or -1e19 even the exponent does not
    // fit an int64, so it cannot be cast to an integer first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int32_t>(c.number), c.asInt);
        EXPECT_EQ(static_cast<int64_t>(c.number), c.asLong);
        EXPECT_EQ(c.number.ToString("D"), std::to_string(c.asLong));
    }
    // 1e39 is above the float maximum of about 3.4e38 and gives that maximum, not infinity.
    EXPECT_EQ(static_cast<float>(BBNumber(1e39)), std::numeric_limits<float>::max());
    EXPECT_EQ(static_cast<double>(BBNumber::Raw(1, 400)), std::numeric_limits<double>::max());
    EXPECT_EQ(static_cast<double>(BBNumber::Raw(-1, 400)), -std::numeric_limits<double>::max());
    const BBNumber nan(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(BBNumber::IsNaN(nan));
    // C++ leaves a direct cast of NaN to an integer undefined; this type defines the result as 0,
    // while the double keeps the NaN.
    EXPECT_EQ(static_cast<int32_t>(nan), 0);
    EXPECT_TRUE(std::isnan(static_cast<double>(nan)));
}

TEST(BBNumberTest, TextForms) {
    // The exponent's digits whatever its size, at least three of them.
    struct Case {
        const char* name;
        BBNumber number;
        const char* text;
    } cases[] = {
        {"12345", BBNumber(12345), "1.234500E+004"},
        {"0.05", BBNumber(0.05), "5.000000E-002"},
        {"1 x 10^1234", BBNumber(1.0, 1234), "1.000000E+1234"},
        {"just past the int64 range", BBNumber(1.0, 9.3e18), "1.000000E+9300000000000000000"},
        {"1 x 10^(1e19)", BBNumber(1.0, 1e19), "1.000000E+10000000000000000000"},
        {"-(1 x 10^(1e19))", -BBNumber(1.0, 1e19), "-1.000000E+10000000000000000000"},
        {"1 x 10^(-1e19)", BBNumber::Raw(1.0, -1e19), "1.000000E-10000000000000000000"},
        {"parsed 1E1e19", BBNumber("1E1e19"), "1.000000E+10000000000000000000"},
        {"parsed 1E1e-19", BBNumber("1E1e-19"), "1.000000E+000"},
        {"10^(1e20)", BBNumber::Pow(BBNumber(10), 1e20), "1.000000E+100000000000000000000"},
        {"10^(-1e20) underflows", BBNumber::Pow(BBNumber(10), -1e20), "0.000000E+000"},
    };
    // In the parsed cases the lower-case e belongs to the exponent's own number, so 1E1e19 means
    // 10^(1e19). An exponent of 1e-19 is printed as +000.
    for (const auto& c : cases) {
        EXPECT_EQ(c.number.ToString(), c.text) << c.name;
    }
    // A format made of digits alone sets the number of decimals in the exponent form.
    EXPECT_EQ(BBNumber(12345).ToString("2"), "1.23E+004");
    EXPECT_EQ(BBNumber(-3.5, 1234).ToString("1"), "-3.5E+1234");
    EXPECT_EQ(BBNumber(1234567).ToString("N0"), "1,234,567");
    EXPECT_EQ(BBNumber(1234.56).ToString("F1"), "1234.6");
    EXPECT_EQ(BBNumber(1234.56).ToString("f0"), "1235");
    EXPECT_EQ(BBNumber(42).ToString("D"), "42");
    // The number after D is a minimum count of digits; the sign comes on top, so -42 with d4 gives
    // -0042.
    EXPECT_EQ(BBNumber(42).ToString("D5"), "00042");
    EXPECT_EQ(BBNumber(-42).ToString("d4"), "-0042");
    // Precision is not accepted for E, nor is a negative count of decimals, and an empty format is
    // an error, not the default form.
    for (const char* format : {"", "X", "G", "E2", "-1"}) {
        SCOPED_TRACE(format);
        try {
            (void)BBNumber(5).ToString(format);
            ADD_FAILURE() << "no error";
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "FORMAT_NOT_SUPPORTED");
        }
    }
    EXPECT_EQ(BBNumber(std::numeric_limits<double>::quiet_NaN()).ToString(), "NaN");
    EXPECT_EQ(BBNumber::Raw(std::numeric_limits<double>::infinity(), 0).ToString(), "Infinity");
    EXPECT_EQ(BBNumber::Raw(-std::numeric_limits<double>::infinity(), 0).ToString(), "-Infinity");
}

TEST(BBNumberTest, ShortStrings) {
    EXPECT_EQ(BBNumber(1234).ToShortString(), "1.23K");
    // Below 1000 there is no suffix and no decimals, so 5.5 in magnitude has to be rounded to 6
    // further down.
    EXPECT_EQ(BBNumber(999).ToShortString(), "999");
    EXPECT_EQ(BBNumber(1e36).ToShortString(), "1.00aa");
    // 40 = 3 x 13 + 1: the letters start with aa at 10^36, the next group at 10^39 is ab, and the
    // remaining 10^1 makes 1.5 into 15.00.
    EXPECT_EQ(BBNumber(1.5e40).ToShortString(), "15.00ab");
    EXPECT_EQ(BBNumber(2.5e6).ToShortString(), "2.50M");
    EXPECT_EQ(BBNumber(-5.5).ToShortString(), "-6");
    EXPECT_EQ(BBNumber::Zero.ToShortString(), "0");
    EXPECT_EQ(BBNumber(std::numeric_limits<double>::quiet_NaN()).ToShortString(), "NaN");
    // The short form writes Inf where ToString writes Infinity.
    EXPECT_EQ(BBNumber::Raw(std::numeric_limits<double>::infinity(), 3).ToShortString(), "Inf");
}

}  // namespace
}  // namespace cb::core
