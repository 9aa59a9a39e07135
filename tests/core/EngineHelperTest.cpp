/*
 * Checks the engine helpers for colours, chance rolls, angles and distances, version strings and
 * log lines. Random helpers take their source as an argument, so a scripted source makes each roll
 * predictable and counts the draws. Log output is read back through a LogCapture that is created
 * before the calls it should record, which also lets a test prove that a call logged nothing.
 */
#include "core/helpers/EngineHelper.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/helpers/EngineHelperJson.h"
#include "platform/base/Log.h"

namespace cb::core {
namespace {

using namespace EngineHelper;

// A source that hands out a scripted sequence of numbers.
class ScriptedRandom : public IRandomSource {
public:
    explicit ScriptedRandom(std::vector<double> values) : values_(std::move(values)) {}
    // Starts over at the first value when the list runs out, so the list needs at least one value.
    double NextDouble() override { return values_.at(next_++ % values_.size()); }
    // Counts every draw, including those after the list has started over.
    size_t Draws() const { return next_; }

private:
    std::vector<double> values_;
    size_t next_ = 0;
};

// Channels are fractions of 255, so they are compared with a small tolerance rather than exactly.
void ExpectColor(const Color& c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-6f);
    EXPECT_NEAR(c.g, g, 1e-6f);
    EXPECT_NEAR(c.b, b, 1e-6f);
    EXPECT_NEAR(c.a, a, 1e-6f);
}

// Six digits give full alpha, and with eight the last pair is the alpha: 80 is 128 of 255. The
// leading # is optional and letter case does not matter.
TEST(EngineHelperTest, GetColorReadsHexColours) {
    log::LogCapture capture;
    ExpectColor(GetColor("00FF00"), 0, 1, 0, 1);
    ExpectColor(GetColor("#00FF0080"), 0, 1, 0, 128 / 255.0f);
    ExpectColor(GetColor("#FF3030"), 1, 48 / 255.0f, 48 / 255.0f, 1);
    ExpectColor(GetColor("#ff3030"), 1, 48 / 255.0f, 48 / 255.0f, 1);
    EXPECT_EQ(capture.Entries().size(), 0u);

    // Text of an unsupported length yields the default colour without logging.
    for (const char* quiet : {"", "#FFF", "#FF30", "12345678901", "#"}) {
        SCOPED_TRACE(quiet);
        EXPECT_EQ(GetColor(quiet), Color{});
    }
    EXPECT_EQ(capture.Entries().size(), 0u);

    // Here the length is right but the digits are not, so the default colour comes with an error
    // entry.
    EXPECT_EQ(GetColor("#GG0000FF"), Color{});
    EXPECT_EQ(capture.Count(log::Level::Error, "Invalid hex color: #GG0000FF"), 1);
    EXPECT_EQ(GetColor("GG0000"), Color{});  // becomes "#GG0000FF" before it is read
    // The capture still holds the first error, so the count is two.
    EXPECT_EQ(capture.Count(log::Level::Error, "Invalid hex color: #GG0000FF"), 2);
}

// A roll applies when a hundred times its value is strictly below the percentage. So 0 percent
// fails even on a roll of 0.0, 50 fails on 0.5 while 50.5 passes, and percentages below 0 or above
// 100 act like the ends of the range.
TEST(EngineHelperTest, ChanceRollsUseTheGivenSource) {
    struct Case {
        double roll;
        float percent;
        bool applies;
    };
    const Case cases[] = {
        {0.0, 0.0f, false},   {0.0, 0.0001f, true}, {0.5, 50.0f, false},  {0.5, 50.5f, true},
        {0.999999, 100.0f, true}, {0.0, -5.0f, false}, {0.999999, 150.0f, true}, {0.2, 19.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        ScriptedRandom random({c.roll});
        EXPECT_EQ(IsApplyPercent(c.percent, random), c.applies);
        // Exactly one number is drawn even when the outcome is certain, so the percentage does not
        // shift the sequence for later rolls.
        EXPECT_EQ(random.Draws(), 1u);
    }
    ScriptedRandom random({0.25, 0.0});
    // A quarter of the way from 10 to 20. The next call draws 0.0 and gives the lower bound.
    EXPECT_FLOAT_EQ(Random_H(10.0f, 20.0f, random), 12.5f);
    EXPECT_FLOAT_EQ(Random_H(-1.0f, 1.0f, random), -1.0f);
}

TEST(EngineHelperTest, UnseededSourceStaysInRange) {
    UnseededRandomSource random;
    for (int i = 0; i < 1000; ++i) {
        const double u = random.NextDouble();
        ASSERT_GE(u, 0.0);
        // One itself is excluded, which is what lets a 100 percent chance succeed on every roll.
        ASSERT_LT(u, 1.0);
    }
}

TEST(EngineHelperTest, AnglesCountAnticlockwiseFromPlusX) {
    struct Case {
        Vector2 end;
        float angle;
    };
    const Case cases[] = {{{1, 0}, 0}, {{1, 1}, 45}, {{0, 1}, 90}, {{-1, 0}, 180}, {{0, -1}, 270}, {{1, -1}, 315}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(GetAngle(Vector2{0, 0}, c.end), c.angle, 1e-3f);
        // The start is shifted and the two z values differ, so the angle must depend only on the x
        // and y differences.
        EXPECT_NEAR(GetAngle(Vector3{2, 3, 9}, Vector3{2 + c.end.x, 3 + c.end.y, -4}), c.angle, 1e-3f);
    }
}

TEST(EngineHelperTest, PositionsAndDistances) {
    // Here an angle of 0 points along +Y and 90 along -X, a quarter turn on from GetAngle, which
    // counts from +X. An angle from one helper therefore cannot be passed to the other unchanged.
    const Vector3 moved = GetAngleMovePos(Vector3{0, 0, 0}, 90, 2);
    EXPECT_NEAR(moved.x, -2.0f, 1e-5f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-5f);
    EXPECT_EQ(moved.z, 0.0f);
    const Vector3 up = GetAngleMovePos(Vector3{1, 1, 5}, 0, 3);
    EXPECT_NEAR(up.x, 1.0f, 1e-6f);
    EXPECT_NEAR(up.y, 4.0f, 1e-6f);
    EXPECT_EQ(up.z, 5.0f);

    // The offset is (3, 4) with length 5, hence 0.6 and 0.8.
    const Vector3 dir = GetDirection(Vector3{1, 1, 0}, Vector3{4, 5, 0});
    EXPECT_NEAR(dir.x, 0.6f, 1e-6f);
    EXPECT_NEAR(dir.y, 0.8f, 1e-6f);
    // Points this close give a zero vector instead of a direction made from rounding noise.
    EXPECT_EQ(GetDirection(Vector3{1, 1, 1}, Vector3{1, 1.000001f, 1}), Vector3{});

    // Depth counts here: 9 + 16 + 144 is 169, whose root is 13. GetDistanceX below looks at x
    // alone and drops the sign.
    EXPECT_FLOAT_EQ(GetDistance(Vector3{0, 0, 0}, Vector3{3, 4, 12}), 13.0f);
    EXPECT_FLOAT_EQ(GetSqrMagnitude(Vector3{0, 0, 0}, Vector3{3, 4, 12}), 169.0f);
    EXPECT_FLOAT_EQ(GetDistanceX(Vector3{1, 7, 0}, Vector3{-2, -9, 4}), 3.0f);
}

// A part that is missing, empty or not a number reads as 0, and so does a negative index, so
// callers cannot tell these from a real 0.
TEST(EngineHelperTest, VersionParts) {
    EXPECT_EQ(GetVersionValue("1.12.3", 1), 12);
    EXPECT_EQ(GetVersionValue("1.12.3", 0), 1);
    EXPECT_EQ(GetVersionValue("1.12.3", 2), 3);
    EXPECT_EQ(GetVersionValue("1.x.3", 1), 0);
    EXPECT_EQ(GetVersionValue("1.2", 5), 0);
    EXPECT_EQ(GetVersionValue("1.2", -1), 0);
    EXPECT_EQ(GetVersionValue("1..2", 1), 0);
    EXPECT_EQ(GetVersionValue("", 0), 0);
    const int32_t three[] = {1, 2, 3};
    EXPECT_EQ(GetVersionCode(three), "1.2.3");
    // No parts at all gives "0.0", not an empty string.
    EXPECT_EQ(GetVersionCode({}), "0.0");
    const int32_t one[] = {10};
    EXPECT_EQ(GetVersionCode(one), "10");
}

TEST(EngineHelperTest, LogLines) {
    log::LogCapture capture;
    // With further arguments the first string is a format. A string on its own, two lines below,
    // is logged as it stands, braces included.
    Log_H("{0} + {1} = {2}", 1, 2.5, "3.5");
    Log_H(42);
    Log_H(std::string("kept {0} as is"));
    Error_H("boom");
    // A map is logged by something that names its type, not by its contents, as the checks on
    // entry 4 show.
    Log_H(std::map<std::string, int>{{"a", 1}});
    // Elements are joined by line breaks into one entry, and an empty vector still logs an empty
    // one.
    Log_H(std::vector<int>{1, 2});
    Log_H(std::vector<std::string>{});
    SerializeL(7);
    Assert_H(false, "nothing");

    const auto entries = capture.Entries();
    // Nine calls give eight entries because the failed Assert_H adds none. The test stops here on
    // a wrong count, since the lines below index into the list.
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0].Message, "1 + 2.5 = 3.5");
    EXPECT_EQ(entries[1].Message, "42");
    EXPECT_EQ(entries[2].Message, "kept {0} as is");
    EXPECT_EQ(entries[3].Severity, log::Level::Error);
    EXPECT_EQ(entries[3].Message, "boom");
    EXPECT_NE(entries[4].Message.find("map"), std::string::npos);
    EXPECT_EQ(entries[4].Message.find("\"a\""), std::string::npos);
    EXPECT_EQ(entries[5].Message, "1\n2");
    EXPECT_EQ(entries[6].Message, "");
    EXPECT_EQ(entries[7].Message, "<color=#006AFF>7</color>");
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i != 3) {
            EXPECT_EQ(entries[i].Severity, log::Level::Info) << i;
        }
    }
}

}  // namespace
}  // namespace cb::core
