// The reveal of a buddy's drawn cards over the shipped tables' cards, on the virtual clock: the
// flips in order with their grade's sound, a tap that reveals the rest with one sound, a curse
// shown as normal, the close, and one popup per buddy in draw order.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/ShippedRunData.h"
#include "app/ShippedTables.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/lookup/SpecManager.h"
#include "domain/card/Card.h"
#include "domain/creature/Buddy.h"
#include "ingame/card/CardPrefabComponents.h"
#include "ingame/card/CardViewModel.h"
#include "ingame/rewards/UICardView.h"
#include "ingame/rooms/UIBuddyCardView.h"
#include "managers/assets/PackagedContent.h"
#include "platform/assets/Prefab.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "tests/fixtures/NullAtlas.h"
#include "tests/fixtures/UiFrameworkFakes.h"

namespace cb::app {
namespace {

using ingame::CardGradeState;

// Puts the buddy card popup on a virtual clock and watches it through what it exposes: card
// angles, active objects, the popup's own state and the names a sound recorder collects. The
// tables are loaded once for the suite, while the clock, world, popup and one cloned card per
// grade are made anew for each test. A test hands cards to the popup with UISet, or through
// BuddyRevealFx, steps the clock until RevealDone holds, then compares the recorded sounds with
// those of the expected grades. The popup gets raw card pointers, so the fixture's map has to keep
// the clones alive while they show.
class BuddyRevealTest : public ::testing::Test {
protected:
    // Runs before any fixture object is constructed, so the card components are registered by the
    // time the view_ member is created in the constructor; SetUp would be too late for that.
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
        // SetSink hands back the sink that was in place, and quiet_ keeps it for TearDown. The new
        // sink is installed before the grading loop, so a warning raised there would also land in
        // warnings_ and upset the curse test's count of one.
        quiet_ = log::SetSink([this](log::Level level, std::string_view text) {
            if (level == log::Level::Warning) warnings_.emplace_back(text);
        });
        catalog::SpecLookup& lookup = *shipped_->tables->Service().Lookup();
        // One card of each grade the tables have, in the tables' order.
        for (const auto& card : lookup.AllCards()) {
            // The clone belongs to the test, which leaves the table's own card alone. Its grade is
            // read through a temporary view model, and the first card of a grade wins: for Normal,
            // Normal, Hero the second clone is dropped at the end of its pass.
            std::unique_ptr<domain::Card> copy = card->Clone();
            const CardGradeState grade = ingame::CardViewModel(*copy, 0, &atlas_).GradeState.Value();
            if (!byGrade_.count(grade)) byGrade_[grade] = std::move(copy);
        }
        kitsu_ = lookup.BuddyObject("Kitsu");
        bram_ = lookup.BuddyObject("Bram");
    }
    void TearDown() override {
        // The scheduler is shut down while the view, world and cards still exist, since members
        // are destroyed only after TearDown. The sink goes back last because the test's own one
        // captures this fixture and must not outlive it.
        frames_.Scheduler().Shutdown();
        (void)log::SetSink(std::move(quiet_));
    }
    // Returns null for a grade the tables lack, so tests assert the grades they need first. The
    // pointer is borrowed from byGrade_.
    domain::Card* Of(CardGradeState grade) {
        auto at = byGrade_.find(grade);
        return at == byGrade_.end() ? nullptr : at->second.get();
    }
    // Expected names come from RevealSfx itself, so the tests pin the order and the grade of the
    // sounds, not the names behind them.
    std::vector<std::string> Sfx(std::initializer_list<CardGradeState> grades) {
        std::vector<std::string> names;
        for (CardGradeState g : grades) names.emplace_back(ingame::BackFlipCard::RevealSfx(g));
        return names;
    }

