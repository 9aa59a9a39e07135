// The piles beside the hand and the pile viewer in a real battle on a virtual clock, their
// texts from the game's language table in English; the viewer's screenshot golden
// (tests/ingame/hand/golden; CB_UPDATE_GOLDENS=1 rewrites it deliberately).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/table/HandCard.h"
#include "battle/table/UICardHands.h"
#include "domain/card/Card.h"
#include "ingame/hand/HandPilesView.h"
#include "ingame/hand/HandZoneView.h"
#include "ingame/rewards/UICardObtain.h"
#include "platform/engine/GameObject.h"
#include "platform/render/FramePass.h"
#include "platform/render/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"
#include "tests/fixtures/HandBattle.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/NullAtlas.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::ingame {
namespace {

// Given to CheckGolden as the folder in which this file's reference image is kept.
constexpr const char* kGoldens = "tests/ingame/hand/golden";

// Sixteen cards: the first hand drawn, the rest left in the draw pile.
class HandPilesTest : public text::testing::LocalizationTest {
protected:
    // The language table is loaded before the battle and the views exist, so they find their
    // English texts from the start. The piles view is added before Start and so is present for the
    // first deal.
    void SetUp() override {
        LocalizationTest::SetUp();
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
        battle = std::make_unique<test::HandBattle>(testsupport::SourcePath("content"), 5, std::vector<std::pair<std::string, float>>{{"Slime", 300}},
                                                    std::vector<const char*>{"Strike", "Jab", "Cleave", "Heavy", "Strike", "Jab", "Cleave", "Strike",
                                                                             "Jab", "Strike", "Cleave", "Strike", "Jab", "Heavy", "Strike", "Cleave"});
        ASSERT_EQ(battle->problem, "");
        platform::engine::World& world = battle->world;
        // Builds one card face from the prefab under the given parent. The view keeps this
        // function after SetUp has returned, which works because it refers to the fixture and to
        // the battle's world, not to an object local to SetUp.
        auto makeCard = [this, &world](platform::engine::GameObject& parent) -> platform::engine::GameObject* {
            const auto read = [this](const std::string& address) { return content.ReadDocument(address); };
            return platform::assets::BuildPrefab(world, "Common/CardView", platform::assets::PrefabContext{read, nullptr}, &parent).root;
        };
        piles = &battle->zone->GetGameObject().AddComponent<HandPilesView>(makeCard, &atlas);
        // The table is handed over as a function to ask, not as a pointer fixed at this moment.
        piles->SetTableSource([this] { return &battle->Table(); });
        battle->Start();
        ASSERT_TRUE(battle->WaitForInput()) << "the hero's first turn";
    }
    void TearDown() override {
        // The battle goes first, while the localization it was set up under still stands. The
        // piles pointer is dead from here on, since the battle's world owned the view.
        battle.reset();
        LocalizationTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) battle->clock.StepFrame();
    }
    // The anchored position is used directly as the tap point, so the tests rely on buttons and
    // pointer events sharing one coordinate space.
    Vector2 ButtonAt(PileKind kind) const { return platform::ui::RectTransform::Of(*piles->Button(kind)).AnchoredPosition(); }
    std::string CountLabel(PileKind kind) const { return piles->CountText(kind); }
    // Plays the first affordable hand card on the slime through the table's own operations.
    bool PlayOne() {
        battle::UICardHands& table = battle->Table();
        // Returns straight after the first play, because playing changes the hand being walked.
        // False means that no card was affordable, and callers assert on it.
        for (int32_t i = 0; i < table.Sort().Count(); ++i) {
            battle::HandCard& card = *table.Sort().At(i);
            if (!card.HasEnoughMana()) continue;
            // The steps keep the order of a real drag: press, enter use mode, aim, then release
            // above the line. The target must be set before the release, which is what plays the
            // card.
            card.Press();
            card.ChangeState(domain::HandCardMode::Use);
            table.SetAutoTargetEnemy(battle->FirstStandingEnemy());
            card.ReleaseAboveUseLine();
            // Two seconds at 30 frames a second, so the play has settled before a caller reads the
            // piles.
            Frames(60);
            return true;
        }
        return false;
    }

