// The buddy definition over authored rows: hero bonuses, promotion costs, card and tier unlocks,
// the roadmap, starting decks and the display texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/markup/NounLinkMarkup.h"
#include "domain/creature/Buddy.h"
#include "domain/creature/StatCatalog.h"
#include "platform/base/Log.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::domain {
namespace {

// Builds the row that the tests here start from and then vary by cards, tier tokens or single
// fields. The hero numbers are small enough to check by hand: hp starts at 50 and grows by 5 a
// level, attack starts at 4 and grows by 2, and mana is 2. The three fragment costs give the buddy
// three promotions. Icon and the collider cells are not set here, so a test that needs them writes
// them on its own copy.
tables::BuddyRow Row(std::vector<std::string> cards = {}, std::vector<std::string> tiers = {}) {
    tables::BuddyRow row;
    row.Id = 7;
    row.CodeName = "Cat";
    row.DisplayName = "Cat";
    row.Hp_Def = 50;
    row.Hp_Level = 5;
    row.Atk_Def = 4;
    row.Atk_Level = 2;
    row.Mana = 2;
    row.FragmentCosts = std::vector<int32_t>{10, 20, 40};
    row.Cards = cards;
    row.TierBonus = tiers;
    return row;
}

TEST(Buddy, LevelBonusesAndPromotionCosts) {
    const Buddy buddy(Row());
    // Level 1 carries the base values and each further level adds one step, so level 5 gives 50 +
    // 4 * 5 = 70 hp and 4 + 4 * 2 = 12 attack. Levels 0 and -3 count as level 1 and do not
    // subtract.
    struct Case {
        int32_t Level;
        int32_t Hp;
        int32_t Atk;
    } levels[] = {{-3, 50, 4}, {0, 50, 4}, {1, 50, 4}, {5, 70, 12}};
    for (const auto& c : levels) {
        EXPECT_EQ(buddy.PlayerHpBonus(c.Level), c.Hp) << "level " << c.Level;
        EXPECT_EQ(buddy.PlayerAtkBonus(c.Level), c.Atk) << "level " << c.Level;
    }
    // The top tier is the number of fragment costs, not a column of its own.
    EXPECT_EQ(buddy.MaxTier(), 3);
    // The cost is looked up by the tier the buddy has now: tier 2 pays the third cost, 40, to
    // reach tier 3. At the top tier, or below 0, there is nothing to pay and the answer is 0.
    const std::pair<int32_t, int32_t> costs[] = {{-1, 0}, {0, 10}, {2, 40}, {3, 0}};
    for (const auto& [tier, cost] : costs) EXPECT_EQ(buddy.AscendCost(tier), cost) << "tier " << tier;
    tables::BuddyRow bare = Row();
    // Without costs the buddy stays at tier 0, and asking for a cost must give 0, not read past
    // the empty list.
    bare.FragmentCosts = std::vector<int32_t>{};
    EXPECT_EQ(Buddy(bare).MaxTier(), 0);
    EXPECT_EQ(Buddy(bare).AscendCost(0), 0);
}

TEST(Buddy, CardUnlocksSkipBadTokensAndLaterRepeatsOnceWithWarnings) {
    // Opened before the buddy is made, so the warnings are counted whether the list is built by
    // the constructor or on the first ask.
    cb::log::LogCapture capture;
    // A card token is code, unlock tier, start count. Left out numbers become 0, as in "Guard".
    // The third token has no readable tier, and the second "Strike" loses to the first, which
    // leaves four of the six.
    const Buddy buddy(Row({"Strike,0,2", "Guard", "not a,token,x", "Strike,3,1", "Fire,2,0", "Bolt,1,3"}));
    const auto& cards = buddy.Cards();
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[0], BuddyCardUnlock("Strike", 0, 2));
    EXPECT_EQ(cards[1], BuddyCardUnlock("Guard", 0, 0));
    EXPECT_EQ(cards[2], BuddyCardUnlock("Fire", 2, 0));
    EXPECT_EQ(cards[3], BuddyCardUnlock("Bolt", 1, 3));
    (void)buddy.Cards();
    (void)buddy.StartingDeck(5);
    EXPECT_EQ(capture.Count(cb::log::Level::Warning), 2) << "each bad element is reported once, when the list is built";
    EXPECT_TRUE(capture.Contains("Cards에 같은 카드가 두 번 — 뒤엣것 무시. Buddy=Cat Card=Strike"));
    EXPECT_TRUE(capture.Contains("token='not a,token,x'"));

