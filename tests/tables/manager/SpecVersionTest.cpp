/*
 * Checks the static version record and the experiment value type stored with it. The record
 * outlives a test, so the first test resets it on entry and again on exit.
 */
#include "tables/manager/SpecVersion.h"

#include <gtest/gtest.h>

namespace cb::tables {
namespace {

TEST(SpecVersion, RecordsTheVersionAndOnlyAValidExperiment) {
    SpecVersion::ResetForTesting();
    EXPECT_EQ(SpecVersion::Game(), 0);
    // Experiment version 0 is not valid: the game version is still stored, but the experiment
    // reads back as a default one.
    SpecVersion::SetGame(7, SpecExperiment{"k", "v", 0});
    EXPECT_EQ(SpecVersion::Game(), 7);
    EXPECT_EQ(SpecVersion::GameExperiment(), SpecExperiment{});
    SpecVersion::SetGame(8, SpecExperiment{"k", "v", 3});
    EXPECT_EQ(SpecVersion::GameExperiment(), (SpecExperiment{"k", "v", 3}));
    // Leaving the experiment out clears the one stored with version 8.
    SpecVersion::SetGame(9);
    EXPECT_EQ(SpecVersion::Game(), 9);
    EXPECT_FALSE(SpecVersion::GameExperiment().IsValid());
    SpecVersion::ResetForTesting();
}

TEST(SpecExperiment, ValueSemantics) {
    const SpecExperiment a{"exp", "B", 2}, b{"exp", "B", 2}, c{"exp", "C", 2}, d{"ex", "pB", 2};
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_NE(a, c);
    // Both pairs join to "exp", so a hash over the plain concatenation of key and variant would
    // collide. The next check does the same with "expB".
    EXPECT_NE(SpecExperiment({"exp", "", 2}).Hash(), SpecExperiment({"ex", "p", 2}).Hash());
    EXPECT_NE(a.Hash(), d.Hash());
    EXPECT_FALSE(SpecExperiment{}.IsValid());
    EXPECT_EQ(a.ToString(), "SpecExperiment(Key=exp, Variant=B, Version=2)");
}

}  // namespace
}  // namespace cb::tables
