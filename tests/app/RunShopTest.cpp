// Runs of the sample campaign whose shop purchases are tapped on the shop screen, against the
// same runs played headless making the same purchases; refused taps; the shop screen as the
// person sees it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "tests/app/PersonsRunChoices.h"
#include "tests/app/ShippedRunData.h"
#include "app/LogLanguage.h"
#include "app/RunSession.h"
#include "app/RunSimulateCommand.h"
#include "app/ShippedTables.h"
#include "catalog/lookup/SpecManager.h"
#include "ingame/shop/UIGameShop.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "run/controller/RunController.h"
#include "run/rooms/RunSeams.h"
#include "run/rooms/ShopSession.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::app {
namespace {

using test::IsCard;
using test::PlannedShop;
using test::ShopStep;
using test::ShopTally;
using test::StateOf;
using test::StepIndex;
using test::StepState;
// The steps ByTaps walks at each shop visit, in this order; bound as a reference, so no copy is
// made.
constexpr const auto& kPlan = test::kShopPlan;
const auto ShopRunSummary = test::RunSummaryLine;

// Turns a screen object into the point EventSystem::Tap expects. Corners 0 and 2 are opposite each
// other, so their average is the centre: (100, 40) and (300, 80) give (200, 60). That world point
// is then projected through the canvas's event camera, or through a null camera when the root has
// no Canvas.
Vector2 ShopScreenPoint(platform::engine::GameObject& canvasRoot, platform::engine::GameObject& go) {
    const auto corners = platform::ui::RectTransform::Of(go).GetWorldCorners();
    const Vector2 mid{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    const platform::ui::Canvas* canvas = canvasRoot.GetComponent<platform::ui::Canvas>();
    return platform::ui::EventSystem::WorldToScreenPoint(canvas ? canvas->EventCamera() : nullptr, mid);
}

class RunShopTest : public test::ShippedRunSuite {
protected:

    struct Played {
        std::string Summary;
        ShopTally Tally;
    };

    // Plays the run with PlannedShop answering the shops instead of a screen. PlannedShop counts
    // into played.Tally, so played is declared first and outlives it. The world is new for each
    // call, so nothing carries over from another run.
    static Played Headless(int32_t seed) {
        RunWorld world(*shipped_->tables->Service().Lookup(), *shipped_->inputs);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        platform::loop::VirtualClock clock(world.Frames(), 1000.0);
        Played played;
        PlannedShop shop(played.Tally);
        RunParams params;
        params.Seed = seed;
        params.Shop = &shop;
        auto run = world.Begin(params);
        EXPECT_TRUE(run->Started());
        // False when the limit passes before the run ends; Finish is told which of the two
        // happened.
        const bool ended = clock.RunUntil([&] { return run->Ended(); }, 4000000);
        played.Summary = ShopRunSummary(seed, run->Finish(ended));
        return played;
    }

    // The run with the shop screen as its shop; at each visit the plan is tapped (a step that
    // cannot be made is tapped as well, when `refuse`, and must be refused with nothing spent),
    // `atShop` sees the screen before the leave button is tapped.
    using AtShop = std::function<void(ingame::UIGameShop&, platform::engine::World&, int32_t visit)>;
    static Played ByTaps(int32_t seed, bool refuse, const AtShop& atShop) {
        RunWorld world(*shipped_->tables->Service().Lookup(), *shipped_->inputs);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        // The shop screen lives in a world of its own, but its engine is driven by the run's
        // frames, the same ones the virtual clock advances. Run and screen therefore move forward
        // together.
        platform::engine::World screen;
        platform::engine::Engine engine(world.Frames(), screen);
        platform::ui::EventSystem events(screen);
        ingame::UIGameShop& shop = ingame::UIGameShop::Create(screen);
        platform::loop::VirtualClock clock(world.Frames(), 1000.0);
        RunParams params;
        params.Seed = seed;
        params.Shop = &shop;
        Played played;
        auto run = world.Begin(params);
        EXPECT_TRUE(run->Started());
        bool ended = false;
        // One pass is one stop of the clock: the run has ended or the shop waits for a tap. The
        // bound of 400 passes keeps a run that goes on stopping at shops from looping for good.
        for (int guard = 0; guard < 400; ++guard) {
            ended = clock.RunUntil([&] { return run->Ended() || shop.AwaitingTap(); }, 4000000);
            // RunUntil also succeeds when the shop is waiting, so `ended` alone does not mean the
            // run is over; the same pair of tests is needed again for Finish below.
            if (!ended || run->Ended()) break;
            ++played.Tally.Visits;
            const run::ShopSession& session = *shop.Session();
            EXPECT_EQ(shop.CardCount(), session.Cards().size());
            EXPECT_EQ(shop.RelicCount(), session.Relics().size());
            // A missing or hidden target is recorded as a failure and then not tapped, so the null
            // pointer is not followed and the rest of the visit is still checked.
            const auto tap = [&](platform::engine::GameObject* target) {
                EXPECT_TRUE(target && target->ActiveInHierarchy());
                if (target && target->ActiveInHierarchy()) events.Tap(0, ShopScreenPoint(shop.GetGameObject(), *target));
            };
            for (const ShopStep step : kPlan) {
                // Read again for each step, before its tap: an earlier purchase in the plan lowers
                // the balance, so a later step may have become unaffordable by now.
                const StepState state = StateOf(session, step);
                const size_t i = StepIndex(session, step);
                const bool card = IsCard(step);
                // A missing offer has nothing to tap and is skipped in both modes. Bought and
                // unaffordable steps are tapped in the refusing mode and skipped otherwise.
                if (state == StepState::Missing || (state != StepState::Doable && !refuse)) continue;
                // Balance and version as they stand before the tap; a purchase must change the
                // version, and a refusal must leave both as they are.
                const int64_t gold = session.Balance();
                const int32_t version = session.Version();
                if (state == StepState::Bought) {
                    // A sold offer keeps its tile but no buy button; a tap on it says why.
                    EXPECT_FALSE((card ? shop.CardBuyButton(i) : shop.RelicBuyButton(i))->ActiveInHierarchy());
                    tap(card ? shop.CardTile(i) : shop.RelicTile(i));
                    EXPECT_EQ(shop.Refusal(), "This item has already been bought.");
                } else {
                    tap(step == ShopStep::Reroll ? shop.RerollButton() : card ? shop.CardBuyButton(i) : shop.RelicBuyButton(i));
                }
                if (state == StepState::Doable) {
                    EXPECT_TRUE(shop.Refusal().empty()) << shop.Refusal();
                    EXPECT_NE(session.Version(), version);
                    // The conditional picks the counter itself, not its value, so the increment
                    // lands in the tally: a reroll adds to Rerolls, a card or relic to Purchases.
                    ++(step == ShopStep::Reroll ? played.Tally.Rerolls : played.Tally.Purchases);
                    continue;
                }
                // A reroll has its own message. The check of the price's colour is made for cards
                // and for the reroll, not for relics.
                if (state == StepState::Unaffordable) {
                    EXPECT_EQ(shop.Refusal(), step == ShopStep::Reroll ? "Not enough gold to reroll." : "Not enough gold to buy this.");
                    if (card) {
                        EXPECT_TRUE(shop.CardPriceShownUnaffordable(i));
                    }
                    if (step == ShopStep::Reroll) {
                        EXPECT_TRUE(shop.RerollPriceShownUnaffordable());
                    }
                }
                // Reached by both kinds of refusal, already bought and too dear.
                EXPECT_EQ(session.Balance(), gold) << "a refused tap spends nothing";
                EXPECT_EQ(session.Version(), version);
                ++played.Tally.Refused;
            }
            atShop(shop, screen, played.Tally.Visits);
            // Leaving is what lets the run go on: the next pass moves the clock to the next shop
            // or to the run's end.
            tap(shop.LeaveButton());
            EXPECT_FALSE(shop.Shown()) << "leaving hides the shop";
        }
        played.Summary = ShopRunSummary(seed, run->Finish(ended && run->Ended()));
        return played;
    }

};

// Runs whose shop purchases are tapped, every other one with the refused taps as well: each ends
// with the summary line (and its hash) of the headless run making the same purchases, and the
// purchases make them end otherwise than the bot's runs, which buy nothing.
TEST_F(RunShopTest, ARunWhosePurchasesAreTappedPlaysAsTheHeadlessRunMakingTheSamePurchases) {
    ShopTally total;
    int32_t differentFromBot = 0;
    for (int32_t i = 0; i < 16; ++i) {
        // Sixteen different base seeds, 300 to 315, each with run index 0; the golden test below
        // searches the same runs.
        const int32_t seed = SimulatedRunSeed(300 + i, 0);
        SCOPED_TRACE(seed);
        const Played headless = Headless(seed);
        const Played tapped = ByTaps(seed, i % 2 == 1, [](ingame::UIGameShop&, platform::engine::World&, int32_t) {});
        EXPECT_EQ(tapped.Summary, headless.Summary);
        EXPECT_EQ(tapped.Tally.Visits, headless.Tally.Visits);
        EXPECT_EQ(tapped.Tally.Purchases, headless.Tally.Purchases);
        EXPECT_EQ(tapped.Tally.Rerolls, headless.Tally.Rerolls);
        total.Visits += tapped.Tally.Visits;
        total.Purchases += tapped.Tally.Purchases;
        total.Rerolls += tapped.Tally.Rerolls;
        total.Refused += tapped.Tally.Refused;
        // A headless run that bought and rerolled nothing would be expected to equal the bot's, so
        // just the runs that spent something are played a third time.
        if (headless.Tally.Purchases + headless.Tally.Rerolls > 0) {
            RunWorld bot(*shipped_->tables->Service().Lookup(), *shipped_->inputs);
            ASSERT_TRUE(bot.PrimeChapterGraphs());
            RunParams params;
            params.Seed = seed;
            if (ShopRunSummary(seed, bot.PlayHeadless(params)) != headless.Summary) ++differentFromBot;
        }
    }
    // These totals keep the loop from passing on runs that met no shop: at least three visits, two
    // purchases, one reroll and one refusal must have happened over the sixteen seeds.
    EXPECT_GT(total.Visits, 2);
    EXPECT_GT(total.Purchases, 1);
    EXPECT_GT(total.Rerolls, 0);
    EXPECT_GT(total.Refused, 0);
    EXPECT_GT(differentFromBot, 0) << "the comparison above is not the bot's run twice";
}

// The first shop of a run as the person sees it once the plan is tapped: sold offers dimmed,
// prices the run cannot pay in red, the gold and the reroll's grown price.
TEST_F(RunShopTest, TheShopScreenMatchesItsGolden) {
    platform::render::Fonts fonts;
    platform::render::RenderOptions o;
    o.contentDir = CB_APP_TEST_PACKAGE;
    o.background = {0.02f, 0.02f, 0.03f, 1};
    int32_t shots = 0;
    // Goes from seed to seed until one visit has been drawn. ByTaps plays its run to the end even
    // after that, which is why the callback also returns early once shots is above 0.
    for (int32_t i = 0; i < 16 && shots == 0; ++i) {
        const int32_t seed = SimulatedRunSeed(300 + i, 0);
        (void)ByTaps(seed, false, [&](ingame::UIGameShop& shop, platform::engine::World& screen, int32_t) {
            if (shots > 0) return;
            // A visit counts when a card or relic was bought; a reroll alone would leave no sold
            // offer to show.
            bool bought = false;
            for (const run::ShopCardOffer& offer : shop.Session()->Cards()) bought = bought || offer.Bought;
            for (const run::ShopRelicOffer& offer : shop.Session()->Relics()) bought = bought || offer.Bought;
            if (!bought) return;
            // "Code." appearing in a shown text would mean a text key was printed instead of its
            // translation.
            for (size_t c = 0; c < shop.CardCount(); ++c) EXPECT_EQ(shop.CardText(c).find("Code."), std::string::npos) << shop.CardText(c);
            for (size_t r = 0; r < shop.RelicCount(); ++r) EXPECT_EQ(shop.RelicText(r).find("Code."), std::string::npos) << shop.RelicText(r);
            // rfind with position 0 can match at the start alone, so this asks whether the text
            // begins with "Gold: ".
            EXPECT_EQ(shop.GoldText().rfind("Gold: ", 0), 0u) << shop.GoldText();
            EXPECT_EQ(shop.RerollText().rfind("Reroll for ", 0), 0u) << shop.RerollText();
            const platform::render::RenderResult r = platform::render::RenderToPixels(screen, fonts, o);
            // ASSERT leaves the callback, not the test: shots then stays 0 and the search goes on
            // with the next visit.
            ASSERT_TRUE(r.error.empty()) << r.error;
            EXPECT_EQ(platform::render::test::CheckGolden(r.pixels, "run_shop_screen", 24, 0.002, "tests/app/golden"), "");
            ++shots;
        });
    }
    EXPECT_EQ(shots, 1) << "no shop of these runs had a purchase to show";
}

}  // namespace
}  // namespace cb::app
