// The presentation touch blocker: counted holds over one surface, the surface made once (also
// while holds come and go), the wait for the last release, a surface whose scene went, a maker
// that fails, and the shipped tap catcher above the Top-layer popups opened before it.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "managers/assets/PackagedContent.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "support/SourceTree.h"
#include "ui/blocker/PresentationTouchBlocker.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIManager.h"

namespace cb::ui::test {
namespace {

using platform::async::Task;
using platform::engine::GameObject;
using Blocker = PresentationTouchBlocker;

// The blocker keeps its holds, its surface and its maker in statics, so the fixture clears them on
// both sides of every test. Without that, a hold left by one test would raise the counts in the
// next.
class PresentationTouchBlockerTest : public ::testing::Test {
protected:
    PresentationTouchBlockerTest() {
        Blocker::ResetStatics();
        // A surface made in the test's world, at once unless `gate` holds it.
        Blocker::BindSurface([this]() -> Task<GameObject*> {
            // Counted before the failure and the wait, so `made` is the number of attempts, not of
            // finished surfaces. A maker that throws and is called again therefore leaves 2.
            ++made;
            if (failNext) {
                failNext = false;
                throw std::runtime_error("no template");
            }
            if (gate) {
                // A copy of the source shares its completion with `gate`, so completing the one in
                // `gate` resumes this wait.
                platform::async::CompletionSource<void> wait = *gate;
                co_await wait.Task();
            }
            co_return &world.CreateGameObject("Catcher");
        });
    }
    ~PresentationTouchBlockerTest() override {
        // The destructor body runs before the members go. The bound maker captures `this` and the
        // surface lives in `world`, so the statics must be cleared while both still exist.
        Blocker::ResetStatics();
        loop.Scheduler().Shutdown();
    }
    // The null test covers a surface that is not made yet, failed or was destroyed. All of these
    // count as not shown.
    bool Shown() const {
        GameObject* surface = Blocker::BlockerObject();
        return surface && surface->ActiveSelf();
    }

