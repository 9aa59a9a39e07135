// A card's description, tooltips, icon and price out of battle: the authored texts of both
// languages with the card's own behaviours, the buffs and cards they name.
#include <gtest/gtest.h>

#include <map>

#include "CardTestClasses.h"
#include "core/pool/IconAtlas.h"
#include "domain/buff/Buff.h"
#include "domain/buff/BuffBehaviorRegistration.h"
#include "domain/card/AddBhData.h"
#include "domain/card/CardExtraInfo.h"
#include "domain/card/CardKeywords.h"

namespace cb::domain {
namespace {

using namespace cb::domain::testing;

// The language table of the test: one map per language; a key it lacks shows the fallback.
struct Language {
    // The transparent comparison lets the resolver look up a string_view without first building a
    // string.
    std::map<std::string, std::string, std::less<>> texts;
    // A copy of the texts: cards keep their resolver longer than the language they were made in.
    TextResolver Resolver() const {
        return [texts = texts](std::string_view key, std::string_view fallback) {
            const auto it = texts.find(key);
            return it == texts.end() ? std::string(fallback) : it->second;
        };
    }
};

// The buff's own numbers are a damagePercent of 30 and a threshold of 4. A card may override them
// in its text, so tests can tell from 30 or 45 whether the buff or the card is speaking.
tables::BuffRow PoisonRow() {
    tables::BuffRow row{};
    row.Id = 1;
    row.CodeName = "Poison";
    row.DisplayName = "Poison";
    row.Description = "Takes $[val:b.damagePercent]% per stack.";
    row.ChargeThreshold = 4;
    row.Behavior = R"({"$type": "BuffBhDotDamage", "damagePercent": 30})";
    return row;
}

// Gives each test one buff, one other card and the links that find them by code, so that texts can
// name Poison, Fire and the stat Atk. Any other code is unknown to the links, which is how the
// tests reach the unresolved cases.
class CardDescriptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the static registers the behaviours once. It has to
        // come before the buff is made, because the buff's behaviour text is read through the
        // registry.
        static const bool registered = RegisterBuffBehaviors(TestRegistry());
        (void)registered;
        poison = std::make_shared<const Buff>(PoisonRow(), TextResolver{}, &TestRegistry());
        auto fireRow = CardRowOf("Fire");
        fireRow.DisplayName = "Fireball";
        fire = std::make_shared<const Card>(fireRow, CardAbility::Select("Fire", std::vector{AbilityRow("Fire", 0)}),
                                            TextResolver{}, &TestRegistry());
        // The lookups capture the fixture and read its members when called, so a card made with
        // these links must not resolve names after the fixture is gone. An unknown code gives
        // null.
        links.CardTemplates = [this](std::string_view code) { return code == "Fire" ? fire : nullptr; };
        links.BuffTemplates = [this](std::string_view code) { return code == "Poison" ? poison : nullptr; };
        // The one noun known here is the stat Atk. Other kinds and codes give nullopt, as the
        // relic and the currency do in the extra info test.
        links.Nouns = [](CardExtraInfoType kind, std::string_view code) -> std::optional<CardNounText> {
            if (kind == CardExtraInfoType::Stat && code == "Atk") return CardNounText{"Attack", "Raises damage.", "Stat", "atk"};
            return std::nullopt;
        };
    }

    // The card's code is fixed to "C", so rows have to be made for "C" and language keys have to
    // start with "Card_Ability.C.". The rows and links are taken by value, so a test can pass the
    // fixture's links again and again without changing them.
    std::unique_ptr<Card> MakeLinked(std::vector<tables::Card_AbilityRow> rows, const Language& language,
                                     CardTableLinks withLinks) {
        auto abilities = CardAbility::Select("C", rows);
        return std::make_unique<Card>(CardRowOf("C"), std::move(abilities), language.Resolver(), &TestRegistry(),
                                      std::move(withLinks));
    }

    std::shared_ptr<const Buff> poison;
    std::shared_ptr<const Card> fire;
    CardTableLinks links;
};

// A text reaches these by position: execute0 is the damage, execute1 the buff and execute2 the
// draw. The buff entry overrides Poison's 30 percent with 45, and the draw counts cards in hand, a
// number that exists in battle alone.
constexpr const char* kExecute = R"([
    {"$type": "CardBhApplyDamage", "damageValue": 60, "damageCount": 2},
    {"$type": "CardBhBuff", "buff": "Poison", "count": {"count": 3}, "overrides": [{"key": "damagePercent", "value": 45}]},
    {"$type": "CardBgDraw", "count": {"type": "HandCardsCount"}}])";

