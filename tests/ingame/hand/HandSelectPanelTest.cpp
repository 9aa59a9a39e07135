// The person's hand selection in a real battle on a virtual clock: the table's selection opened
// as a card effect opens it, answered by taps on the hand and the panel through the toolkit's
// event system; its screenshot golden (tests/ingame/hand/golden; CB_UPDATE_GOLDENS=1 rewrites
// it deliberately).

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/table/HandCard.h"
#include "battle/table/UICardHands.h"
#include "domain/card/Card.h"
#include "ingame/hand/HandSelectPanel.h"
#include "ingame/hand/HandZoneView.h"
#include "platform/engine/GameObject.h"
#include "platform/render/FramePass.h"
#include "platform/render/Fonts.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"
#include "tests/fixtures/HandBattle.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/NullAtlas.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::ingame {
namespace {

using domain::HandSelectMode;
constexpr const char* kSelectGoldens = "tests/ingame/hand/golden";


class HandSelectPanelTest : public text::testing::LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
        // Five cards, all in the first hand (the balance's four and the hero's extra draw is not
        // counted on: the tests read the hand as it is).
        battle = std::make_unique<test::HandBattle>(testsupport::SourcePath("content"), 4, std::vector<std::pair<std::string, float>>{{"Slime", 300}},
                                                    std::vector<const char*>{"Strike", "Jab", "Cleave", "Heavy"});
        ASSERT_EQ(battle->problem, "");
        platform::engine::World& world = battle->world;
        auto makeCard = [this, &world](platform::engine::GameObject& parent) -> platform::engine::GameObject* {
            const auto read = [this](const std::string& address) { return content.ReadDocument(address); };
            return platform::assets::BuildPrefab(world, "Common/CardView", platform::assets::PrefabContext{read, nullptr}, &parent).root;
        };
        panel = &battle->zone->GetGameObject().AddComponent<HandSelectPanel>(makeCard, &atlas);
        panel->SetTableSource([this] { return &battle->Table(); });
        battle->Start();
        ASSERT_TRUE(battle->WaitForInput()) << "the hero's first turn";
        ASSERT_EQ(Table().Sort().Count(), 4);
    }
    void TearDown() override {
        battle.reset();
        LocalizationTest::TearDown();
    }
    battle::UICardHands& Table() { return battle->Table(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) battle->clock.StepFrame();
    }
    // Opens the table's selection as a card effect does, the first hand card being the one
    // played; records what it reports.
    void Open(int32_t count, HandSelectMode mode, std::string verb = {}) {
        excluded = Table().Sort().At(0);
        Table().HandCardSelect().Show(
            count, mode, excluded, [this](std::vector<battle::HandCard*> chosen) { confirmed.push_back(std::move(chosen)); },
            [this] { ++cancels; }, std::move(verb));
        Frames(2);
    }
    void TapHand(const battle::HandCard* card) {
        HandCardControl* face = battle->zone->ControlOf(card);
        ASSERT_NE(face, nullptr);
        battle->events.Tap(0, face->Position());
        Frames(2);
    }
    static Vector2 At(platform::engine::GameObject* go) {
        // The panel's buttons and faces lie in the band; its rectangle gives their screen place.
        const auto corners = platform::ui::RectTransform::Of(*go).GetWorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    void TapObject(platform::engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        battle->events.Tap(0, At(go));
        Frames(2);
    }

    managers::PackagedContent content{testsupport::SourcePath("content")};
    testfixtures::NullAtlas atlas;
    std::unique_ptr<test::HandBattle> battle;
    HandSelectPanel* panel = nullptr;
    battle::HandCard* excluded = nullptr;
    std::vector<std::vector<battle::HandCard*>> confirmed;
    int cancels = 0;
};

