// The list storage a battle's card table keeps for the next table's, and a table made after
// another playing as one made on a fresh thread.

#include <gtest/gtest.h>

#include "battle/table/KeptBattleLists.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "TableFixture.h"
#include "domain/creature/BuddyHandsState.h"

namespace cb::battle::test {
namespace {

// Every element type has a pool of its own: each test below uses its own type.
template <int N>
struct Tag {};

TEST(KeptBattleListsTest, AKeptListComesBackEmptyWithItsStorage) {
    using Lists = KeptBattleLists<Tag<1>*>;
    std::vector<Tag<1>*> first(5, nullptr);
    const auto* storage = first.data();
    const size_t room = first.capacity();
    Lists::Keep(first);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(Lists::KeptCount(), 1u);

    std::vector<Tag<1>*> next;
    Lists::Lend(next, 3);
    EXPECT_EQ(next.data(), storage) << "the kept storage is handed out again";
    EXPECT_TRUE(next.empty()) << "nothing the earlier list held comes with it";
    EXPECT_EQ(next.capacity(), room);
    EXPECT_EQ(Lists::KeptCount(), 0u);
}

TEST(KeptBattleListsTest, LendTakesTheSmallestStorageWithRoomAndOnlyForAnEmptyList) {
    using Lists = KeptBattleLists<Tag<2>*>;
    for (size_t size : {4u, 16u, 8u}) {
        std::vector<Tag<2>*> list;
        list.reserve(size);
        Lists::Keep(list);
    }
    ASSERT_EQ(Lists::KeptCount(), 3u);
    struct Case {
        size_t count;
        bool empty;
        size_t capacity;  // what the list has after the lend
        size_t keptAfter;
    };
    // In order, each over what the cases before it left kept.
    for (const Case c : {Case{6, true, 8, 2}, Case{2, false, 2, 2}, Case{17, true, 17, 2}, Case{1, true, 4, 1}}) {
        std::vector<Tag<2>*> list;
        if (!c.empty) list.push_back(nullptr);
        list.shrink_to_fit();
        Lists::Lend(list, c.count);
        EXPECT_GE(list.capacity(), c.count) << c.count;
        EXPECT_EQ(list.capacity(), c.capacity) << c.count;
        EXPECT_EQ(list.empty(), c.empty) << "a list's own contents stay: " << c.count;
        EXPECT_EQ(Lists::KeptCount(), c.keptAfter) << c.count;
        list.clear();
        list.shrink_to_fit();  // not kept: the next case sees only what the earlier ones left
    }
    std::vector<Tag<2>*> last;
    Lists::Lend(last, 16);
    EXPECT_EQ(last.capacity(), 16u);
    EXPECT_EQ(Lists::KeptCount(), 0u);
}

TEST(KeptBattleListsTest, AFullPoolKeepsTheLargerStorage) {
    using Lists = KeptBattleLists<Tag<3>*>;
    for (size_t i = 0; i < Lists::Limit; ++i) {
        std::vector<Tag<3>*> list;
        list.reserve(10 + i);
        Lists::Keep(list);
    }
    std::vector<Tag<3>*> small;
    small.reserve(2);
    Lists::Keep(small);
    std::vector<Tag<3>*> large;
    large.reserve(100);
    Lists::Keep(large);
    EXPECT_EQ(Lists::KeptCount(), Lists::Limit);
    std::vector<Tag<3>*> taken;
    Lists::Lend(taken, 50);
    EXPECT_EQ(taken.capacity(), 100u) << "the largest replaced the smallest";
    std::vector<Tag<3>*> none;
    Lists::Lend(none, 3);
    EXPECT_EQ(none.capacity(), 11u) << "the 10 went for the 100, the 2 was never kept";
}

// What one battle's table shows over a few turns: its piles and hands as codes.
std::vector<std::string> PlayTurns(TableFixture& f) {
    std::vector<std::string> seen;
    auto note = [&seen](const std::string& what, const std::vector<std::string>& codes) {
        seen.push_back(what + ":" + std::to_string(codes.size()));
        seen.insert(seen.end(), codes.begin(), codes.end());
    };
    f.table->Open();
    note("deck", TableFixture::Codes(f.table->Deck().Cards()));
    note("discard", TableFixture::Codes(f.table->Cemetery().Cards()));
    note("hand", f.HandCodes());
    for (int32_t turn = 0; turn < 3; ++turn) {
        f.table->RoundStart();
        f.table->StashActorHand();
        f.table->PlayerTurnStart();
        note("hand", f.HandCodes());
        f.table->Sort().RemoveAllHandCards();
        note("deck", TableFixture::Codes(f.table->Deck().Cards()));
        note("discard", TableFixture::Codes(f.table->Cemetery().Cards()));
    }
    // Two buddy turns, a preserved card waiting in the buddy's stash between them.
    domain::BuddyHandsState buddy(2, 2);
    buddy.Deck = {f.MakeCard("B0"), f.MakeCard("B1"),
                  f.MakeCard(CardSpec{"BKept", 1, tables::CardTargetType::Instance, R"([{"$type":"CKeyPreservation"}])"})};
    for (int32_t turn = 0; turn < 2; ++turn) {
        f.table->StashActorHand();
        f.table->BeginActorHands(buddy);
        note("buddy hand", f.HandCodes());
        f.table->Sort().RemoveAllHandCards();
        f.table->EndActorHands(buddy);
        std::vector<std::string> stashed;
        for (const HandCard* card : f.table->StashOf(&buddy)) stashed.push_back(std::string(card->GetCard()->CodeName().view()));
        note("buddy stash", stashed);
        note("buddy deck", TableFixture::Codes(buddy.Deck));
        note("buddy discard", TableFixture::Codes(buddy.Cemetery));
    }
    f.table->Close();
    return seen;
}

std::vector<std::string> PlaySecondBattle() {
    TableFixture f(11);
    f.MakeDeck("Q", 9);
    return PlayTurns(f);
}

// A table keeps its lists' storage for the next; that table must start from its own deck alone
// and play as one made where nothing was kept (a new thread keeps nothing).
// A walk takes its owner's kept list, unless one of the same owner is under way: the nested walk
// then fills a list of its own and the outer one's entries stay as they were. The next walk takes
// the kept list again, with the storage it grew to.
TEST(KeptBattleListsTest, AWalkUnderWayKeepsItsListFromANestedWalkOfTheSameOwner) {
    std::vector<int> kept;
    bool walking = false;
    {
        ScratchWalk<int> outer(kept, walking);
        ASSERT_EQ(&outer.List(), &kept);
        outer.List().assign({1, 2, 3});
        {
            ScratchWalk<int> nested(kept, walking);
            EXPECT_NE(&nested.List(), &kept);
            EXPECT_TRUE(nested.List().empty());
            nested.List().assign({7, 8});
            {
                ScratchWalk<int> deeper(kept, walking);
                EXPECT_NE(&deeper.List(), &kept);
                EXPECT_NE(&deeper.List(), &nested.List());
            }
        }
        EXPECT_TRUE(walking) << "a nested walk's end is not the outer one's";
        EXPECT_EQ(kept, (std::vector<int>{1, 2, 3}));
        kept.clear();
    }
    EXPECT_FALSE(walking);
    ScratchWalk<int> again(kept, walking);
    EXPECT_EQ(&again.List(), &kept);
    EXPECT_GE(again.List().capacity(), 3u);
}

TEST(KeptBattleListsTest, ATableAfterAnotherPlaysAsOneOnAFreshThread) {
    std::vector<std::string> fresh;
    std::thread([&fresh] { fresh = PlaySecondBattle(); }).join();
    {
        TableFixture earlier(3);
        earlier.MakeDeck("P", 14);
        PlayTurns(earlier);
        earlier.table->Open();
        earlier.table->PlayerTurnStart();  // ends with cards in every list
        ASSERT_GT(earlier.table->Sort().Count(), 0);
    }
    const size_t kept = KeptBattleLists<domain::Card*>::KeptCount();
    EXPECT_GE(kept, 3u) << "the piles' and the deck copy's storage is kept";
    const std::vector<std::string> after = PlaySecondBattle();
    ASSERT_EQ(after.size(), fresh.size());
    EXPECT_EQ(after, fresh);
    EXPECT_EQ(after[0], "deck:9");
    EXPECT_NE(std::find(after.begin(), after.end(), "buddy stash:1"), after.end()) << "the preserved card waited in its stash";
}

}  // namespace
}  // namespace cb::battle::test
