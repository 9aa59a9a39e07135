// A battle played by pointer through the hand on screen ends exactly as the same choices made
// headless through the card table's operations: the same end, rounds, hero HP and battle log.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/autodrive/AutoPlayController.h"
#include "battle/table/HandCard.h"
#include "battle/table/UICardHands.h"
#include "core/helpers/SplitMixRandomSource.h"
#include "domain/card/Card.h"
#include "ingame/hand/AutoPlayView.h"
#include "ingame/hand/HandZoneView.h"
#include "ingame/hand/UIArrowLine.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"
#include "tests/fixtures/HandBattle.h"

namespace cb::ingame {
namespace {

using Room = std::vector<std::pair<std::string, float>>;
const std::vector<const char*> kDeck = {"Strike", "Jab", "Cleave", "Strike", "Heavy", "Jab", "Strike", "Cleave"};

struct Played {
    test::BattleTrace trace;
    int32_t plays = 0;
    int32_t turnEnds = 0;
    // Cards the centre stage showed before they entered their zone (watched only).
    int64_t staged = 0;
};

// The choice each time the hero may act: the leftmost card that can be used now, aimed at the
// leftmost enemy standing; the turn ends when none can.
int32_t ChooseCard(battle::UICardHands& table) {
    for (int32_t i = 0; i < table.Sort().Count(); ++i)
        if (table.Sort().At(i)->CanUseNow()) return i;
    return -1;
}

Played PlayHeadless(int32_t seed, const Room& room) {
    Played out;
    test::HandBattle battle(testsupport::SourcePath("content"), seed, room, kDeck, false);
    EXPECT_EQ(battle.problem, "");
    battle.Start();
    for (int guard = 0; guard < 400 && battle.WaitForInput(); ++guard) {
        battle::UICardHands& table = battle.Table();
        const int32_t index = ChooseCard(table);
        if (index < 0) {
            table.OnClickTurnEnd();
            ++out.turnEnds;
            continue;
        }
        battle::HandCard& card = *table.Sort().At(index);
        card.Press();
        card.ChangeState(domain::HandCardMode::Use);
        table.SetAutoTargetEnemy(battle.FirstStandingEnemy());
        card.ReleaseAboveUseLine();
        ++out.plays;
    }
    out.trace = battle.Finish();
    return out;
}

Played PlayByPointer(int32_t seed, const Room& room) {
    Played out;
    test::HandBattle battle(testsupport::SourcePath("content"), seed, room, kDeck);
    EXPECT_EQ(battle.problem, "");
    battle.Start();
    platform::ui::EventSystem& events = battle.events;
    for (int guard = 0; guard < 400 && battle.WaitForInput(); ++guard) {
        battle::UICardHands& table = battle.Table();
        const int32_t index = ChooseCard(table);
        if (index < 0) {
            events.Tap(0, platform::ui::RectTransform::Of(*battle.zone->TurnEndButton()).AnchoredPosition());
            battle.clock.StepFrame();
            ++out.turnEnds;
            continue;
        }
        HandCardControl* face = battle.zone->ControlOf(table.Sort().At(index));
        if (!face) {
            ADD_FAILURE() << "no face for hand card " << index;
            break;
        }
        // As a person plays: lift the card above the use line, then move sideways until the
        // arrow points at the chosen enemy, and let go.
        domain::Creature* chosen = battle.FirstStandingEnemy();
        const Vector2 target = battle.ScreenOf(*chosen);
        Vector2 at = face->Position();
        events.PointerDown(0, at);
        battle.clock.StepFrame();
        for (int i = 0; i < 6; ++i) {
            at.y += 150;
            events.PointerMove(0, at);
            battle.clock.StepFrame();
        }
        for (int i = 0; i < 80; ++i) {
            const UIArrowLine* arrow = battle.zone->Arrow();
            const bool shown = arrow->GetGameObject().ActiveInHierarchy();
            if (shown && std::fabs(arrow->EndPoint().x - target.x) < 0.5f) break;
            if (!shown && face->Card() && face->Card()->GetCard()->TargetType() == tables::CardTargetType::Instance) break;
            at.x += (shown ? (arrow->EndPoint().x < target.x ? 1.0f : -1.0f) : (at.x < target.x ? 1.0f : -1.0f)) * 15.0f;
            events.PointerMove(0, at);
            battle.clock.StepFrame();
        }
        events.PointerUp(0, at);
        battle.clock.StepFrame();
        ++out.plays;
    }
    out.trace = battle.Finish();
    out.staged = battle.stage->PresentedCards();
    return out;
}

TEST(HandBattleTraceTest, APointerPlayedBattleEqualsTheSameChoicesMadeHeadless) {
    const struct {
        int32_t seed;
        Room room;
        // The bats curse the draw pile: their cards show on the centre stage while watched.
        bool inserts;
    } cases[] = {
        {3, {{"Slime", 70}, {"Goblin", 90}, {"Orc", 60}}, false},
        {8, {{"Goblin", 120}, {"Orc", 150}}, false},
        {21, {{"Slime", 120}, {"Slime", 120}}, false},
        {5, {{"Bat", 1500}, {"Bat", 1500}}, true},
    };
    std::vector<uint64_t> hashes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        const Played headless = PlayHeadless(c.seed, c.room);
        const Played pointer = PlayByPointer(c.seed, c.room);
        EXPECT_EQ(pointer.staged > 0, c.inserts);
        hashes.push_back(headless.trace.hash);
        ASSERT_EQ(headless.trace.hang, "");
        ASSERT_EQ(pointer.trace.hang, "");
        EXPECT_NE(headless.trace.end, run::HeadlessBattleEnd::None);
        EXPECT_NE(headless.trace.end, run::HeadlessBattleEnd::Stuck) << "a battle that reaches the round limit decides nothing";
        EXPECT_GT(headless.plays, 2) << "the battle was played, not only ended";
        EXPECT_GT(headless.turnEnds, 0);
        EXPECT_EQ(pointer.plays, headless.plays);
        EXPECT_EQ(pointer.turnEnds, headless.turnEnds);
        EXPECT_EQ(pointer.trace.end, headless.trace.end);
        EXPECT_EQ(pointer.trace.rounds, headless.trace.rounds);
        EXPECT_EQ(pointer.trace.hash, headless.trace.hash);
    }
    EXPECT_NE(hashes[0], hashes[1]) << "the rooms play differently";
    EXPECT_NE(hashes[1], hashes[2]);
}

// The person plays the first card by hand, then switches auto-play on with the toggle on screen;
// the battle's own driver plays the rest. The same switch made headless at the same moment
// gives the same battle.
struct Toggled {
    test::BattleTrace trace;
    int64_t autoPlays = 0;
};

Toggled PlayThenToggle(int32_t seed, const Room& room, bool watched) {
    Toggled out;
    test::HandBattle battle(testsupport::SourcePath("content"), seed, room, kDeck, watched);
    EXPECT_EQ(battle.problem, "");
    core::SplitMixRandomSource rolls(static_cast<uint64_t>(seed));
    battle::AutoPlayPorts ports;
    ports.Context = &battle.Context();
    ports.Hands = &battle.Table();
    ports.Random = &rolls;
    battle::AutoPlayController driver(ports, battle::AutoPlayTimings::Headless());
    battle.Context().SetAutoPlay(&driver);
    AutoPlayView* view = nullptr;
    if (watched) {
        view = &battle.zone->GetGameObject().AddComponent<AutoPlayView>([&driver] { return &driver; });
        view->Open();
    }
    battle.Start();
    if (battle.WaitForInput()) {
        battle::UICardHands& table = battle.Table();
        const int32_t index = ChooseCard(table);
        if (index >= 0) {
            battle::HandCard& card = *table.Sort().At(index);
            card.Press();
            card.ChangeState(domain::HandCardMode::Use);
            table.SetAutoTargetEnemy(battle.FirstStandingEnemy());
            card.ReleaseAboveUseLine();
        }
    }
    if (battle.WaitForInput()) {
        if (watched) {
            battle.events.Tap(0, platform::ui::RectTransform::Of(*view->Button()).AnchoredPosition());
            battle.clock.StepFrame();
            EXPECT_TRUE(driver.Enabled()) << "the tap reached the toggle";
            EXPECT_TRUE(view->IsSpinning());
        } else {
            driver.SetEnabled(true);
        }
    }
    // The driver plays every turn from here on: the battle runs by itself to its end (or to the
    // round limit).
    battle.clock.RunUntil([&] { return battle.Done(); }, 200000);
    out.trace = battle.Finish();
    out.autoPlays = driver.PlayCount();
    driver.Stop();
    battle.Context().SetAutoPlay(nullptr);
    return out;
}

TEST(HandBattleTraceTest, AutoPlaySwitchedOnByTheToggleEqualsTheSameSwitchHeadless) {
    const Room room = {{"Slime", 70}, {"Goblin", 90}};
    const Toggled headless = PlayThenToggle(3, room, false);
    const Toggled watched = PlayThenToggle(3, room, true);
    ASSERT_EQ(headless.trace.hang, "");
    ASSERT_EQ(watched.trace.hang, "");
    // The driver's battle ends in the hero's win within a few rounds (at the round limit it
    // would be stuck, and the comparison below would hold for a battle that decided nothing).
    EXPECT_EQ(headless.trace.end, run::HeadlessBattleEnd::Victory);
    EXPECT_LT(headless.trace.rounds, 20);
    EXPECT_EQ(watched.trace.end, headless.trace.end);
    EXPECT_GT(headless.autoPlays, 0) << "the driver played after the switch";
    EXPECT_EQ(watched.autoPlays, headless.autoPlays);
    EXPECT_EQ(watched.trace.rounds, headless.trace.rounds);
    EXPECT_EQ(watched.trace.hash, headless.trace.hash);
}

}  // namespace
}  // namespace cb::ingame
