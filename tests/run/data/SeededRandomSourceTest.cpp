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

// Numbers asked for a block at a time are the stream's next ones, as many as the block holds,
// whether the source rolled before (one by one or in blocks) or was just reseeded.
TEST(SeededRandomSource, ABlockOfNumbersIsTheStreamsNextOnes) {
    struct Case {
        int RollsBefore;
        bool ReseedFirst;
        std::vector<size_t> Blocks;
    } cases[] = {{0, false, {1}}, {0, false, {0, 5}}, {3, false, {4, 60, 1}}, {2, true, {9}}, {0, true, {56, 56}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.RollsBefore << " " << c.ReseedFirst << " " << c.Blocks.size());
        SeededRandomSource source(11);
        std::vector<double> got = Rolls(source, c.RollsBefore);
        int32_t seed = 11;
        if (c.ReseedFirst) {
            seed = 12;
            source.Reseed(seed);
            got.clear();
        }
        for (const size_t block : c.Blocks) {
            std::vector<double> numbers(block, -1.0);
            source.NextDoubles(numbers);
            got.insert(got.end(), numbers.begin(), numbers.end());
        }
        const std::vector<double> rolledAfter = Rolls(source, 2);
        got.insert(got.end(), rolledAfter.begin(), rolledAfter.end());
        EXPECT_EQ(got, Expected(seed, 0, static_cast<int>(got.size())));
    }
}

}  // namespace
}  // namespace cb::run
