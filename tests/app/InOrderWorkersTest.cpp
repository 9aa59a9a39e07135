#include "app/InOrderWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace cb::app {
namespace {

// An item's outcome names the item, so a taker handed another item's outcome sees it.
std::function<std::string(int32_t)> SlowEarlyItems(int32_t count) {
    return [count](int32_t index) {
        // The first items take longest: the later ones finish first and must wait their turn.
        if (index < 8) std::this_thread::sleep_for(std::chrono::microseconds(200 * (8 - index)));
        if (index % 7 == 3) std::this_thread::sleep_for(std::chrono::microseconds(50));
        return "item " + std::to_string(index) + " of " + std::to_string(count);
    };
}

TEST(InOrderWorkers, EveryItemIsTakenOnceInItemOrderWhateverOrderTheWorkersFinishIn) {
    // More items than the workers may play ahead, so workers wait for room and the taker takes
    // finished items in batches.
    // A window of one item per worker (or none asked, which is one) keeps them waiting for room
    // at almost every item; a wide one lets them finish far ahead of the taker.
    const int32_t count = 1000;
    struct Case {
        int32_t threads, ahead;
    };
    for (const auto [threads, ahead] : {Case{1, 16}, Case{3, 16}, Case{8, 16}, Case{3, 1}, Case{8, 0}, Case{8, 128}}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads, " << ahead << " ahead");
        std::vector<int32_t> indices;
        std::vector<std::string> outcomes;
        const bool ok = PlayInOrder<std::string>(
            count, threads, ahead, [&](std::string&) { return SlowEarlyItems(count); }, [](std::string error) { return "failed: " + error; },
            [&](int32_t i, std::string outcome) {
                indices.push_back(i);
                outcomes.push_back(std::move(outcome));
                return true;
            });
        EXPECT_TRUE(ok) << threads;
        ASSERT_EQ(indices.size(), static_cast<size_t>(count)) << threads;
        for (int32_t i = 0; i < count; ++i) {
            ASSERT_EQ(indices[static_cast<size_t>(i)], i) << threads;
            ASSERT_EQ(outcomes[static_cast<size_t>(i)], "item " + std::to_string(i) + " of 1000") << threads;
        }
    }
}

TEST(InOrderWorkers, ATakerThatStopsEndsThePlayAndNothingAfterItIsTaken) {
    constexpr int32_t kAhead = 16;
    for (const int32_t threads : {1, 4}) {
        std::atomic<int32_t> played{0};
        std::vector<int32_t> taken;
        const bool ok = PlayInOrder<int32_t>(
            100000, threads, kAhead,
            [&](std::string&) {
                return std::function<int32_t(int32_t)>([&](int32_t index) {
                    played.fetch_add(1);
                    return index;
                });
            },
            [](std::string) { return -1; },
            [&](int32_t i, int32_t outcome) {
                taken.push_back(outcome);
                return i < 20;
            });
        EXPECT_FALSE(ok) << threads;
        ASSERT_EQ(taken.size(), 21u) << threads;
        for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], static_cast<int32_t>(i)) << threads;
        // The workers stop too: no more than the room ahead of the last batch taken was played.
        EXPECT_LE(played.load(), 21 + 2 * threads * kAhead) << threads;
    }
}

TEST(InOrderWorkers, AWorkerThatCannotBeMadeOrAnItemThatThrowsGivesTheFailedOutcome) {
    std::vector<std::string> outcomes;
    const bool ok = PlayInOrder<std::string>(
        6, 1, 16,
        [](std::string& error) -> std::function<std::string(int32_t)> {
            error = "no tables";
            return {};
        },
        [](std::string error) { return "failed: " + error; },
        [&](int32_t, std::string outcome) {
            outcomes.push_back(std::move(outcome));
            return true;
        });
    EXPECT_TRUE(ok);
    EXPECT_EQ(outcomes, std::vector<std::string>(6, "failed: no tables"));

    outcomes.clear();
    (void)PlayInOrder<std::string>(
        4, 2, 16,
        [](std::string&) {
            return std::function<std::string(int32_t)>([](int32_t index) -> std::string {
                if (index == 2) throw std::runtime_error("broke");
                return std::to_string(index);
            });
        },
        [](std::string error) { return "failed: " + error; },
        [&](int32_t, std::string outcome) {
            outcomes.push_back(std::move(outcome));
            return true;
        });
    EXPECT_EQ(outcomes, (std::vector<std::string>{"0", "1", "failed: broke", "3"}));
}


