// The five card edits on the deck viewer and the edit popup, over a run's deck: what each returns,
// when the deck's card changes (only at the confirmation), going back to the viewer, and the ends
// without a card.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/ShippedRunData.h"
#include "app/RunSession.h"
#include "app/ShippedTables.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/lookup/SpecManager.h"
#include "domain/card/Card.h"
#include "domain/card/CardKeywords.h"
#include "ingame/card/CardPrefabComponents.h"
#include "ingame/rewards/UICardView.h"
#include "ingame/rooms/CardEditCases.h"
#include "managers/assets/PackagedContent.h"
#include "platform/assets/Prefab.h"
#include "platform/async/Awaitables.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/controller/IPathChooser.h"
#include "run/controller/RunController.h"
#include "run/data/GameUserData.h"
#include "tests/fixtures/NullAtlas.h"

namespace cb::app {
namespace {

using domain::Card;
using run::CardEditKind;

// Holds the run at its first map choice, with its deck dealt and nothing else going on.
class WaitingPath final : public run::IPathChooser {
public:
    // The condition is never true, so the wait can end only through the token. The run therefore
    // stays parked here and the deck changes only through the edits a test makes.
    platform::async::Task<domain::MapNode*> ChooseAsync(const domain::ProceduralMapSession&, const std::vector<domain::MapNode*>&,
                                                        platform::async::CancellationToken ct) override {
        // Set before the wait begins, since SetUp steps the clock until it sees this flag.
        waiting = true;
        co_await platform::async::WaitUntil([] { return false; }, ct);
        co_return nullptr;
    }
    bool waiting = false;
};

// Two worlds run side by side: the played run, parked at its path choice, and a separate screen
// world with the viewer and popup. Both advance on the run's frame loop, so one clock moves the
// run and the screens together. A test starts a request on ports_, acts as the player on viewer_
// and popup_, steps a few frames and then looks at the task and the deck.
class CardEditScreensTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shipped_ = new test::ShippedRunData(CB_APP_TEST_PACKAGE);
        ASSERT_TRUE(shipped_->Ok()) << shipped_->error;
        (void)ingame::RegisterCardPrefabComponents();
    }
    static void TearDownTestSuite() {
        delete shipped_;
        shipped_ = nullptr;
    }
    void SetUp() override {
        quiet_ = log::SetSink([](log::Level, std::string_view) {});
        // A new run world for each test, so cards edited or removed in one test do not reach the
        // next.
        world_.emplace(*shipped_->tables->Service().Lookup(), *shipped_->inputs);
        ASSERT_TRUE(world_->PrimeChapterGraphs());
        RunParams params;
        params.Seed = 7;
        // The run keeps a plain pointer to path_, which is why path_ is declared before world_ and
        // run_ and is destroyed after them.
        params.PathChooser = &path_;
        run_ = world_->Begin(params);
        ASSERT_TRUE(run_->Started());
        clock_.emplace(world_->Frames(), 1000.0);
        // The deck is read only once the run waits at its map choice, because it has been dealt by
        // then. The step count is a cap against a run that never gets there.
        ASSERT_TRUE(clock_->RunUntil([this] { return path_.waiting; }, 100000));
        data_ = run_->Controller().Context().GameUserData();
        ASSERT_NE(data_, nullptr);
        // The cancel test offers the first three cards and picks the one at index 2.
        ASSERT_GE(data_->Cards().size(), 3u);
        // Ties screen_ to the run's frames; without it, stepping the clock would move the run but
        // not the screens.
        engine_.emplace(world_->Frames(), screen_);
        const auto makeFace = [this](platform::engine::GameObject& parent) {
            // The viewer and the popup share this factory, so both build their card faces from the
            // same packaged prefab.
            const auto read = [this](const std::string& address) { return documents_.ReadDocument(address); };
            return platform::assets::BuildPrefab(screen_, "Common/CardView", platform::assets::PrefabContext{read, nullptr}, &parent).root;
        };
        viewer_ = &ingame::UICardView::Create(screen_, makeFace, &atlas_);
        popup_ = &ingame::UICardEditPopup::Create(screen_, makeFace, &atlas_);
        // The ports get the run's own user data, so a confirmed edit lands in the very deck the
        // tests read back through data_.
        ports_.emplace(*viewer_, *popup_, run_->Controller().Context().CasePorts(), data_, nullptr);
    }
    void TearDown() override {
        // Shutting the scheduler down ends the parked run and any open request while the screens
        // and the run still exist. The check covers a SetUp that stopped before world_ was made.
        if (world_) world_->Frames().Scheduler().Shutdown();
        (void)log::SetSink(std::move(quiet_));
    }
    // A pick or a click only signals the waiting request; stepping frames lets it go on to the
    // next screen or finish. Tests call this before they look at the result.
    void Frames(int n = 2) { clock_->StepFrames(n); }
    // This is the catalog's shared card, not one from the deck, and serves as the replacement in
    // an exchange.
    std::shared_ptr<const Card> AnyTableCard() { return shipped_->tables->Service().Lookup()->AllCards().front(); }

