#include "battle/stage/CardManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "domain/card/Card.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "domain/context/ICemeteryZone.h"
#include "domain/context/IDeckZone.h"
#include "domain/context/IHandZone.h"
#include "domain/context/IHands.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/fixtures/HandCardDouble.h"
#include "tests/fixtures/NullBattleContext.h"

namespace cb::battle {
namespace {

using domain::Card;
using domain::testing::FakeHandCard;

// The three piles as plain lists.
class PileTable final : public domain::IHands, public domain::IHandZone, public domain::IDeckZone, public domain::ICemeteryZone {
public:
    // IHands
    domain::IHandZone* HandsSort() override { return this; }
    domain::IManaZone* HandsMana() override { return nullptr; }
    domain::ICemeteryZone* HandsCemetery() override { return this; }
    domain::IDeckZone* HandsDeck() override { return this; }
    const std::vector<Card*>& CurrentTurnUseCards() const override { return none_; }
    const std::vector<Card*>& PreviousTurnUseCards() const override { return none_; }
    void FillUseCardsOf(const domain::Creature*, bool, std::vector<Card*>&) const override {}
    int32_t UseCountOf(const domain::Creature*) const override { return 0; }
    int32_t TurnZeroCostUseCount() const override { return 0; }
    platform::async::Task<void> InsertCardsAsync(std::vector<Card*>, domain::CardInsertTarget, domain::CardInsertSource, domain::CemeteryReason,
                                       bool, platform::async::CancellationToken) override {
        return platform::async::Task<void>::CompletedTask();
    }
    // IHandZone
    const std::vector<domain::IHandCard*>& HandCards() const override { return hand; }
    void Draw(int32_t, domain::DrawOrigin) override {}
    int32_t BattleAbilityDrawCount() const override { return 0; }
    platform::async::Task<domain::IHandCard*> AddHand(Card*, bool) override { return platform::async::Task<domain::IHandCard*>::FromResult(nullptr); }
    void RemoveHand(domain::IHandCard* handCard) override { std::erase(hand, handCard); }
    void RemoveHandVanish(domain::IHandCard* handCard) override { RemoveHand(handCard); }
    // IDeckZone
    const std::vector<Card*>& Cards() const override { return deck; }
    void AddDeck(Card* card) override { deck.push_back(card); }
    void RemoveDeck(int32_t index) override { deck.erase(deck.begin() + index); }
    bool RemoveDeck(Card* card) override { return std::erase(deck, card) > 0; }
    // ICemeteryZone
    int32_t TurnActiveDiscardCount() const override { return 0; }
    int32_t CardCount() const override { return static_cast<int32_t>(cemetery.size()); }
    void AddCemetery(Card* card, domain::CemeteryReason) override { cemetery.push_back(card); }
    bool SendHandToCemetery(Card*) override { return false; }
    void SendCemeteryToHand(domain::IHandCard*, domain::CemeteryReason) override {}
    bool RemoveCemeteryCard(Card* card) override { return std::erase(cemetery, card) > 0; }

    std::vector<domain::IHandCard*> hand;
    std::vector<Card*> deck, cemetery;

private:
    std::vector<Card*> none_;
};

class PileScene final : public domain::test::NullBattleContext {
public:
    domain::IHands* UICardHands() const override { return hands; }
    domain::IHands* hands = nullptr;
};

// Records the removals asked of the run deck.
class PileRun final : public domain::IRunData {
public:
    std::span<domain::IRelicHooks* const> Relics() const override { return {}; }
    bool RemoveCard(Card* card, bool removed) override {
        removals.push_back({card, removed});
        return std::erase(deck, card) > 0;
    }
    struct Removal {
        Card* card;
        bool reported;
    };
    std::vector<Card*> deck;
    std::vector<Removal> removals;
};

class CardManagerTest : public ::testing::Test {
protected:
    CardManagerTest() {
        domain::RegisterCardBehaviors(registry);
        scene.hands = &table;
    }
    // cardExe: the card-executed list its abilities author (none when empty).
    std::unique_ptr<Card> Template(const std::string& code, const std::string& cardExe = "") {
        tables::Card_AbilityRow ability{};
        ability.CardCode = code;
        ability.ExecuteBehaviors = "[]";
        ability.CardExeBehaviors = cardExe;
        tables::CardRow row{};
        row.CardCode = code;
        std::vector<tables::Card_AbilityRow> rows{ability, ability};
        rows[1].Level = 1;
        return std::make_unique<Card>(row, domain::CardAbility::Select(code, rows), domain::TextResolver{}, &registry);
    }