    // Declaration order matters from here to view_: the clock and engine take frames_, the engine,
    // events and view take world_, and the view is also given atlas_, sound_ and a factory that
    // reads documents_. Members are built in this order and destroyed in reverse.
    platform::loop::FrameLoop frames_{30};
    platform::loop::VirtualClock clock_{frames_};
    platform::engine::World world_;
    platform::engine::Engine engine_{frames_, world_};
    platform::ui::EventSystem events_{world_};
    testfixtures::NullAtlas atlas_;
    ui::test::SoundRecorder sound_;
    managers::PackagedContent documents_{CB_APP_TEST_PACKAGE};
    ingame::UIBuddyCardView& view_ = ingame::UIBuddyCardView::Create(
        world_,
        [this](platform::engine::GameObject& parent) {
            const auto read = [this](const std::string& address) { return documents_.ReadDocument(address); };
            return platform::assets::BuildPrefab(world_, "Common/CardView", platform::assets::PrefabContext{read, nullptr}, &parent).root;
        },
        &atlas_, &sound_);
    std::map<CardGradeState, std::unique_ptr<domain::Card>> byGrade_;
    std::shared_ptr<const domain::Buddy> kitsu_;
    std::shared_ptr<const domain::Buddy> bram_;
    std::vector<std::string> warnings_;
    log::Sink quiet_;
    static test::ShippedRunData* shipped_;
};
test::ShippedRunData* BuddyRevealTest::shipped_ = nullptr;

TEST_F(BuddyRevealTest, TheCardsFlipInOrderEachWithTheSoundOfItsGrade) {
    ASSERT_TRUE(Of(CardGradeState::Normal) && Of(CardGradeState::Hero) && Of(CardGradeState::Rare));
    // The last list may be shorter than the cards: two entries for three cards still give three
    // cards on the popup, and other tests pass it empty.
    view_.UISet(kitsu_.get(), {Of(CardGradeState::Normal), Of(CardGradeState::Hero), Of(CardGradeState::Rare)}, {0, 1});
    EXPECT_EQ(view_.Name(), "Kitsu");
    ASSERT_EQ(view_.Cards().size(), 3u);
    EXPECT_FALSE(view_.ExitButton()->ActiveSelf());
    for (const ingame::BackFlipCard* card : view_.Cards()) EXPECT_FALSE(card->IsRevealed());
    // Half of a half flip is a quarter of the whole, so the first card has left 0 but not reached
    // 90 degrees, where the face takes over. Only the range is checked, not an exact angle.
    clock_.AdvanceSeconds(ingame::UIBuddyCardView::HalfFlipDuration * 0.5);
    EXPECT_GT(view_.Cards()[0]->Angle(), 0.0f) << "the first card is turning";
    EXPECT_LT(view_.Cards()[0]->Angle(), 90.0f);
    // Each face shows at the middle of its flip: a whole flip and the interval after the one before.
    std::vector<double> shownAt;
    // The 300 frames are a cap that ends the loop if the reveal never finishes; the assertion
    // after it then reports that.
    for (int frame = 0; frame < 300 && !view_.RevealDone(); ++frame) {
        // A face's sound marks the moment it shows. After every frame the times are topped up to
        // the number of sounds, so shownAt[i] is the frame time at which sound i was first seen.
        clock_.StepFrame();
        while (shownAt.size() < sound_.effects.size()) shownAt.push_back(world_.Time().Time);
    }
    ASSERT_TRUE(view_.RevealDone());
    EXPECT_EQ(sound_.effects, Sfx({CardGradeState::Normal, CardGradeState::Hero, CardGradeState::Rare}));
    ASSERT_EQ(shownAt.size(), 3u);
    const double step = 2 * ingame::UIBuddyCardView::HalfFlipDuration + ingame::UIBuddyCardView::CardInterval;
    EXPECT_NEAR(shownAt[1] - shownAt[0], step, 2.5 / 30.0);
    EXPECT_NEAR(shownAt[2] - shownAt[1], step, 2.5 / 30.0);
    EXPECT_TRUE(view_.ExitButton()->ActiveSelf());
    for (const ingame::BackFlipCard* card : view_.Cards()) {
        EXPECT_TRUE(card->IsRevealed());
        EXPECT_FALSE(card->Back()->ActiveSelf());
        EXPECT_TRUE(card->Face()->ActiveSelf());
        EXPECT_FLOAT_EQ(card->Angle(), 0.0f);
    }
}

TEST_F(BuddyRevealTest, ATapRevealsTheRestAtOnceWithOnlyTheLoudestSound) {
    ASSERT_TRUE(Of(CardGradeState::Normal) && Of(CardGradeState::Hero) && Of(CardGradeState::Rare));
    struct Case {
        // How many faces have already sounded when the tap comes.
        int32_t flippedBefore;
        std::vector<std::string> sounds;
    };
    // With 0 flipped, the tap reveals Normal, Hero and Rare together and only Hero's sound plays.
    // With 2 flipped, Normal and Hero have already sounded, so the tap adds just Rare's, giving
    // three in all.
    const Case cases[] = {
        {0, Sfx({CardGradeState::Hero})},
        {2, Sfx({CardGradeState::Normal, CardGradeState::Hero, CardGradeState::Rare})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flippedBefore);
        // Both cases share one recorder; sounds left from the first would satisfy the wait below
        // too early and spoil the exact comparison.
        sound_.effects.clear();
        view_.UISet(kitsu_.get(), {Of(CardGradeState::Normal), Of(CardGradeState::Hero), Of(CardGradeState::Rare)}, {});
        ASSERT_TRUE(clock_.RunUntil([&] { return static_cast<int32_t>(sound_.effects.size()) >= c.flippedBefore; }, 300));
        clock_.StepFrame();
        std::vector<platform::ui::Canvas*> canvases;
        platform::ui::Canvas::SortingCanvases(world_, canvases);
        // No window gives the canvases a size here, so the test sets one, and the tap's
        // coordinates lie inside it. This is done after UISet so that the popup is already up.
        for (platform::ui::Canvas* canvas : canvases) canvas->SetScreenSize({1080, 2160});
        // Anywhere on the popup.
        events_.Tap(0, {100, 300});
        // Checked with no frame between, so the tap has to finish the reveal within its own call.
        EXPECT_TRUE(view_.RevealDone());
        for (const ingame::BackFlipCard* card : view_.Cards()) {
            EXPECT_TRUE(card->IsRevealed());
            EXPECT_FLOAT_EQ(card->Angle(), 0.0f);
        }
        // Two more seconds give a flip that was still running time to play its sound, which the
        // exact list would then catch.
        clock_.AdvanceSeconds(2.0);
        EXPECT_EQ(sound_.effects, c.sounds) << "no flip goes on after the tap";
        view_.ClosePopupUI();
    }
}

TEST_F(BuddyRevealTest, ACurseShowsAsNormalWithAWarning) {
    ASSERT_NE(Of(CardGradeState::Curse), nullptr);
    view_.UISet(bram_.get(), {Of(CardGradeState::Curse)}, {});
    ASSERT_EQ(view_.Cards().size(), 1u);
    // The popup's card reports the grade it shows, not the grade of the card it was given; the
    // sound below follows the shown one too.
    EXPECT_EQ(view_.Cards()[0]->Grade(), CardGradeState::Normal);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("Normal로 폴백. Card=" + std::string(Of(CardGradeState::Curse)->CodeName())), std::string::npos);
    ASSERT_TRUE(clock_.RunUntil([&] { return view_.RevealDone(); }, 300));
    EXPECT_EQ(sound_.effects, Sfx({CardGradeState::Normal}));
    EXPECT_FLOAT_EQ(platform::ui::RectTransform::Of(view_.Cards()[0]->GetGameObject()).AnchoredPosition().y, 29.5f) << "a single card";
}

