// The card pick popup over the shipped documents, driven by pointer taps on a 1080 x 2160
// screen: picks, skips and their refusals, the hint mark, and the same choices as the bot.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/helpers/IRandomSource.h"
#include "domain/card/Card.h"
#include "domain/card/CardAbility.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/relic/CardOdds.h"
#include "domain/relic/DeckConfig.h"
#include "ingame/card/CardPrefabComponents.h"
#include "ingame/card/CardView.h"
#include "ingame/picks/CardSelectCase.h"
#include "ingame/picks/GameCasePorts.h"
#include "ingame/picks/PicksPrefabComponents.h"
#include "ingame/picks/SelectCard.h"
#include "ingame/picks/UICardSelect.h"
#include "managers/assets/PackagedContent.h"
#include "platform/anim/Tween.h"
#include "platform/engine/World.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/async/CancellationTokenSource.h"
#include "run/context/HeadlessCasePorts.h"
#include "run/data/SeededRandomSource.h"
#include "support/SourceTree.h"
#include "tests/fixtures/NullAtlas.h"
#include "tests/fixtures/render/Golden.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ingame {
namespace {

using domain::CardPool;
using tables::CardCategory;
using tables::CardRoute;
// Frame gives root canvases this size and the golden is rendered at it, so tap positions and the
// picture share one layout.
constexpr int W = 1080, H = 2160;

// Reads the shipped language table into a map from key to English text. If a key occurs twice, the
// later row wins. The parser throws when the file can't be read as JSON, so a wrong path fails the
// test at once.
std::map<std::string, std::string> EnglishTexts() {
    std::ifstream in(testsupport::SourcePath("content/text/language.json"));
    const nlohmann::json doc = nlohmann::json::parse(in);
    std::map<std::string, std::string> texts;
    for (const auto& row : doc["LocalizationTable"]) texts[row["Key"].get<std::string>()] = row["en-US"].get<std::string>();
    return texts;
}

// Makes perRarity rounds of one normal, one rare and one hero card, in that order, so MakeCards(2)
// gives N0, R0, H0, N1, R1, H1. Tests rely on both the order and the size: MakeCards(1) holds
// three cards, with H0 at index 2.
CardPool MakeCards(int perRarity) {
    CardPool cards;
    for (int i = 0; i < perRarity; ++i)
        for (auto [prefix, category] : {std::pair{"N", CardCategory::Normal}, std::pair{"R", CardCategory::Rare}, std::pair{"H", CardCategory::Hero}}) {
            tables::CardRow row;
            row.CardCode = prefix + std::to_string(i);
            row.DisplayName = row.CardCode;
            row.CardCategory = category;
            row.IsCollectible = true;
            cards.push_back(std::make_shared<const domain::Card>(row));
        }
    return cards;
}

// A card with a name, a cost and a description, as the golden shows it.
std::shared_ptr<const domain::Card> FaceCard(std::string code, std::string name, std::string description, int32_t cost) {
    tables::CardRow row;
    row.Id = 1;
    row.CardCode = std::move(code);
    row.DisplayName = std::move(name);
    domain::CardAbility ability;
    ability.HasRow = true;
    ability.Cost = cost;
    ability.Description = std::move(description);
    return std::make_shared<const domain::Card>(std::move(row), std::vector<domain::CardAbility>{ability}, domain::TextResolver{}, nullptr,
                                                domain::CardTableLinks{});
}

// The bot's draw of an index, as TakeDrawnCards makes it.
size_t DrawIndex(core::IRandomSource& random, size_t count) {
    // The count must be at least 1: with 0 the minimum below would be -1, which does not fit a
    // size_t.
    const auto n = static_cast<double>(count);
    // A draw of 0.7 over 3 cards gives 2.1 and so index 2. The minimum holds a draw of exactly 1.0
    // at the last index instead of one past it.
    return static_cast<size_t>(std::min(n - 1.0, std::floor(random.NextDouble() * n)));
}

// Holds the world, the popup service and the pity state that a test's sessions share. Members are
// built in the order declared and destroyed in reverse, and later ones refer to earlier ones:
// assets uses world, content and text, and service uses world and assets. Keep that order when
// adding or moving members.
class CardSelectTest : public ::testing::Test {
protected:
    platform::anim::TweenManager tweens;
    platform::engine::World world;
    testfixtures::NullAtlas atlas;
    managers::PackagedContent content{testsupport::SourcePath("content")};
    std::map<std::string, std::string> texts = EnglishTexts();
    // An unknown key gives nullopt, which the caller can tell apart from a key whose text is
    // empty.
    std::function<std::optional<std::string>(const std::string&)> text = [this](const std::string& key) -> std::optional<std::string> {
        const auto it = texts.find(key);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    };
    ui::PrefabDocumentAssets assets{world, [this](const std::string& a) { return content.ReadDocument(a); }, nullptr, text};
    // The address is taken by value, so the coroutine keeps its own copy however long the task
    // lives.
    ui::UIManager service{world, assets, [this](std::string address) -> platform::async::Task<bool> {
                              co_return content.Resolve(address).has_value();
                          }};
    platform::ui::EventSystem events{world};
    domain::DeckConfig deck{MakeCards(6), {}, {}};
    domain::CardOdds odds{0.3f, 0.1f, 0.6f, 0.4f, 0.03f, 0.35f, -0.15f, 9, 9, 2, 5.0f};
    // Shared by the bot's run and the screen's run: the sources read it through a pointer and
    // StorePity writes to it. A test that compares two runs has to reset it between them.
    profile::CampaignPityState pity;
    // Counts the calls to StorePity. The tests use it as the number of offers drawn, one for each
    // pick that was offered.
    int32_t stored = 0;
    std::vector<std::string> hints;