    EXPECT_EQ(buddy.UnlockedCardCodes(0), (std::vector<std::string>{"Strike", "Guard"}));
    // Cards come in row order, not tier order: Fire of tier 2 stands before Bolt of tier 1.
    EXPECT_EQ(buddy.UnlockedCardCodes(2), (std::vector<std::string>{"Strike", "Guard", "Fire", "Bolt"}));
    // Each tier's list is made once and kept: asked again, after other tiers, it is the same list
    // in the same place.
    const std::vector<std::string>& first = buddy.UnlockedCardCodes(1);
    // Asks for 37 further tiers so that a store that moves its lists while growing would break the
    // reference held in first.
    for (int32_t tier = 3; tier < 40; ++tier) (void)buddy.UnlockedCardCodes(tier);
    EXPECT_EQ(&buddy.UnlockedCardCodes(1), &first);
    EXPECT_EQ(first, (std::vector<std::string>{"Strike", "Guard", "Bolt"}));
    EXPECT_EQ(buddy.UnlockedCardCodes(0), (std::vector<std::string>{"Strike", "Guard"}));
    EXPECT_EQ(buddy.StartingDeck(0), (std::vector<std::string>{"Strike", "Strike"}));
    // Each unlocked card is repeated by its start count: Strike twice, Guard not at all, Bolt
    // three times. Fire waits for tier 2.
    EXPECT_EQ(buddy.StartingDeck(1), (std::vector<std::string>{"Strike", "Strike", "Bolt", "Bolt", "Bolt"}))
        << "a start count of 0 keeps an unlocked card out of the deck";
}

TEST(Buddy, TierBonusesGiveManaAndHeroStatsUpToTheTier) {
    cb::log::LogCapture capture;
    // A mana token is tag, tier, amount; a stat token is tag, tier, stat code, amount. Four of the
    // six can be read, and they keep their row order.
    const Buddy buddy(Row({}, {"BuddyMana,0,1", "PlayerStat,1,Atk,5", "Mystery,1,9", "BuddyMana,2,1", "PlayerStat,1,Atk,3", "BuddyMana,1,lots"}));
    ASSERT_EQ(buddy.TierBonuses().size(), 4u);
    EXPECT_EQ(capture.Count(cb::log::Level::Warning), 2) << "an unknown tag and a value that is no number";
    EXPECT_TRUE(capture.Contains("TierBonus 토큰 파싱 실패 — 건너뜀. Buddy=Cat token='Mystery,1,9'"));
    // The base mana of 2 plus the bonuses whose tier is reached: one at tier 0, none new at tier
    // 1, another at tier 2. Tier -1 reaches none and keeps the base.
    const std::pair<int32_t, int32_t> mana[] = {{-1, 2}, {0, 3}, {1, 3}, {2, 4}};
    for (const auto& [tier, value] : mana) EXPECT_EQ(buddy.ManaAt(tier), value) << "tier " << tier;
    EXPECT_TRUE(buddy.PlayerStatsAt(0).empty());
    using Pairs = std::vector<std::pair<std::string, int32_t>>;
    EXPECT_EQ(buddy.PlayerStatsAt(1), (Pairs{{"Atk", 5}, {"Atk", 3}})) << "equal codes are not merged";
    EXPECT_TRUE(buddy.TierBonuses()[0]->Equals(BuddyManaUnlock(0, 1)));
    EXPECT_FALSE(buddy.TierBonuses()[0]->Equals(BuddyManaUnlock(1, 1)));
    // The second bonus is a stat gain with the same tier 1 and amount 5, so only the kind of bonus
    // tells the two apart.
    EXPECT_FALSE(buddy.TierBonuses()[1]->Equals(BuddyManaUnlock(1, 5)));
}

TEST(Buddy, RoadmapOrdersByTierWithCardsFirstAndShowsItsLines) {
    test::CombatBindings bindings;  // the stat definitions for the gain texts
    BuddyTexts texts;
    // Joins key and argument so that the expected lines show both which text was asked for and
    // what was put in it.
    texts.FormatOne = [](std::string_view key, const std::string& argument) { return std::string(key) + "|" + argument; };
    texts.CardName = [](std::string_view code) -> std::optional<std::string> {
        if (code == "Fire") return std::string("Fireball");
        return std::nullopt;
    };
    // The tiers are deliberately out of order in both lists. Sorted, they give Ghost and Atk at
    // tier 0, the unknown stat at 1, then Fire and mana at 2, with the card first wherever a tier
    // has both.
    const Buddy buddy(Row({"Fire,2", "Ghost,0"}, {"BuddyMana,2,1", "PlayerStat,0,Atk,5", "PlayerStat,1,NoSuchStat,1"}), texts);
    const auto& roadmap = buddy.RoadmapItems();
    ASSERT_EQ(roadmap.size(), 5u);
    std::vector<int32_t> tiers;
    for (const auto* item : roadmap) tiers.push_back(item->Tier());
    EXPECT_EQ(tiers, (std::vector<int32_t>{0, 0, 1, 2, 2}));
    EXPECT_EQ(roadmap[0]->GetScript(), "Code.BuddyCardUnlock.Unlock|") << "a card that does not resolve shows an empty name";
    EXPECT_EQ(roadmap[1]->GetScript(), "Atk +5");
    EXPECT_EQ(roadmap[2]->GetScript(), "") << "a missing stat definition shows nothing";
    EXPECT_EQ(roadmap[3]->GetScript(), "Code.BuddyCardUnlock.Unlock|" + core::NounLinkMarkup::Link("Fireball"));
    EXPECT_EQ(roadmap[4]->GetScript(), "Mana +1");
    // An item is locked while the given tier is below its own, so Fire opens exactly at tier 2.
    EXPECT_TRUE(roadmap[3]->IsLock(1));
    EXPECT_FALSE(roadmap[3]->IsLock(2));
}

