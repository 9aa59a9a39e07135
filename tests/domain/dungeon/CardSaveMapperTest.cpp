#include "domain/dungeon/CardSaveMapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "domain/card/CardAbility.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "domain/card/CardKeywords.h"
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

TEST(CardSaveMapper, ARunCardsStateRoundTripsOntoAFreshCard) {
    auto played = MakeCard("Strike");
    played->SetEnhance(2);
    played->SetDiscount(1);
    played->AddKeyword(std::make_unique<CKeyRestrict>());
    played->RemoveKeyword(CKeyVolatile());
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

}  // namespace
}  // namespace cb::domain
