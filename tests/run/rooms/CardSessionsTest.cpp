// The card select and card edit screens' rules as the bots and screens drive them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/helpers/IRandomSource.h"
#include "domain/card/Card.h"
#include "domain/card/CardAbility.h"
#include "domain/card/CardKeywords.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/relic/CardOdds.h"
#include "domain/relic/DeckConfig.h"
#include "platform/base/Log.h"
#include "run/rooms/CardEditSession.h"
#include "run/rooms/CardOfferSession.h"

namespace cb::run {
namespace {

using domain::CardPool;
using tables::CardCategory;
using tables::CardRoute;

// Drives CardOfferSession and CardEditSession without a screen. The offer tests open a session
// over a thirty-card deck or a fixed list, confirm or skip through its picks, and check the cards
// shown, the callbacks raised and the pity state that the fixture carries from one offer to the
// next. The edit tests step a session through select, confirm and cancel, then check the card
// itself and the hooks it raised. Drawn offers take their random from a fixed seed, so a failure
// can be repeated.
struct CardSpec {
    std::string Code;
    CardCategory Category = CardCategory::Normal;
    CardRoute Route = CardRoute::None;
};

CardPool MakeCards(const std::vector<CardSpec>& specs) {
    CardPool cards;
    for (const CardSpec& spec : specs) {
        tables::CardRow row;
        row.CardCode = spec.Code;
        row.CardCategory = spec.Category;
        row.Route = spec.Route;
        row.IsCollectible = true;
        // Cards are shared and const, so the deck, its route and an offer can point at the same
        // object. The fixed offer test relies on this when it compares pointers instead of codes.
        cards.push_back(std::make_shared<const domain::Card>(row));
    }
    return cards;
}

// A deck definition over the cards, with one route of its Power cards.
domain::DeckConfig MakeDeck(const CardPool& cards) {
    CardPool power;
    for (const auto& card : cards)
        if (card->Row().Route == CardRoute::Power) power.push_back(card);
    // Power is the deck's only route, and it is there even if no card carries it. A request for
    // another route therefore finds nothing in a deck made here.
    return domain::DeckConfig(cards, {}, {domain::DeckRoute(CardRoute::Power, power)});
}

// The game configuration's odds with the given rare and hero bases.
domain::CardOdds Odds(float rareBase, float heroBase) {
    return domain::CardOdds(rareBase, heroBase, 0.6f, 0.4f, 0.03f, 0.35f, -0.15f, 9, 9, 2, 5.0f);
}

// ---- offers ----

// Ten cards of each rarity; under zero rare and hero odds a pick that keeps normal cards shows
// only normal ones, and one that leaves them out shows only rare and hero ones.
class CardOffers : public ::testing::Test {
protected:
    // A code's letter gives the rarity and its digit the card, so a test can name one, as H3. The
    // N cards take Normal and no route from CardSpec's defaults, and only the ten R cards carry a
    // route, so they alone make up the deck's Power route.
    CardOffers() {
        std::vector<CardSpec> specs;
        for (int i = 0; i < 10; ++i) {
            specs.push_back({"N" + std::to_string(i)});
            specs.push_back({"R" + std::to_string(i), CardCategory::Rare, CardRoute::Power});
            specs.push_back({"H" + std::to_string(i), CardCategory::Hero});
        }
        deck_ = std::make_unique<domain::DeckConfig>(MakeDeck(MakeCards(specs)));
    }

    // The sources hold pointers to the fixture's deck and odds and to the caller's random, so
    // these must outlive the session. The struct is returned by value, and a test may change a
    // field, such as the deck or the unlock filter, before it builds the session.
    CardOfferSources Sources(domain::DungeonRandom& random) {
        CardOfferSources sources;
        sources.Deck = deck_.get();
        sources.RunCards = [] { return CardPool{}; };
        // Reading and storing go to the same pity_, so what one offer stores the next one draws
        // with. stored_ counts the writes, which lets a test tell that an offer was drawn once,
        // twice or not at all.
        sources.Pity = [this] { return &pity_; };
        sources.StorePity = [this](const domain::PityUpdate& update) {
            ++stored_;
            update.ApplyTo(pity_);
        };
        sources.Odds = &odds_;
        sources.Random = &random;
        return sources;
    }

