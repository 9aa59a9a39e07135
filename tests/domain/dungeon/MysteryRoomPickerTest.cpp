// Which event a mystery room gets from a list of codes: used-up and previous events left out,
// and one pick per node that a regenerated map repeats.

#include "domain/dungeon/MysteryRoomPicker.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "domain/dungeon/DeterministicRandom.h"
#include "platform/base/Log.h"

namespace cb::domain {
namespace {

using Codes = std::vector<std::string>;

// Two filters run in order: codes in the created list go first, then the excluded code, and the
// second is dropped when it would leave nothing. With source A, B, created B and exclude A, the
// first leaves A and the second would empty the list, so A stays. When the first filter leaves
// nothing, the result is nullopt and not an empty list.
TEST(MysteryRoomPicker, CandidatesDropUsedUpAndPreviousEventsUnlessNothingIsLeft) {
    struct Case {
        const char* Name;
        // nullopt here reaches the call as a null pointer, which is a separate case from an empty
        // list; both give nullopt.
        std::optional<Codes> Source;
        std::optional<Codes> Created;
        std::string Exclude;
        std::optional<Codes> Expected;
        // The counts in the text are of entries, not distinct codes: A, B, A without A goes from 3
        // to 1.
        const char* Logged;  // part of the one info line, or "" for none
    } cases[] = {
        {"no source", std::nullopt, std::nullopt, "", std::nullopt, ""},
        {"empty source", Codes{}, std::nullopt, "", std::nullopt, ""},
        {"empty codes are skipped", Codes{"", "A", "B"}, std::nullopt, "", Codes{"A", "B"}, ""},
        {"enter-once codes already placed", Codes{"A", "B", "C"}, Codes{"B"}, "", Codes{"A", "C"}, ""},
        {"every code used up", Codes{"A"}, Codes{"A"}, "", std::nullopt, ""},
        {"the previous event is left out", Codes{"A", "B", "A"}, std::nullopt, "A", Codes{"B"}, "후보 3→1"},
        {"the previous event when it is the only one", Codes{"A", "A"}, std::nullopt, "A", Codes{"A", "A"}, "하나뿐"},
        {"an excluded code not among them", Codes{"A", "B"}, std::nullopt, "Z", Codes{"A", "B"}, ""},
        {"used up before the exclusion", Codes{"A", "B"}, Codes{"B"}, "A", Codes{"A"}, "하나뿐"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so the counts below belong to a single call.
        log::LogCapture log;
        const auto got = MysteryRoomPicker::Candidates(c.Source ? &*c.Source : nullptr, c.Created ? &*c.Created : nullptr, c.Exclude);
        EXPECT_EQ(got, c.Expected) << c.Name;
        const std::string logged = c.Logged;
        // Counting by tag also catches an unexpected extra line; the text itself is matched
        // afterwards.
        EXPECT_EQ(log.Count(log::Level::Info, "[MysteryRoomPicker]"), logged.empty() ? 0 : 1) << c.Name;
        if (!logged.empty()) {
            EXPECT_EQ(log.Count(log::Level::Info, logged), 1) << c.Name;
        }
    }
}

TEST(MysteryRoomPicker, APickIsTheNodesOwnStreamDrawAndRepeatsForTheSameInputs) {
    const Codes source{"A", "B", "C", "D"};
    std::set<std::string> seen;
    for (int32_t node = 1; node <= 24; ++node) {
        const auto pick = MysteryRoomPicker::Pick(&source, nullptr, "", 1234, node);
        ASSERT_TRUE(pick.has_value());
        // Rebuilds the expected draw independently of the picker: the seed's sub-stream named by
        // the node number. Changing the tag text or the draw order would change the event a saved
        // seed gives.
        DeterministicRandom stream = DeterministicRandom(1234).CreateStream("mystery_select_" + std::to_string(node));
        // The upper bound is exclusive, so the draw is an index from 0 to 3.
        EXPECT_EQ(*pick, source[static_cast<size_t>(stream.Next(0, 4))]) << "node " << node;
        EXPECT_EQ(MysteryRoomPicker::Pick(&source, nullptr, "", 1234, node), pick) << "node " << node << " again";
        seen.insert(*pick);
    }
    EXPECT_GT(seen.size(), 1u) << "different nodes draw on different streams";
    const auto excluded = MysteryRoomPicker::Pick(&source, nullptr, "A", 1234, 3);
    ASSERT_TRUE(excluded.has_value());
    EXPECT_NE(*excluded, "A");
    EXPECT_FALSE(MysteryRoomPicker::Pick(nullptr, nullptr, "", 1234, 3).has_value());
    // With every code used up there is nothing to draw from, so the pick is nullopt, as with a
    // null source.
    const Codes used{"A", "B", "C", "D"};
    EXPECT_FALSE(MysteryRoomPicker::Pick(&source, &used, "", 1234, 3).has_value());
}

TEST(MysteryRoomPicker, ContainsIsExactTextEquality) {
    const Codes list{"Fountain", "fountain2"};
    EXPECT_TRUE(MysteryRoomPicker::Contains(&list, "Fountain"));
    EXPECT_FALSE(MysteryRoomPicker::Contains(&list, "fountain"));
    // A prefix does not match.
    EXPECT_FALSE(MysteryRoomPicker::Contains(&list, "Fount"));
    EXPECT_FALSE(MysteryRoomPicker::Contains(nullptr, "Fountain"));
}

TEST(MysteryRoomPicker, ThePickIsTheFirstDrawOfThePublishedNodeStream) {
    // Published vector: the sub-stream "mystery_select_7" of seed 12345 draws 80 first from
    // Next(0, 100); so among 100 candidates the pick is the 81st.
    std::vector<std::string> hundred;
    // Each code carries its own index, so the picked text shows the draw itself.
    for (int32_t i = 0; i < 100; ++i) hundred.push_back("E" + std::to_string(i));
    EXPECT_EQ(MysteryRoomPicker::Pick(&hundred, nullptr, "", 12345, 7), "E80");
}

}  // namespace
}  // namespace cb::domain
