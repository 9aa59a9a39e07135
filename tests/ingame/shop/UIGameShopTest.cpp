// The shop screen over a visit whose run the test holds: the labels follow the shop's prices and
// the run's gold as they change, taps buy and reroll through the shop, refused taps say why and
// spend nothing, and leaving ends the visit.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "domain/card/Card.h"
#include "domain/card/CardAbility.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/relic/CardOdds.h"
#include "domain/relic/DeckConfig.h"
#include "domain/relic/Relics.h"
#include "ingame/shop/UIGameShop.h"
#include "platform/async/Scheduler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "run/rooms/ShopSession.h"
#include "support/SourceTree.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {
namespace {

// The run's gold, spent as the run data spends it, and a relic offer rotating over its candidates.
class ScreenRun final : public domain::IRunData {
public:
    // An empty span, so no relic hooks from the run take part in these tests.
    std::span<domain::IRelicHooks* const> Relics() const override { return {}; }
    int64_t GetCurrencyCount(std::string_view code) const override { return code == "Gold" ? gold : 0; }
    // The balance is checked before anything is subtracted, so a refused spend leaves the gold as
    // it was. Spending the exact balance is allowed and ends at 0.
    bool UseCurrency(std::string_view code, int64_t value) override {
        if (code != "Gold" || gold < value) return false;
        gold -= value;
        return true;
    }
    // Only counts the call, which is enough for a test to prove that a purchase reached the run.
    // No card is stored, hence the null result.
    domain::Card* AddCard(const domain::Card&, bool) override {
        ++cardsAdded;
        return nullptr;
    }
    RelicList GetAvailableRelics(const RelicList*, int32_t count, domain::DungeonRandom*) override {
        RelicList offered;
        // The start index moves on by one per call and wraps round the list. With four candidates
        // and a count of 3, the first call offers Relic0, Relic1, Relic2 and the second offers
        // Relic1, Relic2, Relic3. The list must not be empty, as its size is the divisor.
        for (int32_t i = 0; i < count; ++i) offered.push_back(candidates[(static_cast<size_t>(draws) + static_cast<size_t>(i)) % candidates.size()]);
        ++draws;
        return offered;
    }
    int64_t gold = 0;
    int32_t cardsAdded = 0;
    int32_t draws = 0;
    RelicList candidates;
};

class UIGameShopTest : public text::testing::LocalizationTest {
public:
    void SetUp() override {
        LocalizationTest::SetUp();
        // The real language table is read from the source tree, so the English sentences expected
        // below must change together with that file.
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
        domain::CardPool cards;
        for (int i = 0; i < 9; ++i) {
            tables::CardRow row;
            row.CardCode = "Card" + std::to_string(i);
            row.IsCollectible = true;
            domain::CardTableLinks links;
            // Every card category gets the same grade price, so it doesn't matter to affordability
            // which cards the shop draws.
            links.GradePrice = [](tables::CardCategory) { return std::optional<int32_t>(60); };
            cards.push_back(std::make_shared<const domain::Card>(row, std::vector<domain::CardAbility>{}, domain::TextResolver{}, nullptr,
                                                                 std::move(links)));
        }
        deck = std::make_unique<domain::DeckConfig>(cards, domain::CardPool{}, std::vector<domain::DeckRoute>{});
        // One relic more than the three on offer, so that the next draw starts with a different
        // relic and a reroll can be seen in the first slot.
        for (int i = 0; i < 4; ++i) {
            tables::RelicsRow row{};
            row.CodeName = "Relic" + std::to_string(i);
            row.GessoPrice = 100;
            run.candidates.push_back(std::make_shared<domain::Relics>(std::move(row)));
        }
        screen = &UIGameShop::Create(world);
    }
    void TearDown() override {
        // Leaving comes before the task is dropped, so the visit is told to end while its session
        // still exists. A test that never called Open has no session to leave.
        if (session) session->Leave();
        visit.reset();
        LocalizationTest::TearDown();
    }

