// The combat-power popup: rises close together make one popup measured from the power before
// the burst, falls never start one, and the popup's count-up to the new power.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "domain/creature/PlayerStatComposer.h"
#include "domain/creature/StatCatalog.h"
#include "domain/creature/StatDef.h"
#include "lobby/robby/LobbyPlayerData.h"
#include "lobby/robby/RobbyCombat.h"
#include "lobby/robby/UICombatChange.h"
#include "platform/anim/Tween.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/Label.h"
#include "tables/schema/SpecTables.h"
#include "tests/fixtures/UiFrameworkFakes.h"

namespace cb::lobby::test {
namespace {

// Holds the two texts of one popup. The defaulted comparison lets a whole vector of popups be
// checked at once, so a missing, extra or reordered popup fails the same expectation as a wrong
// text.
struct Shown {
    std::string Value;
    std::string Up;
    friend bool operator==(const Shown&, const Shown&) = default;
};
// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints the texts
// instead of the raw bytes of the struct.
void PrintTo(const Shown& s, std::ostream* os) { *os << "{" << s.Value << ", " << s.Up << "}"; }

// One HP stat of combat weight 1 and base 1000: the power is 1000 plus the stored HP bonus.
class RobbyCombatTest : public ::testing::Test {
protected:
    // The stat catalog, the user stats and the popup factory are bound before the player data is
    // initialized, so its first computation already has the HP stat to work with and sees a power
    // of 1000.
    RobbyCombatTest() {
        auto list = std::make_shared<domain::StatCatalog::List>();
        tables::StatRow row;
        row.Id = 1;
        row.CodeName = "Hp";
        row.CombatValue = 1;
        row.DefaultValue = 1000.0f;
        row.MinValue = -1e9f;
        list->push_back(std::make_shared<const domain::StatDef>(row));
        domain::StatCatalog::BindList(list);
        // The lambda reads the power member at the time of the call, so a later change shows up at
        // the next computation. A power of 1200 yields a bonus of 200, and 900 yields -100. It
        // captures the fixture, which is why the destructor has to unbind it.
        domain::PlayerStatComposer::BindUserStats([this] {
            return std::vector<domain::UserStatEntry>{{"user_equip:Mail:0", "Hp", static_cast<float>(power - 1000)}};
        });
        // Builds a popup in code and keeps pointers to its two labels, so popups grows by one for
        // each popup made and its texts can be read later.
        assets.factories[RobbyCombat::CombatChangePrefabName] = [this](platform::engine::World& w, platform::engine::GameObject*) {
            platform::engine::GameObject& go = w.CreateGameObject("UICombatChange");
            auto& value = w.CreateGameObject("Value", &go).AddComponent<platform::ui::Label>();
            auto& up = w.CreateGameObject("Up", &go).AddComponent<platform::ui::Label>();
            auto& popup = go.AddComponent<UICombatChange>();
            popup.SetLabels(&value, &up);
            popups.push_back(Popup{&value, &up});
            return &go;
        };
        data.EnsureInitialized();
    }
    // The combat object is disposed before the data it was initialized with. The stat bindings are
    // static and would outlive the fixture, so they are replaced with empty ones here; otherwise a
    // later test could call the lambda on a destroyed fixture.
    ~RobbyCombatTest() override {
        combat.Dispose();
        data.Dispose();
        loop.Scheduler().Shutdown();
        domain::PlayerStatComposer::BindUserStats({});
        domain::StatCatalog::Bind({});
    }

    // The value must be stored before the event is raised, because the recomputation that the
    // event starts reads it back through the bound user stats.
    void SetPower(int64_t value) {
        power = value;
        recordsChanged.Raise();
    }
    // Reads the labels at the moment of the call. The expectations below hold the texts a popup
    // starts with, before its count-up has changed them: the power before the burst and the whole
    // increase.
    std::vector<Shown> ShownPopups() const {
        std::vector<Shown> shown;
        for (const auto& p : popups) shown.push_back({p.Value->Text(), p.Up->Text()});
        return shown;
    }