// The results show how each kind of token behaves out of battle. The overridden 45 takes the
// colour and its percent sign, the threshold of 4 comes plain from the buff row, and the hand
// count leaves nothing, so "Draw $[val:execute2.count]." becomes "Draw .". The × sign is shown as
// x, and the two characters \n become a line break.
TEST_F(CardDescriptionTest, ResolvesTheAbilityTextOfEachLanguageOverTheCardsBehaviours) {
    struct Case {
        const char* name;
        const char* authored;  // the language table's text of "Card_Ability.C.0.Description"
        const char* expected;
    } cases[] = {
        {"English", "Deal $[val:execute0.damageValue]×$[val:execute0.damageCount]. Apply $[val:execute1.count] $[buff:Poison] "
                    "($[val:execute1.b.damagePercent]% every $[val:execute1.chargeThreshold]). Draw $[val:execute2.count].",
         "Deal <color=#E59C40FF>60</color>x<color=#E59C40FF>2</color>. Apply <color=#E59C40FF>3</color> <sprite name=Common/TextSprite/Poison> "
         "(<color=#E59C40FF>45%</color> every 4). Draw ."},
        {"Korean", "피해를 $[val:execute0.damageValue]×$[val:execute0.damageCount] 줍니다.\\n$[card:Fire]와 함께 쓰면 "
                   "$[buff:Poison]을 $[val:execute1.count] 부여합니다.$[battle] (지금 손패 $[val:execute2.count]장)$[/battle]",
         "피해를 <color=#E59C40FF>60</color>x<color=#E59C40FF>2</color> 줍니다.\n<color=#8ED2FFFF>Fireball</color>와 함께 쓰면 "
         "<sprite name=Common/TextSprite/Poison>을 <color=#E59C40FF>3</color> 부여합니다."},
    };
    // The row carries a text of its own, so the expected result also proves that the language
    // table's text wins over it.
    for (const auto& c : cases) {
        Language language;
        language.texts["Card_Ability.C.0.Description"] = c.authored;
        auto row = AbilityRow("C", 0, 1, kExecute);
        row.Description = "row text";
        auto card = MakeLinked({row}, language, links);
        EXPECT_EQ(card->GetDescription(0), c.expected) << c.name;
    }
    // Without the language's text the row's own text shows; without links card tokens show
    // their code and no buff is named.
    auto row = AbilityRow("C", 0, 1, kExecute);
    // No links means Poison cannot be found, so the slot that reads through it is empty. The bar
    // at the end makes that empty slot visible in the expected text.
    row.Description = "$[card:Fire]: $[val:execute1.b.damagePercent]|";
    EXPECT_EQ(MakeLinked({row}, Language{}, {})->GetDescription(0), "[Fire]: |");
}

// A behaviour added to a card describes itself alone: its own numbers under its timing's slot,
// out of battle (the battle block dropped) and with no raised or lowered colour.
TEST_F(CardDescriptionTest, AnAddedBehaviourIsDescribedWithItselfAsSlotsOutOfBattle) {
    // The behaviour is held by a shared pointer because several cases below use the same one.
    const auto damage = std::shared_ptr<const CardBehavior>(tables::BehaviorJsonContract::Deserialize<CardBehavior>(
        R"({"$type": "CardBhApplyDamage", "damageValue": 7, "damageCount": 2})", TestRegistry()));
    ASSERT_NE(damage, nullptr);
    // An added behaviour has no card of its own to ask, so the lookup that resolves tokens such as
    // $[card:Fire] is made from the links and handed to Description.
    const auto nouns = Card::NameLookup(links);
    struct Case {
        CardTiming timing;
        std::shared_ptr<const CardBehavior> behavior;
        const char* text;
        const char* expected;
    } cases[] = {
        {CardTiming::Execute, damage, "Deal $[val:execute0.damageValue]\u00d7$[val:execute0.damageCount].",
         "Deal <color=#E59C40FF>7</color>\u00d7<color=#E59C40FF>2</color>."},
        // Under another timing the behaviour is that list's first element; the card's other
        // lists are not there.
        {CardTiming::NextTurn, damage, "Next turn $[val:nextTurn0.damageValue]|$[val:execute0.damageValue]|",
         "Next turn <color=#E59C40FF>7</color>||"},
        {CardTiming::Execute, damage, "Deal $[val:execute0.damageValue].$[battle] Now more.$[/battle] With $[card:Fire].",
         "Deal <color=#E59C40FF>7</color>. With <color=#8ED2FFFF>Fireball</color>."},
        {CardTiming::Execute, nullptr, "Deal $[val:execute0.damageValue].", "Deal ."},
        {CardTiming::Execute, damage, "", ""},
    };
    for (const auto& c : cases) {
        const AddBhData added(c.timing, c.behavior, c.text);
        EXPECT_EQ(added.Description(nouns), c.expected) << c.text;
        // The authored text comes back as it was given, battle block and slots included; resolving
        // happens in Description alone.
        EXPECT_EQ(added.DescriptionText(), c.text);
    }
}

