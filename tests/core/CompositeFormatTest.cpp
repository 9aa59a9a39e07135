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
    std::vector<FormatArg> Args;
    const char* Expected;
};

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
    };
    for (const auto& c : cases) EXPECT_EQ(F(c.Format, c.Args), c.Expected) << c.Format;
}

TEST(CompositeFormat, MalformedFormatsAndMissingArgumentsThrow) {
    for (const char* bad : {"{1}", "{0", "{a}", "}", "{0:Q}", "{0:D2}", "{0,}", "{-1}"}) {
        const std::vector<FormatArg> args = bad == std::string_view("{0:D2}") ? std::vector<FormatArg>{1.5}
                                                                               : std::vector<FormatArg>{5};
        EXPECT_THROW(F(bad, args), FormatError) << bad;
    }
}

struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(CompositeFormat, IgnoresTheGlobalLocale) {
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const std::string text = F("{0} {1:N2}", {1.5, 1234.5});
    std::locale::global(previous);
    EXPECT_EQ(text, "1.5 1,234.50");
}

}  // namespace
}  // namespace cb::core