    // Runs before each test, so registering the same components again in one process must also
    // report an empty list.
    void SetUp() override {
        ASSERT_EQ(ui::RegisterUiPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(RegisterCardPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(RegisterPicksPrefabComponents(), std::vector<std::string>{});
        platform::anim::Tweens::Bind(&tweens);
    }
    void TearDown() override {
        // The binding is static while tweens belongs to this fixture, so it has to be dropped
        // before the fixture is destroyed.
        platform::anim::Tweens::Reset();
        // Checked after each test, so a document error fails the test even where its own
        // expectations hold.
        EXPECT_EQ(assets.Errors(), std::vector<std::string>{});
    }

    // The result points at the fixture's members and at random, so the caller's random must
    // outlive the session or popup that gets it. A test may change the returned struct, for
    // instance to take the deck away, without touching the fixture.
    run::CardOfferSources Sources(domain::DungeonRandom& random) {
        run::CardOfferSources sources;
        sources.Deck = &deck;
        sources.RunCards = [] { return CardPool{}; };
        sources.Pity = [this] { return &pity; };
        sources.StorePity = [this](const domain::PityUpdate& update) {
            ++stored;
            update.ApplyTo(pity);
        };
        sources.Odds = &odds;
        sources.Random = &random;
        sources.HintCardCodes = &hints;
        return sources;
    }

    // Canvases are sized after the tick, so one that was created during the tick gets its size in
    // the same frame. They are collected anew each time because popups open and close between
    // frames.
    void Frame() {
        world.Tick(FrameTime{});
        for (platform::ui::Canvas* canvas : Canvases())
            if (canvas->IsRootCanvas()) canvas->SetScreenSize({W, H});
    }
    std::vector<platform::ui::Canvas*> Canvases() {
        std::vector<platform::ui::Canvas*> all;
        platform::ui::Canvas::SortingCanvases(world, all);
        return all;
    }
    // A few frames: the row's cells are made and laid out.
    void Settle() {
        for (int i = 0; i < 4; ++i) Frame();
    }
    // Corners 0 and 2 lie on a diagonal, so their midpoint is the centre: (100, 200) and (300,
    // 600) give (200, 400).
    Vector2 Centre(platform::engine::GameObject& go) {
        const auto c = platform::ui::RectTransform::Of(go).GetWorldCorners();
        return {(c[0].x + c[2].x) / 2.0f, (c[0].y + c[2].y) / 2.0f};
    }
    // The frame before the tap brings the layout up to date, so the centre is where the object now
    // stands. The frame after it lets the world react before the caller checks anything.
    void Tap(platform::engine::GameObject& go) {
        Frame();
        events.Tap(0, Centre(go));
        Frame();
    }
    // Taps the card at index, then its select button.
    void PickByTaps(UICardSelect& popup, size_t index) {
        // A failed ASSERT here leaves this helper but not the test that called it, so the caller
        // goes on to its next line.
        ASSERT_TRUE(popup.RowReady());
        ASSERT_LT(index, popup.Cards().size());
        SelectCard& cell = *popup.Cards()[index];
        // The face comes first, because the select button is shown in place of the hint mark once
        // the card is selected.
        Tap(cell.Slot().View()->GetGameObject());
        ASSERT_EQ(popup.Selected(), &cell) << "a tap on the face selects the card";
        Tap(cell.Slot().SelectButton()->GetGameObject());
    }

    // Opens the popup, wires it, lets fill give it its cards and runs a few frames. Returns null
    // if the popup did not open. The callbacks keep references to picked and exits, so both must
    // live as long as the popup.
    UICardSelect* OpenPopup(std::function<void(UICardSelect&)> fill, std::vector<std::string>& picked, int& exits) {
        UICardSelect* shown = nullptr;
        auto show = service.ShowPopupAsync<UICardSelect>(UICardSelect::Key, ui::CanvasOrderType::Top);
        Frame();
        shown = show.Result();
        if (!shown) return nullptr;
        shown->Construct(&assets, &atlas, text);
        // The callbacks are set before fill runs, because filling can already end the popup: a
        // forced pick with nothing to offer calls OnExit from there.
        shown->OnSelectResultCard = [&picked](const domain::Card& c) { picked.push_back(c.CodeName().str()); };
        shown->OnExit = [&exits] { ++exits; };
        fill(*shown);
        Settle();
        return shown;
    }
};

// Each seed is played twice, by the bot on a session without a screen and by taps on the popup.
// Two generators are involved, one for the offers and one for the choice of index. Both are seeded
// alike on each side, so a difference in picks, offers or pity comes from the popup's path.
TEST_F(CardSelectTest, TapsPickTheSameCardsAsTheBotOverSeeds) {
    for (int32_t seed : {1, 2, 3, 5, 8, 13, 21, 34}) {
        SCOPED_TRACE(seed);
        domain::CardPickOptions options;
        options.Cancelable = false;
        options.HighOddsLastRounds = 1;

        // The bot at the headless session.
        pity = {};
        stored = 0;
        domain::DungeonRandom botStreams(seed);
        run::CardOfferSession session(Sources(botStreams));
        std::vector<std::string> botPicked;
        session.Picked = [&](const domain::Card& c) { botPicked.push_back(c.CodeName().str()); };
        session.Open(3, options);
        run::SeededRandomSource botChoice(seed);
        run::TakeDrawnCards(session, botChoice);
        // A copy, since pity is reset below for the screen's run.
        const profile::CampaignPityState botPity = pity;
        ASSERT_EQ(botPicked.size(), 3u);
        EXPECT_EQ(stored, 3);

        // The same choices tapped on the screen, drawn from a stream seeded alike.
        pity = {};
        stored = 0;
        domain::DungeonRandom screenStreams(seed);
        // A new generator, because botChoice has already moved on and would give different
        // indices.
        run::SeededRandomSource tapChoice(seed);
        std::vector<std::string> picked;
        int exits = 0;
        UICardSelect* popup = OpenPopup(
            [&](UICardSelect& p) {
                // The sources go in before UISet, which draws the first offer from them.
                p.SetOfferSources(Sources(screenStreams));
                p.UISet(3, options);
            },
            picked, exits);
        ASSERT_NE(popup, nullptr);
        for (int pick = 0; pick < 3; ++pick) {
            // The popup must not leave before the third pick is made.
            ASSERT_EQ(exits, 0);
            // The row is read again for each pick, since a pick brings a new offer with new cells.
            // The frames that follow let that row be built before PickByTaps asks whether it is
            // ready.
            PickByTaps(*popup, DrawIndex(tapChoice, popup->Cards().size()));
            Settle();
        }
        // Compares the order too, not just which cards were taken.
        EXPECT_EQ(picked, botPicked);
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(stored, 3);
        EXPECT_EQ(pity, botPity) << "the screen's offers move the pity as the bot's do";
        // Lets the closed popup finish before the next seed opens one under the same key, while
        // the streams it points at are still alive.
        Settle();
    }
}

// Checks two refusals on a single forced pick: the back key before the pick, and a second press of
// select after it. Each leaves a notice and must not change the offer, the picks or the pity.
TEST_F(CardSelectTest, ASkipWhereNoneIsAllowedAndAPickPastTheLimitAreRefusedAndChangeNothing) {
    domain::DungeonRandom streams(4);
    std::vector<std::string> picked;
    int exits = 0;
    domain::CardPickOptions options;
    options.Cancelable = false;
    UICardSelect* popup = OpenPopup(
        [&](UICardSelect& p) {
            p.SetOfferSources(Sources(streams));
            p.UISet(1, options);
        },
        picked, exits);
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(popup->CloseButton()->GetGameObject().ActiveSelf()) << "no skip button where the pick may not be skipped";
    // Copied, so that a change to the session's offer would show. Its elements are shared
    // pointers, so equality means the very same card objects in the same order.
    const domain::CardPool before = popup->Session()->Offer();

    popup->OnBackKey();
    EXPECT_EQ(popup->Notice(), "This pick cannot be skipped.");
    EXPECT_EQ(popup->Session()->Offer(), before);
    EXPECT_EQ(popup->Session()->CurrentPick(), 0);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(stored, 1) << "a refused skip draws no new offer";

    // The select button of a card is pressed twice: the second press is past the one pick.
    SelectCard& cell = *popup->Cards()[0];
    const domain::Card& card = cell.Card();
    popup->OnClickCard(cell);
    // Called directly instead of tapped, so that no frame runs between the two presses and the
    // second arrives before the popup is gone.
    popup->OnSelectCard(card);
    popup->OnSelectCard(card);
    EXPECT_EQ(popup->Notice(), "No picks are left.");
    EXPECT_EQ(picked.size(), 1u);
    EXPECT_EQ(exits, 1);
    // Still the first offer: neither the final pick nor the refused press draws another.
    EXPECT_EQ(stored, 1);
    Settle();
}

// Asks for two picks from sources without a deck. A forced pick leaves once, during UISet, instead
// of once per pick; a pick that may be skipped stays open with an empty row.
TEST_F(CardSelectTest, AForcedPickWithNothingToOfferEndsWhileThePopupIsFilled) {
    struct Case {
        bool cancelable;
        int exitsAfterFill;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.cancelable);
        domain::DungeonRandom streams(2);
        std::vector<std::string> picked;
        int exits = 0;
        domain::CardPickOptions options;
        options.Cancelable = c.cancelable;
        UICardSelect* popup = OpenPopup(
            [&](UICardSelect& p) {
                run::CardOfferSources sources = Sources(streams);
                sources.Deck = nullptr;  // nothing to offer
                p.SetOfferSources(sources);
                p.UISet(2, options);
            },
            picked, exits);
        // In the forced case the popup has already closed here, so its pointer is not used.
        EXPECT_EQ(exits, c.exitsAfterFill);
        EXPECT_EQ(service.IsOpen(UICardSelect::Key), c.cancelable) << "a forced pick with nothing to offer closes the popup";
        if (c.cancelable) {
            // An empty row that may be skipped waits for the skip button, once per pick.
            ASSERT_NE(popup, nullptr);
            EXPECT_TRUE(popup->Cards().empty());
            // Two picks were asked for, so the first skip uses up one and exits stays 0; the
            // second skip ends the popup.
            Tap(popup->CloseButton()->GetGameObject());
            EXPECT_EQ(exits, 0);
            Tap(popup->CloseButton()->GetGameObject());
            EXPECT_EQ(exits, 1);
        }
        EXPECT_TRUE(picked.empty());
        Settle();
    }
}

TEST_F(CardSelectTest, TheBackKeySkipsWhereSkippingIsAllowed) {
    const CardPool cards = MakeCards(1);
    std::vector<std::string> picked;
    int exits = 0;
    // Uses the UISet overload that takes a fixed list, so no offer sources are needed.
    UICardSelect* popup = OpenPopup([&](UICardSelect& p) { p.UISet(cards, true); }, picked, exits);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->CloseButton()->GetGameObject().ActiveSelf());
    ASSERT_EQ(popup->Cards().size(), 3u);
    popup->OnBackKey();
    // No notice, unlike the refused skip of a forced pick.
    EXPECT_TRUE(popup->Notice().empty());
    EXPECT_TRUE(picked.empty());
    EXPECT_EQ(exits, 1);
    Settle();
}

TEST_F(CardSelectTest, TheHintMarkShowsUnderAHintCardUntilItIsSelected) {
    const CardPool cards = {FaceCard("Strike", "Strike", "Deal 6 damage.", 1), FaceCard("Ember", "Ember", "Burn 3 for two turns.", 2),
                            FaceCard("Guard", "Guard", "Gain 5 shield.", 1)};
    // Set before the popup is filled, since the sources hold a pointer to this list.
    hints = {"Ember"};
    domain::DungeonRandom streams(1);
    std::vector<std::string> picked;
    int exits = 0;
    UICardSelect* popup = OpenPopup(
        [&](UICardSelect& p) {
            // The cards are fixed, but the hint codes reach the popup through the sources, so
            // these are set all the same.
            run::CardOfferSources sources = Sources(streams);
            p.SetOfferSources(sources);
            p.UISet(cards, true);
        },
        picked, exits);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->Cards().size(), 3u);
    std::vector<bool> marks;
    for (SelectCard* c : popup->Cards()) marks.push_back(c->Slot().HintMarkShown());
    EXPECT_EQ(marks, (std::vector<bool>{false, true, false}));
    popup->OnClickCard(*popup->Cards()[1]);
    EXPECT_FALSE(popup->Cards()[1]->Slot().HintMarkShown()) << "a selected card shows its select button instead";
    // Selecting the first card must bring back the mark on Ember, which was hidden while Ember was
    // selected.
    popup->OnClickCard(*popup->Cards()[0]);
    EXPECT_TRUE(popup->Cards()[1]->Slot().HintMarkShown());
    EXPECT_FALSE(popup->Cards()[1]->Slot().IsSelected()) << "selecting another card deselects the first";
    // Also puts the row in the state the golden shows, with no card selected and the mark under
    // the middle card.
    popup->DeselectAll();
    EXPECT_EQ(popup->Selected(), nullptr);
    EXPECT_FALSE(popup->Cards()[0]->Slot().IsSelected());

