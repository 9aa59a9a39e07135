#include "run/data/SeededRandomSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "domain/dungeon/SeededRandom.h"

namespace cb::run {
namespace {

std::vector<double> Rolls(core::IRandomSource& source, int count) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) out.push_back(source.NextDouble());
    return out;
}

std::vector<double> Expected(int32_t seed, int skip, int count) {
    domain::SeededRandom random(seed);
    for (int i = 0; i < skip; ++i) (void)random.NextDouble();
    std::vector<double> out;
    for (int i = 0; i < count; ++i) out.push_back(random.NextDouble());
    return out;
}

// The source rolls the seeded stream of its seed; a reseed starts the new seed's stream from its
// first roll, whether the source had rolled before or not.
TEST(SeededRandomSource, RollsTheSeedsStreamAndAReseedStartsOver) {
    struct Case {
        int32_t Seed;
        int RollsBeforeReseed;  // -1: never reseeded
        int32_t NewSeed;
    } cases[] = {{1, -1, 0}, {-7, -1, 0}, {45, 0, 46}, {45, 3, 46}, {45, 3, 45}, {INT32_MIN, 2, INT32_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Seed << " " << c.RollsBeforeReseed << " " << c.NewSeed);
        SeededRandomSource source(c.Seed);
        if (c.RollsBeforeReseed < 0) {
            EXPECT_EQ(Rolls(source, 5), Expected(c.Seed, 0, 5));
            continue;
        }
        EXPECT_EQ(Rolls(source, c.RollsBeforeReseed), Expected(c.Seed, 0, c.RollsBeforeReseed));
        source.Reseed(c.NewSeed);
        EXPECT_EQ(Rolls(source, 5), Expected(c.NewSeed, 0, 5));
        source.Reseed(c.Seed);
        EXPECT_EQ(Rolls(source, 2), Expected(c.Seed, 0, 2));
    }
}

}  // namespace
}  // namespace cb::run
