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
    CardSaveMapper::Apply(resumed.get(), &*state, Registry());
    EXPECT_EQ(resumed->Enhance(), 2);
    EXPECT_EQ(resumed->Discount(), 1);
    EXPECT_TRUE(resumed->HasKeyword<CKeyRestrict>());
    EXPECT_FALSE(resumed->HasKeyword<CKeyVolatile>());
    EXPECT_EQ(CardSaveMapper::Capture(resumed.get()), state);
}

// A state captured over another card's state keeps nothing of it: each member, the lists and
// the added keywords included, is that of the card captured last, as a fresh capture gives it.
TEST(CardSaveMapper, ACaptureOverAnotherCardsStateKeepsNothingOfIt) {
    auto changed = MakeChangedCard();
    changed->RestoreEnhanceGrants({{"relic:a", 1}, {"event:b", 2}});
    auto plain = MakeCard("Defend");
    CardSaveState state;
    CardSaveMapper::CaptureInto(*changed, state);
    EXPECT_EQ(state, *CardSaveMapper::Capture(changed.get()));
    EXPECT_EQ(state.EnhanceGrantKeys, (std::vector<std::string>{"relic:a", "event:b"}));
    CardSaveMapper::CaptureInto(*plain, state);
    EXPECT_EQ(state, CardSaveState("Defend"));
    CardSaveMapper::CaptureInto(*changed, state);
    EXPECT_EQ(state, *CardSaveMapper::Capture(changed.get()));
}

TEST(CardSaveMapper, MissingMismatchedAndDamagedStatesLoseNothingElse) {
    EXPECT_FALSE(CardSaveMapper::Capture(nullptr).has_value());
    auto card = MakeCard("Strike");
    CardSaveMapper::Apply(card.get(), nullptr, Registry());
    CardSaveMapper::Apply(nullptr, nullptr, Registry());
    EXPECT_EQ(card->Enhance(), 0);

    log::LogCapture log;
    CardSaveState other("Defend");
    other.Enhance = 2;
    CardSaveMapper::Apply(card.get(), &other, Registry());
    EXPECT_EQ(card->Enhance(), 0);
    EXPECT_EQ(log.Count(log::Level::Warning, "[CardSaveMapper]"), 1);

    CardSaveState damaged("Strike");
    damaged.Enhance = 1;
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
    played->AddEnhanceGrant("RelicA", 1);
    ASSERT_EQ(played->Enhance(), 3);

    ProceduralMapSaveData record;
    record.CardStates = {*CardSaveMapper::Capture(played.get())};
    ProceduralMapSaveData loaded;
    std::string error;
    ASSERT_TRUE(ProceduralMapSaveData::TryParse(record.ToJson(), loaded, error)) << error;
    ASSERT_EQ(loaded.CardStates.size(), 1u);

    auto resumed = MakeCard("Strike");
    CardSaveMapper::Apply(resumed.get(), &loaded.CardStates[0], Registry());
    EXPECT_EQ(resumed->Enhance(), 3);
    EXPECT_EQ(resumed->EnhanceGrantOf("RelicA"), 2);
    EXPECT_EQ(resumed->TakeEnhanceGrant("RelicA"), 2);
    EXPECT_EQ(resumed->Enhance(), 1) << "only the levels RelicA gave go";
    EXPECT_EQ(resumed->TakeEnhanceGrant("RelicA"), 0) << "nothing is taken back twice";
    EXPECT_EQ(resumed->EnhanceGrantOf("RelicB"), 1);

    // A save written before the grants existed restores the level alone.
    ASSERT_TRUE(ProceduralMapSaveData::TryParse(R"({"CardStates": [{"Code": "Strike", "Enhance": 2}]})", loaded, error)) << error;
    auto older = MakeCard("Strike");
    CardSaveMapper::Apply(older.get(), &loaded.CardStates[0], Registry());
    EXPECT_EQ(older->Enhance(), 2);
    EXPECT_TRUE(older->EnhanceGrants().empty());
}

TEST(CardSaveMapper, DamagedEnhanceGrantsKeepOnlyWhatPairsUp) {
    struct Case {
        const char* Name;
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
    EXPECT_EQ(card->TakeEnhanceGrant("A"), 2);
    EXPECT_EQ(card->Enhance(), 0);
    card->AddEnhanceGrant("A", 0);
    card->AddEnhanceGrant("", 1);
    EXPECT_TRUE(card->EnhanceGrants().empty()) << "nothing to record";
    EXPECT_EQ(card->Enhance(), 0);
}

}  // namespace
}  // namespace cb::domain