    // Call this once the fixture is set up. The sources hold raw pointers into the fixture, and
    // the discount is read through a lambda, so later changes to the gold or discount reach the
    // open shop without reopening it.
    void Open(int64_t gold) {
        run.gold = gold;
        run::ShopSources sources;
        sources.Offers.Deck = deck.get();
        sources.Offers.Odds = &odds;
        sources.Offers.Random = &random;
        sources.Run = &run;
        sources.Discount = [this] { return discount; };
        session = std::make_unique<run::ShopSession>(std::move(sources));
        session->Open();
        visit.emplace(screen->VisitAsync(0, *session, {}));
    }
    // The tap goes through the event system at the centre of the object, not straight to a
    // handler, so layout and hit testing are covered too. A failed ASSERT here returns from this
    // helper only; the calling test carries on.
    void Tap(platform::engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(go->ActiveInHierarchy());
        // Corners 0 and 2 lie on a diagonal, so their average is the centre of the rectangle.
        const auto corners = platform::ui::RectTransform::Of(*go).GetWorldCorners();
        const Vector2 mid{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        const platform::ui::Canvas* canvas = screen->GetGameObject().GetComponent<platform::ui::Canvas>();
        events.Tap(0, platform::ui::EventSystem::WorldToScreenPoint(canvas ? canvas->EventCamera() : nullptr, mid));
    }
    // Cuts out what stands between the first and last bar. In a label such as "Relic0|100 gold|"
    // the bars are at 6 and 15, so 8 characters are taken from position 7: "100 gold".
    std::string PriceShown(size_t card) const {
        const std::string text = screen->CardText(card);
        const size_t a = text.find('|');
        return text.substr(a + 1, text.rfind('|') - a - 1);
    }

    platform::loop::FrameLoop frames{30};
    platform::loop::VirtualClock clock{frames};
    platform::async::CurrentSchedulerScope scheduler{frames.Scheduler()};
    platform::engine::World world;
    platform::engine::Engine engine{frames, world};
    platform::ui::EventSystem events{world};
    // Members are destroyed in reverse order, so the visit goes before the session, and the
    // session before the deck, odds, random source and run it points to. Keep that order when
    // adding members.
    std::unique_ptr<domain::DeckConfig> deck;
    domain::CardOdds odds{0.0f, 0.0f, 0.6f, 0.4f, 0.03f, 0.35f, -0.15f, 9, 9, 2, 5.0f};
    domain::DungeonRandom random{3};
    ScreenRun run;
    // Empty means no discount; a value is a percentage, so 25 turns a price of 100 into 75.
    std::optional<float> discount;
    std::unique_ptr<run::ShopSession> session;
    std::optional<platform::async::Task<void>> visit;
    UIGameShop* screen = nullptr;
};

TEST_F(UIGameShopTest, TheLabelsFollowTheDiscountAndTheGoldFrameByFrame) {
    Open(1000);
    ASSERT_EQ(screen->CardCount(), 3u);
    ASSERT_EQ(screen->RelicCount(), 3u);
    // Taken from the session because the offer is drawn; the expected prices are then worked out
    // from it.
    const int32_t base = session->Cards()[0].BasePrice;
    EXPECT_EQ(PriceShown(0), std::to_string(base) + " gold");
    EXPECT_EQ(screen->RelicText(0), "Relic0|100 gold|");
    EXPECT_EQ(screen->GoldText(), "Gold: 1000");
    EXPECT_EQ(screen->RerollText(), "Reroll for 50 gold");
    EXPECT_FALSE(screen->CardPriceShownUnaffordable(0));

    // A relic that changes the discount re-prices everything on the next frame.
    discount = 25.0f;
    (void)clock.StepFrame();
    EXPECT_EQ(PriceShown(0), std::to_string(run::ShopDiscountedPrice(25.0f, base)) + " gold");
    EXPECT_EQ(screen->RelicText(0), "Relic0|75 gold|");
    // A quarter off 50 is 37.5, which the label shows as 38.
    EXPECT_EQ(screen->RerollText(), "Reroll for 38 gold");

    // Set directly on the run, with no purchase, so the labels can only learn of it by reading the
    // run again on the next frame.
    run.gold = 10;
    (void)clock.StepFrame();
    EXPECT_EQ(screen->GoldText(), "Gold: 10");
    EXPECT_TRUE(screen->CardPriceShownUnaffordable(0));
    EXPECT_TRUE(screen->RerollPriceShownUnaffordable());
}

TEST_F(UIGameShopTest, TapsBuyAndRerollAndRefusedTapsSayWhyAndSpendNothing) {
    Open(150);
    const int32_t price = session->CardPrice(1);
    Tap(screen->CardBuyButton(1));
    EXPECT_TRUE(screen->Refusal().empty()) << screen->Refusal();
    EXPECT_EQ(run.gold, 150 - price);
    EXPECT_EQ(run.cardsAdded, 1);
    EXPECT_TRUE(screen->CardText(1).ends_with("|Sold"));
    EXPECT_FALSE(screen->CardBuyButton(1)->ActiveInHierarchy());

    // The buy button of a sold card is inactive and Tap insists on an active object, so the tile
    // is tapped instead.
    Tap(screen->CardTile(1));
    EXPECT_EQ(screen->Refusal(), "This item has already been bought.");
    // The relic costs 100, so this refusal relies on the card having cost more than 50 of the 150
    // gold.
    Tap(screen->RelicBuyButton(0));
    EXPECT_EQ(screen->Refusal(), "Not enough gold to buy this.");
    EXPECT_EQ(run.gold, 150 - price);
    EXPECT_FALSE(session->Relics()[0].Bought);

    // Enough for the first reroll at 50, leaving 10, which can't cover the second at 100.
    run.gold = 60;
    Tap(screen->RerollButton());
    EXPECT_TRUE(screen->Refusal().empty());
    EXPECT_EQ(run.gold, 10);
    EXPECT_EQ(screen->RerollText(), "Reroll for 100 gold");
    EXPECT_FALSE(screen->CardText(1).ends_with("|Sold")) << "a reroll replaces the sold offer";
    EXPECT_TRUE(screen->CardBuyButton(1)->ActiveInHierarchy());
    // The second draw starts one candidate later, so Relic1 now fills the first slot.
    EXPECT_EQ(screen->RelicText(0), "Relic1|100 gold|");
    Tap(screen->RerollButton());
    EXPECT_EQ(screen->Refusal(), "Not enough gold to reroll.");
    EXPECT_EQ(run.gold, 10);
    EXPECT_EQ(session->Rerolls(), 1);
}

TEST_F(UIGameShopTest, LeavingEndsTheVisitAndHidesTheScreen) {
    // No gold at all, which shows that leaving costs nothing.
    Open(0);
    EXPECT_TRUE(screen->Shown());
    EXPECT_TRUE(screen->AwaitingTap());
    ASSERT_TRUE(visit);
    EXPECT_FALSE(visit->IsCompleted());
    // The tap alone isn't taken as the end; the frame stepped after it gives the waiting visit its
    // chance to finish.
    Tap(screen->LeaveButton());
    (void)clock.StepFrame();
    EXPECT_TRUE(visit->IsCompleted());
    EXPECT_TRUE(session->Closed());
    EXPECT_FALSE(screen->Shown());
    EXPECT_EQ(screen->Session(), nullptr);
}

}  // namespace
}  // namespace cb::ingame
