// A hand wider than the screen in a real battle: the row scrolls with a sideways gesture and
// rests on a card boundary, and the screenshots of a scrolled wide hand and of a card flying
// to the discard pile (tests/ingame/hand/golden; CB_UPDATE_GOLDENS=1 rewrites them).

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
#include "ingame/card/TrailCard.h"
#include "ingame/hand/HandZoneView.h"
#include "platform/render/FramePass.h"
#include "platform/render/Fonts.h"
#include "support/SourceTree.h"
#include "tests/fixtures/HandBattle.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::ingame {
namespace {

constexpr const char* kRowGoldens = "tests/ingame/hand/golden";

class HandRowTestBattle : public text::testing::LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
        battle = std::make_unique<test::HandBattle>(testsupport::SourcePath("content"), 7, std::vector<std::pair<std::string, float>>{{"Slime", 300}},
                                                    std::vector<const char*>{"Strike", "Cleave", "Strike", "Strike", "Cleave", "Strike", "Cleave", "Strike"});
        ASSERT_EQ(battle->problem, "");
        battle->Start();
        ASSERT_TRUE(battle->WaitForInput()) << "the hero's first turn";
        // The whole deck is the first hand: eight cards in a row 1835 px wide, all flown in.
        Frames(40);
        ASSERT_EQ(battle->zone->Cards().size(), 8u);
    }
    void TearDown() override {
        battle.reset();
        LocalizationTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) battle->clock.StepFrame();
    }
    void Glide(int id, Vector2 from, Vector2 to, int steps) {
        for (int i = 1; i <= steps; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(steps);
            battle->events.PointerMove(id, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
            Frames(1);
        }
    }
    // Every face rests where its slot is shown now.
    void ExpectFacesOnTheirSlots() {
        const auto& faces = battle->zone->Cards();
        for (size_t i = 0; i < faces.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(faces[i]->Position().x, battle->zone->ShownSlot(static_cast<int32_t>(i)).x, 0.5f);
        }
    }

    std::unique_ptr<test::HandBattle> battle;
};

TEST_F(HandRowTestBattle, ASidewaysGestureScrollsTheRowWhichRestsOnACardBoundary) {
    HandZoneView& zone = *battle->zone;
    const float range = zone.ScrollRange(8);
    ASSERT_FLOAT_EQ(range, 755);
    ExpectFacesOnTheirSlots();
    EXPECT_NEAR(zone.Cards().back()->Position().x, 25 + 105 + 7 * 225, 0.5f) << "the last card stands past the screen's edge, not squeezed in";

    struct Case {
        const char* name;
        float travel;  // pointer travel to the left over 10 frames
    };
    const int32_t hand = battle->Table().Sort().Count();
    float previous = 0;
    for (const Case c : {Case{"a long pull left", 400}, Case{"a push right past the start", -900}}) {
        SCOPED_TRACE(c.name);
        HandCardControl* face = zone.Cards()[3];
        const Vector2 at = face->Position();
        battle->events.PointerDown(0, at);
        Frames(1);
        Glide(0, at, {at.x - c.travel, at.y}, 10);
        EXPECT_TRUE(zone.IsScrolling());
        EXPECT_EQ(face->Mode(), domain::HandCardMode::Origin) << "a sideways press is the row's";
        // The first frame's step goes to the press (past its 22 px dead zone); the other nine
        // scroll the row, inside its range.
        const float expected = std::clamp(previous - c.travel * 0.9f, -range, 0.0f);
        EXPECT_NEAR(zone.ScrollX(), expected, 1.0f);
        ExpectFacesOnTheirSlots();
        battle->events.PointerUp(0, {at.x - c.travel, at.y});
        Frames(12);
        EXPECT_FALSE(zone.IsScrolling());
        EXPECT_FALSE(zone.Snap().IsSnapping()) << "the snap takes 0.3 s";
        const float k = -zone.ScrollX() / zone.SlotPitch();
        EXPECT_TRUE(std::fabs(k - std::round(k)) < 1e-3 || zone.ScrollX() == -range) << zone.ScrollX();
        EXPECT_GE(zone.ScrollX(), -range);
        EXPECT_LE(zone.ScrollX(), 0.0f);
        ExpectFacesOnTheirSlots();
        previous = zone.ScrollX();
    }
    EXPECT_EQ(zone.ScrollX(), 0.0f) << "pushed right past the start: the row's left end";
    EXPECT_EQ(battle->Table().Sort().Count(), hand) << "no card was played";
}

TEST_F(HandRowTestBattle, APressThatCatchesACoastingRowOpensNoPreview) {
    HandZoneView& zone = *battle->zone;
    struct Case {
        const char* name;
        bool flickFirst;
        domain::HandCardMode afterHold;
    };
    for (const Case c : {Case{"a press on a coasting row only catches it", true, domain::HandCardMode::Origin},
                         Case{"a press on a resting row previews the card", false, domain::HandCardMode::View}}) {
        SCOPED_TRACE(c.name);
        if (c.flickFirst) {
            // A fast flick left: 60 px a frame, let go, and the row snaps on.
            const Vector2 at = zone.Cards()[1]->Position();
            battle->events.PointerDown(0, at);
            Frames(1);
            Glide(0, at, {at.x - 300, at.y}, 5);
            battle->events.PointerUp(0, {at.x - 300, at.y});
            Frames(2);
            ASSERT_TRUE(zone.Snap().IsSnapping());
            ASSERT_TRUE(zone.IsScrollCoasting()) << zone.ScrollVelocity();
        } else {
            Frames(15);
            ASSERT_FALSE(zone.Snap().IsSnapping());
        }
        HandCardControl* face = nullptr;
        for (HandCardControl* f : zone.Cards())
            if (f->Position().x > 200 && f->Position().x < 900 && f->HasEnoughMana()) face = f;
        ASSERT_NE(face, nullptr);
        battle->events.PointerDown(1, face->Position());
        Frames(15);  // 0.5 s held still
        EXPECT_EQ(face->Mode(), c.afterHold);
        battle->events.PointerUp(1, face->Position());
        Frames(15);
        ASSERT_EQ(face->Mode(), domain::HandCardMode::Origin);
    }
}

