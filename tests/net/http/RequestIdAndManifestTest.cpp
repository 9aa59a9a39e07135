/*
 * Checks three pieces of request metadata: monotonic request ids, the Base64 JSON manifest and the
 * route rules keyed on a URI's path. The id tests drive the factory with a manual clock and a
 * counted random source, so a test can tell an id that drew fresh bytes from one that counted up
 * from its predecessor. The manifest tests decode the Base64 first and compare the exact JSON
 * text, since member order and escaping are part of what is fixed. The route tests are a plain
 * table.
 */
#include <gtest/gtest.h>

#include <set>

#include "net/common/NetErrors.h"
#include "net/http/RequestIdFactory.h"
#include "net/http/RoutePolicy.h"
#include "net/http/SyncManifest.h"
#include "platform/io/Base64.h"
#include "support/ManualDeviceClock.h"

namespace cb::net {
namespace {

// Stands in for the factory's random source. Calls tells whether an id drew new bytes, and Next
// can be changed between ids to choose what the next draw returns.
struct CountingRandom {
    std::vector<uint8_t> Next = std::vector<uint8_t>(10, 0);
    int Calls = 0;
    RequestIdFactory::RandomSource Source() {
        // The lambda keeps a pointer to this object, so the object must stay in place and outlive
        // the factory that uses it. All of Next is copied, so the caller's span needs room for its
        // 10 bytes.
        return [this](std::span<uint8_t> out) {
            ++Calls;
            std::copy(Next.begin(), Next.end(), out.begin());
        };
    }
};

TEST(RequestIdFactory, IdsWithinOneMillisecondCountUpFromTheFirst) {
    testsupport::ManualDeviceClock clock;
    CountingRandom random;
    // Ten bytes are 80 bits, written as 16 characters of 5 bits each. Only the lowest 5 bits are
    // set here, which gives fifteen "0" and a final "Z", the highest digit (31).
    random.Next = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1F};  // the last character is "Z"
    RequestIdFactory factory(&clock, random.Source(), std::make_shared<RequestIdFactory::State>());
    const std::string first = factory.New();
    const std::string second = factory.New();
    ASSERT_EQ(first.size(), 26u);
    EXPECT_EQ(first.substr(0, 10), second.substr(0, 10));
    EXPECT_EQ(first.substr(10), "000000000000000Z");
    EXPECT_EQ(second.substr(10), "0000000000000010");  // carry into the character to its left
    // One draw for two ids: the second id is the first one plus one, not a new random value.
    EXPECT_EQ(random.Calls, 1);
    EXPECT_LT(first, second);
}

TEST(RequestIdFactory, AClockThatGoesBackKeepsTheLaterTimestampAndIdsKeepIncreasing) {
    testsupport::ManualDeviceClock clock;
    CountingRandom random;
    RequestIdFactory factory(&clock, random.Source(), std::make_shared<RequestIdFactory::State>());
    const std::string before = factory.New();
    // The clock is now an hour behind the last id. The factory holds on to the earlier timestamp
    // and counts the random part up, which keeps string order equal to creation order.
    clock.JumpUtc(-3600.0);
    const std::string after = factory.New();
    EXPECT_EQ(before.substr(0, 10), after.substr(0, 10));
    EXPECT_LT(before, after);
    // Together the two jumps leave the clock 1 ms past its start. The new draw is all zeros again,
    // so only the larger timestamp prefix makes this id sort after the previous one.
    clock.JumpUtc(3600.001);  // a later millisecond draws fresh bytes
    const std::string later = factory.New();
    EXPECT_EQ(random.Calls, 2);
    EXPECT_LT(after, later);
}

// At time zero the clock gives the same value as a zero timestamp in an unused state. The call
// count shows that the first id is still treated as a new millisecond and not as a count-up.
TEST(RequestIdFactory, TheFirstIdDrawsFreshBytesAlsoAtTimeZero) {
    testsupport::ManualDeviceClock clock;
    clock.SetUtcUnixSeconds(0);
    CountingRandom random;
    RequestIdFactory factory(&clock, random.Source(), std::make_shared<RequestIdFactory::State>());
    EXPECT_EQ(factory.New(), std::string(26, '0'));
    EXPECT_EQ(random.Calls, 1);
}

TEST(RequestIdFactory, EncodesTheTimestampInCrockfordBase32) {
    std::string out(10, ' ');
    // Ten characters hold 50 bits but the timestamp has 48, so the first character carries only 3
    // bits and cannot exceed "7".
    RequestIdFactory::EncodeTimestamp((1LL << 48) - 1, std::span<char, 10>(out.data(), 10));
    EXPECT_EQ(out, "7ZZZZZZZZZ");
    // 1767225600000 is 1024 times 1725806250, so its lowest 10 bits are zero and the text ends in
    // "00". 1725806250 modulo 32 is 10, which is the "A" before them.
    RequestIdFactory::EncodeTimestamp(1767225600000LL, std::span<char, 10>(out.data(), 10));
    EXPECT_EQ(out, "01KDVDNA00");
}

TEST(RequestIdFactory, OverflowWithinOneMillisecondFailsAndKeepsTheState) {
    testsupport::ManualDeviceClock clock;
    CountingRandom random;
    // All 80 random bits are set, so there is no larger value left for a second id in the same
    // millisecond.
    random.Next = std::vector<uint8_t>(10, 0xFF);
    RequestIdFactory factory(&clock, random.Source(), std::make_shared<RequestIdFactory::State>());
    const std::string last = factory.New();
    EXPECT_EQ(last.substr(10), "ZZZZZZZZZZZZZZZZ");
    try {
        (void)factory.New();
        FAIL();
    } catch (const InvalidOperationError& failure) {
        EXPECT_STREQ(failure.what(), "Monotonic ULID overflow within a single millisecond.");
    }
    // One millisecond later the factory works again. The timestamp is compared first, so the new
    // id is greater although its random part starts over at zero.
    clock.Advance(0.001);
    random.Next = std::vector<uint8_t>(10, 0);
    EXPECT_GT(factory.New(), last);
}

TEST(RequestIdFactory, RealIdsUseOnlyTheAlphabet) {
    RequestIdFactory factory;
    std::set<std::string> ids;
    for (int i = 0; i < 200; ++i) {
        const std::string id = factory.New();
        ASSERT_EQ(id.size(), 26u);
        // Crockford's alphabet leaves out I, L, O and U. The lower-case letters are searched too,
        // so an id in the wrong case also fails.
        EXPECT_EQ(id.find_first_of("ILOUilou"), std::string::npos) << id;
        // insert reports false for an id that is already in the set, so this line is the check for
        // duplicates.
        EXPECT_TRUE(ids.insert(id).second);
    }
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

// Input that does not decode turns into a marker text, so the comparison fails with a readable
// message instead of dereferencing an empty optional.
std::string Decoded(const std::string& base64) {
    const auto bytes = platform::io::Base64::Decode(base64);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<not base64>";
}

TEST(SyncManifest, WritesTheMembersInOrderWithoutWhiteSpace) {
    EXPECT_EQ(Decoded(SyncManifest::Base64String(1, 12, {})), R"({"t":1,"sv":12,"exps":[]})");
    // The JSON is 25 bytes long, one more than a multiple of three, hence the two padding
    // characters. The standard padded form is what callers get.
    EXPECT_EQ(SyncManifest::Base64String(1, 12, {}), "eyJ0IjoxLCJzdiI6MTIsImV4cHMiOltdfQ==");
    EXPECT_EQ(Decoded(SyncManifest::Base64String(-5, 0, {SyncManifestExperiment("k", "v", 3), SyncManifestExperiment("a/b", "", -1)})),
              R"({"t":-5,"sv":0,"exps":[{"k":"k","vr":"v","ver":3},{"k":"a/b","vr":"","ver":-1}]})");
}

TEST(SyncManifest, EscapesTextsUnitByUnit) {
    struct Case {
        std::string In;
        std::string Out;
    };
    // Quote and backslash take the short escapes; control characters, the tab included, take the
    // long form with lower-case hex digits. DEL and the slash stay as they are. Malformed UTF-8
    // yields one U+FFFD per bad byte in these rows, so the three-byte surrogate gives three. The
    // literals are split after some hex escapes because a following "a" would be read as another
    // hex digit.
    const Case cases[] = {
        {"a\"b", R"("a\"b")"},
        {"a\\b", R"("a\\b")"},
        {"\t\x1F", R"("\u0009\u001f")"},
        {"\x7F/", "\"\x7F/\""},
        {"\xED\x95\x9C", "\"\xED\x95\x9C\""},            // a Hangul syllable: its three bytes
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},    // an emoji: its four bytes
        {"\xFF" "a\xC3", "\"\xEF\xBF\xBD" "a\xEF\xBF\xBD\""},  // malformed bytes as U+FFFD
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an encoded lone surrogate
    };
    for (const auto& c : cases) {
        std::string out;
        // WriteJsonString appends to its target and adds the surrounding quotes itself, so each
        // case starts with an empty string.
        SyncManifest::WriteJsonString(out, c.In);
        EXPECT_EQ(out, c.Out) << c.In;
    }
}

TEST(SyncManifest, LongTextsAreWrittenWhole) {
    const std::string key(400, 'k');
    // Each of these 300 control characters grows to six characters of output, 1800 in all, so the
    // escaped text is far longer than the input.
    const std::string variant(300, '\x01');
    const std::string json = Decoded(SyncManifest::Base64String(1, 2, {SyncManifestExperiment(key, variant, 1)}));
    std::string expectedVariant;
    for (int i = 0; i < 300; ++i) expectedVariant += "\\u0001";
    EXPECT_EQ(json, R"({"t":1,"sv":2,"exps":[{"k":")" + key + R"(","vr":")" + expectedVariant + R"(","ver":1}]})");
}

TEST(RoutePolicy, MatchesWholePathsIgnoringCaseAndQuery) {
    struct Case {
        const char* Uri;
        bool Bypassed;
        bool UpdatesSession;
    };
    // Scheme, host, port, query and fragment play no part, and a path without a host works too. A
    // trailing slash or a leading prefix makes a different path and matches nothing. The two
    // answers are independent: authenticate has both, refresh only updates the session, and the
    // data route is only bypassed.
    const Case cases[] = {
        {"https://h/api/spec/data", true, false},
        {"https://h/API/SPEC/DATA?version=3", true, false},
        {"https://h/api/spec/data/", false, false},
        {"https://h/prefix/api/spec/data", false, false},
        {"https://h:8443/api/auth/authenticate#x", true, true},
        {"https://h/api/auth/refresh", false, true},
        {"https://h/Api/Auth/Refresh", false, true},
        {"https://h/api/player/patch", false, false},
        {"/api/level/list-id", true, false},
        {"https://h", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoutePolicy::IsSecurityBypassed(c.Uri), c.Bypassed) << c.Uri;
        EXPECT_EQ(RoutePolicy::UpdatesSession(c.Uri), c.UpdatesSession) << c.Uri;
    }
    EXPECT_EQ(RoutePolicy::GetPath("https://h/a/b?q=1#f"), "/a/b");
    EXPECT_TRUE(RoutePolicy::IsCustomDomain("https://h/API/custom/x"));
}

}  // namespace
}  // namespace cb::net