    // Content and atlas are declared before the battle so that they are destroyed after it; the
    // views in its world were built with them.
    managers::PackagedContent content{testsupport::SourcePath("content")};
    testfixtures::NullAtlas atlas;
    std::unique_ptr<test::HandBattle> battle;
    // Not owned: the component lives and dies with the battle's world.
    HandPilesView* piles = nullptr;
};

TEST_F(HandPilesTest, TheCountsFollowThePilesAsCardsMove) {
    // The action returns false when the step could not be carried out, so a failed setup is
    // reported as such and not as a wrong count.
    struct Step {
        const char* name;
        std::function<bool()> act;
    };
    battle::UICardHands& table = battle->Table();
    // The steps build on each other in this order: the last one needs the cards that the two plays
    // put in the discard pile.
    const Step steps[] = {
        {"the first hand drawn", [] { return true; }},
        {"a card played goes to the discard pile", [this] { return PlayOne(); }},
        {"a second card played", [this] { return PlayOne(); }},
        {"the draw pile's top taken away", [&table] {
             if (table.Deck().Cards().empty()) return false;
             // The top of the draw pile is the last element of the list, hence size minus one; the
             // check above keeps an empty pile from giving index -1.
             table.Deck().RemoveDeck(static_cast<int32_t>(table.Deck().Cards().size()) - 1);
             return true;
         }},
        {"the discard pile shuffled back", [&table] { return table.Cemetery().CemeteryToDeck() > 0; }},
    };
    std::vector<int32_t> seenDraw;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.act());
        // The labels follow the table at a frame, so one is stepped before they are compared with
        // it.
        Frames(1);
        const auto draw = static_cast<int32_t>(table.Deck().Cards().size());
        const auto discard = static_cast<int32_t>(table.Cemetery().Cards().size());
        EXPECT_EQ(piles->ShownCount(PileKind::Draw), draw);
        EXPECT_EQ(piles->ShownCount(PileKind::Discard), discard);
        EXPECT_EQ(CountLabel(PileKind::Draw), std::to_string(draw));
        EXPECT_EQ(CountLabel(PileKind::Discard), std::to_string(discard));
        seenDraw.push_back(draw);
    }
    // The hand is counted now, after two plays, so it is two short of the first deal. If five were
    // dealt, three are left, and 16 - 3 - 2 = 11 equals the 16 - 5 that stayed in the pile.
    EXPECT_EQ(seenDraw.front(), 16 - table.Sort().Count() - 2) << "what the first hand left (two since played)";
    EXPECT_GT(seenDraw.front(), 3);
    EXPECT_EQ(piles->ShownCount(PileKind::Discard), 0) << "the last step emptied the discard pile";
}