// A draw that finds the draw pile empty moves the discard pile over and shuffles it: trail cards
// fly from the discard pile to the draw pile, one every 0.1 s, at most seven.
TEST_F(HandRowTestBattle, AReshuffleFliesTrailCardsFromTheDiscardPileToTheDrawPile) {
    battle::UICardHands& table = battle->Table();
    const auto discardFromHand = [&](int32_t count) {
        for (int32_t i = 0; i < count && table.Sort().Count() > 0; ++i)
            table.Cemetery().DiscardFromHand(*table.Sort().At(0), domain::CemeteryReason::ActiveDiscard);
        Frames(20);  // their own trails are gone
    };
    struct Case {
        const char* name;
        int32_t discard;  // hand cards discarded first
        int32_t drawFromPile;  // cards the draw pile still gives, discarded too
        int32_t trails;
    };
    const Case cases[] = {
        {"three discarded: three trails", 3, 0, 3},
        {"eight discarded: seven trails", 6, 2, 7},
    };
    HandZoneView& zone = *battle->zone;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        discardFromHand(c.discard);
        if (c.drawFromPile > 0) {
            table.Sort().Draw(c.drawFromPile, domain::DrawOrigin::Ability);
            Frames(20);
            discardFromHand(c.drawFromPile);
        }
        ASSERT_EQ(table.Deck().Cards().size(), 0u);
        ASSERT_EQ(zone.TrailLayer()->ChildCount(), 0);
        table.Sort().Draw(1, domain::DrawOrigin::Ability);
        EXPECT_EQ(zone.PendingReshuffleTrails(), c.trails);
        Frames(1);
        EXPECT_EQ(zone.TrailLayer()->ChildCount(), 1) << "the first trail at once (a drawn card flies without one)";
        EXPECT_EQ(zone.PendingReshuffleTrails(), c.trails - 1);
        Frames(3 * (c.trails - 2));
        EXPECT_GE(zone.PendingReshuffleTrails(), 1) << "one every 0.1 s: not all at once";
        Frames(6);
        EXPECT_EQ(zone.PendingReshuffleTrails(), 0);
        Frames(30);
        EXPECT_EQ(zone.TrailLayer()->ChildCount(), 0);
    }
}

TEST_F(HandRowTestBattle, AScrolledWideHandMatchesItsGolden) {
    HandZoneView& zone = *battle->zone;
    const Vector2 at = zone.Cards()[2]->Position();
    battle->events.PointerDown(0, at);
    Frames(1);
    Glide(0, at, {at.x - 300, at.y}, 10);
    battle->events.PointerUp(0, {at.x - 300, at.y});
    Frames(15);
    ASSERT_LT(zone.ScrollX(), 0.0f);
    platform::render::Fonts fonts;
    platform::render::SurfaceFrame surface(1080, 2160, fonts, testsupport::SourcePath("content"));
    ASSERT_TRUE(surface.Ok()) << surface.Error();
    surface.Draw(battle->world);
    EXPECT_EQ(platform::render::test::CheckGolden(surface.ReadPixels(), "hand_wide_scrolled", 24, 0.002, kRowGoldens), "");
}

TEST_F(HandRowTestBattle, ACardMidTrailMatchesItsGolden) {
    // A card played: it rises and fades while its trail card flies to the discard pile.
    battle::UICardHands& table = battle->Table();
    battle::HandCard* played = nullptr;
    for (int32_t i = 0; i < table.Sort().Count() && !played; ++i)
        if (table.Sort().At(i)->HasEnoughMana()) played = table.Sort().At(i);
    ASSERT_NE(played, nullptr);
    played->Press();
    played->ChangeState(domain::HandCardMode::Use);
    table.SetAutoTargetEnemy(battle->FirstStandingEnemy());
    played->ReleaseAboveUseLine();
    ASSERT_EQ(battle->zone->TrailLayer()->ChildCount(), 1);
    Frames(4);
    ASSERT_EQ(battle->zone->TrailLayer()->ChildCount(), 1) << "still in flight";
    ASSERT_EQ(battle->zone->LeavingCards().size(), 1u);
    platform::render::Fonts fonts;
    platform::render::SurfaceFrame surface(1080, 2160, fonts, testsupport::SourcePath("content"));
    ASSERT_TRUE(surface.Ok()) << surface.Error();
    surface.Draw(battle->world);
    EXPECT_EQ(platform::render::test::CheckGolden(surface.ReadPixels(), "hand_card_mid_trail", 24, 0.002, kRowGoldens), "");
}

}  // namespace
}  // namespace cb::ingame