    // Lets the deselection reach the layout before the world is rendered.
    Settle();
    platform::render::Fonts fonts;
    platform::render::RenderOptions o;
    o.width = W;
    o.height = H;
    o.contentDir = testsupport::SourcePath("content");
    EXPECT_EQ(platform::render::test::CheckGolden(platform::render::RenderToPixels(world, fonts, o).pixels, "card_select_hint_mark", 24, 0.002,
                                                  "tests/ingame/picks/golden"),
              "");
}

TEST_F(CardSelectTest, ThePortsPassEachPickOnAndEndTheWaitOnlyOnceThePopupIsLeft) {
    run::SeededRandomSource botRandom(1);
    run::HeadlessCasePorts headless(botRandom, nullptr, nullptr, {});
    UICardSelect* popup = nullptr;
    // The ports open the popup themselves, so this callback does the wiring that OpenPopup does
    // elsewhere and keeps the pointer for the taps.
    GameCasePorts ports(service, [&](UICardSelect& p) {
        p.Construct(&assets, &atlas, text);
        popup = &p;
    }, headless, headless);
    std::vector<std::string> picked;
    auto wait = ports.SelectFixed(MakeCards(1), false, [&](const domain::Card& c) { picked.push_back(c.CodeName().str()); }, {});
    Settle();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(wait.IsCompleted()) << "the wait lasts while the popup is up";
    // Index 2 of MakeCards(1) is the hero card, H0.
    PickByTaps(*popup, 2);
    Settle();
    EXPECT_EQ(picked, std::vector<std::string>{"H0"});
    EXPECT_TRUE(wait.IsCompleted());
    EXPECT_FALSE(service.IsOpen(UICardSelect::Key));
}

// The token is cancelled before the call, so the popup does not come up. The wait must still
// complete, or a caller awaiting the pick would hang, and the pick callback must not run.
TEST_F(CardSelectTest, APopupThatCannotOpenEndsTheWaitWithoutACard) {
    run::SeededRandomSource botRandom(1);
    run::HeadlessCasePorts headless(botRandom, nullptr, nullptr, {});
    platform::async::CancellationTokenSource cancelled;
    cancelled.Cancel();
    GameCasePorts ports(service, [](UICardSelect&) {}, headless, headless);
    std::vector<std::string> picked;
    auto wait = ports.SelectFixed(MakeCards(1), false, [&](const domain::Card& c) { picked.push_back(c.CodeName().str()); }, cancelled.Token());
    Settle();
    EXPECT_TRUE(wait.IsCompleted());
    EXPECT_TRUE(picked.empty());
}

}  // namespace
}  // namespace cb::ingame
