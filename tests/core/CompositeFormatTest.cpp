/*
 * Checks CompositeFormat through its throwing call, its optional-returning call and the call that
 * fills a caller's buffer. Tables of format, arguments and expected text run in loops, and a
 * failing row is named by its format string. The second table sends each row through both
 * reporting calls, and its error rows through the throwing one as well, so the call styles must
 * agree on what an error is. The remaining tests cover large precisions, replaceable symbols,
 * rounding carries and independence from the global locale.
 */
#include "core/common/CompositeFormat.h"

#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <string>
#include <vector>

namespace cb::core {
namespace {

std::string F(std::string_view format, std::vector<FormatArg> args) { return CompositeFormat::Format(format, args); }

struct Case {
    const char* Format;
    // The C++ type of each literal matters: 0.1f and 0.1, or 255 and 255u, are different inputs
    // even where the text comes out alike.
    std::vector<FormatArg> Args;
    const char* Expected;
};

// Doubles switch to exponent form between 1e14 and 1e15, and again between 0.0001 and 0.00001. For
// floats size alone does not decide: 16777216.0f prints in full while the smaller 1e7f does not. A
// positive width pads on the left and a negative one on the right, so "ab" in 5 gets three leading
// spaces and 7 in -4 gets three trailing ones. In "{{{0}}}" the outer pairs become single braces
// around the item.
TEST(CompositeFormat, FormatsItemsWithInvariantRules) {
    const std::vector<Case> cases = {
        {"{0}", {1.5}, "1.5"},
        {"{0}", {0.1f}, "0.1"},  // a float prints its own shortest digits
        {"{0} and {1}", {"a", 7}, "a and 7"},
        {"{1}{0}{1}", {1, 2}, "212"},
        {"{0}", {true}, "True"},
        {"{0}", {-0.0}, "-0"},
        {"{0}", {1e14}, "100000000000000"},
        {"{0}", {1e15}, "1E+15"},
        {"{0}", {16777216.0f}, "16777216"},
        {"{0}", {1e7f}, "1E+07"},
        {"{0}", {0.0001}, "0.0001"},
        {"{0}", {0.00001}, "1E-05"},
        {"{0}", {std::numeric_limits<double>::quiet_NaN()}, "NaN"},
        {"{0}", {-std::numeric_limits<float>::infinity()}, "-Infinity"},
        {"{0:F2}", {3.14159}, "3.14"},
        {"{0:F0}", {2.5f}, "3"},  // halfway rounds away from zero
        {"{0:F0}", {-2.5}, "-3"},
        {"{0:F2}", {0.125}, "0.13"},
        {"{0:F2}", {9.995f}, "9.99"},  // the float is just below 9.995
        {"{0:F1}", {9.95}, "9.9"},     // so is this double
        {"{0:F1}", {99.75}, "99.8"},
        {"{0:N0}", {999.5}, "1,000"},
        {"{0:F}", {7}, "7.00"},
        {"{0:N0}", {1234567}, "1,234,567"},
        {"{0:N2}", {-1234.5}, "-1,234.50"},
        {"{0:N1}", {999.0f}, "999.0"},
        {"{0:D4}", {42}, "0042"},
        {"{0:D2}", {-5}, "-05"},
        {"{0:X}", {255}, "FF"},
        {"{0:x4}", {255u}, "00ff"},
        {"{0:P1}", {0.125}, "12.5 %"},
        {"{0:E2}", {12345.0}, "1.23E+004"},
        {"{0:G3}", {12345.0}, "1.23E+04"},
        {"{0:G3}", {0.5}, "0.5"},
        {"[{0,5}|{1,-4}]", {"ab", 7}, "[   ab|7   ]"},
        {"{{{0}}}", {3}, "{3}"},
        {"{0:F2}", {"text ignores its format"}, "text ignores its format"},
        {"no items", {}, "no items"},
        {"lead {0} mid }}{{ {1} tail", {"x", 2}, "lead x mid }{ 2 tail"},
    };
    for (const auto& c : cases) EXPECT_EQ(F(c.Format, c.Args), c.Expected) << c.Format;
}

TEST(CompositeFormat, MalformedFormatsAndMissingArgumentsThrow) {
    for (const char* bad : {"{1}", "{0", "{a}", "}", "{0:Q}", "{0:D2}", "{0,}", "{-1}", "text then } alone", "{0} text {"}) {
        // The D row needs a fractional argument to fail, because the 5 used for the other rows
        // would format normally. Comparing with a string_view compares the characters, not the two
        // pointers.
        const std::vector<FormatArg> args = bad == std::string_view("{0:D2}") ? std::vector<FormatArg>{1.5}
                                                                               : std::vector<FormatArg>{5};
        EXPECT_THROW(F(bad, args), FormatError) << bad;
    }
}

// The reporting call style: the same rules, the failure as a value with its reason.
struct TryCase {
    const char* Format;
    std::vector<FormatArg> Args;
    const char* Expected;  // null: a format error
};

// Halves round away from zero, also in custom patterns: -1.25 takes the section after the
// semicolon and gives "(1.3)". Hex of a negative int shows its 32-bit two's complement, so -1 is
// eight Fs. A value that rounds to zero loses its sign here (-0.4 with F0 is "0"), whereas the
// plain item in the first table keeps "-0".
TEST(CompositeFormat, TryFormatFillsPlaceholdersOrReportsTheError) {
    const std::vector<TryCase> cases = {
        {"{0}개 획득", {3}, "3개 획득"},
        {"{1}-{0}", {"a", "b"}, "b-a"},
        {"{0}{0}", {7}, "77"},
        {"{{0}} {0}", {5}, "{0} 5"},
        {"{0:N0}", {1234567}, "1,234,567"},
        {"{0:N0}", {-1234567}, "-1,234,567"},
        {"{0:N2}", {1234.5}, "1,234.50"},
        {"{0:N0}", {2.5}, "3"},  // halves away from zero
        {"{0:N0}", {-2.5}, "-3"},
        {"{0:F2}", {0.125}, "0.13"},
        {"{0:F1}", {0.05f}, "0.1"},  // the float's exact value is just above 0.05
        {"{0:F0}", {-0.4}, "0"},
        {"{0:D3}", {7}, "007"},
        {"{0:D}", {-42}, "-42"},
        {"{0:X}", {255}, "FF"},
        {"{0:x4}", {255}, "00ff"},
        {"{0:X}", {-1}, "FFFFFFFF"},
        {"{0}", {0.1f}, "0.1"},
        {"{0}", {1.5}, "1.5"},
        {"{0}", {1e20}, "1E+20"},
        {"{0}", {-7}, "-7"},
        {"{0}", {uint64_t{18446744073709551615ull}}, "18446744073709551615"},
        {"{0}", {true}, "True"},
        {"{0:N0}", {"text ignores formats"}, "text ignores formats"},
        {"{0:0.00}", {"text ignores custom formats"}, "text ignores custom formats"},
        {"{0,5}|{1,-4}|", {"ab", 7}, "   ab|7   |"},
        {"{0,3}", {"골드"}, " 골드"},  // width counts characters, not bytes
        {"{0:#,##0.##}", {1234.5}, "1,234.5"},
        {"{0:##,##0.##}", {1234567.891}, "1,234,567.89"},
        {"{0:0.00}", {3}, "3.00"},
        {"{0:0.##}", {2.0}, "2"},
        {"{0:00}", {5}, "05"},
        {"{0:#,0}", {1000}, "1,000"},
        {"{0:0%}", {0.5}, "50%"},
        {"{0:0.0;(0.0)}", {-1.25}, "(1.3)"},
        {"{0:0'개'}", {3}, "3개"},
        // Errors.
        {"{1}", {"only one"}, nullptr},
        {"{0}", {}, nullptr},
        {"{0", {1}, nullptr},
        {"0}", {1}, nullptr},
        {"{a}", {1}, nullptr},
        {"{}", {1}, nullptr},
        {"{ 0}", {1}, nullptr},
        {"{0,x}", {1}, nullptr},
        {"{0:Q}", {1}, nullptr},
        {"{0:D}", {1.5}, nullptr},
        {"{0:F1000}", {1.5}, nullptr},
    };
    // The buffer form over one buffer across the cases, which starts longer than any result.
    std::string into = "a leftover text longer than every case's result, which must not show";
    for (const auto& c : cases) {
        std::string error;
        const auto result = CompositeFormat::TryFormat(c.Format, c.Args, &error);
        // The buffer still holds the previous row's text at this point, so a call that appended
        // instead of replacing would fail the comparison below. The symbols are passed explicitly,
        // while TryFormat above relies on its default, and both must give the same text.
        const bool intoOk = CompositeFormat::TryFormatInto(into, c.Format, c.Args, NumberFormatInfo::Invariant());
        EXPECT_EQ(intoOk, c.Expected != nullptr) << c.Format;
        if (c.Expected) {
            // An assertion that stops the test, because the next line dereferences the optional.
            ASSERT_TRUE(result.has_value()) << c.Format << ": " << error;
            EXPECT_EQ(*result, c.Expected) << c.Format;
            EXPECT_EQ(into, c.Expected) << c.Format;
        } else {
            EXPECT_FALSE(result.has_value()) << c.Format << " gave " << result.value_or("");
            // A failure has to carry a reason as well as an empty result. What the buffer holds
            // after a failure is not checked.
            EXPECT_FALSE(error.empty()) << c.Format;
            EXPECT_THROW(F(c.Format, c.Args), FormatError) << c.Format;
        }
    }
}

// One half has a single decimal digit, so F100 adds 99 zeros; D999 pads one digit with 998. The
// table above holds the other side of the limit, where F1000 is an error.
TEST(CompositeFormat, AcceptsPrecisionsUpTo999) {
    EXPECT_EQ(F("{0:F100}", {0.5}), "0.5" + std::string(99, '0'));
    EXPECT_EQ(F("{0:D999}", {1}), std::string(998, '0') + "1");
}

TEST(CompositeFormat, NumberFormatInfoSetsThePercentLayoutAndNonFiniteSymbols) {
    // The first string follows the number as it stands, so "%" gives "12.5%" where the default
    // symbols give "12.5 %".
    const NumberFormatInfo tight{"%", "inf", "-inf", "nan"};
    const std::vector<FormatArg> args{0.125, std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<float>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN(), 25};
    // Non-finite values print their symbol whatever the item's format asks for, so F2 and N0
    // change nothing here. The last item shows that percentages are grouped: 25 becomes 2,500.
    EXPECT_EQ(CompositeFormat::Format("{0:P1} {1} {2:F2} {3:N0} {4:P0}", args, tight), "12.5% inf -inf nan 2,500%");
    EXPECT_EQ(CompositeFormat::Format("{0:P1} {1} {2:F2} {3:N0} {4:P0}", args),
              "12.5 % Infinity -Infinity NaN 2,500 %");
    // Arguments that the format does not use are no error. 0.125 is 12.5 percent, and the half
    // rounds away from zero to 13.
    EXPECT_EQ(CompositeFormat::TryFormat("{0:P0}", args, tight), "13%");
}

TEST(CompositeFormat, FixedDigitsRoundsCarriesThroughEveryDigit) {
    EXPECT_EQ(CompositeFormat::FixedDigits(9.995, 2), "9.99");  // 9.995 is stored just below
    // Rounding up the second decimal turns 9.99 into 10.00, so the carry crosses the point and
    // adds a leading digit. The next two lines do the same with no decimals, where even 0.5 has to
    // produce a digit of its own.
    EXPECT_EQ(CompositeFormat::FixedDigits(9.9951, 2), "10.00");
    EXPECT_EQ(CompositeFormat::FixedDigits(999.5, 0), "1000");
    EXPECT_EQ(CompositeFormat::FixedDigits(0.5, 0), "1");
}

// Swaps the two separators compared with the classic locale, so any formatting that consults the
// global locale shows up in the text.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds group sizes as character values: "\3" is the value three, not the digit
    // '3'.
    std::string do_grouping() const override { return "\3"; }
};

TEST(CompositeFormat, IgnoresTheGlobalLocale) {
    // The new locale takes ownership of the facet, so nothing deletes it here. The call returns
    // the old global locale, which is kept for restoring.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const std::string text = F("{0} {1:N2}", {1.5, 1234.5});
    // Restored before the check, so that the tests which follow run under the locale they expect.
    std::locale::global(previous);
    EXPECT_EQ(text, "1.5 1,234.50");
}

}  // namespace
}  // namespace cb::core