TEST(Buddy, CardIndexListsEachCodeOnceByTier) {
    // B comes first but belongs to the later tier, A is there twice, and the last code is empty.
    // At tier 1 the index holds A as unlocked and B as locked, with the empty code left out.
    const std::vector<BuddyCardUnlock> cards{{"B", 2, 0}, {"A", 0, 1}, {"A", 0, 2}, {"", 0, 1}};
    const auto entries = BuddyCardIndex::Build(&cards, 1);
    EXPECT_EQ(entries, (std::vector<BuddyCardEntry>{{"A", 0, true}, {"B", 2, false}}));
    EXPECT_TRUE(BuddyCardIndex::Build(nullptr, 3).empty());
}

TEST(Buddy, DisplayNameIconAndColliderFallBack) {
    tables::BuddyRow row = Row();
    row.ColliderOffset = "1.5,-2";
    // Not a pair of numbers, so the size falls back to zero with a warning, while the offset is
    // read normally.
    row.ColliderSize = "wide";
    BuddyTexts texts;
    texts.Text = [](std::string_view key, std::string_view fallback) {
        return key == "Buddy.Cat.DisplayName" ? std::string("고양이") : std::string(fallback);
    };
    const Buddy localized(row, texts);
    EXPECT_EQ(localized.DisplayName(), "고양이");
    EXPECT_EQ(localized.IconName(), "Cat");
    // Opened after the buddy is made: the one warning expected below can be caught only if the
    // cells are read on the first ask.
    cb::log::LogCapture capture;
    EXPECT_EQ(localized.BoxColliderOffset(), (Vector2{1.5f, -2.0f}));
    EXPECT_EQ(localized.BoxColliderSize(), (Vector2{0.0f, 0.0f}));
    (void)localized.BoxColliderSize();
    EXPECT_EQ(capture.Count(cb::log::Level::Warning), 1) << "the cells are read once";

    row.DisplayName = "";
    row.Icon = "CatIcon";
    const Buddy plain(row);
    EXPECT_EQ(plain.DisplayName(), "Cat") << "no text and no row name: the code";
    EXPECT_EQ(plain.IconName(), "CatIcon");
}

// The name is the resolver's answer when asked (a language change shows at once), for the key of
// the buddy's code, with the row's name, else the code, as the fallback; a buddy without a code
// asks for no key.
TEST(Buddy, DisplayNameIsTheResolversAnswerNowForTheCodesKey) {
    struct Case {
        const char* Code;
        const char* RowName;
        const char* Answer;  // null: the resolver gives the fallback
        const char* Expected;
    };
    const Case cases[] = {
        {"Cat", "Kitty", "고양이", "고양이"},
        {"Cat", "Kitty", nullptr, "Kitty"},
        {"Cat", "", nullptr, "Cat"},
        {"", "Kitty", "고양이", "Kitty"},
        {"LongCodeOfAGreatCat", "", "A name far too long for a short string", "A name far too long for a short string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        tables::BuddyRow row = Row();
        row.CodeName = c.Code;
        row.DisplayName = c.RowName;
        std::vector<std::string> asked;
        std::string answer = c.Answer ? c.Answer : "";
        BuddyTexts texts;
        texts.Text = [&](std::string_view key, std::string_view fallback) {
            // Stores a copy, because the key is only a view and may not outlive the call.
            asked.emplace_back(key);
            // The answer is captured by reference, so changing it further down changes what the
            // same buddy gets. An empty answer stands for a text that is not there.
            return answer.empty() ? std::string(fallback) : answer;
        };
        const Buddy buddy(row, texts);
        EXPECT_EQ(buddy.DisplayName(), c.Expected);
        const std::vector<std::string> expectedKeys =
            *c.Code ? std::vector<std::string>{std::string("Buddy.") + c.Code + ".DisplayName"} : std::vector<std::string>{};
        EXPECT_EQ(asked, expectedKeys);
        // With no code the resolver is not asked, so the steps on a changed answer do not apply.
        if (!*c.Code) continue;
        answer = "Chat";
        EXPECT_EQ(buddy.DisplayName(), "Chat") << "the answer of now, not of the first ask";
        answer.clear();
        EXPECT_EQ(buddy.DisplayName(), *c.RowName ? c.RowName : c.Code);
        // One ask for each of the three DisplayName calls: none from the constructor, and none
        // saved by a cache.
        EXPECT_EQ(asked.size(), 3u);
        EXPECT_EQ(asked.back(), expectedKeys.front());
    }
}

}  // namespace
}  // namespace cb::domain
