#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/dungeon/DeterministicRandom.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/dungeon/SeededRandom.h"
#include "platform/base/Log.h"

namespace cb::domain {
namespace {

// Sequences of the subtractive generator; they are those of the managed runtimes' legacy
// seeded generator, which saved runs of other installations were made with.
TEST(SeededRandom, RawAndRangedDrawsFollowTheSubtractiveSequence) {
    struct Case {
        int32_t Seed;
        int32_t Min, Max;  // Min == Max == 0: raw draws
        std::vector<int32_t> Expected;
    } cases[] = {
        {0, 0, 0, {1559595546, 1755192844, 1649316166}},
        {-1, 0, 0, {534011718, 237820880}},
        // The most negative seed counts as the largest, which is congruent to 0.
        {INT32_MIN, 0, 0, {1559595546, 1755192844}},
        {INT32_MAX, 0, 0, {1559595546, 1755192844}},
        {12345, 0, 100, {6, 7, 77, 51, 79, 82, 16, 73, 26, 50}},
        {42, 0, 100, {66, 14, 12, 52, 16, 26, 72, 51, 17, 76}},
    };
    for (const Case& c : cases) {
        SeededRandom random(c.Seed);
        std::vector<int32_t> got;
        for (size_t i = 0; i < c.Expected.size(); ++i) {
            got.push_back(c.Min == c.Max ? random.Next() : random.Next(c.Min, c.Max));
        }
        EXPECT_EQ(got, c.Expected) << "seed " << c.Seed;
        EXPECT_EQ(random.Draws(), static_cast<int64_t>(c.Expected.size()));
    }
}

// The subtractive generator as it is usually written, slot by slot with the indices worked out
// by remainders: the seeding's grouped passes must leave exactly its table. Seeds cover both
// signs of the seeding's first difference (seeds past 161803398 make it negative), the seeds it
// treats apart and some of every size; 200 draws walk the whole table more than three times.
TEST(SeededRandom, SeedingLeavesTheTableOfTheSlotBySlotMethod) {
    struct Reference {
        int32_t table[56] = {};
        int next = 0;
        int nextP = 21;
        explicit Reference(int32_t seed) {
            const int64_t big = 2147483647;
            const int64_t s = seed == INT32_MIN ? big : (seed < 0 ? -int64_t{seed} : int64_t{seed});
            int64_t mj = 161803398 - s;
            table[55] = static_cast<int32_t>(mj);
            int64_t mk = 1;
            for (int i = 1; i < 55; ++i) {
                const int slot = (21 * i) % 55;
                table[slot] = static_cast<int32_t>(mk);
                mk = mj - mk;
                if (mk < 0) mk += big;
                mj = table[slot];
            }
            for (int pass = 1; pass < 5; ++pass) {
                for (int i = 1; i < 56; ++i) {
                    int32_t v = static_cast<int32_t>(static_cast<uint32_t>(table[i]) - static_cast<uint32_t>(table[1 + (i + 30) % 55]));
                    if (v < 0) v += 2147483647;
                    table[i] = v;
                }
            }
        }
        int32_t Draw() {
            if (++next >= 56) next = 1;
            if (++nextP >= 56) nextP = 1;
            int32_t v = static_cast<int32_t>(static_cast<uint32_t>(table[next]) - static_cast<uint32_t>(table[nextP]));
            if (v == 2147483647) --v;
            if (v < 0) v += 2147483647;
            table[next] = v;
            return v;
        }
    };
    for (const int32_t seed : {0, 1, -1, 2, 17, -17, 12345, 161803397, 161803398, 161803399, -161803399, 1 << 30, 2147483646,
                               INT32_MAX, INT32_MIN, INT32_MIN + 1, 987654321, -987654321}) {
        Reference reference(seed);
        SeededRandom random(seed);
        for (int i = 0; i < 200; ++i) ASSERT_EQ(random.Next(), reference.Draw()) << "seed " << seed << ", draw " << i;
    }
}

TEST(SeededRandom, EmptyRangeConsumesADrawAndAReversedRangeThrows) {
    SeededRandom a(12345);
    SeededRandom b(12345);
    EXPECT_EQ(a.Next(5, 5), 5);
    b.Next();
    EXPECT_EQ(a.Next(0, 100), b.Next(0, 100));
    EXPECT_THROW(a.Next(6, 5), std::out_of_range);
    EXPECT_THROW(a.Next(-1), std::out_of_range);
}

TEST(SeededRandom, FullRangeUsesTwoDrawsAndStaysInRange) {
    SeededRandom random(7);
    for (int i = 0; i < 1000; ++i) {
        const int64_t before = random.Draws();
        (void)random.Next(INT32_MIN, INT32_MAX);
        EXPECT_EQ(random.Draws() - before, 2);
    }
    SeededRandom wide(7);
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = wide.Next(-2, INT32_MAX);
        EXPECT_GE(v, -2);
        EXPECT_LT(v, INT32_MAX);
    }
}

TEST(SeededRandom, FastForwardLandsOnTheSameStateAsDrawing) {
    SeededRandom drawn(99);
    for (int i = 0; i < 137; ++i) drawn.Next();
    SeededRandom forwarded(99);
    forwarded.FastForward(137);
    forwarded.FastForward(10);  // behind the position: nothing
    EXPECT_EQ(forwarded.Draws(), 137);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(forwarded.Next(), drawn.Next());
}

TEST(DungeonRandom, EachKindHasItsOwnStreamOnTheMixedSeed) {
    struct Case {
        DungeonSeedType Kind;
        int32_t StreamSeed;
        std::vector<int32_t> First3;
    } cases[] = {
        {DungeonSeedType::Tree, 12345, {6, 7, 77}},
        {DungeonSeedType::Enemy, -1640543864, {31, 48, 55}},
        {DungeonSeedType::Mystery, 1013891931, {33, 59, 17}},
        {DungeonSeedType::CardPool, -626631382, {34, 66, 24}},
        {DungeonSeedType::RelicPool, 2027804413, {30, 42, 49}},
        {DungeonSeedType::Booty, 387272780, {49, 55, 2}},
        {DungeonSeedType::Berserk, -1253250529, {9, 53, 59}},
        {DungeonSeedType::Equip, 1401185262, {46, 38, 34}},
    };
    EXPECT_EQ(static_cast<int32_t>(DungeonRandom::KNUTH_MULTIPLIER), -1640531535);
    EXPECT_EQ(DungeonRandom::StreamSeed(777, DungeonSeedType::Mystery), 777 ^ 0x3C6EF362);
    // Draw the kinds interleaved in reverse order: no kind's draws may shift another's.
    DungeonRandom random(12345);
    std::vector<std::vector<int32_t>> got(std::size(cases));
    for (int round = 0; round < 3; ++round) {
        for (size_t i = std::size(cases); i-- > 0;) got[i].push_back(random.Range(cases[i].Kind, 0, 100));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(DungeonRandom::StreamSeed(12345, cases[i].Kind), cases[i].StreamSeed) << ToString(cases[i].Kind);
        EXPECT_EQ(got[i], cases[i].First3) << ToString(cases[i].Kind);
    }
    EXPECT_EQ(random.MasterSeed(), 12345);
}

TEST(DungeonRandom, SameMasterSeedGivesSameSequencesAndShuffles) {
    DungeonRandom a(-5);
    DungeonRandom b(-5);
    std::vector<int> la{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<int> lb = la;
    a.Shuffle(DungeonSeedType::CardPool, la);
    b.Shuffle(DungeonSeedType::CardPool, lb);
    EXPECT_EQ(la, lb);
    EXPECT_NE(la, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Value(DungeonSeedType::Booty), b.Value(DungeonSeedType::Booty));
    // One element and none: no draw.
    std::vector<int> one{9};
    std::vector<int> none;
    a.Shuffle(DungeonSeedType::Tree, one);
    a.Shuffle(DungeonSeedType::Tree, none);
    EXPECT_EQ(one, std::vector<int>{9});
    EXPECT_EQ(a.Positions()[0], 0);
}

TEST(DungeonRandom, RestoredPositionsContinueEveryStreamWhereItStopped) {
    DungeonRandom played(2024);
    for (int i = 0; i < 5; ++i) played.Range(DungeonSeedType::CardPool, 0, 1000);
    played.Range(DungeonSeedType::RelicPool, INT32_MIN, INT32_MAX);  // two raw draws
    played.Value(DungeonSeedType::Booty);
    const auto saved = played.Positions();
    EXPECT_EQ(saved[3], 5);
    EXPECT_EQ(saved[4], 2);
    EXPECT_EQ(saved[5], 1);

    DungeonRandom resumed(2024);
    ASSERT_TRUE(resumed.Restore(saved));
    for (size_t v = 0; v < DungeonRandom::StreamCount; ++v) {
        const auto kind = static_cast<DungeonSeedType>(v);
        EXPECT_EQ(resumed.Range(kind, 0, 1 << 30), played.Range(kind, 0, 1 << 30)) << ToString(kind);
    }
}

// A random started over (a kept battle context's, between battles) draws every stream as a new
// one of the new seed does, whatever streams it had drawn from before and however far; and so
// does a copy, which carries the streams drawn so far.
TEST(DungeonRandom, StartedOverOrCopiedItDrawsAsANewOneOfItsSeed) {
    struct Case {
        int32_t Before, After;
        std::vector<std::pair<DungeonSeedType, int32_t>> Drawn;  // kind, draws made before
    } cases[] = {
        {1, 2, {}},
        {7, 7, {{DungeonSeedType::CardPool, 3}}},  // the same seed again: from its start
        {-5, 11, {{DungeonSeedType::Booty, 1}, {DungeonSeedType::Mystery, 40}, {DungeonSeedType::RelicPool, 2}}},
        {INT32_MIN, 0, {{DungeonSeedType::CardPool, 1}, {DungeonSeedType::Booty, 1}}},
    };
    const auto draws = [](DungeonRandom& random) {
        std::vector<int32_t> out;
        for (size_t v = 0; v < DungeonRandom::StreamCount; ++v)
            for (int i = 0; i < 3; ++i) out.push_back(random.Range(static_cast<DungeonSeedType>(v), 0, 1000000));
        return out;
    };
    for (const Case& c : cases) {
        DungeonRandom random(c.Before);
        for (const auto& [kind, count] : c.Drawn)
            for (int32_t i = 0; i < count; ++i) (void)random.Value(kind);
        const auto before = random.Positions();
        DungeonRandom copy = random;
        EXPECT_EQ(copy.Positions(), before) << "seed " << c.Before;
        for (const auto& [kind, count] : c.Drawn) EXPECT_EQ(copy.Value(kind), random.Value(kind)) << ToString(kind);
        random.StartOver(c.After);
        EXPECT_EQ(random.MasterSeed(), c.After);
        EXPECT_EQ(random.Positions(), (std::array<int64_t, DungeonRandom::StreamCount>{})) << "seed " << c.Before;
        DungeonRandom fresh(c.After);
        EXPECT_EQ(draws(random), draws(fresh)) << "seed " << c.Before << " then " << c.After;
        EXPECT_EQ(random.Positions(), fresh.Positions());
    }
}

TEST(DungeonRandom, RestoreRefusesImpossiblePositionsAndChangesNothing) {
    for (const int64_t bad : {int64_t{-1}, DungeonRandom::MaxRestorableDraws + 1, INT64_MAX}) {
        DungeonRandom random(1);
        std::array<int64_t, DungeonRandom::StreamCount> positions{};
        positions[0] = 3;
        positions[7] = bad;
        EXPECT_FALSE(random.Restore(positions));
        EXPECT_EQ(random.Positions(), (std::array<int64_t, DungeonRandom::StreamCount>{}));
    }
}

TEST(DeterministicRandom, HashCombineIsFnv1aOverSeedBytesAndUtf16Units) {
    struct Case {
        int32_t Seed;
        std::optional<std::string_view> Tag;
        int32_t Expected;
    } cases[] = {
        {0, "anchor", -347504796},
        {1, "route", 717321065},
        {12345, "assigner", -1295919874},
        {0, std::nullopt, 1268118805},
        {0, "", 1268118805},
        {12345, "mystery_select_7", -675928192},
        // U+AC00 is mixed as the one unit 0xAC00 (as two bytes it would be 326660249).
        {0, "\xEA\xB0\x80", 286997519},
        // Beyond the basic plane: the two surrogate units.
        {7, "a\xF0\x9F\x98\x80", 1302311588},
        // ASCII on both sides of a multi-byte character: each byte its own unit, the character one.
        {3, "x\xEA\xB0\x80y_12", 994613117},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeterministicRandom::HashCombine(c.Seed, c.Tag), c.Expected) << (c.Tag ? *c.Tag : "(none)");
    }
}

// A tag built from pieces is the text the pieces make, numbers written as std::to_string writes
// them, so its streams are those the concatenated text names; a tag past the buffer is refused.
TEST(StreamTag, IsTheTextOfItsPiecesAndNamesTheSameStream) {
    struct Case {
        int32_t First;
        int32_t Second;
    } cases[] = {{0, 0}, {2, -14}, {INT32_MIN, INT32_MAX}, {-1, 1000000}};
    for (const Case& c : cases) {
        const std::string expected = "path_choice_" + std::to_string(c.First) + "_" + std::to_string(c.Second);
        const StreamTag tag = StreamTag("path_choice_").Append(c.First).Append("_").Append(c.Second);
        EXPECT_EQ(tag.View(), expected);
        EXPECT_EQ(StreamRoot(-9).StreamSeed(tag.View()), DeterministicRandom::HashCombine(-9, expected)) << expected;
    }
    EXPECT_EQ(StreamRoot(-9).StreamSeed(StreamTag("path_choice_").Append(2).Append("_").Append(-14).View()), 415814928);
    StreamTag full(std::string(60, 'a'));
    EXPECT_THROW(full.Append(12345), std::length_error);
    EXPECT_THROW(full.Append("bcdef"), std::length_error);
    EXPECT_EQ(full.Append("bcd").View(), std::string(60, 'a') + "bcd");
    EXPECT_THROW(StreamTag(std::string(65, 'a')), std::length_error);
}

TEST(DeterministicRandom, SubStreamsDependOnlyOnSeedAndTag) {
    DeterministicRandom fresh(0);
    DeterministicRandom used(0);
    for (int i = 0; i < 17; ++i) used.Next(0, 10);
    DeterministicRandom a = fresh.CreateStream("anchor");
    DeterministicRandom b = used.CreateStream("anchor");
    EXPECT_EQ(a.Seed(), -347504796);
    std::vector<int32_t> got;
    for (int i = 0; i < 5; ++i) {
        const int32_t v = a.Next(0, 100);
        EXPECT_EQ(b.Next(0, 100), v);
        got.push_back(v);
    }
    EXPECT_EQ(got, (std::vector<int32_t>{95, 66, 80, 60, 10}));
    DeterministicRandom select = DeterministicRandom(12345).CreateStream("mystery_select_7");
    got.clear();
    for (int i = 0; i < 5; ++i) got.push_back(select.Next(0, 100));
    EXPECT_EQ(got, (std::vector<int32_t>{80, 50, 40, 72, 99}));
}

// A root made from a bare seed gives the generator's steps the streams a full stream of that
// seed would, and a root taken from a stream that has drawn still speaks for its seed.
TEST(StreamRoot, GivesTheStreamsOfItsSeedsFullStream) {
    const std::pair<int32_t, std::string_view> cases[] = {
        {0, "anchor"}, {-1, "assigner"}, {2147483647, "route"}, {-2147483647 - 1, "mystery_roll"}, {12345, ""},
    };
    for (const auto& [seed, tag] : cases) {
        DeterministicRandom used(seed);
        for (int i = 0; i < 3; ++i) used.Next(0, 10);
        const StreamRoot bare(seed);
        const StreamRoot taken(used);
        DeterministicRandom expected = DeterministicRandom(seed).CreateStream(tag);
        DeterministicRandom fromBare = bare.CreateStream(tag);
        DeterministicRandom fromTaken = taken.CreateStream(tag);
        EXPECT_EQ(bare.StreamSeed(tag), expected.Seed()) << seed << " " << tag;
        EXPECT_EQ(taken.StreamSeed(tag), expected.Seed()) << seed << " " << tag;
        for (int i = 0; i < 4; ++i) {
            const int32_t v = expected.Next(0, 1000);
            EXPECT_EQ(fromBare.Next(0, 1000), v) << seed << " " << tag;
            EXPECT_EQ(fromTaken.Next(0, 1000), v) << seed << " " << tag;
        }
    }
}

// Shuffling texts (values that own memory) keeps every text and gives the order the same
// shuffle gives their positions: a step that draws its own slot leaves the element in place.
TEST(SeededShuffles, EveryElementOfAnyTypeSurvivesInTheOrderOfTheIndexShuffle) {
    for (int32_t seed = 0; seed < 40; ++seed) {
        for (size_t size = 2; size <= 9; ++size) {
            std::vector<std::string> texts;
            std::vector<size_t> positions;
            for (size_t i = 0; i < size; ++i) {
                texts.push_back("a text long enough to live on the heap, number " + std::to_string(i));
                positions.push_back(i);
            }
            const auto expected = [&](const std::vector<size_t>& order) {
                std::vector<std::string> out;
                for (const size_t p : order) out.push_back(texts[p]);
                return out;
            };
            std::vector<std::string> viaDungeon = texts;
            std::vector<size_t> dungeonOrder = positions;
            DungeonRandom(seed).Shuffle(DungeonSeedType::CardPool, viaDungeon);
            DungeonRandom(seed).Shuffle(DungeonSeedType::CardPool, dungeonOrder);
            EXPECT_EQ(viaDungeon, expected(dungeonOrder)) << "seed " << seed << ", size " << size;

            std::vector<std::string> viaStream = texts;
            std::vector<size_t> streamOrder = positions;
            DeterministicRandom(seed).Shuffle(viaStream);
            DeterministicRandom(seed).Shuffle(streamOrder);
            EXPECT_EQ(viaStream, expected(streamOrder)) << "seed " << seed << ", size " << size;
        }
    }
}

TEST(DeterministicRandom, ShuffleAndChoiceConsumeTheStatedDraws) {
    DeterministicRandom random(0);
    std::vector<int> list{0, 1, 2, 3, 4};
    random.Shuffle(list);
    EXPECT_EQ(list, (std::vector<int>{0, 1, 2, 4, 3}));
    EXPECT_EQ(random.Draws(), 4);

    // Both shuffles give the same order from the same state.
    DungeonRandom dungeon(0);
    std::vector<int> viaDungeon{0, 1, 2, 3, 4};
    dungeon.Shuffle(DungeonSeedType::Tree, viaDungeon);
    EXPECT_EQ(viaDungeon, list);

    std::vector<int> one{4};
    std::vector<int> empty;
    random.Shuffle(one);
    random.Shuffle(empty);
    EXPECT_EQ(random.Draws(), 4);

    const std::vector<int> single{42};
    EXPECT_EQ(random.Choice(single), 42);  // a draw even with one candidate
    EXPECT_EQ(random.Draws(), 5);

    cb::log::LogCapture log;
    EXPECT_EQ(random.Choice(empty), 0);
    EXPECT_EQ(random.Draws(), 5);
    EXPECT_EQ(log.Count(cb::log::Level::Error, "[DeterministicRandom] Choice: list is null or empty."), 1);
}

// The shuffle is Fisher-Yates with one Next(0, i + 1) per step from the top; skipping a shuffle
// makes the same draws. Seeds include the extremes the seeding treats apart.
TEST(SeededRandom, ShuffleIsOneNextPerStepAndSkippingDrawsTheSame) {
    for (const int32_t seed : {0, 1, 17, -5, 2147483647, -2147483647 - 1}) {
        for (const size_t size : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{56}, size_t{200}}) {
            std::vector<int> expected(size);
            for (size_t i = 0; i < size; ++i) expected[i] = static_cast<int>(i);
            std::vector<int> shuffled = expected;
            SeededRandom reference(seed);
            for (size_t i = size; i-- > 1;) {
                std::swap(expected[i], expected[static_cast<size_t>(reference.Next(0, static_cast<int32_t>(i + 1)))]);
            }
            SeededRandom fast(seed);
            fast.Shuffle(shuffled);
            EXPECT_EQ(shuffled, expected) << "seed " << seed << ", size " << size;
            SeededRandom skipped(seed);
            skipped.SkipShuffle(size);
            EXPECT_EQ(fast.Draws(), reference.Draws()) << "seed " << seed << ", size " << size;
            EXPECT_EQ(skipped.Draws(), reference.Draws()) << "seed " << seed << ", size " << size;
            for (int k = 0; k < 3; ++k) {
                const int32_t next = reference.Next();
                EXPECT_EQ(fast.Next(), next) << "seed " << seed << ", size " << size;
                EXPECT_EQ(skipped.Next(), next) << "seed " << seed << ", size " << size;
            }
        }
    }
}

TEST(DeterministicRandom, NextFloatCanNarrowToExactlyOne) {
    // Seed 0's draw number 5,800,139 lies within half a float step below 1.
    SeededRandom raw(0);
    raw.FastForward(5800139);
    EXPECT_LT(raw.NextDouble(), 1.0);
    DeterministicRandom random(0);
    for (int i = 0; i < 5800139; ++i) random.Next(0, 1);
    EXPECT_EQ(random.NextFloat(), 1.0f);
}

TEST(DeterministicRandom, GaussianKeepsTheSpareForTheNextCall) {
    DeterministicRandom a(3);
    const float first = a.NextGaussian(0.0f, 1.0f);
    const int64_t afterFirst = a.Draws();
    const float second = a.NextGaussian(10.0f, 2.0f);
    EXPECT_EQ(a.Draws(), afterFirst);  // the spare costs no draw
    EXPECT_GE(afterFirst, 2);
    DeterministicRandom b(3);
    EXPECT_EQ(b.NextGaussian(0.0f, 1.0f), first);
    EXPECT_EQ(b.NextGaussian(10.0f, 2.0f), second);
    EXPECT_NE(second, 10.0f + 2.0f * first);
}

}  // namespace
}  // namespace cb::domain