    // The pointers do not own the labels, which live on objects in the world, so they are valid
    // only as long as those objects are.
    struct Popup {
        platform::ui::Label* Value;
        platform::ui::Label* Up;
    };
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    platform::async::CurrentSchedulerScope scheduler{loop.Scheduler()};
    platform::engine::World world;
    ui::test::FakeAssets assets{world};
    std::vector<Popup> popups;
    int64_t power = 1000;
    cb::Event<> recordsChanged;
    // Receives the address of the event above, so the event has to be declared first in order to
    // outlive it.
    LobbyPlayerData data{&recordsChanged};
    RobbyCombat combat{&assets};
};

// Every case runs on the same fixture and differs in the timing and direction of its steps. The
// expected increase is the final power minus the power before the burst: 1200 and then 1500 from
// 1000 gives +500, not +200 and +300.
TEST_F(RobbyCombatTest, RisesWithinTheWindowMakeOnePopupFromThePowerBeforeTheBurst) {
    struct Step {
        double After;  // seconds after the previous step
        int64_t Power;
    };
    struct Case {
        const char* Name;
        std::vector<Step> Steps;
        std::vector<Shown> Popups;
    };
    const std::vector<Case> cases = {
        {"one rise", {{0, 1200}}, {{"1.00K", "+200"}}},
        {"two rises 0.1 s apart", {{0, 1200}, {0.1, 1500}}, {{"1.00K", "+500"}}},
        {"three rises each within the window of the last", {{0, 1100}, {0.2, 1200}, {0.2, 1300}}, {{"1.00K", "+300"}}},
        {"a rise, then a fall below the start", {{0, 1200}, {0.1, 900}}, {}},
        {"a rise, then a fall back to the start", {{0, 1200}, {0.1, 1000}}, {}},
        {"a rise, then a smaller fall", {{0, 1200}, {0.1, 1100}}, {{"1.00K", "+100"}}},
        {"a fall alone", {{0, 900}}, {}},
        {"two rises further apart than the window", {{0, 1200}, {0.3, 1300}}, {{"1.00K", "+200"}, {"1.20K", "+100"}}},
        {"a fall, then a rise from the lower power", {{0, 800}, {0.1, 950}}, {{"800", "+150"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        popups.clear();
        // The reset order matters. The combat object stops listening first, then the power returns
        // to 1000 and is recomputed, and then listening starts again. Were it still listening, the
        // return from 900 to 1000 after a falling case would count as a rise and open a popup.
        combat.Dispose();
        power = 1000;
        data.Refresh();
        combat.Initialize(data);
        for (const Step& step : c.Steps) {
            // Time passes before the step is applied. In the case with a gap of 0.3 s, the first
            // wait therefore ends before the second rise arrives, and that rise is measured from
            // 1200.
            clock.AdvanceSeconds(step.After);
            SetPower(step.Power);
        }
        // One second outlasts the wait after the last step, so a pending popup has appeared by now
        // and a missing one is really absent.
        clock.AdvanceSeconds(1.0);
        EXPECT_EQ(ShownPopups(), c.Popups);
        EXPECT_FALSE(combat.BurstActive());
        // The tracked value follows falls as well, even where no popup is shown.
        EXPECT_EQ(combat.CurrentValue(), c.Steps.back().Power);
    }
}

TEST_F(RobbyCombatTest, ThePopupComesAWindowAfterTheLastRiseAndAFallDoesNotDelayIt) {
    combat.Initialize(data);
    SetPower(1200);
    clock.AdvanceSeconds(0.1);
    SetPower(1500);
    clock.AdvanceSeconds(0.2);
    EXPECT_TRUE(popups.empty());  // 0.3 s after the first rise, 0.2 s after the last
    SetPower(1400);                // a fall keeps the running wait
    // This brings the time to 0.3 s after the last rise but just 0.1 s after the fall. Had the
    // fall restarted the wait, no popup would be there yet. The increase is 1400 - 1000 = 400, so
    // the fall still lowers the amount shown.
    clock.AdvanceSeconds(0.1);
    EXPECT_EQ(ShownPopups(), (std::vector<Shown>{{"1.00K", "+400"}}));
    EXPECT_EQ(assets.instantiated, (std::vector<std::string>{"Lobby/UICombatChange"}));
}

TEST_F(RobbyCombatTest, DisposeDropsThePendingBurstAndStopsListening) {
    combat.Initialize(data);
    SetPower(1200);
    combat.Dispose();
    clock.AdvanceSeconds(1.0);
    EXPECT_TRUE(popups.empty());
    // The player data still hears this change, but the disposed combat object does not, so its
    // value stays at the 1200 it had reached before.
    SetPower(1500);
    clock.AdvanceSeconds(1.0);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(combat.CurrentValue(), 1200);
}

TEST_F(RobbyCombatTest, AMissingPopupAssetShowsNothingQuietlyAndTheNextBurstStillWorks) {
    // The factory is moved out before the map is cleared, so it can be put back for the second
    // burst.
    auto factory = std::move(assets.factories[RobbyCombat::CombatChangePrefabName]);
    assets.factories.clear();
    log::LogCapture logs;
    combat.Initialize(data);
    SetPower(1200);
    clock.AdvanceSeconds(1.0);
    EXPECT_TRUE(popups.empty());
    // The popup was asked for once and the burst ended regardless, so a failed creation is not
    // retried.
    EXPECT_EQ(assets.instantiated.size(), 1u);
    EXPECT_FALSE(combat.BurstActive());
    EXPECT_TRUE(logs.Entries().empty());
    assets.factories[RobbyCombat::CombatChangePrefabName] = std::move(factory);
    SetPower(1300);
    clock.AdvanceSeconds(1.0);
    // The increase counts from 1200, not 1000: the burst without a popup was still used up and
    // does not add to the next one.
    EXPECT_EQ(ShownPopups(), (std::vector<Shown>{{"1.20K", "+100"}}));
}

// The rounded part of the increase is added to the old power, and the rest stays in the second
// text. For 1000 and 500 at 0.5, 250 moves over, giving 1.25K and +250. When nothing is left the
// text is empty instead of +0, which can happen before the progress reaches 1.
TEST(UICombatChangeCountTest, TheCountRoundsHalvesToEvenAndTheIncreaseEndsEmpty) {
    struct Case {
        int64_t Prev;
        int64_t Diff;
        float P;
        const char* Value;
        const char* Up;
    };
    const std::vector<Case> cases = {
        {10, 3, 0.0f, "10", "+3"},
        {10, 3, 0.5f, "12", "+1"},  // 1.5 goes to the even 2
        {10, 5, 0.5f, "12", "+3"},  // 2.5 goes to the even 2
        {10, 7, 0.5f, "14", "+3"},  // 3.5 goes to the even 4
        {10, 3, 0.9f, "13", ""},    // 2.7 rounds to the whole increase
        {10, 3, 1.0f, "13", ""},
        {1000, 500, 0.5f, "1.25K", "+250"},
        {999, 2000, 1.0f, "3.00K", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Prev) + " + " + std::to_string(c.Diff) + " at " + std::to_string(c.P));
        const UICombatChange::CountTexts texts = UICombatChange::CountAt(c.Prev, c.Diff, c.P);
        EXPECT_EQ(texts.Value, c.Value);
        EXPECT_EQ(texts.Up, c.Up);
    }
}

class UICombatChangeTest : public ::testing::Test {
protected:
    UICombatChangeTest() {
        platform::engine::GameObject& go = world.CreateGameObject("UICombatChange");
        value = &world.CreateGameObject("Value", &go).AddComponent<platform::ui::Label>();
        up = &world.CreateGameObject("Up", &go).AddComponent<platform::ui::Label>();
        popup = &go.AddComponent<UICombatChange>();
        popup->SetLabels(value, up);
        // With its own tween manager, the count moves only when a test calls Update, so the
        // elapsed time is exact.
        popup->SetTweens(&tweens);
    }

    // Declared before the world, so it is destroyed after the popup that holds a pointer to it.
    platform::anim::TweenManager tweens;
    platform::engine::World world;
    platform::ui::Label* value = nullptr;
    platform::ui::Label* up = nullptr;
    UICombatChange* popup = nullptr;
};

TEST_F(UICombatChangeTest, TheCountRunsFromTheOldPowerToTheNewOneOverItsDuration) {
    popup->UISet(1000, 1500);
    EXPECT_EQ(value->Text(), "1.00K");
    EXPECT_EQ(up->Text(), "+500");
    popup->OnCountStart();
    ASSERT_TRUE(popup->IsCounting());
    tweens.Update(0.0f, 0.0f);  // the tween starts with the next update
    tweens.Update(0.2f, 0.2f);
    // The midway checks ask only for a value that is neither the start nor the end, so they do not
    // depend on the shape of the easing.
    EXPECT_NE(value->Text(), "1.00K");
    EXPECT_NE(value->Text(), "1.50K");
    EXPECT_TRUE(popup->IsCounting());
    // Together with the 0.2 s before, this makes 0.5 s, by which time the count has ended.
    tweens.Update(0.3f, 0.3f);
    EXPECT_EQ(value->Text(), "1.50K");
    EXPECT_EQ(up->Text(), "");
    EXPECT_FALSE(popup->IsCounting());
}

// The texts are compared with what they were midway, so stopping must neither finish the count nor
// reset it. The last check shows that the count was still unfinished when the popup was disabled.
TEST_F(UICombatChangeTest, DisablingThePopupStopsTheCount) {
    popup->UISet(10, 13);
    popup->OnCountStart();
    tweens.Update(0.0f, 0.0f);
    tweens.Update(0.05f, 0.05f);
    const std::string valueMidway = value->Text();
    const std::string upMidway = up->Text();
    popup->GetGameObject().SetActive(false);
    EXPECT_FALSE(popup->IsCounting());
    tweens.Update(1.0f, 1.0f);
    EXPECT_EQ(value->Text(), valueMidway);
    EXPECT_EQ(up->Text(), upMidway);
    EXPECT_NE(up->Text(), "");
}

}  // namespace
}  // namespace cb::lobby::test