    // The declaration order matters: the clock and the scheduler scope refer to the loop, and
    // members are destroyed in reverse, so the loop outlives both.
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    platform::async::CurrentSchedulerScope scheduler{loop.Scheduler()};
    log::LogCapture logs;
    platform::engine::World world;
    // Empty by default, which lets the maker finish without waiting. A test that wants a slow
    // maker fills it before the first hold.
    std::optional<platform::async::CompletionSource<void>> gate;
    bool failNext = false;
    int made = 0;
};

TEST_F(PresentationTouchBlockerTest, TheSurfaceShowsWhileAnyHoldRemainsAndTheCountNeverGoesBelowNone) {
    struct Step {
        bool Acquire;
        int Count;
        bool Shown;
    };
    // The fifth step releases with nothing held. The count stays at 0, so the sixth step gives 1;
    // a count that had slipped to -1 would give 0 and leave the surface hidden.
    for (const Step s : {Step{true, 1, true}, Step{true, 2, true}, Step{false, 1, true}, Step{false, 0, false}, Step{false, 0, false},
                         Step{true, 1, true}}) {
        if (s.Acquire) Blocker::Acquire();
        else Blocker::Release();
        EXPECT_EQ(Blocker::HoldCount(), s.Count);
        EXPECT_EQ(Shown(), s.Shown);
    }
    // The last Acquire shows the hidden surface again instead of making a second one.
    EXPECT_EQ(made, 1);
}

TEST_F(PresentationTouchBlockerTest, HoldsWhileTheSurfaceIsMadeMakeOneSurfaceWhichArrivesAsTheHoldsStand) {
    // Must be set before the first hold, since the maker looks at the gate when it is called.
    gate.emplace();
    Task<void> acquired = Blocker::AcquireAsync();
    // A second hold while the maker waits. It adds to the count but starts no maker of its own,
    // which `made` confirms at the end.
    Blocker::Acquire();
    clock.StepFrames(3);
    EXPECT_FALSE(acquired.IsCompleted());  // waits until the surface exists
    EXPECT_TRUE(Blocker::IsSpawning());
    // Two releases match the two holds, one from AcquireAsync and one from Acquire, so the count
    // is back at 0 before the surface arrives.
    Blocker::Release();
    Blocker::Release();
    gate->TrySetResult();
    clock.StepFrames(1);
    EXPECT_TRUE(acquired.IsCompletedSuccessfully());
    EXPECT_EQ(made, 1);
    ASSERT_NE(Blocker::BlockerObject(), nullptr);
    EXPECT_FALSE(Blocker::BlockerObject()->ActiveSelf());  // every hold went while it was made
}

TEST_F(PresentationTouchBlockerTest, TheWaitEndsAtTheFirstFrameAfterTheLastRelease) {
    Blocker::Acquire();
    Blocker::Acquire();
    Task<void> released = Blocker::WaitReleasedAsync({});
    // Five frames pass with two holds, then five more with one. Neither stretch may end the wait.
    clock.StepFrames(5);
    Blocker::Release();
    clock.StepFrames(5);
    EXPECT_FALSE(released.IsCompleted());
    Blocker::Release();
    EXPECT_FALSE(released.IsCompleted());  // tested at frame updates, not at the release
    clock.StepFrame();
    EXPECT_TRUE(released.IsCompletedSuccessfully());

    // Without a hold it still completes a frame later, not at once; a cancellation ends it.
    Task<void> free = Blocker::WaitReleasedAsync({});
    EXPECT_FALSE(free.IsCompleted());
    clock.StepFrame();
    EXPECT_TRUE(free.IsCompletedSuccessfully());
    Blocker::Acquire();
    platform::async::CancellationTokenSource lobby;
    Task<void> cancelled = Blocker::WaitReleasedAsync(lobby.Token());
    lobby.Cancel();
    // The hold taken above is never released, so only the cancellation can end this wait.
    clock.StepFrames(2);
    EXPECT_TRUE(cancelled.IsCanceled());
}

TEST_F(PresentationTouchBlockerTest, AfterItsSceneWentTheNextHoldMakesANewSurfaceAndCountsFromOne) {
    Blocker::Acquire();
    Blocker::Acquire();
    world.Destroy(*Blocker::BlockerObject());
    // Destroy alone is not enough here; the frame's end completes it, and then the blocker reports
    // no surface.
    world.EndFrame();
    ASSERT_EQ(Blocker::BlockerObject(), nullptr);
    Blocker::Acquire();
    // The two earlier holds went with their surface: the count is 1, not 3.
    EXPECT_EQ(Blocker::HoldCount(), 1);
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(Shown());
    Blocker::Release();
    EXPECT_FALSE(Shown());
}

TEST_F(PresentationTouchBlockerTest, ASurfaceThatCannotBeMadeIsReportedAndItsHoldsStillCount) {
    failNext = true;
    Blocker::Acquire();
    clock.StepFrame();
    // The maker's exception does not come out of Acquire. It ends as one error line.
    EXPECT_EQ(logs.Count(log::Level::Error, "[PresentationTouchBlocker] 차단막 스폰 실패 — 입력이 차단되지 않는다"), 1);
    EXPECT_EQ(Blocker::BlockerObject(), nullptr);
    // Started while the first hold stands without a surface, to show that the wait follows the
    // count and not the surface.
    Task<void> released = Blocker::WaitReleasedAsync({});
    // The next hold tries again and keeps the first one: its presentation still plays.
    Blocker::Acquire();
    // Unlike a destroyed surface, a failed one leaves its hold in place: 1 + 1 = 2, so two
    // releases are needed below.
    EXPECT_EQ(Blocker::HoldCount(), 2);
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(Shown());
    Blocker::Release();
    clock.StepFrames(3);
    EXPECT_FALSE(released.IsCompleted());
    Blocker::Release();
    clock.StepFrame();
    EXPECT_TRUE(released.IsCompletedSuccessfully());
}

TEST_F(PresentationTouchBlockerTest, TheShippedCatcherLiesAboveTheTopPopupsOpenedBeforeItAndSwallowsTaps) {
    ASSERT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
    managers::PackagedContent content{testsupport::SourcePath("content")};
    PrefabDocumentAssets documents{world, [&](const std::string& address) { return content.ReadDocument(address); }};
    UIManager popups{world, documents, [&](std::string address) -> Task<bool> { co_return content.Resolve(address).has_value(); }};
    // The resolver returns without awaiting anything, so the result is read here without stepping
    // the clock.
    UIPopup* before = popups.ShowPopupAsync("UIToast", CanvasOrderType::Top, nullptr, {}).Result();
    ASSERT_NE(before, nullptr);
    // Replaces the fixture's maker, and must do so before the first hold asks for a surface.
    Blocker::BindSurface(Blocker::TapCatcher(documents, popups));
    Blocker::Acquire();
    clock.StepFrame();
    GameObject* catcher = Blocker::BlockerObject();
    ASSERT_NE(catcher, nullptr);
    auto* canvas = catcher->GetComponent<platform::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->SortingOrder(), before->PopupCanvas()->SortingOrder());
    EXPECT_GE(canvas->SortingOrder(), 2000);
    // Both canvases get the same size, so the point (540, 1080) is the centre of each and only the
    // order decides which one is hit.
    canvas->SetScreenSize({1080, 2160});
    before->PopupCanvas()->SetScreenSize({1080, 2160});
    platform::ui::EventSystem events{world};
    EXPECT_EQ(events.Raycast({540, 1080}).gameObject, catcher);
    Blocker::Release();
    // The catcher is hidden, not destroyed, so this shows that a hidden surface no longer takes
    // the tap.
    EXPECT_NE(events.Raycast({540, 1080}).gameObject, catcher);
}

}  // namespace
}  // namespace cb::ui::test
