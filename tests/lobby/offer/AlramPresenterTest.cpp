// The offer presenter on the virtual clock: due offers one popup after another, each marked
// popped once filled; requests it drops (unbound, no offer service, a run under way); the wait
// for the touch blocker's release; an offer whose popup has no document.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/async/CancellationTokenSource.h"
#include "platform/ui/Label.h"
#include "tests/lobby/offer/OfferFixture.h"

namespace cb::lobby::test {
namespace {

using Calls = std::vector<std::string>;

class AlramPresenterTest : public OfferTest {
protected:
    void SetUp() override {
        OfferTest::SetUp();
        AlramPresenter::Bind(scene.Token(), &popups);
    }
    platform::async::CancellationTokenSource scene;
};

TEST_F(AlramPresenterTest, TwoDueOffersShowOneAfterTheOtherEachMarkedPoppedOnceFilled) {
    alram.due = {Offer(1, 10), Offer(2)};
    Task<void> run = AlramPresenter::RunAsync();
    Frames(2);
    UIProdAlram* first = Shown("PackagePop_Growth");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->TitleLabel()->Text(), "Comeback Pack");
    EXPECT_EQ(alram.calls, (Calls{"evaluate", "popped Alram:1"}));  // popped before the player closed it
    EXPECT_FALSE(popups.IsOpen("PackagePop_Card"));
    EXPECT_TRUE(AlramPresenter::IsRunning());

    first->ClosePopupUI();
    Frames(2);
    UIProdAlram* second = Shown("PackagePop_Card");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->TitleLabel()->Text(), "Offer 2");
    EXPECT_EQ(alram.calls, (Calls{"evaluate", "popped Alram:1", "popped Alram:2"}));
    EXPECT_FALSE(run.IsCompleted());

    second->ClosePopupUI();
    Frames(2);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_FALSE(AlramPresenter::IsRunning());
    EXPECT_TRUE(popups.PopupStack().empty());
}

TEST_F(AlramPresenterTest, DroppedRequestsShowNothing) {
    struct Case {
        const char* Name;
        bool Bound;
        bool Service;
    };
    for (const Case c : {Case{"outside the lobby (unbound)", false, true}, Case{"no offer service", true, false}}) {
        SCOPED_TRACE(c.Name);
        alram.calls.clear();
        alram.due = {Offer(1)};
        if (!c.Bound) AlramPresenter::Unbind();
        if (!c.Service) services::GameServices::AlramPoint::Reset();
        Task<void> run = AlramPresenter::RunAsync();
        EXPECT_TRUE(run.IsCompletedSuccessfully());  // at once, not a frame later
        Frames(2);
        EXPECT_TRUE(alram.calls.empty());
        EXPECT_TRUE(popups.PopupStack().empty());
        EXPECT_FALSE(AlramPresenter::IsRunning());
        AlramPresenter::Bind(scene.Token(), &popups);
        services::GameServices::AlramPoint::Bind(&alram);
    }
}

TEST_F(AlramPresenterTest, ARequestDuringARunDoesNothingEvenWhenNewOffersBecameDue) {
    alram.due = {Offer(1)};
    Task<void> run = AlramPresenter::RunAsync();
    Frames(2);
    ASSERT_NE(Shown("PackagePop_Growth"), nullptr);
    alram.due.push_back(Offer(2));
    Task<void> second = AlramPresenter::RunAsync();
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    Frames(2);
    Shown("PackagePop_Growth")->ClosePopupUI();
    Frames(3);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    // The offer that became due during the run waits for the next request.
    EXPECT_EQ(alram.calls, (Calls{"evaluate", "popped Alram:1"}));
    EXPECT_FALSE(popups.IsOpen("PackagePop_Card"));

    alram.due = {alram.due.back()};  // the shown one is no longer due
    Task<void> next = AlramPresenter::RunAsync();
    Frames(2);
    EXPECT_NE(Shown("PackagePop_Card"), nullptr);
    EXPECT_EQ(alram.calls.back(), "popped Alram:2");
}

TEST_F(AlramPresenterTest, ARequestWhileTheTouchBlockerIsHeldWaitsForTheLastReleaseThenEvaluates) {
    alram.due = {Offer(1)};
    ui::PresentationTouchBlocker::Acquire();
    ui::PresentationTouchBlocker::Acquire();
    Task<void> run = AlramPresenter::RunAsync();
    Frames(10);
    EXPECT_TRUE(alram.calls.empty());
    ui::PresentationTouchBlocker::Release();
    Frames(10);
    EXPECT_TRUE(alram.calls.empty());
    EXPECT_TRUE(AlramPresenter::IsRunning());  // a request meanwhile is dropped, not queued
    ui::PresentationTouchBlocker::Release();
    Frames(1);
    EXPECT_EQ(alram.calls, (Calls{"evaluate", "popped Alram:1"}));
    EXPECT_NE(Shown("PackagePop_Growth"), nullptr);
}

TEST_F(AlramPresenterTest, AnOfferWhosePopupHasNoDocumentIsSkippedAndStaysDue) {
    hidden = {"Common/PackagePop_Growth", "Lobby/PackagePop_Growth", "Title/PackagePop_Growth", "PackagePop_Growth"};
    alram.due = {Offer(1), Offer(2)};
    Task<void> run = AlramPresenter::RunAsync();
    Frames(2);
    EXPECT_NE(Shown("PackagePop_Card"), nullptr);
    // Not marked popped: the evaluation offers it again next time.
    EXPECT_EQ(alram.calls, (Calls{"evaluate", "popped Alram:2"}));
    EXPECT_EQ(logs.Count(log::Level::Warning, "[AlramPresenter] PackagePop_Growth"), 1);
}

TEST_F(AlramPresenterTest, TheLobbyGoingEndsTheRunAndLetsTheNextOneStart) {
    alram.due = {Offer(1)};
    Task<void> run = AlramPresenter::RunAsync();
    Frames(2);
    ASSERT_NE(Shown("PackagePop_Growth"), nullptr);
    scene.Cancel();
    Frames(2);
    EXPECT_TRUE(run.IsCanceled());
    EXPECT_FALSE(AlramPresenter::IsRunning());
}

}  // namespace
}  // namespace cb::lobby::test