    static bool AllNormal(const CardPool& offer) {
        for (const auto& card : offer)
            if (card->CardCategory() != CardCategory::Normal) return false;
        // An empty offer must count as neither kind: the loop finds no wrong card in it, and
        // without this check it would pass as all normal. NoNormal ends the same way for the same
        // reason.
        return !offer.empty();
    }
    static bool NoNormal(const CardPool& offer) {
        for (const auto& card : offer)
            if (card->CardCategory() == CardCategory::Normal) return false;
        return !offer.empty();
    }

    std::unique_ptr<domain::DeckConfig> deck_;
    // Zero bases alone do not promise normal cards for a whole session, because stored misses
    // raise the rare adjustment. Tests that depend on zero odds at every offer also set Pity to
    // null.
    domain::CardOdds odds_ = Odds(0.0f, 0.0f);
    profile::CampaignPityState pity_;
    int stored_ = 0;
};

TEST_F(CardOffers, TheLastHighOddsPicksLeaveNormalCardsOut) {
    struct Case {
        const char* Name;
        int32_t Picks;
        int32_t HighOddsLast;
        bool ExcludeNormal;
        std::string Expected;  // per pick: N only normal cards, X no normal card
    };
    // The high odds count from the end: with three picks and two of them high, pick 1 may show
    // only normal cards and picks 2 and 3 none, hence NXX. A count of 5 against two picks covers
    // both of them and does not add any.
    const Case cases[] = {
        {"none", 3, 0, false, "NNN"},
        {"the last of three", 3, 1, false, "NNX"},
        {"the last two of three", 3, 2, false, "NXX"},
        {"more than there are picks", 2, 5, false, "XX"},
        {"normal cards left out throughout", 3, 0, true, "XXX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        domain::DungeonRandom random(7);
        // A fresh pity at every offer, so the zero odds stay zero.
        CardOfferSources sources = Sources(random);
        sources.Pity = nullptr;
        CardOfferSession session(sources);
        domain::CardPickOptions options;
        options.HighOddsLastRounds = c.HighOddsLast;
        options.ExcludeNormal = c.ExcludeNormal;
        session.Open(c.Picks, options);
        std::string seen;
        // The loop runs once per pick, so the length of the string checks the number of picks too.
        // The asserted Confirm also keeps it finite: a refusal leaves the test instead of meeting
        // the same offer forever.
        while (!session.Ended()) {
            ASSERT_EQ(session.Offer().size(), 3u);
            // A question mark stands for an offer that mixes normal cards with others. No expected
            // string contains one, so a mixed offer fails the case.
            seen += AllNormal(session.Offer()) ? 'N' : NoNormal(session.Offer()) ? 'X' : '?';
            ASSERT_TRUE(session.Confirm(0));
        }
        EXPECT_EQ(seen, c.Expected);
    }
}

TEST_F(CardOffers, OnlyUnlockedCardsAreOffered) {
    struct Case {
        const char* Name;
        std::function<bool(std::string_view)> IsUnlocked;
        std::set<std::string> Expected;  // every code seen over the seeds' offers
    };
    std::set<std::string> everyNormal;
    for (int i = 0; i < 10; ++i) everyNormal.insert("N" + std::to_string(i));
    const Case cases[] = {
        {"no record: every card", nullptr, everyNormal},
        {"every card unlocked", [](std::string_view) { return true; }, everyNormal},
        {"three normal cards unlocked", [](std::string_view code) { return code == "N3" || code == "N5" || code == "N7"; },
         {"N3", "N5", "N7"}},
        {"one normal card locked", [](std::string_view code) { return code != "N0"; },
         {"N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8", "N9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::set<std::string> seen;
        // One offer shows only a few of the ten normal cards, so the codes are gathered over forty
        // seeds. The comparison then works both ways: a locked card that is offered fails, and so
        // does an unlocked one that never turns up.
        for (int32_t seed = 1; seed <= 40; ++seed) {
            domain::DungeonRandom random(seed);
            CardOfferSources sources = Sources(random);
            sources.Pity = nullptr;  // zero odds: normal cards only
            sources.IsUnlocked = c.IsUnlocked;
            CardOfferSession session(sources);
            session.Open(1, domain::CardPickOptions{});
            for (const auto& card : session.Offer()) seen.insert(std::string(card->CodeName().view()));
        }
        EXPECT_EQ(seen, c.Expected);
    }
}

TEST_F(CardOffers, FromTheHintRoundOnAHintCardIsGuaranteed) {
    // Zero odds offer normal cards only, so the hint card (a hero card) shows only when guaranteed.
    const std::vector<std::string> hints{"H3"};
    struct Case {
        int32_t From;
        std::string Expected;  // per pick: H the hint card is offered, - not
    };
    // Rounds count from 1, and 0 turns the guarantee off. With three picks, 2 leaves the first
    // offer alone and gives -HH, while 4 lies past the last pick and gives the same --- as 0.
    for (const Case& c : {Case{0, "---"}, Case{1, "HHH"}, Case{2, "-HH"}, Case{3, "--H"}, Case{4, "---"}}) {
        SCOPED_TRACE(c.From);
        domain::DungeonRandom random(9);
        CardOfferSources sources = Sources(random);
        sources.Pity = nullptr;
        // The session gets the address of the list, so the list is declared outside the loop and
        // outlives each session that reads it.
        sources.HintCardCodes = &hints;
        CardOfferSession session(sources);
        domain::CardPickOptions options;
        options.HintGuaranteeFromRound = c.From;
        session.Open(3, options);
        std::string seen;
        while (!session.Ended()) {
            const auto& offer = session.Offer();
            seen += std::any_of(offer.begin(), offer.end(), [](const domain::CardPtr& card) { return card->CodeName().view() == "H3"; })
                        ? 'H'
                        : '-';
            ASSERT_TRUE(session.Confirm(0));
        }
        EXPECT_EQ(seen, c.Expected);
    }
}

TEST_F(CardOffers, EveryDrawnOfferStoresItsPityOnceAndTheNextOfferReadsIt) {
    // Unlike the tests above, this one leaves the pity connected, so the odds need not stay at
    // zero after the first miss. The fixed seed is what keeps the three misses repeatable.
    domain::DungeonRandom random(3);
    CardOfferSession session(Sources(random));
    session.Open(3, {});  // zero odds, normal cards kept: three offers without a rare
    // Opening draws the first offer at once, so one update is stored before anything is confirmed.
    // The next two confirmations each draw another offer, which makes three, and the last one only
    // ends the session.
    EXPECT_EQ(stored_, 1);
    EXPECT_EQ(pity_.MissRareCount, 1);
    ASSERT_TRUE(session.Confirm(1));
    ASSERT_TRUE(session.Confirm(2));
    EXPECT_EQ(stored_, 3);
    EXPECT_EQ(pity_.MissRareCount, 3);
    // Three misses give 0.09, three times the 0.03 passed to CardOdds in Odds.
    EXPECT_NEAR(pity_.RareAdjust, 0.09f, 1e-6);
    ASSERT_TRUE(session.Confirm(0));
    EXPECT_TRUE(session.Ended());
    EXPECT_EQ(stored_, 3) << "ending draws nothing more";
    EXPECT_EQ(session.DrawnOffers(), 3);

    // A rare in an offer resets the rare misses.
    domain::CardPickOptions highOdds;
    highOdds.ExcludeNormal = true;
    // An ended session can be opened again, and it goes on from the pity stored by the first
    // opening.
    session.Open(1, highOdds);
    EXPECT_EQ(stored_, 4);
    // Without normal cards the offer holds rare or hero ones, so at least one of the two counts
    // must be back at 0. Which one depends on the draw, so the check accepts either.
    EXPECT_TRUE(pity_.MissRareCount == 0 || pity_.MissHeroCount == 0) << pity_.MissRareCount << " " << pity_.MissHeroCount;
}

TEST_F(CardOffers, AFixedOfferShowsTheGivenCardsOnceAndLeavesThePityAlone) {
    domain::DungeonRandom random(3);
    CardOfferSession session(Sources(random));
    const CardPool given = MakeCards({{"A"}, {"B"}});
    std::vector<std::string> picked;
    int exits = 0;
    session.Picked = [&](const domain::Card& card) { picked.push_back(card.CodeName().str()); };
    session.Exited = [&] { ++exits; };
    // The null entry is dropped and the rest close up: B moves from index 2 to index 1. That is
    // why Confirm(2) is refused below and Confirm(1) picks B.
    session.OpenFixed({given[0], nullptr, given[1]}, false);
    ASSERT_EQ(session.Offer().size(), 2u);
    EXPECT_EQ(session.Offer()[1], given[1]);
    EXPECT_EQ(session.Picks(), 1);
    EXPECT_FALSE(session.Skip()) << "a fixed offer that may not be skipped";
    EXPECT_FALSE(session.Confirm(2));
    ASSERT_TRUE(session.Confirm(1));
    EXPECT_EQ(picked, std::vector<std::string>{"B"});
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(stored_, 0);
    EXPECT_EQ(session.DrawnOffers(), 0);
    // The whole state is compared with a default one, so a change to any compared field would
    // show, not only to the miss counts.
    EXPECT_EQ(pity_, profile::CampaignPityState{});
}

TEST_F(CardOffers, PicksAreReportedBeforeTheEndAndTheEndOnlyOnce) {
    struct Case {
        const char* Name;
        bool Cancelable;
        std::string Moves;  // c confirm card 0, s skip, x confirm past the offer
        std::vector<bool> Accepted;
        int Picked;
        bool Ended;
    };
    // Each case has two picks. A skip uses one up without a card, so "sc" ends with one card
    // picked. A refused move uses up none: where skipping is not allowed, "sc" leaves one pick
    // open and the session does not end, and in "xcc" the two confirmations still find both picks.
    const Case cases[] = {
        {"two confirmations end two picks", false, "cc", {true, true}, 2, true},
        {"a skip ends a pick without a card", true, "sc", {true, true}, 1, true},
        {"a skip is refused where the opening may not be skipped", false, "sc", {false, true}, 1, false},
        {"a card past the offer is refused", true, "xcc", {false, true, true}, 2, true},
        {"nothing is taken after the end", true, "ssc", {true, true, false}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        domain::DungeonRandom random(11);
        CardOfferSession session(Sources(random));
        std::string events;
        session.Picked = [&](const domain::Card&) { events += 'p'; };
        session.Exited = [&] { events += 'e'; };
        domain::CardPickOptions options;
        options.Cancelable = c.Cancelable;
        session.Open(2, options);
        std::vector<bool> accepted;
        // The drawn offer has three cards, indices 0 to 2, so 3 is the first index past it.
        for (const char move : c.Moves)
            accepted.push_back(move == 'c' ? session.Confirm(0) : move == 's' ? session.Skip() : session.Confirm(3));
        EXPECT_EQ(accepted, c.Accepted);
        EXPECT_EQ(std::count(events.begin(), events.end(), 'p'), c.Picked) << events;
        EXPECT_EQ(session.Ended(), c.Ended);
        EXPECT_EQ(events.find('e') == std::string::npos ? 0 : 1, c.Ended ? 1 : 0) << events;
        if (c.Ended) {
            // The exit has to be the last event, so that a listener has heard of the last card by
            // the time it learns of the end.
            EXPECT_EQ(events.back(), 'e') << events;
            EXPECT_EQ(std::count(events.begin(), events.end(), 'e'), 1) << events;
        }
    }
}

TEST_F(CardOffers, AnEmptyOfferEndsAtOnceUnlessItMayBeSkipped) {
    for (const bool cancelable : {false, true}) {
        SCOPED_TRACE(cancelable);
        domain::DungeonRandom random(5);
        CardOfferSources sources = Sources(random);
        sources.Deck = nullptr;  // nothing to offer
        CardOfferSession session(sources);
        int exits = 0;
        session.Exited = [&] { ++exits; };
        domain::CardPickOptions options;
        options.Cancelable = cancelable;
        // In the forced case Exited is raised inside Open, so the callback must be set before this
        // call. Nobody could confirm a card from an empty offer, so the session ends itself; where
        // skipping is allowed it stays open and takes one skip for each of the three picks.
        session.Open(3, options);
        EXPECT_TRUE(session.Offer().empty());
        EXPECT_EQ(session.Ended(), !cancelable) << "a forced pick with no card must not hold the run";
        EXPECT_EQ(exits, cancelable ? 0 : 1);
        if (cancelable) {
            EXPECT_FALSE(session.Confirm(0));
            for (int i = 0; i < 3; ++i) EXPECT_TRUE(session.Skip());
            EXPECT_TRUE(session.Ended());
            EXPECT_EQ(exits, 1);
        }
    }
    // No pick asked for: ended at once, nothing drawn.
    stored_ = 0;
    domain::DungeonRandom random(5);
    CardOfferSession none(Sources(random));
    int exits = 0;
    none.Exited = [&] { ++exits; };
    // The deck is in place here, so it is the pick count of 0 that ends the session, and stored_
    // staying at 0 shows that no offer was drawn first.
    none.Open(0, {});
    EXPECT_TRUE(none.Ended());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(stored_, 0);
}

TEST_F(CardOffers, AForcedRouteMissingFromTheDeckIsLoggedAndDetectionTakesOver) {
    // The deck has a Power route, so forcing it logs nothing. Pain is missing and logs one line,
    // yet the offer still has its three cards. The capture is made anew for each route, so the
    // counts do not add up.
    for (const auto& [route, logged] : {std::pair{CardRoute::Power, 0}, std::pair{CardRoute::Pain, 1}}) {
        log::LogCapture capture;
        domain::DungeonRandom random(5);
        CardOfferSession session(Sources(random));
        domain::CardPickOptions options;
        options.ForcedRoute = route;
        session.Open(1, options);
        EXPECT_EQ(session.Offer().size(), 3u);
        EXPECT_EQ(capture.Count(log::Level::Info, "[CardSelectRoute] route 'Pain' not found in deck — fallback to detection"), logged);
    }
}

// Gives the same value at each draw, which lets a test fix the bot's choice.
class ScriptedRandom final : public core::IRandomSource {
public:
    explicit ScriptedRandom(double value) : value_(value) {}
    double NextDouble() override { return value_; }

private:
    double value_;
};

TEST_F(CardOffers, TheBotConfirmsADrawnCardEveryPickAndTheSameSeedOffersTheSameCards) {
    const auto play = [this](int32_t seed, double draw) {
        domain::DungeonRandom random(seed);
        CardOfferSession session(Sources(random));
        std::vector<std::string> picked;
        session.Picked = [&](const domain::Card& card) { picked.push_back(card.CodeName().str()); };
        session.Open(3, {});
        // The bot draws from its own source, not from the session's random, so its choices use up
        // nothing of the seeded stream that the offers come from.
        ScriptedRandom bot(draw);
        TakeDrawnCards(session, bot);
        EXPECT_TRUE(session.Ended());
        return picked;
    };
    const auto first = play(21, 0.99);
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(play(21, 0.99), first);
    EXPECT_NE(play(21, 0.0), first) << "the bot's draw chooses the card";
}

// ---- edits ----

std::unique_ptr<domain::Card> EnhanceableCard(int32_t enhance) {
    // Three ability rows give the card levels 0, 1 and 2, so it can be enhanced twice from 0 and
    // is at its top at 2. Ids start at 1 while levels start at 0.
    std::vector<tables::Card_AbilityRow> rows(3);
    for (int32_t level = 0; level < 3; ++level) {
        rows[static_cast<size_t>(level)].Id = level + 1;
        rows[static_cast<size_t>(level)].CardCode = "C";
        rows[static_cast<size_t>(level)].Level = level;
        rows[static_cast<size_t>(level)].Cost = 2;
    }
    tables::CardRow row;
    row.CardCode = "C";
    auto card = std::make_unique<domain::Card>(row, domain::CardAbility::Select("C", rows));
    card->SetEnhance(enhance);
    return card;
}

TEST(CardEdits, AnEditAppliesOncePerConfirmationAndACancelKeepsNothing) {
    struct Case {
        const char* Name;
        std::function<CardEditSession(domain::Card&, CardEditHooks)> Open;
        std::string Moves;  // s select, c confirm, x cancel
        std::string Accepted;  // per move: y or n
        int32_t Enhance;
        int32_t Discount;
        bool Keyword;
        int Removed;
        int Events;
    };
    // These wrappers give the factories one signature, so that the table can hold them side by
    // side and fix the amount and direction of an edit.
    const auto enhance = [](domain::Card& card, CardEditHooks hooks) { return CardEditSession::Enhance(card, std::move(hooks)); };
    const auto remove = [](domain::Card& card, CardEditHooks hooks) { return CardEditSession::Remove(card, std::move(hooks)); };
    const auto change = [](domain::Card& card, CardEditHooks hooks) { return CardEditSession::Change(card, std::move(hooks)); };
    const auto lower = [](domain::Card& card, CardEditHooks hooks) { return CardEditSession::ChangeCost(card, 1, true, std::move(hooks)); };
    const auto raise = [](domain::Card& card, CardEditHooks hooks) { return CardEditSession::ChangeCost(card, 2, false, std::move(hooks)); };
    const auto addKeyword = [](domain::Card& card, CardEditHooks hooks) {
        // The session takes the keyword over, so each opening needs a new one.
        return CardEditSession::ChangeKeyword(card, std::make_unique<domain::CKeyVolatile>(), true, std::move(hooks));
    };
    // Enhance and remove can be confirmed from the start and refuse a select. Change, cost and
    // keyword edits refuse a confirmation until they are selected: "cscx" on change gives nyyn,
    // the last n because the session has closed by then. A second select is refused but does no
    // harm, so "ssc" still applies the cost once. The discount has a sign: lowering by 1 gives 1,
    // raising by 2 gives -2. Remove and change raise no Applied event.
    const Case cases[] = {
        {"enhance", enhance, "c", "y", 1, 0, false, 0, 1},
        {"enhance cancelled", enhance, "x", "y", 0, 0, false, 0, 0},
        {"enhance confirmed twice", enhance, "cc", "yn", 1, 0, false, 0, 1},
        {"enhance has no select step", enhance, "sc", "ny", 1, 0, false, 0, 1},
        {"remove", remove, "c", "y", 0, 0, false, 1, 0},
        {"remove cancelled", remove, "x", "y", 0, 0, false, 0, 0},
        {"remove confirmed, then cancelled", remove, "cxc", "ynn", 0, 0, false, 1, 0},
        {"change confirms from its select step", change, "cscx", "nyyn", 0, 0, false, 0, 0},
        {"cost lowered", lower, "sc", "yy", 0, 1, false, 0, 1},
        {"cost raised", raise, "sc", "yy", 0, -2, false, 0, 1},
        {"cost selected twice applies once", lower, "ssc", "yny", 0, 1, false, 0, 1},
        {"cost selected, then cancelled, keeps nothing", lower, "sx", "yy", 0, 0, false, 0, 0},
        {"cost confirmed before its select step is refused", lower, "cx", "ny", 0, 0, false, 0, 0},
        {"keyword added", addKeyword, "sc", "yy", 0, 0, true, 0, 1},
        {"keyword selected, then cancelled, keeps nothing", addKeyword, "sx", "yy", 0, 0, false, 0, 0},
        {"keyword confirmed twice", addKeyword, "scc", "yyn", 0, 0, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto card = EnhanceableCard(0);
        int removed = 0;
        std::vector<std::string> events;
        CardEditHooks hooks;
        // The session leaves the removal to this hook. The test still owns the card, so its fields
        // can be read after it is gone from the deck.
        hooks.RemoveFromDeck = [&](domain::Card& gone) {
            EXPECT_EQ(&gone, card.get());
            ++removed;
        };
        // The key arrives as a view and is copied, so the list does not depend on how long the
        // viewed text lives.
        hooks.Applied = [&](std::string_view key) { events.emplace_back(key); };
        // The session works on the caller's card, which must outlive it; the checks below read
        // that same object and not a copy.
        CardEditSession session = c.Open(*card, std::move(hooks));
        std::string accepted;
        for (const char move : c.Moves) {
            bool ok = false;
            if (move == 's') ok = session.Select();
            if (move == 'c') {
                // A refused confirmation gives null. An accepted one gives back the edited card,
                // also for a removal.
                domain::Card* confirmed = session.Confirm();
                ok = confirmed != nullptr;
                if (ok) {
                    EXPECT_EQ(confirmed, card.get());
                }
            }
            if (move == 'x') ok = session.Cancel();
            accepted += ok ? 'y' : 'n';
        }
        EXPECT_EQ(accepted, c.Accepted);
        EXPECT_EQ(card->Enhance(), c.Enhance);
        EXPECT_EQ(card->Discount(), c.Discount);
        EXPECT_EQ(card->HasKeyword<domain::CKeyVolatile>(), c.Keyword);
        EXPECT_EQ(removed, c.Removed);
        EXPECT_EQ(static_cast<int>(events.size()), c.Events);
        // Each move string has to leave the session closed. That is why the case with the refused
        // confirmation goes on to a cancel.
        EXPECT_EQ(session.State(), CardEditState::Closed);
    }
}

TEST(CardEdits, EventKeysNameTheEdit) {
    auto card = EnhanceableCard(0);
    std::vector<std::string> events;
    CardEditHooks hooks;
    hooks.Applied = [&](std::string_view key) { events.emplace_back(key); };
    (void)CardEditSession::Enhance(*card, hooks).Confirm();
    // Cost and keyword edits need their select step first; without it the confirmation is refused
    // and no key is raised.
    auto cost = CardEditSession::ChangeCost(*card, 1, true, hooks);
    (void)cost.Select();
    (void)cost.Confirm();
    auto keyword = CardEditSession::ChangeKeyword(*card, std::make_unique<domain::CKeyVolatile>(), true, hooks);
    (void)keyword.Select();
    (void)keyword.Confirm();
    EXPECT_EQ(events, (std::vector<std::string>{"Card.Enhance", "Card.ChangeCost", "Card.ChangeKeyword"}));
}

TEST(CardEdits, AKeywordRemovalTakesTheKeywordAwayOnConfirmationOnly) {
    auto card = EnhanceableCard(0);
    card->AddKeyword(std::make_unique<domain::CKeyVolatile>());
    // This keyword is a different object from the one on the card, so the removal cannot go by
    // identity: it takes away the keyword of the same kind. The hooks are left out here, and the
    // edit works without them.
    auto session = CardEditSession::ChangeKeyword(*card, std::make_unique<domain::CKeyVolatile>(), false);
    ASSERT_TRUE(session.Select());
    EXPECT_TRUE(card->HasKeyword<domain::CKeyVolatile>()) << "the select step shows the change only";
    ASSERT_NE(session.Confirm(), nullptr);
    EXPECT_FALSE(card->HasKeyword<domain::CKeyVolatile>());
    // Without a keyword there is nothing to change, and no success is reported.
    log::LogCapture capture;
    auto empty = CardEditSession::ChangeKeyword(*card, nullptr, true);
    ASSERT_TRUE(empty.Select());
    // Null does not always mean that the session is still waiting. A refused early confirmation
    // leaves it open, but this one fails and closes it.
    EXPECT_EQ(empty.Confirm(), nullptr);
    EXPECT_EQ(empty.State(), CardEditState::Closed);
    EXPECT_EQ(capture.Count(log::Level::Error, "without a keyword"), 1);
}

TEST(CardEdits, AnEnhanceAtTheTopLevelChangesNothingLogsAndStillReportsTheCard) {
    // Level 2 is the last of the card's three levels, so there is no next one to go to.
    auto card = EnhanceableCard(2);
    log::LogCapture capture;
    int events = 0;
    CardEditHooks hooks;
    hooks.Applied = [&](std::string_view) { ++events; };
    auto session = CardEditSession::Enhance(*card, hooks);
    EXPECT_EQ(capture.Count(log::Level::Error, CardEditSession::MaxLevelError), 1) << "on opening";
    // A card coming back means that the session was confirmed, not that the card changed. The
    // caller can tell the two apart by the Applied event, which does not come here.
    EXPECT_EQ(session.Confirm(), card.get());
    EXPECT_EQ(capture.Count(log::Level::Error, CardEditSession::MaxLevelError), 2) << "and on confirmation";
    EXPECT_EQ(card->Enhance(), 2);
    EXPECT_EQ(events, 0);
}

TEST(CardEdits, CostChangesMoveTheFlatDiscountEitherWay) {
    struct Case {
        int32_t Start, Amount;
        bool Decrease;
        int32_t Expected;
    };
    // Lowering the cost adds the amount to the discount and raising it subtracts: 0 - 2 = -2, 3 -
    // 1 = 2, -1 + 2 = 1. The value passes through zero in both directions without being held
    // there.
    for (const Case c : {Case{0, 1, true, 1}, Case{0, 2, false, -2}, Case{3, 1, false, 2}, Case{-1, 2, true, 1}}) {
        auto card = EnhanceableCard(0);
        card->SetDiscount(c.Start);
        // The rule is called directly, without a session, so there is no select or confirm step
        // and no hook is raised.
        CardEditSession::ApplyCostChange(*card, c.Amount, c.Decrease);
        EXPECT_EQ(card->Discount(), c.Expected) << c.Start << " " << c.Amount << " " << c.Decrease;
    }
}

}  // namespace
}  // namespace cb::run
