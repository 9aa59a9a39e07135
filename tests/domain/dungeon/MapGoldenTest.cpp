// Determinism of map generation. The golden table is the one place where expected values are
// the generator's own output: hashes of the canonical dumps of fixed (chapter, seed) maps. A
// change that moves one must be deliberate: raise MapGenerator::Version and record the new
// hashes together (resumed runs of the old version then no longer regenerate silently).

#include <gtest/gtest.h>


#include "domain/dungeon/MapDump.h"
#include "domain/dungeon/MapGenerator.h"
#include "platform/base/Log.h"

namespace cb::domain {
namespace {

std::unique_ptr<DungeonMap> Make(int32_t chapter, int32_t seed, bool first, MysteryOddsState* odds = nullptr) {
    static const MapGenerator generator(std::make_shared<const MapGenerationConfig>());
    MysteryOddsState fresh;
    return generator.Generate(chapter, seed, MapGenerator::EncounterSeedFor(seed), odds ? odds : &fresh, first);
}

TEST(MapGolden, FixedSeedsGiveTheRecordedMaps) {
    struct Case {
        int32_t Chapter;
        int32_t Seed;
        bool FirstRun;
        uint64_t Hash;
    } cases[] = {
        {0, 0, true, 0x4178d94a6d6b4c7d},
        {0, 12345, false, 0xea046e43f93d7d18},
        {1, -1, false, 0x131e96ed47dbd7fc},
        {1, 2026, true, 0x2800f16692625902},
        {2, 12345, false, 0xa4ca78401f6516f7},
        {2, INT32_MIN, false, 0x89d0bd3f99998dc0},
        {3, 777, false, 0x983bc6bd055bd573},
        {3, INT32_MAX, false, 0x6f32847f1d36dd4b},
        {4, 12345, false, 0x3dfcde94fcd98596},
        {4, 424242, true, 0xb79554eebc28af58},
        {7, 5, false, 0x6be80d76adc52e1c},  // past the per-chapter arrays: chapter 0's settings
    };
    cb::log::LogCapture quiet;
    ASSERT_EQ(MapGenerator::Version, 1) << "a new version needs new golden hashes";
    for (const Case& c : cases) {
        const auto map = Make(c.Chapter, c.Seed, c.FirstRun);
        EXPECT_EQ(map->GeneratorVersion(), MapGenerator::Version);
        const uint64_t hash = MapDump::Hash(*map);
        EXPECT_EQ(hash, c.Hash) << "chapter " << c.Chapter << " seed " << c.Seed << ": 0x" << std::hex << hash << "\n"
                                << MapDump::Picture(*map);
    }
}

TEST(MapGolden, SameInputsGiveTheSameMapAndTheEncounterSeedIsOnlyStored) {
    cb::log::LogCapture quiet;
    for (int32_t chapter = 0; chapter < 5; ++chapter) {
        const auto a = Make(chapter, 99, false);
        const auto b = Make(chapter, 99, false);
        EXPECT_EQ(MapDump::Canonical(*a), MapDump::Canonical(*b));
        MysteryOddsState odds;
        const auto other = MapGenerator(std::make_shared<const MapGenerationConfig>())
                               .Generate(chapter, 99, 123, &odds, false);
        EXPECT_EQ(other->EncounterSeed(), 123);
        // The dump's first line holds the seeds; the rooms are the same.
        const std::string da = MapDump::Canonical(*a);
        const std::string dother = MapDump::Canonical(*other);
        EXPECT_EQ(da.substr(da.find('\n')), dother.substr(dother.find('\n')));
    }
}

TEST(MapGolden, RegeneratingFromTheChangedOddsOnlyChangesMysteryOutcomes) {
    cb::log::LogCapture quiet;
    MysteryOddsState odds;
    odds.ResetToBase(0.1f, -1.0f, 0.0f, 0.03f);
    const auto first = Make(3, 31337, false, &odds);
    const MysteryOddsState after = odds;
    EXPECT_NE(after, MysteryOddsState{});
    const auto again = Make(3, 31337, false, &odds);
    ASSERT_EQ(first->Nodes().size(), again->Nodes().size());
    for (size_t i = 0; i < first->Nodes().size(); ++i) {
        const MapNode& a = *first->Nodes()[i];
        const MapNode& b = *again->Nodes()[i];
        EXPECT_EQ(a.Id(), b.Id());
        EXPECT_EQ(a.GridX(), b.GridX());
        EXPECT_EQ(a.RoomType(), b.RoomType());
        EXPECT_EQ(a.Connections(), b.Connections());
    }
}

TEST(MapGolden, TheEncounterSeedOfAMapSeed) {
    EXPECT_EQ(MapGenerator::EncounterSeedFor(123456789), -1161223891);
}

}  // namespace
}  // namespace cb::domain
