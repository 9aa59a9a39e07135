/*
 * Feeds format strings and arguments to CompositeFormat::TryFormat and compares the outcome with a
 * table, then checks the rounding of FixedDigits on its own. A row either names the exact text or,
 * with a null Expected, demands both an empty result and a filled error message. A new rule for
 * placeholders needs only a new row, since a single loop covers valid and broken formats alike.
 */
#include <gtest/gtest.h>

#include <vector>

#include "text/localization/CompositeFormat.h"

namespace cb::text {
namespace {

struct FormatCase {
    const char* Format;
    std::vector<FormatArg> Args;
    const char* Expected;  // null: a format error
};

const std::vector<FormatCase>& Cases() {
    // Built once, at the first call. A half held exactly in binary rounds away from zero, so 0.125
    // with F2 gives 0.13, and -0.4 with F0 loses its sign along with its digits. In
    // "{0:0.0;(0.0)}" the value -1.25 picks the part after the semicolon, whose parentheses
    // replace the minus sign: (1.3).
    static const std::vector<FormatCase> cases = {
        {"{0}개 획득", {3}, "3개 획득"},
        {"{1}-{0}", {"a", "b"}, "b-a"},
        {"{0}{0}", {7}, "77"},
        {"{{0}} {0}", {5}, "{0} 5"},
        {"{0:N0}", {1234567}, "1,234,567"},
        {"{0:N0}", {-1234567}, "-1,234,567"},
        {"{0:N2}", {1234.5}, "1,234.50"},
        {"{0:N0}", {2.5}, "3"},     // halves away from zero
        {"{0:N0}", {-2.5}, "-3"},
        {"{0:F2}", {0.125}, "0.13"},
        {"{0:F1}", {0.05f}, "0.1"},   // the float's exact value is just above 0.05
        {"{0:F0}", {-0.4}, "0"},
        {"{0:D3}", {7}, "007"},
        {"{0:D}", {-42}, "-42"},
        {"{0:X}", {255}, "FF"},
        {"{0:x4}", {255}, "00ff"},
        {"{0:X}", {-1}, "FFFFFFFF"},
        {"{0:P0}", {0.25}, "25%"},
        {"{0:P1}", {0.125}, "12.5%"},
        {"{0}", {0.1f}, "0.1"},
        {"{0}", {1.5}, "1.5"},
        {"{0}", {1e20}, "1E+20"},
        {"{0}", {-7}, "-7"},
        {"{0}", {uint64_t{18446744073709551615ull}}, "18446744073709551615"},
        {"{0}", {true}, "True"},
        {"{0:N0}", {"text ignores formats"}, "text ignores formats"},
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
        {"{0,x}", {1}, nullptr},
        {"{0:Q}", {1}, nullptr},
        {"{0:D}", {1.5}, nullptr},
    };
    return cases;
}

TEST(CompositeFormatTest, FillsPlaceholdersOrReportsTheError) {
    for (const auto& c : Cases()) {
        // Fresh for each row, so a message left by an earlier failure cannot satisfy the check for
        // a non-empty error.
        std::string error;
        const auto result = CompositeFormat::TryFormat(c.Format, c.Args, &error);
        if (c.Expected) {
            // Must stop the test here, because the next line dereferences the result; rows after a
            // failing one are then not run.
            ASSERT_TRUE(result.has_value()) << c.Format << ": " << error;
            EXPECT_EQ(*result, c.Expected) << c.Format;
        } else {
            EXPECT_FALSE(result.has_value()) << c.Format << " gave " << result.value_or("");
            EXPECT_FALSE(error.empty()) << c.Format;
        }
    }
}

TEST(CompositeFormatTest, RoundsCarriesThroughEveryDigit) {
    EXPECT_EQ(CompositeFormat::FixedDigits(9.995, 2), "9.99");  // 9.995 is stored just below
    // The remainder .51 of a hundredth rounds 9.99 up, and the carry passes both nines and adds a
    // leading digit.
    EXPECT_EQ(CompositeFormat::FixedDigits(9.9951, 2), "10.00");
    EXPECT_EQ(CompositeFormat::FixedDigits(999.5, 0), "1000");
    EXPECT_EQ(CompositeFormat::FixedDigits(0.5, 0), "1");
}

}  // namespace
}  // namespace cb::text
