// The room reward screen over a reward session whose takes the test settles: taps take, skip and
// leave slots, refused taps say why and change nothing, and the screen closes with its last
// reward.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ingame/rewards/UIBooty.h"
#include "platform/async/Scheduler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "run/rooms/BootySession.h"
#include "support/SourceTree.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {
namespace {

using run::BootyEntry;
using run::BootySession;

// Drives the reward screen through simulated taps and checks its slots, texts and wait. Open
// builds a session whose take callback only records the slot and the view, so a take stays running
// until EndTake or CancelTake reports on it. Tap goes through the event system as a player's touch
// would, while some tests call the screen's click handlers directly to reach refusals that a touch
// cannot. Session, task, started list and report target are shared state, so Open has to come
// before the taps, and a take must have started before it can be ended or cancelled.
class UIBootyTest : public text::testing::LocalizationTest {
public:
    void SetUp() override {
        LocalizationTest::SetUp();
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
        screen = &UIBooty::Create(world);
    }

    // A session of slots (skippable or not) whose takes wait for the test's report.
    void Open(std::vector<bool> skippable) {
        std::vector<BootyEntry> entries;
        // The booty pointer can be null because the take callback below ignores it; only the
        // skippable flag matters here.
        for (bool s : skippable) entries.push_back({nullptr, s});
        session = std::make_unique<BootySession>(std::move(entries), [this](const domain::Booty*, domain::IBootyView& view,
                                                                             domain::IBootySlot& slot, domain::IBattleContext*) {
            // Returning without reporting leaves the take pending. The list is not cleared by a
            // later Open, so its size counts every take started in the test.
            started.push_back(&slot);
            reportTo = &view;
        });
        shown.emplace(screen->TakeAsync(*session, nullptr));
    }
    void Tap(platform::engine::GameObject* go) {
        // A failed assertion here returns from Tap only, and the calling test carries on.
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(go->ActiveInHierarchy());
        const auto corners = platform::ui::RectTransform::Of(*go).GetWorldCorners();
        // Corners 0 and 2 are diagonal opposites, so their average is the centre: (0,0) and (10,4)
        // give (5,2).
        const Vector2 mid{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        const platform::ui::Canvas* canvas = screen->GetGameObject().GetComponent<platform::ui::Canvas>();
        events.Tap(0, platform::ui::EventSystem::WorldToScreenPoint(canvas ? canvas->EventCamera() : nullptr, mid));
    }
    void EndTake() {
        ASSERT_FALSE(started.empty());
        // The report names the most recently started slot; the frame stepped afterwards lets the
        // checks see the screen one frame later.
        reportTo->TakeEndBooty(*started.back());
        (void)clock.StepFrame();
    }
    void CancelTake() {
        ASSERT_FALSE(started.empty());
        reportTo->TakeCancelBooty(*started.back());
        (void)clock.StepFrame();
    }
    // Matches only the end of the slot's text, so whatever stands before the separator does not
    // affect the result.
    bool SlotTaken(size_t i) const { return screen->SlotText(i).ends_with("|" + text::Localize(UIBooty::TakenKey)); }

    // Declaration order matters: the clock, scheduler scope and engine are built from this loop,
    // and the engine and event system from the world. Members are destroyed in reverse, so the
    // task goes before the session and both go before the world.
    platform::loop::FrameLoop frames{30};
    platform::loop::VirtualClock clock{frames};
    platform::async::CurrentSchedulerScope scheduler{frames.Scheduler()};
    platform::engine::World world;
    platform::engine::Engine engine{frames, world};
    platform::ui::EventSystem events{world};
    UIBooty* screen = nullptr;
    std::unique_ptr<BootySession> session;
    std::optional<platform::async::Task<void>> shown;
    std::vector<domain::IBootySlot*> started;
    domain::IBootyView* reportTo = nullptr;
};

TEST_F(UIBootyTest, TakingEverySlotClosesTheScreenAndEndsTheWait) {
    Open({false, true, false});
    EXPECT_TRUE(screen->Shown());
    ASSERT_EQ(screen->SlotCount(), 3u);
    EXPECT_FALSE(screen->SkipButton(0)->ActiveSelf()) << "an unskippable reward shows no skip button";
    EXPECT_TRUE(screen->SkipButton(1)->ActiveSelf());
    EXPECT_EQ(screen->SkipText(1), "Skip");

    Tap(screen->SlotObject(0));
    ASSERT_EQ(started.size(), 1u);
    // While the take runs the screen gives the stage to the reward's popups and hears no taps.
    EXPECT_EQ(screen->Alpha(), 0.0f);
    EXPECT_FALSE(screen->AwaitingTap());
    // Tap requires an active object, so this also shows that the screen hides through its alpha
    // during a take, with its slots still active.
    Tap(screen->SlotObject(2));
    EXPECT_EQ(started.size(), 1u);
    EndTake();
    EXPECT_EQ(screen->Alpha(), 1.0f);
    EXPECT_TRUE(SlotTaken(0));
    EXPECT_FALSE(screen->SkipButton(0)->ActiveSelf());
    EXPECT_EQ(session->TakeCount(), 1);

    Tap(screen->SkipButton(1));
    EXPECT_EQ(started.size(), 1u) << "a skip runs no behaviour";
    EXPECT_TRUE(SlotTaken(1));
    EXPECT_TRUE(screen->Shown()) << "two of three taken: still open";
    EXPECT_FALSE(shown->IsCompleted());

    Tap(screen->SlotObject(2));
    EndTake();
    EXPECT_TRUE(session->Closed());
    EXPECT_FALSE(screen->Shown());
    EXPECT_TRUE(shown->IsCompleted());
    EXPECT_EQ(screen->Session(), nullptr);
}

TEST_F(UIBootyTest, TheTakeButtonTakesTheFirstOpenSlotInOrder) {
    Open({true, true, true});
    Tap(screen->SkipButton(0));
    // Slot 0 was skipped, so the button has to pick slot 1; the second press below then picks slot
    // 2.
    Tap(screen->GetButton());
    ASSERT_EQ(started.size(), 1u);
    EndTake();
    EXPECT_TRUE(SlotTaken(1));
    EXPECT_FALSE(SlotTaken(2));
    Tap(screen->GetButton());
    EndTake();
    EXPECT_TRUE(session->Closed());
    // Two takes for three slots, since the skip of slot 0 ran no callback.
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(UIBootyTest, AGivenBackTakeLeavesTheSlotOpenAndAnUnskippableOneMayThenBeLeft) {
    Open({false, true});
    Tap(screen->SlotObject(0));
    CancelTake();
    EXPECT_EQ(screen->Alpha(), 1.0f);
    EXPECT_FALSE(SlotTaken(0));
    EXPECT_EQ(session->TakeCount(), 0);
    // Nothing may hold the room: after a take given back the unskippable reward can be left.
    ASSERT_TRUE(screen->SkipButton(0)->ActiveSelf());
    EXPECT_EQ(screen->SkipText(0), "Leave it");
    Tap(screen->SkipButton(0));
    EXPECT_TRUE(SlotTaken(0));
    // Leaving the reward counts as a take, although the only callback run was the one given back.
    EXPECT_EQ(session->TakeCount(), 1);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_TRUE(screen->Shown());
}

// Each refused tap names its reason and changes nothing: no take starts, no slot changes, the
// count stays.
TEST_F(UIBootyTest, RefusedTapsSayWhyAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(UIBootyTest&)> tap;
        const char* reason;
    };
    const Case cases[] = {
        {"a taken slot", [](UIBootyTest& t) { t.Tap(t.screen->SlotObject(1)); }, UIBooty::AlreadyTakenKey},
        {"the skip of a taken slot", [](UIBootyTest& t) { t.screen->OnClickSkip(1); }, UIBooty::AlreadyTakenKey},
        {"the skip of an unskippable reward never given back", [](UIBootyTest& t) { t.screen->OnClickSkip(0); }, UIBooty::CannotSkipKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open({false, true, true});
        Tap(screen->SkipButton(1));
        const size_t takes = started.size();
        const std::string before = screen->SlotText(0) + screen->SlotText(1) + screen->SlotText(2);
        c.tap(*this);
        EXPECT_EQ(screen->Refusal(), text::Localize(c.reason));
        EXPECT_NE(screen->Refusal(), c.reason) << "the reason is a text, not its key";
        EXPECT_EQ(started.size(), takes);
        // The one counted take is the skip of slot 1 made before the refused tap.
        EXPECT_EQ(session->TakeCount(), 1);
        EXPECT_EQ(screen->SlotText(0) + screen->SlotText(1) + screen->SlotText(2), before);
        // The next accepted tap clears the reason.
        Tap(screen->SkipButton(2));
        EXPECT_TRUE(screen->Refusal().empty());
        // Destroying the session with a slot still open must hide the screen by the next frame,
        // which also lets the next case open afresh.
        session.reset();
        (void)clock.StepFrame();
        EXPECT_FALSE(screen->Shown());
    }
}

TEST_F(UIBootyTest, ATapWhileATakeRunsIsRefusedAndTheRunningTakeStaysTheOnlyOne) {
    Open({true, true});
    Tap(screen->SlotObject(0));
    // A touch is not heard during a take, so the handlers are called directly to test their own
    // refusal.
    screen->OnClickSlot(1);
    EXPECT_EQ(screen->Refusal(), text::Localize(UIBooty::TakeRunningKey));
    screen->OnClickSkip(1);
    screen->OnClickGet();
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(session->TakeCount(), 0);
    EndTake();
    EXPECT_TRUE(SlotTaken(0));
    EXPECT_FALSE(SlotTaken(1));
}

TEST_F(UIBootyTest, AnEmptySessionShowsNothingAndAScreenShownAgainReusesItsSlots) {
    session = std::make_unique<BootySession>(std::vector<BootyEntry>{});
    auto empty = screen->TakeAsync(*session, nullptr);
    // An empty session completes inside the call, with no frame stepped.
    EXPECT_TRUE(empty.IsCompleted());
    EXPECT_FALSE(screen->Shown());

    Open({true, true, true});
    platform::engine::GameObject* first = screen->SlotObject(0);
    // Skips settle at once: the third closes the screen without a take report or a frame.
    for (size_t i = 0; i < 3; ++i) Tap(screen->SkipButton(i));
    EXPECT_FALSE(screen->Shown());
    Open({false});
    EXPECT_EQ(screen->SlotCount(), 1u);
    // The same pointer proves reuse, while the count above shows that going from three slots to
    // one leaves no extras counted.
    EXPECT_EQ(screen->SlotObject(0), first);
    EXPECT_FALSE(SlotTaken(0)) << "a new showing starts with every slot open";
    EXPECT_FALSE(screen->SkipButton(0)->ActiveSelf());
}

}  // namespace
}  // namespace cb::ingame