TEST_F(BuddyRevealTest, EachBuddyGetsItsOwnPopupInDrawOrderAndClosingLetsTheNextOneOpen) {
    ASSERT_TRUE(kitsu_ && bram_);
    // Each of these effects finishes at once, so any waiting seen in this test comes from the
    // reveal itself.
    class NoFx final : public domain::IRewardFx {
    public:
        platform::async::Task<void> CurrencyGain(const profile::Currency&, int32_t) override { co_return; }
        platform::async::Task<void> OutgameCurrencyGain(const profile::Currency&, int32_t) override { co_return; }
        platform::async::Task<void> ManaGain(int32_t, int32_t) override { co_return; }
        platform::async::Task<void> RelicObtain(const domain::Relics&) override { co_return; }
        platform::async::Task<void> CardObtain(const domain::Card&) override { co_return; }
        platform::async::Task<void> CardsObtain(std::vector<std::shared_ptr<const domain::Card>>, Ct) override { co_return; }
        platform::async::Task<void> BuddyCardsObtain(std::vector<domain::BuddyCardDraw>, Ct) override { co_return; }
        void CreditOutgameImmediately(std::string_view, int32_t) override {}
    } others;
    ingame::BuddyRevealFx fx(view_, others);
    domain::Card* normal = Of(CardGradeState::Normal);
    domain::Card* rare = Of(CardGradeState::Rare);
    // Draws are grouped by buddy in order of first appearance: Bram, Kitsu, Bram becomes a popup
    // of two cards for Bram and then one of a single card for Kitsu. The first popup is up as soon
    // as the call returns, before any frame is stepped.
    auto shown = fx.BuddyCardsObtain({{bram_, normal, 0}, {kitsu_, rare, 1}, {bram_, rare, 0}}, {});
    ASSERT_TRUE(view_.Shown());
    EXPECT_EQ(view_.Name(), "Bram");
    ASSERT_EQ(view_.Cards().size(), 2u) << "both of Bram's draws on his popup";
    ASSERT_TRUE(clock_.RunUntil([&] { return view_.RevealDone(); }, 300));
    view_.ClosePopupUI();
    EXPECT_FALSE(view_.Shown());
    EXPECT_TRUE(view_.Cards().empty()) << "closing lets the card objects go";
    // Closing takes effect at once, but the waiting task goes on to the next buddy only when a
    // frame runs.
    clock_.StepFrame();
    ASSERT_TRUE(view_.Shown()) << "the next buddy's popup";
    EXPECT_EQ(view_.Name(), "Kitsu");
    ASSERT_EQ(view_.Cards().size(), 1u);
    // The task covers the whole series, so it stays pending until the last popup has been closed
    // as well.
    EXPECT_FALSE(shown.IsCompleted());
    ASSERT_TRUE(clock_.RunUntil([&] { return view_.RevealDone(); }, 300));
    view_.ClosePopupUI();
    ASSERT_TRUE(clock_.RunUntil([&] { return shown.IsCompleted(); }, 10));
    EXPECT_TRUE(shown.IsCompletedSuccessfully());
    EXPECT_FALSE(view_.Shown());
}