TEST_F(HandSelectPanelTest, ConfirmIsOfferedOnlyForAValidChoice) {
    struct Case {
        const char* name;
        int32_t count;
        HandSelectMode mode;
        // Confirm offered after 0, 1, 2 and 3 taps on different hand cards.
        bool offered[4];
        const char* countAfterThree;
    };
    const Case cases[] = {
        {"exactly two: only at two; a third sends the oldest back", 2, HandSelectMode::Exact, {false, false, true, true}, "2 / 2"},
        {"up to three: from the first", 3, HandSelectMode::UpTo, {false, true, true, true}, "3 / 3"},
        {"a count of 0 asks for one", 0, HandSelectMode::Exact, {false, true, true, true}, "1 / 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.count, c.mode);
        ASSERT_TRUE(panel->IsShown());
        EXPECT_EQ(panel->PromptText(), "Choose cards.");
        EXPECT_TRUE(panel->CancelOffered()) << "nothing chosen yet";
        EXPECT_EQ(panel->ConfirmOffered(), c.offered[0]);
        // The hand without the played card, left to right.
        std::vector<battle::HandCard*> others;
        for (int32_t i = 1; i < Table().Sort().Count(); ++i) others.push_back(Table().Sort().At(i));
        ASSERT_EQ(others.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            TapHand(others[k]);
            EXPECT_EQ(panel->ConfirmOffered(), c.offered[k + 1]) << "after tap " << k + 1;
            EXPECT_FALSE(panel->CancelOffered()) << "a card was chosen";
        }
        EXPECT_EQ(panel->CountText(), c.countAfterThree);
        const std::vector<battle::HandCard*> chosen = Table().HandCardSelect().Selected();
        // The chosen cards stand in the band, in choosing order.
        for (size_t i = 0; i < chosen.size(); ++i) ASSERT_NE(panel->ChosenFace(i), nullptr);
        EXPECT_EQ(panel->ChosenFace(chosen.size()), nullptr);
        TapObject(panel->ConfirmButton());
        EXPECT_FALSE(panel->IsShown());
        ASSERT_EQ(confirmed.size(), 1u);
        EXPECT_EQ(confirmed.back(), chosen);
        EXPECT_EQ(cancels, 0);
        // The chosen cards belong to the effect now; the test puts them back for the next case.
        for (battle::HandCard* card : confirmed.back()) Table().Sort().ReattachHand(card);
        confirmed.clear();
        Frames(20);
    }
}

TEST_F(HandSelectPanelTest, TapsOnThePlayedCardAndDisabledButtonsDoNothingAndPuttingTheLastBackAbandons) {
    Open(2, HandSelectMode::Exact, "Discard");
    EXPECT_EQ(panel->PromptText(), "Choose cards: Discard");
    // The card being played cannot be chosen.
    TapHand(excluded);
    EXPECT_EQ(Table().HandCardSelect().SelectedCount(), 0);
    // Confirm is hidden: a tap where it would be confirms nothing.
    battle->events.Tap(0, At(panel->ConfirmButton()));
    Frames(2);
    EXPECT_TRUE(confirmed.empty());
    EXPECT_TRUE(panel->IsShown());

    battle::HandCard* chosen = Table().Sort().At(1);
    TapHand(chosen);
    ASSERT_EQ(Table().HandCardSelect().Selected(), std::vector<battle::HandCard*>{chosen});
    EXPECT_FALSE(Table().Sort().Contains(chosen)) << "a chosen card leaves the hand";
    // A tap on the chosen card in the band puts it back, and with none left the choice ends.
    TapObject(panel->ChosenFace(0));
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(confirmed.empty());
    EXPECT_FALSE(panel->IsShown());
    EXPECT_TRUE(Table().Sort().Contains(chosen));
    EXPECT_TRUE(Table().Sort().Contains(excluded));
}

TEST_F(HandSelectPanelTest, CancelBeforeAnyChoiceAbandonsIt) {
    Open(1, HandSelectMode::Exact);
    TapObject(panel->CancelButton());
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_FALSE(Table().HandCardSelect().IsActive());
}

TEST_F(HandSelectPanelTest, ThePanelWithOneChosenCardMatchesItsGolden) {
    platform::render::Fonts fonts;
    platform::render::SurfaceFrame surface(1080, 2160, fonts, testsupport::SourcePath("content"));
    ASSERT_TRUE(surface.Ok()) << surface.Error();
    Open(2, HandSelectMode::UpTo, "Discard");
    TapHand(Table().Sort().At(2));
    Frames(20);
    ASSERT_TRUE(panel->ConfirmOffered());
    surface.Draw(battle->world);
    EXPECT_EQ(platform::render::test::CheckGolden(surface.ReadPixels(), "hand_select_one_chosen", 24, 0.002, kSelectGoldens), "");
}

}  // namespace
}  // namespace cb::ingame