    static test::ShippedRunData* shipped_;
    log::Sink quiet_;
    WaitingPath path_;
    std::optional<RunWorld> world_;
    std::unique_ptr<PlayedRun> run_;
    // Borrowed from the run's context and valid only while run_ lives.
    run::GameUserData* data_ = nullptr;
    platform::engine::World screen_;
    std::optional<platform::engine::Engine> engine_;
    std::optional<platform::loop::VirtualClock> clock_;
    managers::PackagedContent documents_{CB_APP_TEST_PACKAGE};
    testfixtures::NullAtlas atlas_;
    ingame::UICardView* viewer_ = nullptr;
    ingame::UICardEditPopup* popup_ = nullptr;
    std::optional<ingame::CardEditPorts> ports_;
};
test::ShippedRunData* CardEditScreensTest::shipped_ = nullptr;

TEST_F(CardEditScreensTest, EnhanceReportsTheDeckCardOneLevelHigherOnlyOnceConfirmed) {
    const std::vector<Card*> deck = data_->Cards();
    Card* target = deck[1];
    const int32_t level = target->Enhance();
    // The card must still be able to take an enhancement, or the expected level + 1 would mean
    // nothing.
    ASSERT_TRUE(target->IsCheckEnhance());
    auto request = ports_->Enhance(deck, {});
    ASSERT_TRUE(viewer_->Shown());
    EXPECT_EQ(viewer_->ShownCardCount(), deck.size());
    EXPECT_EQ(viewer_->Message(), "Code.CardEnhance.Prompt");
    // The index refers to the list passed to the request, so 1 picks deck[1], the target.
    viewer_->Pick(1);
    Frames();
    ASSERT_TRUE(popup_->Shown());
    EXPECT_FALSE(viewer_->Shown());
    EXPECT_EQ(popup_->Kind(), CardEditKind::Enhance);
    EXPECT_STREQ(popup_->StateName(), "Confirm");
    EXPECT_EQ(target->Enhance(), level) << "nothing changes before OK";
    popup_->OnClickOk();
    Frames();
    ASSERT_TRUE(request.IsCompletedSuccessfully());
    EXPECT_EQ(request.Result(), target) << "the very card of the deck";
    EXPECT_EQ(target->Enhance(), level + 1);
    EXPECT_FALSE(popup_->Shown());
    // With no edit marked as running, the ports are free for the next request.
    EXPECT_FALSE(ports_->Running().has_value());
}

TEST_F(CardEditScreensTest, RemoveTakesTheCardOutOfTheDeckBeforeReportingIt) {
    const std::vector<Card*> deck = data_->Cards();
    auto request = ports_->Remove(deck, {});
    viewer_->Pick(0);
    Frames();
    ASSERT_TRUE(popup_->Shown());
    // Accepts either no second face at all or one that is there but inactive.
    EXPECT_EQ(popup_->AfterFace() == nullptr || !popup_->AfterFace()->ActiveSelf(), true) << "a removal shows the card alone";
    popup_->OnClickOk();
    Frames();
    ASSERT_TRUE(request.IsCompletedSuccessfully());
    // Compared by address only: the card has left the deck by now, so the test does not look
    // inside it.
    EXPECT_EQ(request.Result(), deck[0]);
    const std::vector<Card*> after = data_->Cards();
    EXPECT_EQ(after.size(), deck.size() - 1);
    EXPECT_EQ(std::find(after.begin(), after.end(), deck[0]), after.end());
}

