/*
 * Checks a set of free helper functions for parsing, dates, enumerations, text filters, Base64,
 * shuffling and maps. Many of the parsers fall back to a default on bad input and, when a flag
 * asks for it, write a message to standard output, so Stdout captures that output for comparison.
 * Table-driven tests set the result variable to a value no case expects, to prove that a failure
 * overwrites it. The last two tests run the fuzz target of the text parsers on stored files and on
 * refused input.
 */
#include "core/common/CommonHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace cb::core {

enum class Fruit : int32_t { Apple = 0, Banana = 1, Cherry = 2 };
inline constexpr EnumEntry<Fruit> FruitEntries[] = {
    {Fruit::Apple, "Apple"}, {Fruit::Banana, "Banana"}, {Fruit::Cherry, "Cherry"}};
// The argument serves only to pick the overload by type, and lookup finds it through the namespace
// of the enumeration, so each table has to be declared beside its type.
constexpr std::span<const EnumEntry<Fruit>> EnumEntries(Fruit) { return FruitEntries; }

// An enumeration without entries, for the paths where the count is zero.
enum class Nothing : int32_t {};
constexpr std::span<const EnumEntry<Nothing>> EnumEntries(Nothing) { return {}; }

namespace {

namespace CH = CommonHelper;
using namespace std::chrono;

// Runs the call and gives what it wrote to standard output.
template <class F>
std::string Stdout(F&& call) {
    // GoogleTest allows one stdout capture at a time, so calls to this helper must not be nested,
    // and the call must not throw before the capture is ended.
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

TEST(CommonHelper, FormatIsInvariantAndAFailureReturnsTheFormat) {
    EXPECT_EQ(CH::Format_H("{0}", 1.5), "1.5");
    EXPECT_EQ(CH::Format_H("{0}/{1}", 3, "x"), "3/x");
    std::string result;
    // The format asks for a second argument that does not exist; the format text itself comes back
    // instead of an exception.
    const std::string out = Stdout([&] { result = CH::Format_H("{1}", 5); });
    EXPECT_EQ(result, "{1}");
    EXPECT_NE(out.find("CommonHelper Format_H Error\nformat : {1}"), std::string::npos);
}

TEST(CommonHelper, IntTryParseAcceptsWhiteSpaceAndOneSignOnly) {
    struct Case {
        const char* Text;
        bool Ok;
        int32_t Value;
    };
    const Case cases[] = {
        {"42", true, 42},          {" \t42\r\n", true, 42}, {"+7", true, 7},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},  {"", false, 0},          {"  ", false, 0},
        {"4 2", false, 0},         {"1.0", false, 0},       {"0x10", false, 0},
        {"--1", false, 0},         {"+-1", false, 0},       {"1,000", false, 0},
        {"-", false, 0},
    };
    for (const auto& c : cases) {
        // Starting from 99 shows that a refused text sets the result to 0 instead of leaving it
        // alone. Note +-1 among the cases: dropping a leading plus and parsing the rest would
        // wrongly accept it.
        int32_t v = 99;
        EXPECT_EQ(CH::IntTryParse(c.Text, v), c.Ok) << c.Text;
        EXPECT_EQ(v, c.Value) << c.Text;
    }
}

TEST(CommonHelper, Int64TryParseHasTheSameRulesOverSixtyFourBits) {
    struct Case {
        const char* Text;
        bool Ok;
        int64_t Value;
    };
    const Case cases[] = {
        {" 2147483648 ", true, 2147483648LL},
        {"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
        {"+9223372036854775807", true, std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"+-1", false, 0},
        {"1e3", false, 0},
        {"", false, 0},
    };
    // The first case is one above the int32 maximum and is refused by IntTryParse but accepted
    // here; the limits of int64 are probed from both sides.
    for (const auto& c : cases) {
        int64_t v = 99;
        EXPECT_EQ(CH::Int64TryParse(c.Text, v), c.Ok) << c.Text;
        EXPECT_EQ(v, c.Value) << c.Text;
    }
    EXPECT_EQ(CH::TrimNumberWhite("\t\v 12 \r\n"), "12");
}

TEST(CommonHelper, IntParseFallsBackToZeroAndWritesWhenAsked) {
    EXPECT_EQ(CH::IntParse("12", true), 12);
    int32_t value = -1;
    EXPECT_EQ(Stdout([&] { value = CH::IntParse("twelve", true); }), "CommonHelper Parse Error\nvalue : twelve\n");
    EXPECT_EQ(value, 0);
    // The flag governs the message alone; a refused text is expected to stay silent here.
    EXPECT_EQ(Stdout([&] { value = CH::IntParse("twelve", false); }), "");
}

TEST(CommonHelper, FloatParseReadsInvariantNumbers) {
    struct Case {
        const char* Text;
        bool Ok;
        float Value;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"1.5", true, 1.5f},       {" -2.5e3 ", true, -2500.0f}, {"1,000.5", true, 1000.5f},
        {".5", true, 0.5f},        {"5.", true, 5.0f},           {"+3E-1", true, 0.3f},
        {"1e39", true, inf},       {"-1e400", true, -inf},       {"1e-50", true, 0.0f},
        {"Infinity", true, inf},   {"-infinity", true, -inf},    {"abc", false, 0.0f},
        {",5", false, 0.0f},       {"1e", false, 0.0f},          {"1.2.3", false, 0.0f},
        {"", false, 0.0f},         {".", false, 0.0f},           {"1 000", false, 0.0f},
    };
    // Too large a number succeeds as infinity and too small a one as 0, instead of failing. Commas
    // are accepted as group separators after a digit, so 1,000.5 is read but ,5 is not.
    for (const auto& c : cases) {
        float v = 99;
        EXPECT_EQ(CH::FloatTryParse(c.Text, v), c.Ok) << c.Text;
        // Exact equality is fine here, since infinity equals itself.
        EXPECT_EQ(v, c.Value) << c.Text;
        EXPECT_EQ(CH::IsNumber(c.Text), c.Ok) << c.Text;
    }
    // NaN never equals itself, so it cannot stand in the table above.
    float nan = 0;
    EXPECT_TRUE(CH::FloatTryParse("NaN", nan));
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_EQ(Stdout([] { EXPECT_EQ(CH::FloatParse("x", true), 0.0f); }), "CommonHelper Parse Error\nvalue : x\n");
}

TEST(CommonHelper, AutoParsePrefersIntegersThenFloatsThenText) {
    EXPECT_EQ(std::get<int32_t>(CH::AutoParse("12")), 12);
    EXPECT_EQ(std::get<float>(CH::AutoParse("1.5")), 1.5f);
    // 3000000000 exceeds the int32 maximum of 2147483647 and falls through to float, which can
    // hold this value exactly.
    EXPECT_EQ(std::get<float>(CH::AutoParse("3000000000")), 3e9f);
    EXPECT_EQ(std::get<std::string>(CH::AutoParse("x1")), "x1");
}

TEST(CommonHelper, DatesAreWrittenAsUnixSeconds) {
    EXPECT_EQ(CH::ToString_H(sys_days{1970y / January / 1}), "0");
    EXPECT_EQ(CH::ToString_H(sys_days{2024y / January / 1}), "1704067200");
    // Truncated toward zero, also before 1970.
    EXPECT_EQ(CH::ToString_H(sys_time<milliseconds>{milliseconds{-1500}}), "-1");
    EXPECT_EQ(CH::ToString_H(sys_time<milliseconds>{milliseconds{1999}}), "1");
    EXPECT_EQ(CH::ToString_H(system_clock::time_point{seconds{5}}), "5");
}

TEST(CommonHelper, StoredNumbersReadBackAsUtcAndOutOfRangeFallsThrough) {
    EXPECT_EQ(CH::ToDateTime_H("1704067200", false), sys_days{2024y / January / 1});
    EXPECT_EQ(CH::ToDateTime_H(" 0 ", false), sys_days{1970y / January / 1});
    // This is the last second of the year 9999; one more is refused in the list below.
    EXPECT_EQ(CH::ToDateTime_H("253402300799", false), sys_days{9999y / December / 31} + hours{23} + minutes{59} + seconds{59});
    EXPECT_EQ(CH::DefaultDateTime, sys_days{1y / January / 1});
    // The refused texts include a day that does not exist, a month with one digit and a T between
    // date and time. They all give the default date, so a caller cannot tell them apart from a
    // stored default.
    for (const char* bad : {"-1", "253402300800", "garbage", "", "2024-02-30", "2024-1-01", "2024-01-01T00:00:00"}) {
        EXPECT_EQ(CH::ToDateTime_H(bad, false), CH::DefaultDateTime) << bad;
    }
    EXPECT_EQ(Stdout([] { (void)CH::ToDateTime_H("garbage", true); }), "CommonHelper ToDateTime Error\nstr : garbage\n");
}

// Legacy dates are device-local; pin the zone to UTC+9 for the test and put it back after.
class LegacyDates : public testing::Test {
protected:
    void SetUp() override {
        // getenv gives null when the variable is not set, and the copy is needed because setenv
        // may invalidate the pointer.
        if (const char* tz = std::getenv("TZ")) previous_ = tz;
        // In a POSIX zone text the number is what must be added to local time to reach UTC, so -9
        // means nine hours ahead of UTC.
        setenv("TZ", "KST-9", 1);
        // The C library keeps its zone data cached; this makes it read TZ again.
        tzset();
    }
    void TearDown() override {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            // A variable that was not set must be removed again, since setting it to an empty text
            // is a different state.
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

TEST_F(LegacyDates, AreReadAsLocalTimeAndConvertedToUtc) {
    // Midnight at UTC+9 is 15:00 UTC on the day before. In the next case 09:30:15 less nine hours
    // stays on the same day at 00:30:15.
    EXPECT_EQ(CH::ToDateTime_H("2024-01-01", false), sys_days{2023y / December / 31} + hours{15});
    EXPECT_EQ(CH::ToDateTime_H("2024-01-01 09:30:15", false), sys_days{2024y / January / 1} + minutes{30} + seconds{15});
    EXPECT_EQ(CH::ToDateTime_H("2024-02-29 00:00:00", false), sys_days{2024y / February / 28} + hours{15});
    // 2023 is no leap year, and hour 24 is refused as well; neither rolls over to the next day.
    EXPECT_EQ(CH::ToDateTime_H("2023-02-29", false), CH::DefaultDateTime);
    EXPECT_EQ(CH::ToDateTime_H("2024-01-01 24:00:00", false), CH::DefaultDateTime);
}

TEST(CommonHelper, EnumerationsByName) {
    EXPECT_EQ(CH::GetEnumLength<Fruit>(), 3);
    EXPECT_EQ(CH::GetEnumLength<Nothing>(), 0);
    EXPECT_TRUE(CH::ExistEnumData<Fruit>("Banana"));
    // ExistEnumData respects letter case, whereas EnumTryParse below does not.
    EXPECT_FALSE(CH::ExistEnumData<Fruit>("banana"));
    EXPECT_EQ(CH::EnumParse<Fruit>("Cherry", true), Fruit::Cherry);
    // Starting from Cherry proves that Apple is what the failed parse returned.
    Fruit parsed = Fruit::Cherry;
    EXPECT_EQ(Stdout([&] { parsed = CH::EnumParse<Fruit>("Kiwi", true); }), "CommonHelper Parse Error\nvalue : Kiwi\n");
    EXPECT_EQ(parsed, Fruit::Apple);
    Fruit any = Fruit::Apple;
    EXPECT_TRUE(CH::EnumTryParse("bAnAnA", any));
    EXPECT_EQ(any, Fruit::Banana);
    EXPECT_FALSE(CH::EnumTryParse("Banan", any));
    // A failed parse replaces the Banana left by the call before with Apple.
    EXPECT_EQ(any, Fruit::Apple);
}

TEST(CommonHelper, EnumerationIndexArithmetic) {
    EXPECT_EQ(CH::EnumClamp<Fruit>(7), Fruit::Cherry);
    EXPECT_EQ(CH::EnumClamp<Fruit>(-4), Fruit::Apple);
    EXPECT_EQ(CH::EnumClamp(Fruit::Banana), Fruit::Banana);
    // The remainder keeps the sign, as in C++: -1 % 3 is -1, which names no entry. For 4 it is 1,
    // hence Banana.
    EXPECT_EQ(static_cast<int>(CH::EnumInRemain<Fruit>(-1, false)), -1);
    EXPECT_EQ(CH::EnumInRemain<Fruit>(4, false), Fruit::Banana);
    // Cherry is the last entry, so (2 + 1) % 3 wraps to 0.
    EXPECT_EQ(CH::EnumNext(Fruit::Cherry, false), Fruit::Apple);
    EXPECT_EQ(CH::EnumNext(Fruit::Apple, false), Fruit::Banana);
    // Without entries a remainder would divide by zero, so the value comes back unchanged;
    // clamping has no range to use and throws.
    EXPECT_EQ(static_cast<int>(CH::EnumInRemain<Nothing>(5, false)), 5);
    std::string out = Stdout([] { EXPECT_THROW(CH::EnumClamp<Nothing>(3, true), std::invalid_argument); });
    EXPECT_EQ(out, "CommonHelper Parse Error\nvalue : 3\n");
}

TEST(CommonHelper, LetterCaseOfAPrefix) {
    // The length defaults to one character.
    EXPECT_EQ(CH::ToLower_H("HelloWorld"), "helloWorld");
    EXPECT_EQ(CH::ToUpper_H("abc", 2), "ABc");
    EXPECT_EQ(CH::ToUpper_H("ab", 2), "AB");
    // A length beyond the text changes nothing at all, rather than converting what is there; zero
    // characters and a negative length are harmless too.
    EXPECT_EQ(CH::ToUpper_H("ab", 5), "ab");
    EXPECT_EQ(CH::ToUpper_H("", 1), "");
    EXPECT_EQ(CH::ToUpper_H("ab", -1), "ab");
    // Lengths count UTF-16 units: a Hangul syllable is one, an emoji two.
    EXPECT_EQ(CH::ToUpper_H("\xED\x95\x9C" "ab", 2), "\xED\x95\x9C" "Ab");
    // The two units are used up by the emoji, so a stays as it is; a length of 3 reaches it. The
    // literals are split because a hex escape would otherwise swallow the hex digits a and b.
    EXPECT_EQ(CH::ToUpper_H("\xF0\x9F\x98\x80" "ab", 2), "\xF0\x9F\x98\x80" "ab");
    EXPECT_EQ(CH::ToUpper_H("\xF0\x9F\x98\x80" "ab", 3), "\xF0\x9F\x98\x80" "Ab");
    // The emoji has two units, so a length of 3 is longer than the text and leaves it unchanged.
    EXPECT_EQ(CH::ToUpper_H("\xF0\x9F\x98\x80", 3), "\xF0\x9F\x98\x80");
}

TEST(CommonHelper, TextFilters) {
    const std::string hello = "Hi, \xEC\x95\x88\xEB\x85\x95!\n\t1 2";  // "Hi, 안녕!\n\t1 2"
    // Punctuation, line breaks and tabs go, while spaces, digits and Hangul stay.
    EXPECT_EQ(CH::GetReplaceRegex(hello), "Hi \xEC\x95\x88\xEB\x85\x95" "1 2");
    EXPECT_TRUE(CH::IsRegex("Hi \xEC\x95\x88\xEB\x85\x95 42"));
    EXPECT_FALSE(CH::IsRegex("a!"));
    EXPECT_FALSE(CH::IsRegex("a\nb"));
    std::string result;
    // The byte FF makes the text invalid UTF-8; the input then comes back unfiltered, exclamation
    // mark included.
    EXPECT_EQ(Stdout([&] { result = CH::GetReplaceRegex("a\xFF!"); }), "GetReplaceRegex Error\nvalue : a\xFF!\n");
    EXPECT_EQ(result, "a\xFF!");
    // Plain spaces are removed too, not just line breaks and tabs.
    EXPECT_EQ(CH::GetReplaceRNT("a b\tc\r\nd"), "abcd");
}

TEST(CommonHelper, RemoveSemiCollapsesBackslashesAndDropsQuotes) {
    struct Case {
        const char* In;
        const char* Out;
    };
    const Case cases[] = {
        {R"(a\\\b)", "ab"},         // three vanish
        {R"(a\\b)", R"(a\b)"},      // two become one
        {R"(a\\\\b)", R"(a\b)"},    // four: three removed, one left
        {R"(a\b)", R"(a\b)"},       // one stays
        {R"(a\\\\\b)", R"(a\b)"},   // five: three removed, two become one
        {R"(a\\\\\\b)", "ab"},      // six: two runs of three
        {R"("C:\\x")", R"(C:\x)"},  // quotes vanish
    };
    // Runs of three have to go before pairs are halved: with pairs first, three backslashes would
    // leave two instead of none.
    for (const auto& c : cases) EXPECT_EQ(CH::RemoveSemi(c.In), c.Out) << c.In;
}

TEST(CommonHelper, Base64FollowsRfc4648) {
    struct Case {
        const char* Plain;
        const char* Encoded;
    };
    // Lengths 0 to 6 cover each remainder by three: one leftover byte takes two padding signs, two
    // take one, none takes none.
    const Case vectors[] = {{"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},     {"foo", "Zm9v"},
                            {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors) {
        EXPECT_EQ(CH::Base64Encode(v.Plain), v.Encoded);
        EXPECT_EQ(CH::Base64Decode(v.Encoded), v.Plain);
    }
    const std::string korean = "\xEC\x95\x88\xEB\x85\x95";
    EXPECT_EQ(CH::Base64Decode(CH::Base64Encode(korean)), korean);
    // Line breaks inside the text are skipped and do not count towards the groups of four.
    EXPECT_EQ(CH::Base64Decode("Zm9v\r\nYmFy"), "foobar");
    // Bytes that are not UTF-8 come back as replacement characters.
    EXPECT_EQ(CH::Base64Decode("/w=="), "\xEF\xBF\xBD");
}

TEST(CommonHelper, Base64DecodeRefusesWhatIsNotBase64) {
    // The cases are a length that is no multiple of four, a sign outside the alphabet, data after
    // padding, padding alone, and one lone character, whose 6 bits cannot fill a byte.
    for (const char* bad : {"Zm9", "Zm9v!A==", "Zg=a", "====", "Z===", "Zm=v"}) {
        try {
            (void)CH::Base64Decode(bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Error in Base64Decode: ", 0), 0u) << bad;
        }
    }
}

TEST(CommonHelper, ShuffleSwapsFromTheBackWithTheGivenSource) {
    std::vector<char> list{'a', 'b', 'c', 'd'};
    std::vector<int32_t> asked;
    // Scripted rolls make the result predictable; asked records the bound passed for each draw.
    const std::vector<int32_t> rolls{1, 0, 1};
    size_t next = 0;
    CH::Shuffle(list, [&](int32_t n) {
        asked.push_back(n);
        return rolls[next++];
    });
    // n=4,k=1: swap 1,3 -> a d c b; n=3,k=0: swap 0,2 -> c d a b; n=2,k=1: no change.
    EXPECT_EQ(list, (std::vector<char>{'c', 'd', 'a', 'b'}));
    // The bound falls from 4 to 2 and stops there, as a single remaining item has nothing to swap
    // with.
    EXPECT_EQ(asked, (std::vector<int32_t>{4, 3, 2}));

    std::vector<int> one{1};
    CH::Shuffle(one, [](int32_t) -> int32_t {
        ADD_FAILURE() << "drew a number for one item";
        return 0;
    });
    EXPECT_EQ(one, std::vector<int>{1});
    std::vector<int> two{1, 2};
    // A source that returns its own bound is one past the last valid index, which must raise an
    // error before any element is touched out of range.
    EXPECT_THROW(CH::Shuffle(two, [](int32_t n) { return n; }), std::out_of_range);
}

TEST(CommonHelper, DictionaryHelpers) {
    std::map<std::string, int32_t> ints{{"a", 1}, {"b", 2}};
    // A std::map iterates in key order, so the lines come out in a fixed order.
    EXPECT_EQ(CH::ToString_H(ints), "a : 1\nb : 2\n");
    EXPECT_EQ(CH::ToString_H(std::map<int, int>{}), "");
    // Enumeration keys are written by name, taken from the entry table.
    EXPECT_EQ(CH::ToString_H(std::map<Fruit, float>{{Fruit::Cherry, 1.5f}}), "Cherry : 1.5\n");

    // The last argument allows overwriting: with false an existing key keeps its value and the
    // call reports false.
    EXPECT_FALSE(CH::TryAdd_H(ints, "a", 10, false));
    EXPECT_EQ(ints["a"], 1);
    EXPECT_TRUE(CH::TryAdd_H(ints, "a", 10, true));
    EXPECT_EQ(ints["a"], 10);
    EXPECT_TRUE(CH::TryAdd_H(ints, "c", 3, false));

    // Without a given fallback a miss depends on the value type: -1 for int32 and float, but 0 for
    // int64, an empty text for strings and false for bool.
    EXPECT_EQ(CH::TryGet_H(ints, "zz"), -1);
    EXPECT_EQ(CH::TryGet_H(std::unordered_map<int, float>{}, 1), -1.0f);
    EXPECT_EQ(CH::TryGet_H(std::map<int, std::string>{}, 1), "");
    EXPECT_EQ(CH::TryGet_H(std::map<int, int64_t>{}, 1), 0);
    EXPECT_EQ(CH::TryGet_H(std::map<int, bool>{}, 1), false);
    EXPECT_EQ(CH::TryGet_H(ints, "zz", 42), 42);
    EXPECT_EQ(CH::TryGet_H(ints, "b", 42), 2);
}

}  // namespace
}  // namespace cb::core

#include <iostream>

#include "fuzz/common_text/Fuzz.h"
#include "platform/base/Log.h"
#include "support/Corpus.h"

namespace cb::core {
namespace {

TEST(CommonHelper, SeedCorpusOfTheTextParsersFuzzTargetReplaysCleanly) {
    cb::log::LogCapture quiet;  // refused lists log errors
    const auto files = cb::testsupport::LoadCorpus("common_text");
    // Without this a corpus that is not found would let the test pass without running anything.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.Name);
        // Captured for each file, so output the parsers write does not flood the test report.
        testing::internal::CaptureStdout();
        EXPECT_EQ(cb::fuzz::common_text::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
        (void)testing::internal::GetCapturedStdout();
    }
}

// The fuzz body writes nothing for input the parsers refuse (a line per input drowned the
// fuzzer's report), and leaves the log and standard output working after it.
TEST(CommonHelper, TheTextParsersFuzzTargetIsQuietOnRefusedInput) {
    const std::vector<std::string> refused{"[1, 2", "not a date", "{\"a\": }", "$[", "12abc"};
    cb::log::LogCapture log;
    testing::internal::CaptureStdout();
    for (const auto& text : refused) {
        EXPECT_EQ(cb::fuzz::common_text::FuzzOne(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0);
    }
    // Proves that standard output still works after the fuzz body; had it stayed redirected, this
    // word would be missing.
    std::cout << "after";
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "after");
    // The message after << is evaluated only when the check fails, so front is not called on an
    // empty list.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().Message;
    // The second half of the check: silencing must end with the fuzz body, so a later error still
    // reaches the log.
    cb::log::Error("still logged");
    EXPECT_TRUE(log.Contains("still logged"));
}

}  // namespace
}  // namespace cb::core