// Both texts use the slot execute0, yet level 0 shows 60 and level 1 shows 90, so the slot is read
// from the behaviours of the level asked for and not from those of the base level.
TEST_F(CardDescriptionTest, DescribesEachEnhanceLevelWithItsOwnBehaviours) {
    auto base = AbilityRow("C", 0, 1, R"([{"$type": "CardBhApplyDamage", "damageValue": 60}])");
    base.Description = "Deal $[val:execute0.damageValue].";
    auto up = AbilityRow("C", 1, 1, R"([{"$type": "CardBhApplyDamage", "damageValue": 90}])");
    up.Description = "Deal $[val:execute0.damageValue]!";
    auto card = MakeLinked({base, up}, Language{}, links);
    EXPECT_EQ(card->GetDescription(0), "Deal <color=#E59C40FF>60</color>.");
    EXPECT_EQ(card->GetDescription(1), "Deal <color=#E59C40FF>90</color>!");
    EXPECT_EQ(card->GetDescription(5), "Deal <color=#E59C40FF>90</color>!") << "above the highest level: the highest";
    // A card without ability rows has no text, and asking for its description gives an empty
    // string.
    EXPECT_EQ(MakeCard("Empty", {})->GetDescription(0), "");
}

// The order is fixed: the row's keywords, then the keyword added later, then the objects in the
// order the text names them. Of the seven tokens three entries remain: the second Poison is a
// repeat, and the relic, the card Nope and the currency are not found. With three keywords that
// makes six.
TEST_F(CardDescriptionTest, ExtraInfosListKeywordsThenTheNamedObjectsOnce) {
    Language language;
    // CKeyVolatile alone gets language texts, so CKeyRestrict shows what a keyword without them
    // falls back to.
    language.texts["Keyword.CKeyVolatile.DisplayName"] = "Volatile";
    language.texts["Keyword.CKeyVolatile.Description"] = "Vanishes from the hand; see $[card:Fire].";
    auto row = AbilityRow("C", 0, 1, kExecute);
    row.Description = "$[buff:Poison] $[card:Fire] $[stat:Atk] $[buff:Poison] $[relic:Unknown] $[card:Nope] $[currency:Gold]";
    row.Keywords = R"([{"$type": "CKeyVolatile"}, {"$type": "CKeyRestrict"}])";
    auto card = MakeLinked({row}, language, links);
    card->AddKeyword(std::make_unique<CKeyDispose>());
    const auto infos = card->ExtraInfos();
    // The loop below indexes the expected array by the size of the result, so a wrong size must
    // end the test before it reads past the end.
    ASSERT_EQ(infos.size(), 6u);
    const std::pair<CardExtraInfoType, const char*> expected[] = {
        {CardExtraInfoType::Keyword, "CKeyVolatile"}, {CardExtraInfoType::Keyword, "CKeyRestrict"},
        {CardExtraInfoType::Keyword, "CKeyDispose"},  {CardExtraInfoType::Buff, "Poison"},
        {CardExtraInfoType::Card, "Fire"},            {CardExtraInfoType::Stat, "Atk"},
    };
    for (size_t i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(infos[i].Type(), expected[i].first) << i;
        EXPECT_EQ(infos[i].Code(), expected[i].second) << i;
    }
    EXPECT_EQ(infos[0].GetDisplayName(), "Volatile");
    // Tokens inside a keyword's description are resolved through the card's links too.
    EXPECT_EQ(infos[0].GetDescription(), "Vanishes from the hand; see <color=#8ED2FFFF>Fireball</color>.");
    // Without a language text the name is the class name less its CKey prefix.
    EXPECT_EQ(infos[1].GetDisplayName(), "Restrict");
    EXPECT_EQ(infos[3].GetDisplayName(), "Poison");
    // The buff's entry shows its own 30 percent, not the 45 with which this card applies it.
    EXPECT_EQ(infos[3].GetDescription(), "Takes <color=#E59C40FF>30%</color> per stack.");
    // The entry holds the very card the links returned, compared here by pointer.
    EXPECT_EQ(infos[4].Card(), fire);
    EXPECT_EQ(infos[4].GetDisplayName(), "Fireball");
    EXPECT_EQ(infos[5].GetDescription(), "Raises damage.");
    for (const auto& info : infos) {
        if (info.Type() != CardExtraInfoType::Card) {
            EXPECT_EQ(info.Card(), nullptr);
        }
    }
}