// A set-up made while the workers start: every player is made after it is done and sees what it
// made; a set-up that fails or throws has no player made and no item taken, and the workers are
// gone when the call ends (a thread left running would end the test program).
TEST(InOrderWorkers, PlayersAreMadeOnlyOnceTheSetUpIsMadeAndNoneWhenItFails) {
    enum class SetUp { Made, Fails, Throws };
    struct Case {
        SetUp setUp;
        int32_t threads;
    };
    for (const auto [setUp, threads] : {Case{SetUp::Made, 1}, Case{SetUp::Made, 8}, Case{SetUp::Fails, 1}, Case{SetUp::Fails, 8},
                                        Case{SetUp::Throws, 3}}) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(setUp) << " set-up, " << threads << " threads");
        // Written only by the set-up (plain, not atomic: a player made before it was done would
        // read it unsynchronised, and would see zero).
        int32_t made = 0;
        std::atomic<int32_t> players{0}, earlyPlayers{0};
        std::vector<int32_t> taken;
        bool ok = true;
        const auto play = [&] {
            ok = PlayInOrderReusing<int32_t>(
                50, threads, 4,
                [&](std::string&) -> std::function<void(int32_t, int32_t&)> {
                    players.fetch_add(1);
                    if (made != 7) earlyPlayers.fetch_add(1);
                    return [&made](int32_t index, int32_t& outcome) { outcome = index * made; };
                },
                [](std::string) { return -1; },
                [&](int32_t, int32_t& outcome) {
                    taken.push_back(outcome);
                    return true;
                },
                [&] {
                    // Slow enough that every worker is started and waiting before it ends.
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    if (setUp == SetUp::Throws) throw std::runtime_error("no tables");
                    made = 7;
                    return setUp == SetUp::Made;
                });
        };
        if (setUp == SetUp::Throws) {
            EXPECT_THROW(play(), std::runtime_error);
        } else {
            play();
        }
        EXPECT_EQ(earlyPlayers.load(), 0);
        if (setUp == SetUp::Made) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(players.load(), threads);
            ASSERT_EQ(taken.size(), 50u);
            for (int32_t i = 0; i < 50; ++i) EXPECT_EQ(taken[static_cast<size_t>(i)], 7 * i);
        } else {
            if (setUp == SetUp::Fails) {
                EXPECT_FALSE(ok);
            }
            EXPECT_EQ(players.load(), 0);
            EXPECT_TRUE(taken.empty());
        }
    }
}


// A worker fills outcomes the taker is done with again, never one still waiting to be taken, and
// after the first rounds of the ring it is almost never handed a new one (each new one costs the
// buffers the reuse is there to keep).
TEST(InOrderWorkers, AReusedOutcomeIsOneAlreadyTakenAndFewAreNew) {
    const int32_t count = 1000;
    struct Case {
        int32_t threads, ahead;
    };
    for (const auto [threads, ahead] : {Case{1, 4}, Case{3, 16}, Case{8, 2}}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads, " << ahead << " ahead");
        std::atomic<int32_t> takenCount{0};
        std::atomic<int32_t> fresh{0};
        std::atomic<int32_t> notYetTaken{0};
        std::vector<int32_t> taken;
        const bool ok = PlayInOrderReusing<std::vector<int32_t>>(
            count, threads, ahead,
            [&](std::string&) {
                return std::function<void(int32_t, std::vector<int32_t>&)>([&](int32_t index, std::vector<int32_t>& outcome) {
                    if (outcome.empty()) fresh.fetch_add(1);
                    else if (outcome.front() >= takenCount.load()) notYetTaken.fetch_add(1);
                    if (index % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(20));
                    outcome.assign(1, index);
                });
            },
            [](std::string) { return std::vector<int32_t>{}; },
            [&](int32_t i, std::vector<int32_t>& outcome) {
                EXPECT_EQ(outcome, std::vector<int32_t>{i});
                taken.push_back(outcome.front());
                takenCount.store(i + 1);
                return true;
            });
        EXPECT_TRUE(ok);
        ASSERT_EQ(taken.size(), static_cast<size_t>(count));
        EXPECT_EQ(notYetTaken.load(), 0);
        // New ones only for each worker's first item, the ring's first round and each place of
        // the taker's list the first time it is filled.
        EXPECT_LE(fresh.load(), threads + 2 * threads * ahead);
    }
}