TEST_F(HandPilesTest, TappingAPileListsItsCardsAndChangesNothing) {
    ASSERT_TRUE(PlayOne());
    ASSERT_TRUE(PlayOne());
    battle::UICardHands& table = battle->Table();
    // Copies, not references, so that the comparison at the end can detect a change of order as
    // well as of content.
    const std::vector<domain::Card*> drawBefore = table.Deck().Cards();
    const std::vector<domain::Card*> discardBefore = table.Cemetery().Cards();
    ASSERT_EQ(discardBefore.size(), 2u);
    const int32_t hand = table.Sort().Count();
    const float hp = battle->FirstStandingEnemy()->CurrentHp();

    // The draw pile: every card of it, by code, so the order tells nothing of the next draw.
    battle->events.Tap(0, ButtonAt(PileKind::Draw));
    Frames(1);
    PileViewer& viewer = piles->Viewer();
    ASSERT_TRUE(viewer.IsOpen());
    EXPECT_EQ(viewer.Title(), "Draw Pile");
    std::vector<domain::Card*> sorted = viewer.Listed();
    // The size comes first because is_permutation is given only the start of the second range and
    // would read past its end if that range were shorter.
    ASSERT_EQ(sorted.size(), drawBefore.size());
    EXPECT_TRUE(std::is_permutation(sorted.begin(), sorted.end(), drawBefore.begin()));
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                               [](const domain::Card* a, const domain::Card* b) { return a->CodeName().view() < b->CodeName().view(); }));
    EXPECT_EQ(viewer.Faces().Shown(), sorted.size());
    // Face i must show listed card i; a correct list with faces in another order would fail here.
    for (size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_TRUE(viewer.Faces().Face(i)->ActiveSelf());
        EXPECT_EQ(viewer.Faces().CardOf(i), sorted[i]);
    }

    // Open, the viewer takes the taps that would press the hand.
    HandCardControl* face = battle->zone->Cards().front();
    battle->events.PointerDown(0, face->Position());
    Frames(1);
    EXPECT_FALSE(face->PtrDown()) << "the hand under the viewer is not pressed";
    battle->events.PointerUp(0, face->Position());
    Frames(1);
    EXPECT_FALSE(viewer.IsOpen()) << "a tap beside the cards closes it";

    // The discard pile: in the order the cards arrived.
    battle->events.Tap(0, ButtonAt(PileKind::Discard));
    Frames(1);
    ASSERT_TRUE(viewer.IsOpen());
    EXPECT_EQ(viewer.Title(), "Discard Pile");
    EXPECT_EQ(viewer.Listed(), discardBefore);
    // The close button is the second way out, next to the tap beside the cards.
    battle->events.Tap(0, platform::ui::RectTransform::Of(*viewer.CloseButton()).AnchoredPosition());
    Frames(1);
    EXPECT_FALSE(viewer.IsOpen());

    // Compares order too: a viewer that sorted the real pile instead of a copy would fail here.
    EXPECT_EQ(table.Deck().Cards(), drawBefore) << "looking changed the draw order";
    EXPECT_EQ(table.Cemetery().Cards(), discardBefore);
    EXPECT_EQ(table.Sort().Count(), hand);
    EXPECT_EQ(battle->FirstStandingEnemy()->CurrentHp(), hp);
}

TEST(PileViewerListing, TheDrawPileIsListedByCodeTheDiscardPileAsItCame) {
    // The battle is never started here, so the cards are still in the order of the deck list; the
    // listing can then be checked as a plain function.
    test::HandBattle battle(testsupport::SourcePath("content"), 1, {{"Slime", 300}}, {"Strike", "Cleave", "Jab", "Cleave", "Heavy"}, false);
    ASSERT_EQ(battle.problem, "");
    const std::vector<domain::Card*> pile = battle.Context().GameUserData()->Cards();
    const auto codes = [](const std::vector<domain::Card*>& cards) {
        std::string out;
        for (const domain::Card* c : cards) out += std::string(c->CodeName().view()) + " ";
        return out;
    };
    // Confirms the input order first, since both expected listings are worked out from it.
    ASSERT_EQ(codes(pile), "Strike Cleave Jab Cleave Heavy ");
    EXPECT_EQ(codes(PileViewer::ListingOf(PileKind::Draw, pile)), "Cleave Cleave Heavy Jab Strike ");
    EXPECT_EQ(codes(PileViewer::ListingOf(PileKind::Discard, pile)), "Strike Cleave Jab Cleave Heavy ");
    // Equal codes keep the pile's own order (a stable listing).
    const std::vector<domain::Card*> listed = PileViewer::ListingOf(PileKind::Draw, pile);
    // The two Cleaves stand at 1 and 3 in the pile. Their codes are equal, so only the pointers
    // can show that the earlier one is listed first.
    EXPECT_EQ(listed[0], pile[1]);
    EXPECT_EQ(listed[1], pile[3]);
}

TEST_F(HandPilesTest, TheOpenDrawPileMatchesItsGolden) {
    platform::render::Fonts fonts;
    platform::render::SurfaceFrame surface(1080, 2160, fonts, testsupport::SourcePath("content"));
    ASSERT_TRUE(surface.Ok()) << surface.Error();
    battle->events.Tap(0, ButtonAt(PileKind::Draw));
    // The tap needs stepped frames to open the viewer, and the surface draws whatever state the
    // world is in when Draw is called.
    Frames(2);
    ASSERT_TRUE(piles->Viewer().IsOpen());
    surface.Draw(battle->world);
    EXPECT_EQ(platform::render::test::CheckGolden(surface.ReadPixels(), "hand_draw_pile_open", 24, 0.002, kGoldens), "");
}