TEST_F(CardEditScreensTest, CancellingThePopupReturnsToTheSameChoiceExceptForAnExchange) {
    struct Case {
        CardEditKind kind;
        // True when a cancel in the popup leads back to the card choice with the request still
        // open; false when it ends the request.
        bool backToViewer;
    };
    const Case cases[] = {
        {CardEditKind::Enhance, true},
        {CardEditKind::Remove, true},
        {CardEditKind::ChangeCost, true},
        {CardEditKind::ChangeKeyword, true},
        {CardEditKind::Change, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const std::vector<Card*> deck = data_->Cards();
        // All five cases reuse the same deck, which works because each one is cancelled and leaves
        // it as it was.
        std::vector<Card*> candidates(deck.begin(), deck.begin() + 3);
        const int32_t discount = candidates[2]->Discount();
        std::optional<platform::async::Task<Card*>> request;
        switch (c.kind) {
            case CardEditKind::Enhance: request.emplace(ports_->Enhance(candidates, {})); break;
            case CardEditKind::Remove: request.emplace(ports_->Remove(candidates, {})); break;
            case CardEditKind::Change: request.emplace(ports_->Change(candidates, AnyTableCard(), {})); break;
            case CardEditKind::ChangeCost: request.emplace(ports_->ChangeCost(1, true, candidates, {})); break;
            case CardEditKind::ChangeKeyword: request.emplace(ports_->ChangeKeyword(std::make_unique<domain::CKeyVolatile>(), true, candidates, {})); break;
        }
        const std::string prompt = viewer_->Message();
        viewer_->Pick(2);
        Frames();
        ASSERT_TRUE(popup_->Shown());
        // Kinds that open in the Start state need a select before OK; Enhance opens in Confirm and
        // skips this block. The cancel is thus tried after the select step where there is one.
        if (std::string(popup_->StateName()) == "Start") {
            popup_->OnClickSelect();
            EXPECT_STREQ(popup_->StateName(), "Select");
            EXPECT_EQ(candidates[2]->Discount(), discount) << "the select step changes no card";
        }
        popup_->OnClickCancel();
        Frames();
        // Compares the card pointers in order, so a swapped, removed or reordered card would fail
        // here.
        EXPECT_EQ(data_->Cards(), deck) << "a cancel keeps nothing";
        EXPECT_EQ(candidates[2]->Discount(), discount);
        // Four kinds reopen the viewer with the same three cards and prompt, and a second cancel
        // there ends the request. The exchange has already finished with null, so there is nothing
        // left to leave.
        if (c.backToViewer) {
            ASSERT_FALSE(request->IsCompleted());
            ASSERT_TRUE(viewer_->Shown());
            EXPECT_EQ(viewer_->ShownCardCount(), 3u);
            EXPECT_EQ(viewer_->Message(), prompt);
            viewer_->Cancel();
            Frames();
        }
        ASSERT_TRUE(request->IsCompletedSuccessfully());
        EXPECT_EQ(request->Result(), nullptr);
        EXPECT_FALSE(viewer_->Shown());
        EXPECT_FALSE(popup_->Shown());
    }
}

TEST_F(CardEditScreensTest, CostAndKeywordChangesApplyAtTheConfirmationAndThePreviewNeverTouchesTheDeck) {
    const std::vector<Card*> deck = data_->Cards();
    Card* target = deck[0];
    const int32_t discount = target->Discount();
    // False makes the card dearer, which shows as a lower discount: a card at 0 would end at -2.
    auto cost = ports_->ChangeCost(2, false, {target}, {});
    viewer_->Pick(0);
    Frames();
    EXPECT_EQ(popup_->Message(), "Code.UICardChangeCost.Confirm") << "the message line of the cost edit";
    ASSERT_TRUE(popup_->AfterFace() && popup_->AfterFace()->ActiveSelf());
    EXPECT_EQ(target->Discount(), discount);
    popup_->OnClickOk();
    // OK has no effect while the popup is still at its first step, so the card stays unchanged
    // until a select has been made.
    EXPECT_TRUE(popup_->Shown()) << "OK waits for the select step";
    popup_->OnClickSelect();
    // The second select checks that repeating the step does not add up: the discount must drop by
    // 2 in the end, not by 4.
    popup_->OnClickSelect();
    popup_->OnClickOk();
    Frames();
    ASSERT_TRUE(cost.IsCompletedSuccessfully());
    EXPECT_EQ(cost.Result(), target);
    EXPECT_EQ(target->Discount(), discount - 2) << "an increase of 2, applied once";

    // A separate object from the keyword passed to the request, so a match below depends on the
    // kind of keyword and not on its address.
    domain::CKeyVolatile probe;
    ASSERT_FALSE(target->IsKeyword(&probe));
    // Ownership of the keyword passes to the request. The target is the card whose cost was just
    // changed, so this also runs a second edit over the same ports.
    auto keyword = ports_->ChangeKeyword(std::make_unique<domain::CKeyVolatile>(), true, {target}, {});
    viewer_->Pick(0);
    Frames();
    EXPECT_FALSE(target->IsKeyword(&probe)) << "the preview works on a copy";
    popup_->OnClickSelect();
    EXPECT_FALSE(target->IsKeyword(&probe));
    popup_->OnClickOk();
    Frames();
    ASSERT_TRUE(keyword.IsCompletedSuccessfully());
    EXPECT_TRUE(target->IsKeyword(&probe));
}

TEST_F(CardEditScreensTest, RequestsEndWithoutACardWhenLeftWithoutReplacementOrCancelled) {
    const std::vector<Card*> deck = data_->Cards();
    // Leaving the viewer at once.
    auto left = ports_->Enhance(deck, {});
    viewer_->Cancel();
    Frames();
    ASSERT_TRUE(left.IsCompletedSuccessfully());
    EXPECT_EQ(left.Result(), nullptr);
    EXPECT_EQ(data_->Cards(), deck);
    // An exchange without a replacement ends at the pick, with no popup.
    auto bare = ports_->Change(deck, nullptr, {});
    // A pick normally opens the popup; with a null replacement there is nothing to exchange for,
    // so the request finishes with null instead.
    viewer_->Pick(0);
    Frames();
    EXPECT_FALSE(popup_->Shown());
    ASSERT_TRUE(bare.IsCompletedSuccessfully());
    EXPECT_EQ(bare.Result(), nullptr);
    // An empty list shows the prompt alone; the person can only leave.
    auto empty = ports_->Remove({}, {});
    // An empty list does not end the request by itself; it stays open until the viewer is
    // cancelled.
    EXPECT_TRUE(viewer_->Shown());
    EXPECT_EQ(viewer_->ShownCardCount(), 0u);
    viewer_->Cancel();
    Frames();
    ASSERT_TRUE(empty.IsCompletedSuccessfully());
    EXPECT_EQ(empty.Result(), nullptr);
    // The request's token cancelled while the popup is up: it ends, and nothing stays on screen.
    platform::async::CancellationTokenSource scene;
    // The one request here with a token the test can cancel; the others pass a default one.
    auto torn = ports_->Remove(deck, scene.Token());
    viewer_->Pick(0);
    Frames();
    ASSERT_TRUE(popup_->Shown());
    scene.Cancel();
    Frames();
    // Asks only for completion, not success, since a cancelled task need not count as successful;
    // for the same reason its result is not read.
    EXPECT_TRUE(torn.IsCompleted());
    EXPECT_FALSE(popup_->Shown());
    EXPECT_FALSE(viewer_->Shown());
    EXPECT_EQ(data_->Cards(), deck);
}

}  // namespace
}  // namespace cb::app