    tables::BehaviorTypeRegistry registry;
    PileTable table;
    PileScene scene;
    CardManager manager;
};

TEST_F(CardManagerTest, InstanceCardTracksANewCloneInCreationOrder) {
    auto strike = Template("Strike");
    strike->SetEnhance(1);
    Card* first = manager.InstanceCard(*strike);
    Card* second = manager.InstanceCard(*strike);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, strike.get());
    EXPECT_NE(first, second);
    EXPECT_EQ(first->CodeName().view(), "Strike");
    EXPECT_EQ(first->Enhance(), 1);  // a copy of the template's runtime state
    EXPECT_EQ(manager.Cards(), (std::vector<Card*>{first, second}));
}

TEST_F(CardManagerTest, DestroyTakesTheCardOutOfEveryPileAndOnlyItsLastHandCard) {
    auto strike = Template("Strike");
    Card* card = manager.InstanceCard(*strike);
    Card* other = manager.InstanceCard(*strike);
    FakeHandCard early(card), middle(other), late(card);
    table.hand = {&early, &middle, &late};
    table.deck = {other, card};
    table.cemetery = {card, other};
    manager.DestroyCard(card, &scene);
    EXPECT_EQ(table.hand, (std::vector<domain::IHandCard*>{&early, &middle}));
    EXPECT_EQ(table.deck, (std::vector<Card*>{other}));
    EXPECT_EQ(table.cemetery, (std::vector<Card*>{other}));
    EXPECT_TRUE(card->IsDisposed());
    EXPECT_EQ(manager.Cards(), (std::vector<Card*>{other}));
    EXPECT_EQ(manager.DestroyedCardCount(), 1u);
    manager.ReleaseDestroyedCards();
    EXPECT_EQ(manager.DestroyedCardCount(), 0u);
}

// A destroyed card may still be held by a queued job: the next copy of its definition is made
// of another object until the destroyed ones are released. Released, the next copy of that
// definition is made of it, set back to a new card's state; a copy of another definition is not.
TEST_F(CardManagerTest, ADestroyedCardServesTheNextCopyOfItsDefinitionOnlyOnceReleased) {
    auto strike = Template("Strike");
    auto guard = Template("Guard");
    Card* destroyed = manager.InstanceCard(*strike);
    destroyed->SetEnhance(1);
    manager.DestroyCard(destroyed, &scene);
    ASSERT_TRUE(destroyed->IsDisposed());
    Card* whileHeld = manager.InstanceCard(*strike);
    EXPECT_NE(whileHeld, destroyed);
    manager.ReleaseDestroyedCards();
    EXPECT_NE(manager.InstanceCard(*guard), destroyed);
    Card* again = manager.InstanceCard(*strike);
    EXPECT_EQ(again, destroyed);
    EXPECT_FALSE(again->IsDisposed());
    EXPECT_EQ(again->Enhance(), 0);  // the template's, not the destroyed card's
    EXPECT_EQ(again->CodeName().view(), "Strike");
    EXPECT_EQ(manager.Cards().back(), again);
    // Tracked again as any new card: destroyed once more without a report.
    log::LogCapture capture;
    manager.DestroyCard(again, &scene);
    EXPECT_EQ(capture.Count(log::Level::Error), 0);
}

// A cleared deck dealt again in its order, some definitions more than once, is made of the
// objects it ended with, each card of the one it was at its place (the copies of a definition
// then find their kept card first in the search, not after the others).
TEST_F(CardManagerTest, AClearedDeckDealtAgainInItsOrderGetsEachCardBackAtItsPlace) {
    auto a = Template("A");
    auto b = Template("B");
    auto c = Template("C");
    const Card* order[] = {a.get(), b.get(), a.get(), c.get(), a.get(), b.get()};
    std::vector<Card*> first, again;
    // On a thread of its own: no card kept at another test's end is on its list.
    std::thread([&] {
        CardManager deck;
        for (const Card* card : order) first.push_back(deck.InstanceCard(*card));
        deck.Clear();
        for (const Card* card : order) again.push_back(deck.InstanceCard(*card));
    }).join();
    EXPECT_EQ(again, first);
}

// The newest, the oldest and a middle card destroyed: the others keep their making order, and
// only the destroyed objects are freed (a survivor freed with them would have its storage taken
// by the cards made next).
TEST_F(CardManagerTest, DestroyingCardsInAnyOrderFreesOnlyThoseAndKeepsTheOthersInOrder) {
    const char* codes[] = {"A", "B", "C", "D", "E"};
    std::vector<std::unique_ptr<Card>> templates;
    std::vector<Card*> made;
    for (const char* code : codes) {
        templates.push_back(Template(code));
        made.push_back(manager.InstanceCard(*templates.back()));
    }
    for (size_t index : {4u, 0u, 2u}) manager.DestroyCard(made[index], &scene);
    EXPECT_EQ(manager.Cards(), (std::vector<Card*>{made[1], made[3]}));
    EXPECT_EQ(manager.DestroyedCardCount(), 3u);
    manager.ReleaseDestroyedCards();
    auto fresh = Template("Fresh");
    std::vector<Card*> later;
    for (int i = 0; i < 3; ++i) later.push_back(manager.InstanceCard(*fresh));
    EXPECT_EQ(made[1]->CodeName().view(), "B");
    EXPECT_EQ(made[3]->CodeName().view(), "D");
    EXPECT_FALSE(made[1]->IsDisposed());
    EXPECT_FALSE(made[3]->IsDisposed());
    EXPECT_EQ(manager.Cards(), (std::vector<Card*>{made[1], made[3], later[0], later[1], later[2]}));
    // The survivors are still tracked: each is destroyed once, without a report.
    log::LogCapture capture;
    manager.DestroyCard(made[3], &scene);
    manager.DestroyCard(made[1], &scene);
    EXPECT_EQ(capture.Count(log::Level::Error), 0);
    EXPECT_EQ(manager.Cards(), later);
}

// Clear and the manager's end free every card once, tracked or destroyed and not yet released,
// and a released one not again: counted by the card blocks handed back to this thread and the
// cards it keeps whole for the next copies (a card left unfreed hands back fewer, one freed
// twice more).
TEST_F(CardManagerTest, ClearAndTheManagersEndFreeEveryCardOnce) {
    using Blocks = platform::async::detail::KeptBlocks<Card, domain::kKeptCardBlocks>;
    struct Case {
        const char* name;
        size_t destroyed;
        bool released, byEnd;
    };
    const Case cases[] = {
        {"all tracked, cleared", 0, false, false},
        {"two destroyed, cleared", 2, false, false},
        {"two destroyed and released, cleared", 2, true, false},
        {"all tracked, at the end", 0, false, true},
        {"two destroyed, at the end", 2, false, true},
        {"two destroyed and released, at the end", 2, true, true},
    };
    auto strike = Template("Strike");
    constexpr size_t kMade = 4;
    for (const auto& c : cases) {
        auto owner = std::make_unique<CardManager>();
        std::vector<Card*> made;
        for (size_t i = 0; i < kMade; ++i) made.push_back(owner->InstanceCard(*strike));
        // The newest and the oldest, so that the survivors are not the first ones made.
        for (size_t i = 0; i < c.destroyed; ++i) owner->DestroyCard(made[i % 2 == 0 ? kMade - 1 - i / 2 : i / 2], &scene);
        if (c.released) owner->ReleaseDestroyedCards();
        const size_t before = Blocks::KeptCount() + Card::KeptCount();
        if (c.byEnd) {
            owner.reset();
        } else {
            owner->Clear();
            EXPECT_TRUE(owner->Cards().empty()) << c.name;
            EXPECT_EQ(owner->DestroyedCardCount(), 0u) << c.name;
        }
        EXPECT_EQ(Blocks::KeptCount() + Card::KeptCount() - before, c.released ? kMade - c.destroyed : kMade) << c.name;
    }
}

TEST_F(CardManagerTest, DestroyingACardTwiceOrOneMadeElsewhereOnlyLogsOnce) {
    log::LogCapture capture;
    auto strike = Template("Strike");
    Card* card = manager.InstanceCard(*strike);
    manager.DestroyCard(card, &scene);
    EXPECT_EQ(capture.Count(log::Level::Error), 0);
    manager.DestroyCard(card, &scene);
    EXPECT_EQ(capture.Count(log::Level::Error, "이미 없는 카드를 삭제하려고 함 : Strike"), 1);
    table.deck = {strike.get()};
    manager.DestroyCard(strike.get(), &scene);  // the template: never tracked
    EXPECT_EQ(capture.Count(log::Level::Error, "이미 없는 카드를 삭제하려고 함 : Strike"), 2);
    EXPECT_EQ(table.deck, (std::vector<Card*>{strike.get()}));
    EXPECT_FALSE(strike->IsDisposed());
    manager.DestroyCard(nullptr, &scene);
    EXPECT_EQ(capture.Count(log::Level::Error), 3);
}

TEST_F(CardManagerTest, DestroyWithoutAHandAreaStillDisposes) {
    auto strike = Template("Strike");
    Card* card = manager.InstanceCard(*strike);
    manager.DestroyCard(card, nullptr);
    EXPECT_TRUE(card->IsDisposed());
    EXPECT_TRUE(manager.Cards().empty());
}

TEST_F(CardManagerTest, OnlyTheCardsAuthoringCardExecutedBehavioursAreListedAsHearingPlays) {
    log::LogCapture capture;
    auto strike = Template("Strike");
    auto echo = Template("Echo", "[]");
    Card* a = manager.InstanceCard(*echo);
    Card* plain = manager.InstanceCard(*strike);
    Card* b = manager.InstanceCard(*echo);
    Card* c = manager.InstanceCard(*echo);
    EXPECT_FALSE(plain->AuthorsCardExe());
    EXPECT_EQ(manager.CardExeAuthors(), (std::vector<Card*>{a, b, c}));
    manager.DestroyCard(b, &scene);
    manager.DestroyCard(plain, &scene);
    EXPECT_EQ(manager.CardExeAuthors(), (std::vector<Card*>{a, c}));
    manager.DestroyCard(b, &scene);  // gone already: the list stays as it is
    EXPECT_EQ(capture.Count(log::Level::Error), 1);
    EXPECT_EQ(manager.CardExeAuthors(), (std::vector<Card*>{a, c}));
    Card* d = manager.InstanceCard(*c);  // a clone of a tracked card keeps its definition
    EXPECT_EQ(manager.CardExeAuthors(), (std::vector<Card*>{a, c, d}));
    manager.Clear();
    EXPECT_TRUE(manager.CardExeAuthors().empty());
    Card* e = manager.InstanceCard(*echo);
    EXPECT_EQ(manager.CardExeAuthors(), (std::vector<Card*>{e}));
}

TEST_F(CardManagerTest, ClearingTheBattleInsertedCardsRemovesThemLastFirstWithoutReporting) {
    auto strike = Template("Strike");
    PileRun run;
    Card* kept = manager.InstanceCard(*strike);
    Card* a = manager.InstanceCard(*strike);
    Card* b = manager.InstanceCard(*strike);
    run.deck = {kept, a, b};
    manager.AddBattleInsertedCard(a);
    manager.RestoreBattleInsertedCard(b);
    manager.AddBattleInsertedCard(nullptr);
    EXPECT_EQ(manager.BattleInsertedCards(), (std::vector<Card*>{a, b}));
    manager.ClearBattleInsertedCards(&run, &scene);
    ASSERT_EQ(run.removals.size(), 2u);
    EXPECT_EQ(run.removals[0].card, b);
    EXPECT_EQ(run.removals[1].card, a);
    EXPECT_FALSE(run.removals[0].reported);
    EXPECT_FALSE(run.removals[1].reported);
    EXPECT_EQ(run.deck, (std::vector<Card*>{kept}));
    EXPECT_EQ(manager.Cards(), (std::vector<Card*>{kept}));
    EXPECT_TRUE(manager.BattleInsertedCards().empty());
    EXPECT_TRUE(a->IsDisposed());
}


TEST_F(CardManagerTest, ANewTrackerStartsEmptyInTheListStorageTheLastOneOfItsThreadLeft) {
    auto strike = Template("Strike");
    constexpr size_t kDeck = 40;  // past a new list's first room
    {
        CardManager ended;
        for (size_t i = 0; i < kDeck; ++i) (void)ended.InstanceCard(*strike);
    }
    CardManager next;
    EXPECT_TRUE(next.Cards().empty());
    Card* own = next.InstanceCard(*strike);
    // Only its own card, in storage that already has room for the whole ended deck.
    EXPECT_EQ(next.Cards(), (std::vector<Card*>{own}));
    EXPECT_GE(next.Cards().capacity(), kDeck);
    // Another thread's tracker gets none of this thread's storage.
    size_t otherRoom = 0;
    std::thread([&] {
        CardManager other;
        (void)other.InstanceCard(*strike);
        otherRoom = other.Cards().capacity();
    }).join();
    EXPECT_LT(otherRoom, kDeck);
}
}  // namespace
}  // namespace cb::battle