// Cards shown as obtained over the battle close into the draw pile the hand shows: each lands on
// the pile button's centre, where the pile stands at the close, and a pile object that is gone
// ends the close at once with no flight.
TEST_F(HandPilesTest, ObtainedCardsCloseOntoTheDrawPileTheHandShows) {
    platform::engine::World& world = battle->world;
    UICardObtain& obtain = UICardObtain::Create(
        world,
        [this, &world](platform::engine::GameObject& parent) {
            const auto read = [this](const std::string& address) { return content.ReadDocument(address); };
            return platform::assets::BuildPrefab(world, "Common/CardView", platform::assets::PrefabContext{read, nullptr}, &parent).root;
        },
        &atlas);
    platform::engine::GameObject* pile = piles->Button(PileKind::Draw);
    ASSERT_NE(pile, nullptr);
    obtain.SetDrawPileTarget(pile);
    std::vector<domain::Card*> cards = battle->Table().Deck().Cards();
    // With fewer than two cards the resize below would fill the list with null pointers.
    ASSERT_GE(cards.size(), 2u);
    cards.resize(2);
    // Averages two opposite corners, so the result does not depend on the pivot: corners (100, 50)
    // and (300, 250) give (200, 150).
    const auto centre = [](platform::engine::GameObject& go) {
        const auto c = platform::ui::RectTransform::Of(go).GetWorldCorners();
        return Vector2{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    };
    // A failed ASSERT in this lambda leaves only the lambda, not the test. The pile is moved
    // before the cards are shown, and its centre is read again after the flight.
    const auto showAndClose = [&](Vector2 pileAt) {
        platform::ui::RectTransform::Of(*pile).SetAnchoredPosition(pileAt);
        obtain.UISet(cards, &battle->Context());
        int32_t closed = 0;
        // The counter is local to this showing, so the callback is set anew each time; a count of
        // exactly 1 also rules out a second call.
        obtain.OnCancel = [&closed] { ++closed; };
        // Bounded, so that an entry which never completes fails the check below instead of hanging
        // the test.
        for (int i = 0; i < 200 && !obtain.EntryComplete(); ++i) Frames(1);
        ASSERT_TRUE(obtain.EntryComplete());
        const Vector2 before = centre(*obtain.Face(1));
        obtain.Cancel();
        ASSERT_TRUE(obtain.Closing()) << "a pile to fly to: the flight runs";
        for (int i = 0; i < 200 && obtain.Shown(); ++i) Frames(1);
        EXPECT_FALSE(obtain.Shown());
        EXPECT_EQ(closed, 1);
        const Vector2 target = centre(*pile);
        for (size_t i = 0; i < 2; ++i) {
            const Vector2 landed = centre(*obtain.Face(i));
            EXPECT_NEAR(landed.x, target.x, 1.0f) << "card " << i << " at the pile " << pileAt.x;
            EXPECT_NEAR(landed.y, target.y, 1.0f) << "card " << i << " at the pile " << pileAt.y;
        }
        // The sum of the x and y distances shows that the cards started well away from the pile,
        // so landing on it took a real flight.
        EXPECT_GT(std::abs(before.x - target.x) + std::abs(before.y - target.y), 100.0f) << "the cards flew from the grid";
    };
    showAndClose({HandPilesView::DrawX, HandPilesView::ButtonY});
    // The pile moved between two showings: the second close follows it.
    showAndClose({200, 300});

    platform::engine::GameObject& gone = world.CreateGameObject("GonePile", pile->Parent());
    obtain.SetDrawPileTarget(&gone);
    world.Destroy(gone);
    // The destruction is carried out by the frame, so the target is really gone before the cards
    // are shown again.
    Frames(1);
    obtain.UISet(cards, &battle->Context());
    int32_t closed = 0;
    obtain.OnCancel = [&closed] { ++closed; };
    for (int i = 0; i < 200 && !obtain.EntryComplete(); ++i) Frames(1);
    // No frame is stepped between this call and the checks: without a pile, hiding and the
    // callback must both happen inside Cancel.
    obtain.Cancel();
    EXPECT_FALSE(obtain.Shown()) << "no pile left: the close ends at once";
    EXPECT_EQ(closed, 1);
    world.Destroy(obtain.GetGameObject());
}

}  // namespace
}  // namespace cb::ingame
