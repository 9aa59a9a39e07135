/*
 * Checks that the changes a run makes to a card can be captured as plain state and applied to a
 * newly made card of the same code. Cards are built by shared helpers against one behavior
 * registry, which Apply also needs to turn keyword text back into keyword objects. Further tests
 * capture over used buffers and compare with a fresh capture, send enhance grants through the save
 * text, and feed in damaged or mismatched states to see what is still kept.
 */
#include "domain/dungeon/CardSaveMapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/card/CardAbility.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "domain/card/CardKeywords.h"
#include "domain/dungeon/ProceduralMapSaveData.h"
#include "platform/base/Log.h"

namespace cb::domain {
namespace {

const tables::BehaviorTypeRegistry& Registry() {
    // Built once on first use and never deleted, so the reference stays valid for every card that
    // was given its address, whatever the order of destruction at exit.
    static const auto* registry = [] {
        auto* r = new tables::BehaviorTypeRegistry();
        RegisterCardBehaviors(*r);
        return r;
    }();
    return *registry;
}

// A card of three enhance levels whose base ability has the Volatile keyword.
std::unique_ptr<Card> MakeCard(const std::string& code) {
    tables::CardRow row;
    row.Id = 1;
    row.CardCode = code;
    std::vector<tables::Card_AbilityRow> abilities;
    // The rows are levels 0 to 2, each with the same cost and keyword, so a change of level alone
    // does not alter which keywords a card has.
    for (int level = 0; level < 3; ++level) {
        tables::Card_AbilityRow a;
        a.Id = level + 1;
        a.CardCode = code;
        a.Level = level;
        a.Cost = 1;
        a.Keywords = R"([{"$type":"CKeyVolatile"}])";
        abilities.push_back(a);
    }
    return std::make_unique<Card>(row, CardAbility::Select(code, abilities), TextResolver{}, &Registry());
}

// A Strike the run enhanced to level 2, discounted by 1, gave Restrict and took Volatile from.
std::unique_ptr<Card> MakeChangedCard() {
    auto card = MakeCard("Strike");
    card->SetEnhance(2);
    card->SetDiscount(1);
    card->AddKeyword(std::make_unique<CKeyRestrict>());
    card->RemoveKeyword(CKeyVolatile());
    return card;
}

TEST(CardSaveMapper, ARunCardsStateRoundTripsOntoAFreshCard) {
    auto played = MakeChangedCard();
    const auto state = CardSaveMapper::Capture(played.get());
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->Code, "Strike");
    EXPECT_EQ(state->Enhance, 2);
    EXPECT_EQ(state->Discount, 1);
    ASSERT_TRUE(state->AddedKeywordsJson.has_value());
    EXPECT_EQ(state->RemovedKeywordTypes, (std::vector<std::string>{"CKeyVolatile"}));