// Outcomes are freed as the last round of the ring is taken, while items are still played, not
// all at once after the last one: when the last item is taken, few outcomes are still alive
// (the slots of the final round hold none), and none is left once the call ends.
TEST(InOrderWorkers, TheRingsOutcomesAreFreedBeforeTheLastItemIsTaken) {
    struct Buffer {
        std::atomic<int32_t>& live;
        explicit Buffer(std::atomic<int32_t>& count) : live(count) { live.fetch_add(1); }
        ~Buffer() { live.fetch_sub(1); }
    };
    struct Tracked {
        int32_t index = -1;
        std::shared_ptr<Buffer> buffer;
    };
    constexpr int32_t kThreads = 2, kAhead = 32, kCount = 300;
    std::atomic<int32_t> live{0};
    int32_t liveAtLast = -1;
    const bool ok = PlayInOrderReusing<Tracked>(
        kCount, kThreads, kAhead,
        [&](std::string&) {
            return std::function<void(int32_t, Tracked&)>([&](int32_t index, Tracked& outcome) {
                // Slow items, so the taker takes them one or two at a time and its list stays short.
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                if (!outcome.buffer) outcome.buffer = std::make_shared<Buffer>(live);
                outcome.index = index;
            });
        },
        [](std::string) { return Tracked{}; },
        [&](int32_t i, Tracked& outcome) {
            EXPECT_EQ(outcome.index, i);
            if (i == kCount - 1) liveAtLast = live.load();
            return true;
        });
    EXPECT_TRUE(ok);
    // Kept to the end, the ring's 64 slots alone would hold 63 of them.
    EXPECT_GE(liveAtLast, 1);
    EXPECT_LE(liveAtLast, kThreads * kAhead / 2);
    EXPECT_EQ(live.load(), 0);
}

// The buffer gives the summary hash exactly the values it was given, in order, whatever the
// length of a text (a short one keeps its length in fewer bytes than a long one), one by one or
// in one go.
TEST(TraceItems, HashesAsTheValuesAddedToTheHashItself) {
    for (const size_t length : {size_t{0}, size_t{1}, size_t{17}, size_t{254}, size_t{255}, size_t{256}, size_t{257}, size_t{70000}}) {
        std::string text(length, 'x');
        for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
        const std::vector<std::string> texts = {text, "k", text};
        text::ValueHash direct("t");
        direct.Add(int64_t{3}).Add(std::string_view(text)).Add(2.5f);
        for (const auto& each : texts) direct.Add(std::string_view(each));
        direct.Add(int64_t{-9});
        TraceItems items;
        items.Add(int64_t{3}).Add(std::string_view(text)).Add(2.5f);
        items.AddTexts(texts, [](const std::string& each) { return std::string_view(each); });
        items.Add(int64_t{-9});
        text::ValueHash buffered("t");
        items.AddTo(buffered);
        EXPECT_EQ(buffered.Value(), direct.Value()) << "a text of " << length << " bytes";
    }
}

// Texts added in one go hash as the same texts added one by one, after whatever the buffer held,
// with or without room reserved, empty texts and a long one included; and where the texts part
// still counts.
TEST(TraceItems, TextsAddedInOneGoHashAsTheSameTextsAddedOneByOne) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {""},
        {"battle.start", "", "card.play", std::string(300, 'k')},
        {"ab", "c"},
    };
    for (const auto& texts : cases) {
        for (const bool reserve : {false, true}) {
            TraceItems one, each;
            one.Add(int64_t{7}).Add(1.5f);
            each.Add(int64_t{7}).Add(1.5f);
            if (reserve) each.Reserve(texts.size() + 1, 400);
            for (const auto& text : texts) one.Add(std::string_view(text));
            each.AddTexts(texts, [](const std::string& text) { return std::string_view(text); });
            one.Add(int64_t{-1});
            each.Add(int64_t{-1});
            text::ValueHash a("t"), b("t");
            one.AddTo(a);
            each.AddTo(b);
            EXPECT_EQ(a.Value(), b.Value()) << texts.size() << " texts, reserve " << reserve;
        }
    }
    TraceItems split, joined;
    split.AddTexts(std::vector<std::string>{"ab", "c"}, [](const std::string& text) { return std::string_view(text); });
    joined.AddTexts(std::vector<std::string>{"a", "bc"}, [](const std::string& text) { return std::string_view(text); });
    text::ValueHash a("t"), b("t");
    split.AddTo(a);
    joined.AddTo(b);
    EXPECT_NE(a.Value(), b.Value());
}

}  // namespace
}  // namespace cb::app