TEST_F(BuddyRevealTest, TheDeckButtonShowsTheBuddysRunDeckOverThePopupOnceAllAreRevealed) {
    ASSERT_TRUE(kitsu_ && Of(CardGradeState::Normal) && Of(CardGradeState::Rare));
    ingame::UICardView& viewer = ingame::UICardView::Create(world_, nullptr, &atlas_);
    std::vector<std::string> asked;
    // The deck is asked for through this callback when the button is used; it returns the cards
    // and a parallel list of numbers, one per card.
    view_.SetDeckViewer(&viewer, [&](const domain::Buddy& buddy) {
        asked.emplace_back(buddy.CodeName());
        return ingame::UIBuddyCardView::BuddyDeck{{Of(CardGradeState::Normal), Of(CardGradeState::Rare)}, {2, 1}};
    });
    view_.UISet(kitsu_.get(), {Of(CardGradeState::Rare)}, {});
    EXPECT_FALSE(view_.DeckButton()->ActiveSelf());
    view_.ShowDeck();
    EXPECT_FALSE(viewer.Shown()) << "no deck before every card is face up";
    view_.RevealAll();
    ASSERT_TRUE(view_.DeckButton()->ActiveSelf());
    view_.ShowDeck();
    ASSERT_TRUE(viewer.Shown());
    // One entry shows that the early ShowDeck, before the reveal, did not even ask for the deck.
    EXPECT_EQ(asked, std::vector<std::string>{"Kitsu"});
    EXPECT_EQ(viewer.ShownCardCount(), 2u);
    EXPECT_EQ(viewer.Message(), "Code.InGame.BuddyDeck") << "the deck's title key";
    // The viewer has to sort above the popup, since the popup stays shown beneath it.
    EXPECT_GT(viewer.GetGameObject().GetComponent<platform::ui::Canvas>()->SortingOrder(), ingame::UIBuddyCardView::SortingOrder);
    viewer.Cancel();
    EXPECT_TRUE(view_.Shown()) << "leaving the deck returns to the reveal";
    // Without a viewer the button never shows.
    view_.SetDeckViewer(nullptr, {});
    view_.UISet(kitsu_.get(), {Of(CardGradeState::Rare)}, {});
    view_.RevealAll();
    EXPECT_FALSE(view_.DeckButton()->ActiveSelf());
}

}  // namespace
}  // namespace cb::app
