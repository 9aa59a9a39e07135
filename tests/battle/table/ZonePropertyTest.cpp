// Over random sequences of draws, plays, discards, returns, insertions and actor swaps, a card is
// never in more than one of the draw pile, the hand and the discard pile (stashes and a buddy's
// own piles count as places too), and no card of the player is lost.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "TableFixture.h"
#include "domain/creature/BuddyHandsState.h"

namespace cb::battle::test {
namespace {

using domain::BuddyHandsState;

// The parameter is a seed for both the table fixture and the walk, so a failure is replayed by its
// seed.
class ZoneProperty : public ::testing::TestWithParam<uint64_t> {};

// Counts by pointer, so two cards with one code stay apart. A card found nowhere has no entry at
// all, which the caller reads as lost. The buddy's own lists are looked at only while it is not in
// front.
std::map<const Card*, int32_t> Places(TableFixture& f, const BuddyHandsState& buddy, bool buddyInFront) {
    std::map<const Card*, int32_t> seen;
    for (const Card* card : f.table->Deck().Cards()) ++seen[card];
    for (const Card* card : f.table->Cemetery().Cards()) ++seen[card];
    for (int32_t i = 0; i < f.table->Sort().Count(); ++i) ++seen[f.Hand(i)->GetCard()];
    for (const HandCard* held : f.table->StashOf(nullptr)) ++seen[held->GetCard()];
    // The actor is the key of a stash, with nullptr for the player; StashOf takes it non-const,
    // hence the cast.
    for (const HandCard* held : f.table->StashOf(const_cast<BuddyHandsState*>(&buddy))) ++seen[held->GetCard()];
    if (!buddyInFront) {
        for (const Card* card : buddy.Deck) ++seen[card];
        for (const Card* card : buddy.Cemetery) ++seen[card];
    }
    return seen;
}

TEST_P(ZoneProperty, ACardIsInAtMostOneZoneAndNoneIsLost) {
    TableFixture f(GetParam());
    std::mt19937_64 rng(GetParam() * 7919 + 1);
    // Gives 0 to n - 1. It divides by n, so n must not be 0; the steps below check for an empty
    // hand or pile before they roll.
    auto roll = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint64_t>(n)); };
    std::vector<Card*> player = f.MakeDeck("P", 12, 0);
    BuddyHandsState buddy(2, 2);
    std::vector<Card*> buddyCards;
    for (int32_t i = 0; i < 6; ++i) buddyCards.push_back(f.MakeCard("B" + std::to_string(i), 0));
    buddy.Deck = buddyCards;
    std::vector<Card*> inserted;
    f.table->Open();
    f.table->PlayerTurnStart();
    bool buddyInFront = false;
    for (int32_t step = 0; step < 400; ++step) {
        const int32_t handCount = f.table->Sort().Count();
        // A step whose condition does not hold does nothing, and the checks after the switch still
        // run.
        switch (roll(9)) {
            case 0:
                f.table->Sort().Draw(1 + roll(4), domain::DrawOrigin::Ability);
                break;
            case 1:
                // The outcome is dropped on purpose: played or refused, the card must still be in
                // one place.
                if (handCount > 0) (void)f.table->AutoExecute(*f.Hand(roll(handCount)), {});
                break;
            case 2:
                if (handCount > 0)
                    f.table->Cemetery().DiscardFromHand(*f.Hand(roll(handCount)), domain::CemeteryReason::ActiveDiscard);
                break;
            case 3:
                if (f.table->Cemetery().CardCount() > 0) {
                    const auto& pile = f.table->Cemetery().Cards();
                    f.table->Cemetery().ReturnToHand(pile[static_cast<size_t>(roll(static_cast<int32_t>(pile.size())))]);
                }
                break;
            case 4: {
                // The step number keeps the codes of inserted cards apart. ReturnToHand matches by
                // code, so with a shared code it could move another card than the one picked.
                Card* made = f.MakeCard("I" + std::to_string(step), 0);
                inserted.push_back(made);
                auto task = f.table->InsertCardsAsync({made}, static_cast<domain::CardInsertTarget>(roll(3)),
                                                      domain::CardInsertSource::Middle, domain::CemeteryReason::Use,
                                                      roll(2) == 0, {});
                // The insertion has to be over here, or the checks below would look at a half-done
                // move.
                ASSERT_TRUE(task.IsCompletedSuccessfully());
                break;
            }
            case 5:
                if (!buddyInFront) {
                    // The player's hand is put away before the buddy's zones come to the table.
                    f.table->StashActorHand();
                    f.table->BeginActorHands(buddy);
                    buddyInFront = true;
                }
                break;
            case 6:
                if (buddyInFront) {
                    // The buddy's hand is emptied while its zones are still on the table; its
                    // cards must be found in its own lists once it has left.
                    f.table->Sort().RemoveAllHandCards();
                    f.table->EndActorHands(buddy);
                    buddyInFront = false;
                    f.table->StashActorHand();
                    f.table->PlayerTurnStart();
                }
                break;
            case 7:
                if (!buddyInFront) {
                    f.table->Sort().RemoveAllHandCards();
                    f.table->RoundStart();
                    f.table->PlayerTurnStart();
                }
                break;
            case 8:
                // Jobs queued by earlier steps run at a random later step, so the zones are also
                // checked with work still waiting.
                f.queue.Drain();
                break;
        }
        const auto seen = Places(f, buddy, buddyInFront);
        // The map holds just the cards that were found, so this catches a doubled card but not a
        // lost one.
        for (const auto& [card, count] : seen)
            ASSERT_LE(count, 1) << "step " << step << ": " << card->CodeName().view() << " is in " << count << " places";
        // With the buddy in front Places does not look at piles set aside for the swap, so loss is
        // judged only with the player in front.
        if (!buddyInFront) {
            for (const Card* card : player) ASSERT_EQ(seen.count(card), 1u) << "step " << step << ": lost " << card->CodeName().view();
            for (const Card* card : buddyCards)
                ASSERT_EQ(seen.count(card), 1u) << "step " << step << ": lost " << card->CodeName().view();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ZoneProperty, ::testing::Values(1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u));

}  // namespace
}  // namespace cb::battle::test