// Carries the key it was looked up with as its name, so a test can read from an icon which art was
// picked.
class NamedSprite final : public ::cb::core::IIconSprite {
public:
    explicit NamedSprite(std::string name) : name_(std::move(name)) {}
    std::string_view Name() const override { return name_; }

private:
    std::string name_;
};

// The atlas binding is reached through a static call and is not part of the fixture, so the test
// unbinds it when the icon checks are done; otherwise later tests would see these sprites.
TEST_F(CardDescriptionTest, IconTriesTheGradeZeroArtAndPriceFallsBackWithoutTables) {
    ::cb::core::IconAtlas::Bind([](std::string_view atlas, std::string_view name) -> ::cb::core::IconSpritePtr {
        const std::string key = std::string(atlas) + "/" + std::string(name);
        // Four keys have art. Card C has it under C_0 alone and Fire under its plain name, so the
        // two cards cover both ways of finding a card icon.
        if (key == "Card/C_0" || key == "Card/Fire" || key == "Buff/Poison" || key == "Stat/atk")
            return std::make_shared<NamedSprite>(key);
        return nullptr;
    });
    auto card = MakeLinked({AbilityRow("C", 0)}, Language{}, links);
    ASSERT_NE(card->Icon(), nullptr);
    EXPECT_EQ(card->Icon()->Name(), "Card/C_0");
    ASSERT_NE(fire->Icon(), nullptr);
    EXPECT_EQ(fire->Icon()->Name(), "Card/Fire");
    EXPECT_EQ(MakeCard("Z", {})->Icon(), nullptr);
    auto row = AbilityRow("C", 0);
    row.Description = "$[buff:Poison]$[card:Fire]$[stat:Atk]";
    const auto infos = MakeLinked({row}, Language{}, links)->ExtraInfos();
    ASSERT_EQ(infos.size(), 3u);
    for (const auto& info : infos) ASSERT_NE(info.GetIcon(), nullptr) << info.Code();
    EXPECT_EQ(infos[0].GetIcon()->Name(), "Buff/Poison");
    EXPECT_EQ(infos[1].GetIcon()->Name(), "Card/Fire");
    // The sprite name is the "atk" given by the noun lookup, not the code "Atk" written in the
    // text.
    EXPECT_EQ(infos[2].GetIcon()->Name(), "Stat/atk");
    ::cb::core::IconAtlas::Bind({});
    // The same card found its icon a moment ago, so a card does not go on showing a sprite after
    // the atlas is unbound.
    EXPECT_EQ(card->Icon(), nullptr);

    // This card has no price lookup at all. The rare card further down has one that answers
    // nullopt for its category. Both end at the default price.
    EXPECT_EQ(MakeCard("C", {})->GessoPrice(), Card::DefaultGessoPrice);
    CardTableLinks priced;
    priced.GradePrice = [](tables::CardCategory category) -> std::optional<int32_t> {
        return category == tables::CardCategory::Normal ? std::optional<int32_t>(60) : std::nullopt;
    };
    EXPECT_EQ(MakeLinked({AbilityRow("C", 0)}, Language{}, priced)->GessoPrice(), 60);
    auto rare = CardRowOf("R");
    rare.CardCategory = tables::CardCategory::Rare;
    EXPECT_EQ(Card(rare, {}, TextResolver{}, &TestRegistry(), priced).GessoPrice(), Card::DefaultGessoPrice)
        << "no tables loaded: the default price";
}

}  // namespace
}  // namespace cb::domain
