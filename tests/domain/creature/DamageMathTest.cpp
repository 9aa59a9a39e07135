// The arithmetic of a hit: every percentage step in single precision, rounded half to even.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "domain/creature/CombatRounding.h"
#include "domain/creature/DamageMath.h"
#include "domain/creature/MultiplierMath.h"

namespace cb::domain {
namespace {

struct AttackCase {
    const char* Name;
    AttackerStats Stats;
    float Value;
    int32_t Expected;
};

TEST(DamageMathTest, AttackFormula) {
    const AttackCase cases[] = {
        // Atk, AtkPercent, FinalAtk, Power, WeakenReduce, DealtDamage
        {"every raise and the weaken cut: 110, 165, 198, 297, 207.9", {100, 10, 0, 50, 30, 20}, 150, 208},
        {"18.5 rounds to even", {37, 0, 0, 0, 0, 0}, 50, 18},
        {"17.5 rounds to even", {35, 0, 0, 0, 0, 0}, 50, 18},
        {"Atk is truncated before the steps", {37.9f, 0, 0, 0, 0, 0}, 100, 37},
        {"final attack raises after the percent", {100, 10, 10, 0, 0, 0}, 100, 121},
        {"negative power lowers the attack, truncated", {33, 0, 0, -50, 0, 0}, 100, 17},
        {"power bonus truncates toward zero", {7, 0, 0, 50, 0, 0}, 100, 10},
        {"negative zero power adds nothing", {7, 0, 0, -0.0f, 0, 0}, 100, 7},
        {"NaN power adds nothing", {7, 0, 0, std::numeric_limits<float>::quiet_NaN(), 0, 0}, 100, 7},
        {"negative percentages are ignored", {100, -50, -50, 0, -30, -20}, 100, 100},
        {"zero value deals nothing", {100, 10, 0, 0, 0, 0}, 0, 0},
        {"negative value stays negative", {10, 0, 0, 0, 0, 0}, -100, -10},
        {"zero attack deals nothing", {0, 50, 50, 50, 0, 50}, 300, 0},
        {"weaken of 100 removes everything", {50, 0, 0, 0, 100, 0}, 100, 0},
        // 1.1f is a little above 1.1: 105 x 1.1f = 115.50000238 rounds up, not to even.
        {"single-precision factor decides a half", {105, 10, 0, 0, 0, 0}, 100, 116},
    };
    for (const auto& c : cases) EXPECT_EQ(DamageMath::Attack(c.Stats, c.Value), c.Expected) << c.Name;
}

TEST(DamageMathTest, CriticalIsAtLeastOne) {
    const struct {
        float Percent;
        int32_t Damage;
        int32_t Expected;
    } cases[] = {{50, 7, 10}, {50, 0, 1}, {-40, 10, 10}, {100, 9, 18}, {0, 0, 1}, {25, 6, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(DamageMath::Critical(c.Percent, c.Damage), c.Expected) << c.Percent << " on " << c.Damage;
}

TEST(DamageMathTest, TakeFormula) {
    const struct {
        TargetStats Stats;
        int32_t Damage;
        int32_t Expected;
    } cases[] = {
        {{0, 25, false}, 10, 8},    // 7.5 to even
        {{0, 100, false}, 10, 0},   // full cut
        {{0, 250, false}, 10, 0},   // capped at 100
        {{150, 0, false}, 10, 20},  // capped at 100: doubles
        {{20, 30, false}, 45, 38},  // 54, then 37.8
        {{0, 0, true}, 0, 1},       // slippery takes exactly 1
        {{50, 0, true}, 999, 1},
        {{0, 0, false}, -5, 0},     // never below 0
        {{-20, -30, false}, 10, 10},
    };
    for (const auto& c : cases) EXPECT_EQ(DamageMath::Take(c.Stats, c.Damage), c.Expected) << c.Damage;
}

TEST(DamageMathTest, RoundingIsHalfToEvenAndSaturates) {
    EXPECT_EQ(RoundHalfEven(2.5f), 2);
    EXPECT_EQ(RoundHalfEven(3.5f), 4);
    EXPECT_EQ(RoundHalfEven(-2.5f), -2);
    EXPECT_EQ(RoundHalfEven(2.5000002f), 3);
    EXPECT_EQ(RoundHalfEven(1e20f), INT32_MAX);
    EXPECT_EQ(RoundHalfEven(-1e20f), INT32_MIN);
    EXPECT_EQ(DamageMath::Attack({3e9f, 0, 0, 0, 0, 0}, 100), INT32_MAX);
}

// What both roundings must give, written the slow, obvious way: the double value rounded (half
// to even, respectively toward zero) and then saturated to 32 bits; NaN gives 0.
int32_t Saturate(double whole) {
    if (std::isnan(whole)) return 0;
    if (whole >= 2147483647.0) return INT32_MAX;
    if (whole <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(whole);
}

TEST(DamageMathTest, RoundingAndTruncationAtTheEdges) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float Value;
        int32_t Rounded;
        int32_t Truncated;
    };
    const Case cases[] = {
        {0.0f, 0, 0},
        {-0.0f, 0, 0},
        {0.5f, 0, 0},
        {-0.5f, 0, 0},
        {1.5f, 2, 1},
        {-1.5f, -2, -1},
        {0.49999997f, 0, 0},
        {-2.7f, -3, -2},
        {8388609.0f, 8388609, 8388609},            // above 2^23 every float is whole
        {2147483520.0f, 2147483520, 2147483520},  // the largest float below 2^31
        {2147483648.0f, INT32_MAX, INT32_MAX},
        {-2147483648.0f, INT32_MIN, INT32_MIN},
        {-2147483520.0f, -2147483520, -2147483520},
        {-2147483904.0f, INT32_MIN, INT32_MIN},
        {inf, INT32_MAX, INT32_MAX},
        {-inf, INT32_MIN, INT32_MIN},
        {nan, 0, 0},
        {std::numeric_limits<float>::denorm_min(), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.Value), c.Rounded) << c.Value;
        EXPECT_EQ(TruncateToInt(c.Value), c.Truncated) << c.Value;
    }
}

TEST(DamageMathTest, RoundingMatchesTheReferenceOverFloatBitPatterns) {
    // Fixed steps through the bit patterns (every sign, exponent and many halves) rather than a
    // random draw: the same values on every run.
    int checked = 0;
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFull; bits += 65521) {
        const uint32_t pattern = static_cast<uint32_t>(bits);
        float value;
        std::memcpy(&value, &pattern, sizeof value);
        const double widened = static_cast<double>(value);
        ASSERT_EQ(RoundHalfEven(value), Saturate(std::nearbyint(widened))) << value;
        ASSERT_EQ(TruncateToInt(value), Saturate(std::trunc(widened))) << value;
        const float half = std::floor(value) + 0.5f;  // a tie wherever the float can hold it
        ASSERT_EQ(RoundHalfEven(half), Saturate(std::nearbyint(static_cast<double>(half)))) << half;
        ++checked;
    }
    EXPECT_GT(checked, 65000);
}

TEST(DamageMathTest, Multipliers) {
    EXPECT_FLOAT_EQ(MultiplierMath::Conditional(true, 0.25f), 1.25f);
    EXPECT_FLOAT_EQ(MultiplierMath::Conditional(false, 0.25f), 1.0f);
    EXPECT_FLOAT_EQ(MultiplierMath::Accumulate(100, 1.5f), 150);
    EXPECT_FLOAT_EQ(MultiplierMath::ApplyCard(100, 1.5f, 2), 300);
    EXPECT_EQ(AttackerStats({1, 2, 3, 4, 5, 6}).WithPower(9), AttackerStats({1, 2, 3, 9, 5, 6}));
}

}  // namespace
}  // namespace cb::domain