namespace cb::ingame {
namespace {

struct Traced {
    test::BattleTrace trace;
    int choices = 0;
};

// Every turn: the first Purge in the hand is played on the first standing enemy, then the turn
// ends. Headless, the table's own chooser takes the first other hand card; on screen, the person
// taps that card's face and then OK on the panel.
Traced PlayPurges(bool onScreen) {
    Traced out;
    test::HandBattle battle(testsupport::SourcePath("content"), 9, {{"Slime", 150}}, {"Purge", "Strike", "Jab", "Purge", "Cleave", "Jab"}, onScreen);
    EXPECT_EQ(battle.problem, "");
    HandSelectPanel* panel = nullptr;
    testfixtures::NullAtlas atlas;
    managers::PackagedContent content(testsupport::SourcePath("content"));
    if (onScreen) {
        platform::engine::World& world = battle.world;
        auto makeCard = [&content, &world](platform::engine::GameObject& parent) -> platform::engine::GameObject* {
            const auto read = [&content](const std::string& address) { return content.ReadDocument(address); };
            return platform::assets::BuildPrefab(world, "Common/CardView", platform::assets::PrefabContext{read, nullptr}, &parent).root;
        };
        panel = &battle.zone->GetGameObject().AddComponent<HandSelectPanel>(makeCard, &atlas);
        panel->SetTableSource([&battle] { return &battle.Table(); });
    }
    battle.Start();
    const auto frames = [&battle](int n) {
        for (int i = 0; i < n; ++i) battle.clock.StepFrame();
    };
    for (int guard = 0; guard < 200 && battle.WaitForInput(); ++guard) {
        battle::UICardHands& table = battle.Table();
        battle::HandCard* purge = nullptr;
        for (int32_t i = 0; i < table.Sort().Count() && !purge; ++i)
            if (table.Sort().At(i)->GetCard()->CodeName().view() == "Purge" && table.Sort().At(i)->HasEnoughMana()) purge = table.Sort().At(i);
        if (purge && table.Sort().Count() > 1) {
            purge->Press();
            purge->ChangeState(domain::HandCardMode::Use);
            table.SetAutoTargetEnemy(battle.FirstStandingEnemy());
            purge->ReleaseAboveUseLine();
            if (onScreen) {
                frames(2);
                battle::HandCardSelect& select = table.HandCardSelect();
                if (!select.IsActive() || !panel->IsShown()) {
                    ADD_FAILURE() << "the panel did not open";
                    break;
                }
                battle::HandCard* first = nullptr;
                select.ForEachEligible([&first](battle::HandCard& c) {
                    if (!first) first = &c;
                });
                HandCardControl* face = first ? battle.zone->ControlOf(first) : nullptr;
                if (!face) {
                    ADD_FAILURE() << "no face to tap";
                    break;
                }
                battle.events.Tap(0, face->Position());
                frames(2);
                const auto corners = platform::ui::RectTransform::Of(*panel->ConfirmButton()).GetWorldCorners();
                battle.events.Tap(0, {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
                frames(2);
            }
            ++out.choices;
            continue;
        }
        table.OnClickTurnEnd();
    }
    out.trace = battle.Finish();
    return out;
}

TEST(HandSelectPanelTrace, ChoicesMadeOnThePanelPlayTheBattleTheHeadlessChooserPlays) {
    const Traced headless = PlayPurges(false);
    const Traced screen = PlayPurges(true);
    ASSERT_EQ(headless.trace.hang, "");
    ASSERT_EQ(screen.trace.hang, "");
    EXPECT_GT(headless.choices, 1) << "the battle asked for choices";
    EXPECT_EQ(screen.choices, headless.choices);
    EXPECT_NE(headless.trace.end, run::HeadlessBattleEnd::None);
    EXPECT_EQ(screen.trace.end, headless.trace.end);
    EXPECT_EQ(screen.trace.rounds, headless.trace.rounds);
    EXPECT_EQ(screen.trace.hash, headless.trace.hash);
}

}  // namespace
}  // namespace cb::ingame
