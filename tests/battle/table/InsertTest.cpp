// Card insertion: destinations, order, left-out cards and cancellation at each step.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TableFixture.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/base/Log.h"

namespace cb::battle::test {
namespace {

using domain::CardInsertSource;
using domain::CardInsertTarget;
using domain::CemeteryReason;

// Cancels the insertion's source at a chosen step; counts the steps it saw.
class CancellingPresentation final : public ICardInsertPresentation {
public:
    platform::async::Task<void> PresentAsync(std::span<Card* const> cards, CardInsertSource, platform::async::CancellationToken) override {
        presented = static_cast<int32_t>(cards.size());
        // Presenting comes before any card is distributed, so a cancel here keeps the whole list
        // out.
        if (cancelAtPresent && source) source->Cancel();
        return platform::async::Task<void>::CompletedTask();
    }
    platform::async::Task<void> DistributeAsync(Card*, CardInsertTarget, int32_t index, platform::async::CancellationToken) override {
        distributed.push_back(index);
        // The cancel falls while this card is on its way, before it has entered: at index 1, card
        // 0 is in its zone and card 1 is not.
        if (index == cancelAtDistribute && source) source->Cancel();
        return platform::async::Task<void>::CompletedTask();
    }
    platform::async::CancellationTokenSource* source = nullptr;
    bool cancelAtPresent = false;
    // No card has index -1, so by default nothing is cancelled.
    int32_t cancelAtDistribute = -1;
    int32_t presented = 0;
    std::vector<int32_t> distributed;
};

// Puts a second table on the fixture's battle, so a test can choose the presentation its
// insertions go through.
struct InsertFixture : TableFixture {
    explicit InsertFixture(ICardInsertPresentation* presentation = nullptr) {
        CardTableServices services{&battle, &random, &prompt, &host};
        // Null leaves the table with its own headless presentation.
        services.InsertPresentation = presentation;
        own = std::make_unique<UICardHands>(services);
        own->Initialize(CardTableBalance{});
        battle.hands = own.get();
        own->Open();
    }
    // This body runs before own is destroyed, so the battle is never left pointing at a dead
    // table.
    ~InsertFixture() { battle.hands = table.get(); }
    void Insert(std::vector<Card*> list, CardInsertTarget target, bool front = false,
                CemeteryReason reason = CemeteryReason::Use, platform::async::CancellationToken ct = {}) {
        auto task = own->InsertCardsAsync(std::move(list), target, CardInsertSource::Middle, reason, front, ct);
        // Holds for cancelled insertions as well: they finish early but successfully, and only the
        // zones show how far they came.
        ASSERT_TRUE(task.IsCompletedSuccessfully());
    }
    std::vector<std::string> Hand() {
        std::vector<std::string> codes;
        for (int32_t i = 0; i < own->Sort().Count(); ++i) codes.emplace_back(own->Sort().At(i)->GetCard()->CodeName().view());
        return codes;
    }
    std::unique_ptr<UICardHands> own;
};

TEST(InsertCardsTest, EachTargetReceivesTheCardsInOrder) {
    InsertFixture f;
    Card* a = f.MakeCard("A");
    Card* b = f.MakeCard("B");
    f.Insert({a, b}, CardInsertTarget::Hand);
    EXPECT_EQ(f.Hand(), (std::vector<std::string>{"A", "B"}));
    // C goes to the front first and D then goes in front of C, so the inserted cards end up in
    // reverse order.
    f.Insert({f.MakeCard("C"), f.MakeCard("D")}, CardInsertTarget::Hand, true);
    EXPECT_EQ(f.Hand(), (std::vector<std::string>{"D", "C", "A", "B"})) << "each goes to the front";

    Card* p = f.MakeCard("P");
    Card* q = f.MakeCard("Q");
    f.Insert({p, q}, CardInsertTarget::Cemetery, false, CemeteryReason::ActiveDiscard);
    EXPECT_EQ(f.own->Cemetery().Cards(), (std::vector<Card*>{p, q}));
    EXPECT_EQ(f.own->Cemetery().TurnActiveDiscardCount(), 2) << "the reason reaches the pile";

    const int32_t drawnBefore = f.random.drawn;
    f.Insert({f.MakeCard("X"), f.MakeCard("Y"), f.MakeCard("Z")}, CardInsertTarget::Deck);
    EXPECT_EQ(f.own->Deck().Cards().size(), 3u);
    // Shuffling three cards takes two random draws. A shuffle after each card would take 0 + 1 + 2
    // = 3.
    EXPECT_EQ(f.random.drawn, drawnBefore + 2) << "one shuffle of three cards at the end";
}

TEST(InsertCardsTest, MissingAndDisposedCardsAreLoggedAndLeftOut) {
    InsertFixture f;
    Card* gone = f.MakeCard("Gone");
    gone->Dispose();
    Card* kept = f.MakeCard("Kept");
    // Opened just before the insertion, so only its own errors are counted: one for the null entry
    // and one naming the disposed card.
    log::LogCapture capture;
    f.Insert({nullptr, gone, kept}, CardInsertTarget::Hand);
    EXPECT_EQ(f.Hand(), (std::vector<std::string>{"Kept"}));
    EXPECT_EQ(capture.Count(log::Level::Error, "null"), 1);
    EXPECT_EQ(capture.Count(log::Level::Error, "Gone"), 1);
}

TEST(InsertCardsTest, ACancelledInsertionLeavesTheRestInNoZone) {
    struct Case {
        bool atPresent;
        int32_t atDistribute;
        size_t entered;
    };
    // Cancelled while presenting or at card 0, nothing enters; at card 1, only A does; without a
    // cancel all three do. The presentation is shown all three cards in each case, since it runs
    // before the first check that could stop them.
    for (const Case c : {Case{true, -1, 0}, Case{false, 0, 0}, Case{false, 1, 1}, Case{false, -1, 3}}) {
        CancellingPresentation presentation;
        platform::async::CancellationTokenSource source;
        presentation.source = &source;
        presentation.cancelAtPresent = c.atPresent;
        presentation.cancelAtDistribute = c.atDistribute;
        InsertFixture f(&presentation);
        f.Insert({f.MakeCard("A"), f.MakeCard("B"), f.MakeCard("C")}, CardInsertTarget::Cemetery, false, CemeteryReason::Use,
                 source.Token());
        EXPECT_EQ(static_cast<size_t>(f.own->Cemetery().CardCount()), c.entered) << c.atDistribute;
        EXPECT_EQ(presentation.presented, 3);
    }
}

TEST(InsertCardsTest, ASwitchedOffTableTakesNoCardIntoTheHand) {
    InsertFixture f;
    f.own->Close();
    // The insertion still completes successfully, and the card is simply not taken.
    f.Insert({f.MakeCard("A")}, CardInsertTarget::Hand);
    EXPECT_EQ(f.own->Sort().Count(), 0);
}


// The screens' note of a card entering a pile: one per card, after the pile holds it and its
// reactions ran; none for the hand (OnHandEnter tells that) nor for a card that entered no zone.
TEST(InsertCardsTest, EachCardEnteringAPileIsToldOnceAfterItIsThere) {
    struct Case {
        const char* name;
        CardInsertTarget target;
        int32_t cancelAtDistribute;
        size_t told;
    };
    const Case cases[] = {
        {"draw pile", CardInsertTarget::Deck, -1, 3},
        {"discard pile", CardInsertTarget::Cemetery, -1, 3},
        {"hand", CardInsertTarget::Hand, -1, 0},
        {"discard pile, cancelled at the second card", CardInsertTarget::Cemetery, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CancellingPresentation presentation;
        platform::async::CancellationTokenSource source;
        presentation.source = &source;
        presentation.cancelAtDistribute = c.cancelAtDistribute;
        InsertFixture f(&presentation);
        std::vector<Card*> cards = {f.MakeCard("A"), f.MakeCard("B"), f.MakeCard("C")};
        std::vector<Card*> told;
        std::vector<bool> thereWhenTold;
        // The pile is searched inside the callback, because a look after the insertion would show
        // only that the card got there in the end, not that it was there when told.
        const Subscription watch = f.own->OnInsertedIntoPile().Subscribe([&](Card* card, CardInsertTarget target) {
            EXPECT_EQ(target, c.target);
            told.push_back(card);
            const auto& pile = target == CardInsertTarget::Deck ? f.own->Deck().Cards() : f.own->Cemetery().Cards();
            thereWhenTold.push_back(std::find(pile.begin(), pile.end(), card) != pile.end());
        });
        f.Insert(cards, c.target, false, CemeteryReason::ActiveDiscard, source.Token());
        // Stops the test on a mismatch, so the loop below cannot index past the three cards.
        ASSERT_EQ(told.size(), c.told);
        for (size_t i = 0; i < told.size(); ++i) {
            // Holds for the draw pile too: its shuffle changes the pile's order, not the order of
            // the notes.
            EXPECT_EQ(told[i], cards[i]) << "in the insertion's order";
            EXPECT_TRUE(thereWhenTold[i]);
        }
    }
}

TEST(InsertCardsTest, ABoundPresentationShowsUntilItsHandleIsDropped) {
    CancellingPresentation first;
    CancellingPresentation second;
    InsertFixture f;
    // Kept by reference to compare addresses later: dropping a binding must bring back this same
    // object.
    ICardInsertPresentation& headless = f.own->InsertPresentation();
    {
        const Subscription shown = f.own->ShowInsertionsOn(first);
        f.Insert({f.MakeCard("A"), f.MakeCard("B")}, CardInsertTarget::Hand);
        EXPECT_EQ(first.presented, 2);
        // The index counts a card's place within its insertion, starting at 0.
        EXPECT_EQ(first.distributed, (std::vector<int32_t>{0, 1}));
    }
    EXPECT_EQ(&f.own->InsertPresentation(), &headless) << "dropped: headless again";
    Subscription older = f.own->ShowInsertionsOn(first);
    const Subscription newer = f.own->ShowInsertionsOn(second);
    // This handle's binding was already replaced by the newer one, so dropping it must not switch
    // the table back to headless.
    older.Dispose();
    EXPECT_EQ(&f.own->InsertPresentation(), &second) << "an older handle leaves a later binding alone";
    f.Insert({f.MakeCard("C")}, CardInsertTarget::Deck);
    EXPECT_EQ(second.presented, 1);
    // Still the 2 from the insertion of A and B, so C was shown on the second presentation alone.
    EXPECT_EQ(first.presented, 2);
    // A handle that outlives its table does nothing when dropped.
    Subscription outliving = f.own->ShowInsertionsOn(first);
    // The battle gets the fixture's table back before own is destroyed. After that both outliving
    // and newer are dropped without a table, and neither may reach for it.
    f.battle.hands = f.table.get();
    f.own.reset();
    outliving.Dispose();
}

}  // namespace
}  // namespace cb::battle::test
