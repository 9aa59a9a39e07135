/*
 * Checks the string, enum and map helpers of TechUtility against a small enum made for the
 * purpose. The enum's entry table is what lets names and numbers be converted to members, and the
 * map conversion applies the same matching to each key. Conversions report failure by returning
 * false; the map conversion also logs an error, which the tests read through a LogCapture that
 * must exist before the call.
 */
#include "core/debug/TechUtility.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace cb::core {

// The gap between 2 and 5 matters: 3 lies inside the range but is no member, so a plain range
// check would wrongly accept it.
enum class Slot : int32_t { None = 0, Weapon = 1, Armor = 2, Ring = 5 };
inline constexpr EnumEntry<Slot> SlotEntries[] = {
    {Slot::None, "None"}, {Slot::Weapon, "Weapon"}, {Slot::Armor, "Armor"}, {Slot::Ring, "Ring"}};
// The unnamed parameter only selects the overload by type; its value is not used.
constexpr std::span<const EnumEntry<Slot>> EnumEntries(Slot) { return SlotEntries; }

namespace {

TEST(TechUtility, CombineUrlJoinsWithExactlyOneSlash) {
    // Slashes are trimmed only where the parts meet, so the "//" after the scheme survives.
    EXPECT_EQ(TechUtility::CombineUrl("https://host/api//", "//v1/users"), "https://host/api/v1/users");
    EXPECT_EQ(TechUtility::CombineUrl("", "path"), "/path");
    EXPECT_EQ(TechUtility::CombineUrl("a", ""), "a/");
}

TEST(TechUtility, BetweenStringUsesTheFirstOccurrenceOfEachMarker) {
    struct Case {
        const char* Total;
        const char* Prev;
        const char* Next;
        bool Ok;
        const char* Result;
    };
    const Case cases[] = {
        {"key[value]rest", "[", "]", true, "value"},
        {"key[]rest", "[", "]", true, ""},
        {"a]b[c]", "[", "]", false, ""},  // the closing marker first occurs before the opening one
        {"no markers", "[", "]", false, ""},
        {"open[only", "[", "]", false, ""},
        // The first "next" begins inside "prev": nothing lies between, so no negative length.
        {"<<x>>", "<<", "<x", false, ""},
        {"abXb", "ab", "b", false, ""},
        {"<tag>body</tag>", "<tag>", "</tag>", true, "body"},
    };
    for (const auto& c : cases) {
        // Starts with a non-empty text so that the failing cases prove the output is cleared, not
        // left as it was.
        std::string result = "stale";
        EXPECT_EQ(TechUtility::TryGetBetweenString(c.Total, c.Prev, c.Next, result), c.Ok) << c.Total;
        EXPECT_EQ(result, c.Result) << c.Total;
    }
}

TEST(TechUtility, TryConvertTakesExactNamesOrMemberValues) {
    // Starts on a member other than None, because a failed conversion must write None rather than
    // keep the old value.
    Slot slot = Slot::Armor;
    EXPECT_TRUE(TechUtility::TryConvert("Ring", slot));
    EXPECT_EQ(slot, Slot::Ring);
    EXPECT_FALSE(TechUtility::TryConvert("ring", slot));
    EXPECT_EQ(slot, Slot::None);
    EXPECT_TRUE(TechUtility::TryConvert(5, slot));
    EXPECT_EQ(slot, Slot::Ring);
    EXPECT_FALSE(TechUtility::TryConvert(7, slot));
    EXPECT_EQ(slot, Slot::None);
    // The low 32 bits of 1 << 40 are zero, so narrowing to int32_t before the lookup would turn it
    // into the valid member None.
    EXPECT_FALSE(TechUtility::TryConvert(int64_t{1} << 40, slot));
}

TEST(TechUtility, ConvertsMapsKeyedByNumbersOrNames) {
    std::map<Slot, int> out;
    EXPECT_TRUE(TechUtility::TryConvertToDictionary<Slot>(std::map<int32_t, int>{{1, 10}, {5, 50}}, out));
    EXPECT_EQ(out, (std::map<Slot, int>{{Slot::Weapon, 10}, {Slot::Ring, 50}}));
    EXPECT_TRUE(TechUtility::TryConvertToDictionary<Slot>(std::map<std::string, int>{{"Armor", 2}}, out));
    // out still held Weapon and Ring from the first call, so the conversion replaces the map's
    // contents instead of merging.
    EXPECT_EQ(out, (std::map<Slot, int>{{Slot::Armor, 2}}));
}

TEST(TechUtility, AKeyThatDoesNotConvertStopsWithAnErrorKeepingEarlierEntries) {
    cb::log::LogCapture capture;
    std::map<Slot, int> out;
    // std::map iterates in ascending key order: 1 is stored, 3 stops the conversion, and 5 is not
    // reached even though it is a member.
    EXPECT_FALSE(TechUtility::TryConvertToDictionary<Slot>(std::map<int32_t, int>{{1, 10}, {3, 30}, {5, 50}}, out));
    EXPECT_EQ(out, (std::map<Slot, int>{{Slot::Weapon, 10}}));
    EXPECT_TRUE(capture.Contains("[TechUtility] 3는 cb::core::Slot에 존재하지 않는 index입니다."));
    EXPECT_FALSE(TechUtility::TryConvertToDictionary<Slot>(std::map<std::string, int>{{"Hat", 1}}, out));
    EXPECT_TRUE(capture.Contains("[TechUtility] Hat는 cb::core::Slot에 존재하지 않는 element입니다."));
    // 1.0 equals Weapon's number, but the key type itself is refused.
    EXPECT_FALSE(TechUtility::TryConvertToDictionary<Slot>(std::map<double, int>{{1.0, 1}}, out));
    EXPECT_TRUE(capture.Contains("[TechUtility] key는 int 혹은 string만 지정해주세요"));
    EXPECT_EQ(capture.Count(cb::log::Level::Error), 3);
}

TEST(TechUtility, TwoKeysForTheSameMemberAreRefusedNotOverwritten) {
    cb::log::LogCapture capture;
    std::map<Slot, int> out;
    // A source that may repeat a key (a multimap) names the same member twice.
    const std::multimap<int32_t, int> numbers{{2, 20}, {2, 21}};
    EXPECT_FALSE(TechUtility::TryConvertToDictionary<Slot>(numbers, out));
    EXPECT_EQ(out, (std::map<Slot, int>{{Slot::Armor, 20}}));
    EXPECT_TRUE(capture.Contains("two keys convert to the same member Armor of cb::core::Slot"));
}

}  // namespace
}  // namespace cb::core