    auto resumed = MakeCard("Strike");
    // The fresh card has Volatile from its base ability, so applying must replay the removal as
    // well as the addition; restoring added keywords alone would leave Volatile in place.
    CardSaveMapper::Apply(resumed.get(), &*state, Registry());
    EXPECT_EQ(resumed->Enhance(), 2);
    EXPECT_EQ(resumed->Discount(), 1);
    EXPECT_TRUE(resumed->HasKeyword<CKeyRestrict>());
    EXPECT_FALSE(resumed->HasKeyword<CKeyVolatile>());
    // Capturing the resumed card again must give an equal state, which also covers members not
    // checked one by one above.
    EXPECT_EQ(CardSaveMapper::Capture(resumed.get()), state);
}

// A state captured over another card's state keeps nothing of it: each member, the lists and
// the added keywords included, is that of the card captured last, as a fresh capture gives it.
TEST(CardSaveMapper, ACaptureOverAnotherCardsStateKeepsNothingOfIt) {
    auto changed = MakeChangedCard();
    // Grants fill the key and level lists, which the plain card has nothing for. Leftovers in them
    // would show when the plain card is captured over this state.
    changed->RestoreEnhanceGrants({{"relic:a", 1}, {"event:b", 2}});
    auto plain = MakeCard("Defend");
    CardSaveState state;
    CardSaveMapper::CaptureInto(*changed, state);
    EXPECT_EQ(state, *CardSaveMapper::Capture(changed.get()));
    EXPECT_EQ(state.EnhanceGrantKeys, (std::vector<std::string>{"relic:a", "event:b"}));
    CardSaveMapper::CaptureInto(*plain, state);
    // An unchanged card's state equals one built from the code alone, so each other member must be
    // back at its default.
    EXPECT_EQ(state, CardSaveState("Defend"));
    // Going back from the plain card to the changed one checks the other direction: members just
    // cleared have to be filled again.
    CardSaveMapper::CaptureInto(*changed, state);
    EXPECT_EQ(state, *CardSaveMapper::Capture(changed.get()));
}

// A deck captured over the lists an earlier capture left ends as a capture into empty lists
// gives it, whatever changed: a name is left standing only where its state kept its code and the
// count says the name was written with that state.
TEST(CardSaveMapper, ADeckCapturedOverAnEarlierCaptureIsTheDeckAsItIsNow) {
    struct Case {
        const char* name;
        std::vector<const char*> before, after;  // card codes; null: no card in that place
        // What happens to the lists between the captures: 0 nothing, 1 a name written by hand
        // with the count set back to 0, 2 the last name dropped (the count left as it was).
        int meddle = 0;
    };
    const std::vector<Case> cases = {
        {"the same deck", {"Strike", "Defend"}, {"Strike", "Defend"}},
        {"other codes in place", {"Strike", "Defend"}, {"Defend", "Strike"}},
        {"a card added", {"Strike", "Defend"}, {"Strike", "Defend", "Bash"}},
        {"a card removed", {"Strike", "Defend", "Bash"}, {"Strike", "Bash"}},
        {"null places passed over", {"Strike", "Defend"}, {nullptr, "Strike", nullptr, "Defend"}},
        {"an empty deck", {"Strike"}, {}},
        {"names written otherwise", {"Strike", "Defend"}, {"Strike", "Defend"}, 1},
        {"fewer names than the count", {"Strike", "Defend"}, {"Strike", "Defend"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Owns the cards of both decks for the whole case, since the decks themselves hold plain
        // pointers.
        std::vector<std::unique_ptr<Card>> owned;
        const auto deckOf = [&](const std::vector<const char*>& codes) {
            std::vector<Card*> deck;
            for (const char* code : codes) {
                if (code == nullptr) {
                    deck.push_back(nullptr);
                    continue;
                }
                // Each call makes new cards even for the same codes, so "the same deck" means
                // equal codes, not the same objects.
                owned.push_back(MakeCard(code));
                deck.push_back(owned.back().get());
            }
            return deck;
        };
        std::vector<CardSaveState> states;
        std::vector<std::string> names;
        // Carried from one capture to the next: it says how many names were written along with
        // their states and can therefore be left as they are.
        size_t count = 0;
        CardSaveMapper::CaptureDeckInto(deckOf(c.before), states, names, count);
        if (c.meddle == 1) {
            // The state in the first place still has the code Strike, so comparing codes alone
            // would leave "Wrong" standing. The count of 0 is what forces the name to be written
            // again.
            names.front() = "Wrong";
            count = 0;
        } else if (c.meddle == 2) {
            // The count now says 2 while one name is left, so the capture must also go by the real
            // length of the list, or it would skip a name that is not there.
            names.pop_back();
        }
        const std::vector<Card*> after = deckOf(c.after);
        CardSaveMapper::CaptureDeckInto(after, states, names, count);
        std::vector<CardSaveState> freshStates;
        std::vector<std::string> freshNames;
        size_t freshCount = 0;
        CardSaveMapper::CaptureDeckInto(after, freshStates, freshNames, freshCount);
        EXPECT_EQ(states, freshStates);
        EXPECT_EQ(names, freshNames);
        EXPECT_EQ(count, freshNames.size());
        // Worked out from the case itself, so a mistake shared by the reused and the fresh capture
        // is caught too.
        std::vector<std::string> expected;
        for (const char* code : c.after)
            if (code != nullptr) expected.emplace_back(code);
        EXPECT_EQ(freshNames, expected);
    }
}

TEST(CardSaveMapper, MissingMismatchedAndDamagedStatesLoseNothingElse) {
    EXPECT_FALSE(CardSaveMapper::Capture(nullptr).has_value());
    auto card = MakeCard("Strike");
    // A null state or a null card makes Apply do nothing; the card stays at level 0.
    CardSaveMapper::Apply(card.get(), nullptr, Registry());
    CardSaveMapper::Apply(nullptr, nullptr, Registry());
    EXPECT_EQ(card->Enhance(), 0);

    log::LogCapture log;
    CardSaveState other("Defend");
    other.Enhance = 2;
    // A state for another code is refused as a whole: its level 2 is not taken over, and one
    // warning is logged.
    CardSaveMapper::Apply(card.get(), &other, Registry());
    EXPECT_EQ(card->Enhance(), 0);
    EXPECT_EQ(log.Count(log::Level::Warning, "[CardSaveMapper]"), 1);

    CardSaveState damaged("Strike");
    damaged.Enhance = 1;
    // The array breaks off after a complete first element. The text is taken whole or not at all,
    // so Restrict is not added even though its own part is readable.
    damaged.AddedKeywordsJson = R"([{"$type":"CKeyRestrict"},)";
    CardSaveMapper::Apply(card.get(), &damaged, Registry());
    EXPECT_EQ(card->Enhance(), 1);  // the rest of the state still applies
    EXPECT_FALSE(card->HasKeyword<CKeyRestrict>());
    EXPECT_EQ(log.Count(log::Level::Warning, "do not read"), 1);
}

TEST(CardSaveMapper, EnhanceLevelsGivenByNamedSourcesSurviveTheRunSaveText) {
    auto played = MakeCard("Strike");
    played->AddEnhanceGrant("RelicA", 1);
    played->AddEnhanceGrant("RelicB", 1);
    // The second grant from RelicA adds to its first: RelicA holds 2, RelicB 1, and the level is 0
    // + 1 + 1 + 1 = 3. That is above the highest ability row, 2, so the level is not capped by the
    // rows.
    played->AddEnhanceGrant("RelicA", 1);
    ASSERT_EQ(played->Enhance(), 3);

    ProceduralMapSaveData record;
    record.CardStates = {*CardSaveMapper::Capture(played.get())};
    ProceduralMapSaveData loaded;
    std::string error;
    // The state goes through real JSON text, so the key and level lists have to be both written
    // and read back in matching order.
    ASSERT_TRUE(ProceduralMapSaveData::TryParse(record.ToJson(), loaded, error)) << error;
    ASSERT_EQ(loaded.CardStates.size(), 1u);

    auto resumed = MakeCard("Strike");
    CardSaveMapper::Apply(resumed.get(), &loaded.CardStates[0], Registry());
    EXPECT_EQ(resumed->Enhance(), 3);
    EXPECT_EQ(resumed->EnhanceGrantOf("RelicA"), 2);
    // Returns the levels recorded for the source and forgets them: 3 - 2 = 1 is left, and a second
    // take gives 0.
    EXPECT_EQ(resumed->TakeEnhanceGrant("RelicA"), 2);
    EXPECT_EQ(resumed->Enhance(), 1) << "only the levels RelicA gave go";
    EXPECT_EQ(resumed->TakeEnhanceGrant("RelicA"), 0) << "nothing is taken back twice";
    EXPECT_EQ(resumed->EnhanceGrantOf("RelicB"), 1);

    // A save written before the grants existed restores the level alone.
    ASSERT_TRUE(ProceduralMapSaveData::TryParse(R"({"CardStates": [{"Code": "Strike", "Enhance": 2}]})", loaded, error)) << error;
    auto older = MakeCard("Strike");
    // With no grants in the text, level 2 belongs to no source, so no later take-back can lower
    // it.
    CardSaveMapper::Apply(older.get(), &loaded.CardStates[0], Registry());
    EXPECT_EQ(older->Enhance(), 2);
    EXPECT_TRUE(older->EnhanceGrants().empty());
}

TEST(CardSaveMapper, DamagedEnhanceGrantsKeepOnlyWhatPairsUp) {
    struct Case {
        const char* Name;
        // Keys and levels are two lists matched by position. Entries past the shorter list are
        // dropped, as are pairs with an empty key or a level of 0 or less.
        std::vector<std::string> Keys;
        std::vector<int32_t> Levels;
        Card::EnhanceGrantList Kept;
    } cases[] = {
        {"a level without its key", {"A"}, {1, 2}, {{"A", 1}}},
        {"a key without its level", {"A", "B"}, {2}, {{"A", 2}}},
        {"empty key and levels not above 0", {"", "B", "C"}, {1, 0, -1}, {}},
        {"the same key twice adds up", {"A", "A"}, {1, 2}, {{"A", 3}}},
    };
    for (const auto& c : cases) {
        CardSaveState state("Strike");
        // The saved level already includes what the grants gave, so Apply must not add them on
        // top. In the last case A ends with 1 + 2 = 3 recorded while the level stays 2.
        state.Enhance = 2;
        state.EnhanceGrantKeys = c.Keys;
        state.EnhanceGrantLevels = c.Levels;
        auto card = MakeCard("Strike");
        CardSaveMapper::Apply(card.get(), &state, Registry());
        EXPECT_EQ(card->EnhanceGrants(), c.Kept) << c.Name;
        EXPECT_EQ(card->Enhance(), 2) << c.Name << ": the saved level itself is kept";
    }
}

TEST(CardSaveMapper, ATakeBackNeverLowersTheLevelBelowTheBase) {
    auto card = MakeCard("Strike");
    card->AddEnhanceGrant("A", 2);
    card->SetEnhance(1);  // something else lowered it meanwhile
    // The return value is the 2 levels on record, although the card has just 1 to lose: 1 - 2
    // would be -1, and the level is held at 0.
    EXPECT_EQ(card->TakeEnhanceGrant("A"), 2);
    EXPECT_EQ(card->Enhance(), 0);
    // A grant of 0 levels or with an empty key is ignored entirely: it leaves no record and does
    // not move the level, even where the amount is 1.
    card->AddEnhanceGrant("A", 0);
    card->AddEnhanceGrant("", 1);
    EXPECT_TRUE(card->EnhanceGrants().empty()) << "nothing to record";
    EXPECT_EQ(card->Enhance(), 0);
}

}  // namespace
}  // namespace cb::domain
