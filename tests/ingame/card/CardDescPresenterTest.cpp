// The description bubbles of a card over the shipped bubble documents, pooled by the popup
// service's overlay host, on a 540 x 1080 screen (reference units at half scale).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/card/Card.h"
#include "ingame/card/CardDescPresenter.h"
#include "ingame/card/CardLongPress.h"
#include "ingame/card/CardPrefabComponents.h"
#include "ingame/card/CardSpeachView.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewModel.h"
#include "managers/assets/PackagedContent.h"
#include "platform/anim/Tween.h"
#include "platform/assets/Prefab.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"
#include "tests/fixtures/NullAtlas.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "tests/fixtures/render/Golden.h"
#include "ui/framework/LongPressDetector.h"
#include "ui/framework/OverlayHost.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/UIManager.h"
#include "ui/reward/RewardPrefabComponents.h"
#include "ui/speach/SpeachView.h"

namespace cb::ingame {
namespace {

using D = ui::SpeachDirection;
// The screen stands for 1080 x 2160 reference units, so a position handed to Face is halved and
// counted from the pixel centre (270, 540). Face(330, 0), for instance, lands at x = 270 + 165 =
// 435.
constexpr int W = 540, H = 1080;
constexpr const char* kTextBubble = "Common/SpeachView";
constexpr const char* kCardBubble = "Common/CardSpeachView";

// An unknown address comes back as nullopt from the content reader. BuildPrefab gets this function
// as its document source, so the tests run on the same documents as the game.
std::optional<std::string> ReadContent(const std::string& address) {
    // Made on the first call and kept for the rest of the process, so later tests don't open the
    // content folder again.
    static const managers::PackagedContent content(testsupport::SourcePath("content"));
    return content.ReadDocument(address);
}

// A card whose description names these nouns ("$[stat:Atk] $[card:Fire]" ...).
std::unique_ptr<domain::Card> MakeCard(std::string code, std::string description, domain::CardTableLinks links = {}) {
    // The code doubles as the display name, so a test can recognise the card by the one string it
    // passed in.
    tables::CardRow row;
    row.Id = 1;
    row.CardCode = code;
    row.DisplayName = code;
    domain::CardAbility ability;
    ability.HasRow = true;
    ability.Cost = 1;
    ability.Description = std::move(description);
    // With the default empty links the nouns in a description have nothing to be looked up in.
    // Tests that need bubble rows from a card therefore pass the fixture's links.
    return std::make_unique<domain::Card>(std::move(row), std::vector<domain::CardAbility>{ability}, domain::TextResolver{}, nullptr,
                                          std::move(links));
}

// Binds fakes and shipped prefabs to the process-wide access points that CardDescPresenter works
// through, and takes them down again after each test. Members are destroyed in reverse order of
// declaration, so the service and the assets go before the world they refer to.
class CardDescPresenterTest : public ::testing::Test {
protected:
    // Before the world: tween handles held by the views must not outlive their manager.
    platform::anim::TweenManager tweens;
    platform::engine::World world;
    testfixtures::NullAtlas atlas;
    ui::test::FakeAssets assets{world};
    ui::UIManager service{world, assets, nullptr};
    // Names the two pools the presenter draws from: text rows take bubbles from the first
    // reference, card rows from the second.
    ui::UIOverlayConfig config{"UIOverlayConfig", {}, platform::assets::AssetReference{kTextBubble}, platform::assets::AssetReference{kCardBubble}};
    std::shared_ptr<const domain::Card> fire;
    domain::CardTableLinks links;
    // Owned by the world. Faces are built as its children, so they share its canvas and its scale.
    platform::engine::GameObject* screen = nullptr;
    // Errors met while building prefabs, kept until TearDown. Build also runs inside the asset
    // factories, deep in a presenter call, and this list still makes such an error fail the test.
    std::vector<std::string> problems;

    void SetUp() override {
        // Registration runs before each test, so repeating it within one process must give an
        // empty problem list too.
        ASSERT_EQ(ui::RegisterUiPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(ui::RegisterRewardPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(RegisterCardPrefabComponents(), std::vector<std::string>{});
        // The presenter's state is static. Without this reset, bubbles or an anchor left by an
        // earlier test would point into a world that is gone.
        CardDescPresenter::ResetStatics();
        platform::anim::Tweens::Bind(&tweens);
        // The loop variable is captured by value because the factories run long after the loop has
        // ended; the pointer itself stays valid, as it refers to a string literal.
        for (const char* address : {kTextBubble, kCardBubble})
            assets.factories[address] = [this, address](platform::engine::World& w, platform::engine::GameObject* parent) {
                platform::engine::GameObject* go = Build(w, address, parent);
                // A bubble has a canvas of its own. Given the same size as the screen's canvas,
                // its corners can be compared with the card's in the same pixels.
                go->GetComponent<platform::ui::Canvas>()->SetScreenSize({W, H});
                return go;
            };
        // The service gets its configuration before it is bound, so whoever reaches it through
        // UIServiceAccess finds it ready.
        service.Construct(nullptr, &config);
        ui::UIServiceAccess::Bind(&service);

        fire = MakeCard("Fire", "Burn it.");
        // Reads the fire member at the time of the call, so the lookup returns this very object.
        // That lets a test compare addresses to see whether a bubble made its own copy.
        links.CardTemplates = [this](std::string_view code) { return code == "Fire" ? fire : nullptr; };
        // Two stats are known. Atk has a description and yields a row; Luck has an empty one,
        // which is the case of a noun that is found but has nothing to show.
        links.Nouns = [](domain::CardExtraInfoType kind, std::string_view code) -> std::optional<domain::CardNounText> {
            if (kind != domain::CardExtraInfoType::Stat) return std::nullopt;
            if (code == "Atk") return domain::CardNounText{"Attack", "Raises damage.", "Stat", "atk"};
            if (code == "Luck") return domain::CardNounText{"Luck", "", "Stat", "luck"};
            return std::nullopt;
        };
        screen = &world.CreateGameObject("Screen");
        screen->AddComponent<platform::ui::Canvas>();
        screen->AddComponent<platform::ui::CanvasScaler>();
        screen->GetComponent<platform::ui::Canvas>()->SetScreenSize({W, H});
    }
    void TearDown() override {
        // The presenter lets go first, while the service and the tween manager it may still use
        // are bound.
        CardDescPresenter::ResetStatics();
        ui::UIServiceAccess::Reset();
        platform::anim::Tweens::Reset();
        for (const std::string& p : problems) ADD_FAILURE() << p;
    }

    // Builds a prefab from the shipped documents and returns its root. Both the errors the builder
    // returns and those it merely logs end up in problems; warnings don't count.
    platform::engine::GameObject* Build(platform::engine::World& w, const std::string& address, platform::engine::GameObject* parent) {
        // Lives as long as this call, so log lines from before or after the build are not blamed
        // on the prefab.
        log::LogCapture capture;
        platform::assets::PrefabBuild b = platform::assets::BuildPrefab(w, address, platform::assets::PrefabContext{ReadContent, nullptr}, parent);
        for (const auto& e : b.errors) problems.push_back(e.Text());
        for (const log::Entry& e : capture.Entries())
            if (e.Severity == log::Level::Error) problems.push_back(address + ": " + e.Message);
        return b.root;
    }

    // The shipped card face on the screen, its centre at (x, y) in reference units from the
    // screen's centre.
    CardView& Face(float x, float y) {
        platform::engine::GameObject* go = Build(world, "Common/CardView", screen);
        platform::ui::RectTransform::Of(*go).SetAnchoredPosition({x, y});
        return *go->GetComponent<CardView>();
    }
    // The rectangle the bubbles are placed against. It belongs to the face, so it dies with it;
    // the presenter has to cope with that.
    const platform::ui::RectTransform* Anchor(CardView& face) { return face.DescriptionAnchor(); }

    // The rows differ by their index alone and have short one-line texts, so the bubbles come out
    // equally high. The distances checked for stacks rest on that.
    static std::vector<ui::SpeachRow> TextRows(int n) {
        std::vector<ui::SpeachRow> rows;
        for (int i = 0; i < n; ++i) rows.emplace_back(std::nullopt, "Title " + std::to_string(i), "Line " + std::to_string(i));
        return rows;
    }
    // Screen rectangle of a bubble's body.
    static ui::ScreenRect BodyRect(const ui::SpeachViewBase& view) { return ScreenOf(*view.Body()); }
    static ui::ScreenRect ScreenOf(const platform::ui::RectTransform& rect) {
        // Corners 0 and 2 are opposite: lower left and upper right. The pair describes the whole
        // rectangle as long as it isn't rotated.
        const auto c = rect.GetWorldCorners();
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }
};

TEST_F(CardDescPresenterTest, RowsComeFromTheCardsExtraInfosWithContent) {
    struct Case {
        const char* description;
        std::vector<std::string> rows;  // "card:<code>" or the title
    };
    // Rows follow the order of the nouns in the text, and a noun named twice gives one row: Fire,
    // Atk, Fire becomes Fire, Atk.
    const Case cases[] = {
        {"$[stat:Atk] then $[card:Fire]", {"Attack", "card:Fire"}},
        {"$[card:Fire] $[stat:Atk] $[card:Fire]", {"card:Fire", "Attack"}},
        {"$[stat:Luck]", {}},          // an info with an empty description shows nothing
        {"$[card:Nope] plain", {}},    // a card the tables do not know
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        auto card = MakeCard("C", c.description, links);
        std::vector<std::string> got;
        for (const ui::SpeachRow& row : CardDescPresenter::BuildRows(*card))
            got.push_back(row.IsCard() ? "card:" + std::string(row.Card->CodeName()) : row.Title);
        EXPECT_EQ(got, c.rows);
        // HasContent has to agree with BuildRows in each case, since a long press is enabled or
        // disabled by whether there is something to describe.
        EXPECT_EQ(CardDescPresenter::HasContent(*card), !c.rows.empty());
    }
}

TEST_F(CardDescPresenterTest, ACardsBubblesFillThePoolsInRowOrderAndStackOnOneSide) {
    // The centre lies at pixel 435, which leaves 105 pixels to the right edge, while a text bubble
    // is 320 wide. The stack has to go left.
    CardView& face = Face(330, 0);  // near the right edge: no room on the right
    auto card = MakeCard("C", "$[stat:Atk] $[card:Fire]", links);
    CardDescPresenter::Show(*card, Anchor(face), ui::SpeachPlacement::HandCard, &atlas);
    const auto& views = CardDescPresenter::Views();
    ASSERT_EQ(views.size(), 2u);
    // The two kinds of row come from different pools, so the casts also prove that the views are
    // listed in row order, not grouped by pool.
    auto* text = dynamic_cast<ui::SpeachView*>(views[0]);
    auto* bubble = dynamic_cast<CardSpeachView*>(views[1]);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(text->IsShown());
    EXPECT_TRUE(bubble->IsShown());
    ASSERT_NE(bubble->Face()->ViewModel(), nullptr);
    EXPECT_EQ(std::string(bubble->Face()->ViewModel()->Card().CodeName()), "Fire");
    EXPECT_NE(&bubble->Face()->ViewModel()->Card(), fire.get()) << "the bubble previews its own copy";

    const ui::ScreenRect anchor = ScreenOf(*Anchor(face));
    const ui::ScreenRect first = BodyRect(*text), second = BodyRect(*bubble);
    const float gap = 12;  // 24 reference units at half scale
    EXPECT_NEAR(first.xMax, anchor.xMin - gap, 0.5f) << "left of the card";
    EXPECT_NEAR(second.xMax, anchor.xMin - gap, 0.5f) << "the whole stack on the first bubble's side";
    EXPECT_NEAR(first.yMin - second.yMax, gap, 0.5f) << "first on top, one gap between";
    const float middle = (anchor.yMin + anchor.yMax) / 2;
    // The mean of the stack's top and bottom edges, so this holds even though the two bubbles
    // differ in height.
    EXPECT_NEAR((first.yMax + second.yMin) / 2, middle, 0.5f) << "the stack centred on the card";

    face.Deinitialize();
    EXPECT_EQ(CardDescPresenter::Views().size(), 2u) << "an unbound face had no model: nothing to hide";
    CardDescPresenter::Hide();
    // The pointers stay usable after the hide because pooled bubbles are deactivated, not
    // destroyed.
    EXPECT_FALSE(text->IsShown());
    EXPECT_FALSE(bubble->IsShown());
    EXPECT_EQ(bubble->Face()->ViewModel(), nullptr) << "hiding a card bubble releases its face";
}

TEST_F(CardDescPresenterTest, TheWholeStacksHeightChoosesTheSide) {
    // Three text bubbles, 120 pixels high each with 12 between: 384 for the stack.
    struct Case {
        const char* what;
        float y;  // the card's centre, reference units from the screen's centre
        D side;
    };
    // With y = 450 the card's centre is at pixel 540 + 225 = 765. That leaves 315 above it, less
    // than 384 even before the card's own half height is taken off, so the stack goes below. With
    // y = -800 the centre is at 140, and below there is too little room.
    const Case cases[] = {
        {"room above for the stack", -500, D::Up},
        {"one bubble would fit above, the stack only below", 450, D::Down},
        {"near the bottom: above", -800, D::Up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardView& face = Face(0, c.y);
        // The directions are listed in order of preference: Up is taken when the stack fits there,
        // Down otherwise.
        CardDescPresenter::Show(TextRows(3), Anchor(face), std::vector<D>{D::Up, D::Down});
        const auto& views = CardDescPresenter::Views();
        ASSERT_EQ(views.size(), 3u);
        const ui::ScreenRect anchor = ScreenOf(*Anchor(face));
        for (size_t i = 0; i < views.size(); ++i) {
            const ui::ScreenRect body = BodyRect(*views[i]);
            // For i = 0, 1, 2 this gives 12, 144 and 276. The third bubble ends at 276 + 120 =
            // 396, which is the 384 of the stack plus the gap to the card.
            const float nearEdge = 12 + 132.0f * static_cast<float>(i);  // gap, then each earlier bubble and gap
            if (c.side == D::Up) EXPECT_NEAR(body.yMin, anchor.yMax + nearEdge, 0.5f) << i;
            else EXPECT_NEAR(body.yMax, anchor.yMin - nearEdge, 0.5f) << i;
        }
        CardDescPresenter::Hide();
    }
}

TEST_F(CardDescPresenterTest, OnlyTheLatestShowFillsBubblesAndHideAlwaysRaisesOnHidden) {
    int hidden = 0;
    // Declared after the counter, so it is destroyed before the variable its lambda captures by
    // reference.
    Subscription onHidden = CardDescPresenter::OnHidden().Subscribe([&] { ++hidden; });
    CardDescPresenter::Hide();
    EXPECT_EQ(hidden, 1) << "raised with nothing shown";

    CardView& face = Face(0, 0);
    // While the gate is set, loads stay unfinished until Open. Both shows below are therefore
    // pending together, and the earlier one must not fill bubbles when its load comes through.
    assets.gate.emplace();
    CardDescPresenter::Show(TextRows(1), Anchor(face), ui::SpeachPlacement::Popup);
    std::vector<ui::SpeachRow> second = TextRows(2);
    // The row count and this title tell the two shows apart: two views with "Second" on the last
    // one can't come from the first call.
    second[1].Title = "Second";
    CardDescPresenter::Show(second, Anchor(face), ui::SpeachPlacement::Popup);
    EXPECT_TRUE(CardDescPresenter::Views().empty()) << "the pools are still loading";
    assets.Open();
    ASSERT_EQ(CardDescPresenter::Views().size(), 2u);
    auto* last = dynamic_cast<ui::SpeachView*>(CardDescPresenter::Views()[1]);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Body()->GetGameObject().Child(1)->GetComponent<platform::ui::Label>()->Text(), "Second");
    // One from the explicit hide and one from each of the two shows, 1 + 1 + 1 = 3. Filling the
    // bubbles once loaded adds nothing.
    EXPECT_EQ(hidden, 3) << "each show hides first";

    assets.gate.emplace();
    CardDescPresenter::Show(TextRows(3), Anchor(face), ui::SpeachPlacement::Popup);
    CardDescPresenter::Hide();
    assets.Open();
    EXPECT_TRUE(CardDescPresenter::Views().empty()) << "a hide drops a show still loading";
    // The pool is checked as well as the presenter's list, because a bubble that was shown but not
    // listed would not turn up in Views.
    for (ui::SpeachView* view : service.Overlay()->PoolOf<ui::SpeachView>(config.SpeachRef)) EXPECT_FALSE(view->IsShown());
}

TEST_F(CardDescPresenterTest, ATapClosesTheStackAndAnchorsDecideWhatFollows) {
    CardView& face = Face(0, -300);
    CardView& other = Face(0, 300);
    CardDescPresenter::Show(TextRows(2), Anchor(face), ui::SpeachPlacement::Popup);
    ASSERT_EQ(CardDescPresenter::Views().size(), 2u);
    // Hiding by anchor lets a face close its own bubbles without touching those that have since
    // been opened for another card.
    CardDescPresenter::HideIfAnchor(Anchor(other));
    EXPECT_EQ(CardDescPresenter::Views().size(), 2u) << "another anchor leaves the bubbles";

    const float before = BodyRect(*CardDescPresenter::Views()[0]).yMax;
    platform::ui::RectTransform::Of(face.GetGameObject()).SetAnchoredPosition({0, -200});
    // Bubbles don't follow their anchor by themselves; they move when the position is updated.
    CardDescPresenter::UpdatePosition();
    EXPECT_NEAR(BodyRect(*CardDescPresenter::Views()[0]).yMax, before + 50, 0.5f) << "100 units at half scale";

    platform::ui::PointerEventData tap;
    CardDescPresenter::Views()[1]->OnPointerClick(tap);
    EXPECT_TRUE(CardDescPresenter::Views().empty()) << "a tap on one bubble closes the whole stack";

    CardDescPresenter::Show(TextRows(1), Anchor(face), ui::SpeachPlacement::Popup);
    // Kept in a local because the list is emptied by the hide, and the bubble itself has to be
    // checked afterwards.
    ui::SpeachViewBase* shown = CardDescPresenter::Views().at(0);
    // The presenter still holds the anchor's rectangle at this point. UpdatePosition must notice
    // that it is gone before reading its corners.
    world.Destroy(face.GetGameObject());
    world.Tick(FrameTime{});
    CardDescPresenter::UpdatePosition();
    EXPECT_TRUE(CardDescPresenter::Views().empty()) << "a destroyed anchor hides the stack";
    EXPECT_FALSE(shown->IsShown());
    // Hidden without handlers, a bubble hides itself.
    shown->Activate();
    shown->OnBeginDrag(tap);
    EXPECT_FALSE(shown->IsShown());
}

TEST_F(CardDescPresenterTest, ADestroyedBubbleEndsTheStackInsteadOfBeingPlaced) {
    CardView& face = Face(0, -300);
    CardDescPresenter::Show(TextRows(2), Anchor(face), ui::SpeachPlacement::Popup);
    ASSERT_EQ(CardDescPresenter::Views().size(), 2u);
    ui::SpeachViewBase* kept = CardDescPresenter::Views()[0];
    world.Destroy(CardDescPresenter::Views()[1]->GetGameObject());
    world.Tick(FrameTime{});
    int hidden = 0;
    // Subscribed after the show, whose own hide would otherwise be counted too.
    Subscription onHidden = CardDescPresenter::OnHidden().Subscribe([&] { ++hidden; });
    CardDescPresenter::UpdatePosition();
    EXPECT_TRUE(CardDescPresenter::Views().empty());
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(kept->IsShown()) << "the bubble still there hides with the stack";
}

TEST_F(CardDescPresenterTest, FaultsAreLoggedAndShowNothing) {
    CardView& face = Face(0, 0);
    log::LogCapture logs;
    // An empty row list with a valid anchor shows nothing and is no fault; the count below stays
    // at one, from the null anchor.
    CardDescPresenter::Show({}, Anchor(face), ui::SpeachPlacement::Popup);
    CardDescPresenter::Show(TextRows(1), nullptr, ui::SpeachPlacement::Popup);
    EXPECT_EQ(logs.Count(log::Level::Error, "CardDescPresenter.Show: anchor is null"), 1);

    // Without its factory the card pool stays empty. The text row could be served, 1 of 1, but the
    // card row gets 0 of 1, and a shortage of either kind drops the whole stack.
    assets.factories.erase(kCardBubble);
    std::vector<ui::SpeachRow> rows = TextRows(1);
    rows.push_back(ui::SpeachRow::ForCard(fire));
    CardDescPresenter::Show(rows, Anchor(face), ui::SpeachPlacement::Popup, &atlas);
    EXPECT_EQ(logs.Count(log::Level::Error, "[CardDescPresenter] 말풍선 풀 부족 (text 1/1, card 0/1)"), 1);
    EXPECT_TRUE(CardDescPresenter::Views().empty());

    ui::UIServiceAccess::Reset();
    CardDescPresenter::Show(TextRows(1), Anchor(face), ui::SpeachPlacement::Popup);
    EXPECT_EQ(logs.Count(log::Level::Error, "[CardDescPresenter] the overlay host or its configuration is not ready"), 1);
    EXPECT_TRUE(CardDescPresenter::Views().empty());
}

TEST_F(CardDescPresenterTest, ACardBubbleWithMissingPartsOrArgumentsLogsAndStaysAsItWas) {
    auto* shipped = Build(world, kCardBubble, nullptr)->GetComponent<CardSpeachView>();
    ASSERT_NE(shipped, nullptr);
    ASSERT_NE(shipped->Face(), nullptr);
    EXPECT_FALSE(shipped->IsShown()) << "a bubble hides itself when made";
    log::LogCapture logs;
    platform::engine::GameObject& bare = world.CreateGameObject("Bare");
    bare.AddComponent<platform::ui::Canvas>();
    bare.AddComponent<platform::ui::CanvasScaler>();
    // The check of the body runs as the component is added, before any content is set. This object
    // has neither a body nor a face, so the later calls meet missing parts.
    auto& faceless = bare.AddComponent<CardSpeachView>();
    EXPECT_EQ(logs.Count(log::Level::Error, "CardSpeachView: _bubbleRect 는 루트의 직접 자식이어야 한다(좌표 변환 기준)."), 1);
    faceless.SetContent(fire.get(), 0, &atlas);
    EXPECT_EQ(logs.Count(log::Level::Error, "CardSpeachView: 직렬화 참조 누락 (_cardView)"), 1);
    struct Case {
        const domain::Card* card;
        managers::IAtlasService* atlas;
        const char* line;
    };
    const Case cases[] = {{fire.get(), nullptr, "CardSpeachView.SetContent: 인자 누락 (card=True, atlas=False)"},
                          {nullptr, &atlas, "CardSpeachView.SetContent: 인자 누락 (card=False, atlas=True)"}};
    for (const Case& c : cases) {
        shipped->SetContent(c.card, 0, c.atlas);
        EXPECT_EQ(logs.Count(log::Level::Error, c.line), 1) << c.line;
        EXPECT_FALSE(shipped->IsShown());
        EXPECT_EQ(shipped->Face()->ViewModel(), nullptr);
    }
    // Up is also the value returned on a fault, so the result alone doesn't tell a caller that
    // nothing was placed; the log line does.
    EXPECT_EQ(shipped->Place(nullptr, {}, 0, 0), D::Up);
    EXPECT_EQ(logs.Count(log::Level::Error, "CardSpeachView.Place: target is null"), 1);
    // A real target is passed here so that the call gets past the null check and reaches the one
    // for missing parts.
    EXPECT_EQ(faceless.Place(Anchor(Face(0, 0)), {}, 0, 0), D::Up);
    EXPECT_EQ(logs.Count(log::Level::Error, "CardSpeachView.Place: 직렬화 참조 누락 (_bubbleRect/_canvas)"), 1);
}

TEST_F(CardDescPresenterTest, ShownBubblesHideWhenTheActiveSceneChanges) {
    // The builder adds nothing to the scene. LoadScene needs a registered name, and what the test
    // watches is the change itself.
    world.SceneBuilders().Register("Battle", [](platform::engine::World&, platform::engine::Scene&) {});
    CardView& face = Face(0, 0);
    CardDescPresenter::Show(TextRows(2), Anchor(face), ui::SpeachPlacement::Popup);
    // A copy, not a reference: the presenter's own list may change when the bubbles hide, and the
    // loops below need the same views throughout.
    const std::vector<ui::SpeachViewBase*> shown = CardDescPresenter::Views();
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_TRUE(world.LoadScene("Battle"));
    for (ui::SpeachViewBase* view : shown) {
        EXPECT_FALSE(view->IsShown());
        // Activated again right after the change, so the following tick shows that the hide
        // belongs to the change and isn't repeated later.
        view->Activate();
    }
    world.Tick(FrameTime{});
    for (ui::SpeachViewBase* view : shown) EXPECT_TRUE(view->IsShown()) << "kept across the change, shown again at will";
    // The same scene name loaded a second time counts as a change as well.
    ASSERT_TRUE(world.LoadScene("Battle"));
    for (ui::SpeachViewBase* view : shown) EXPECT_FALSE(view->IsShown()) << "every change of the active scene";
}

TEST_F(CardDescPresenterTest, AHandCardStandsWhereItAndItsBubbleFitSideBySide) {
    auto described = MakeCard("C", "$[stat:Atk]", links);
    auto plain = MakeCard("P", "no tooltips", links);
    // The bubble's width is read from a pooled bubble. With none there, the card is put in the
    // middle, at 270.
    EXPECT_FLOAT_EQ(CardDescPresenter::GetHandCardScreenX(*described, W), W / 2.0f) << "no pooled bubble to measure";
    // Fills the pools without showing anything, which is enough for measuring.
    ASSERT_TRUE(service.PreloadSpeachPoolAsync().IsCompletedSuccessfully());
    // The text bubble is 640 units (320 pixels) wide, the gap 12 pixels.
    EXPECT_FLOAT_EQ(CardDescPresenter::GetHandCardScreenX(*described, W), (W - 12 - 320) / 2.0f);
    // With a bubble the card stood at (540 - 12 - 320) / 2 = 104, that is 166 pixels left of the
    // middle, half of gap plus bubble. A card with no rows needs no such room and keeps to 270.
    EXPECT_FLOAT_EQ(CardDescPresenter::GetHandCardScreenX(*plain, W), W / 2.0f);
}

TEST_F(CardDescPresenterTest, ALongPressOpensTheBubblesBelowTheCardAndReleaseClosesThem) {
    CardView& face = Face(0, 300);
    auto card = MakeCard("C", "$[stat:Atk]", links);
    auto plain = MakeCard("P", "nothing to explain", links);
    EXPECT_EQ(CardLongPress::Bind(nullptr, nullptr, true), nullptr);

    // The face takes ownership of the model. Bind is then given a plain pointer to it, which is
    // good until the face gets another model.
    face.Initialize(std::make_unique<CardPreviewViewModel>(*card, 0, &atlas));
    CardLongPress* press = CardLongPress::Bind(&face, face.ViewModel(), true);
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(CardLongPress::Bind(&face, face.ViewModel(), true), press) << "the view's part is reused";
    ui::LongPressDetector& detector = *press->Detector();
    // The source gives no ring, and the detector has to time the press without one.
    detector.SetRingSource([] { return nullptr; });
    EXPECT_FLOAT_EQ(detector.Threshold(), CardLongPress::THRESHOLD);
    EXPECT_TRUE(detector.Enabled());

    platform::ui::PointerEventData e;
    detector.OnPointerDown(e);
    FrameTime t;
    // 0.25 is exact in binary, so two ticks make exactly 0.5 and no rounding decides the outcome.
    // The third brings the press to 0.75 and opens the bubbles.
    t.DeltaTime = 0.25f;
    world.Tick(t);
    world.Tick(t);
    EXPECT_TRUE(CardDescPresenter::Views().empty()) << "half a second is a press, not yet a hold";
    world.Tick(t);
    ASSERT_EQ(CardDescPresenter::Views().size(), 1u);
    const ui::ScreenRect anchor = ScreenOf(*Anchor(face));
    EXPECT_LT(BodyRect(*CardDescPresenter::Views()[0]).yMax, anchor.yMin) << "below the card";
    detector.OnPointerUp(e);
    EXPECT_TRUE(CardDescPresenter::Views().empty());

    struct Case {
        const char* what;
        domain::Card* card;
        bool active;
        bool enabled;
    };
    // The detector is enabled when the press is active and the card has rows; lacking either one
    // turns it off.
    const Case cases[] = {{"inactive", card.get(), false, false},
                          {"nothing to describe", plain.get(), true, false},
                          {"active with content", card.get(), true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new model replaces the old one in each pass, so Bind has to follow. The detector
        // reference stays valid because the view's long press part is reused.
        face.Initialize(std::make_unique<CardPreviewViewModel>(*c.card, 0, &atlas));
        CardLongPress::Bind(&face, face.ViewModel(), c.active);
        EXPECT_EQ(detector.Enabled(), c.enabled);
    }
    // The last case left a card with content bound, so from here the active flag alone decides.
    press->SetActive(false);
    EXPECT_FALSE(detector.Enabled());
    press->SetActive(true);
    EXPECT_TRUE(detector.Enabled());

    // A model replaced on the view is not the long press's any more.
    face.Initialize(std::make_unique<CardPreviewViewModel>(*card, 0, &atlas));
    // Bind is left out on purpose after the new model. Being set active can't enable the detector,
    // and a direct call of Show opens nothing either.
    press->SetActive(true);
    EXPECT_FALSE(detector.Enabled());
    press->Show();
    EXPECT_TRUE(CardDescPresenter::Views().empty());

    // Unbinding the face hides bubbles anchored on it.
    face.ViewModel()->ExtraDescriptionView(true, ui::SpeachPlacement::Popup);
    ASSERT_EQ(CardDescPresenter::Views().size(), 1u);
    face.Deinitialize();
    EXPECT_TRUE(CardDescPresenter::Views().empty());
}

// The golden: two text bubbles and a card bubble stacked left of a hand card near the right edge.
TEST_F(CardDescPresenterTest, ABubbleStackBesideACardMatchesItsGolden) {
    // Centre at pixel (420, 440): 120 pixels are left on the right, too few for a bubble 320 wide.
    CardView& face = Face(300, -200);
    auto card = MakeCard("Strike", "Deal 6 damage twice.", links);
    face.Initialize(std::make_unique<CardPreviewViewModel>(*card, 1, &atlas));
    std::vector<ui::SpeachRow> rows;
    rows.emplace_back(std::nullopt, "Attack", "Raises the damage of every hit.");
    rows.emplace_back(std::nullopt, "Burn", "Deals damage at the start of each turn.");
    // The fire card is given directly as a row, so this stack doesn't depend on the nouns in the
    // card's description.
    rows.push_back(ui::SpeachRow::ForCard(fire));
    CardDescPresenter::Show(rows, Anchor(face), ui::SpeachPlacement::HandCard, &atlas);
    ASSERT_EQ(CardDescPresenter::Views().size(), 3u);
    world.Tick(FrameTime{});

    platform::render::Fonts fonts;
    platform::render::RenderOptions o;
    o.width = W;
    o.height = H;
    // The same folder ReadContent reads from, so the picture is drawn with the content the prefabs
    // were built from.
    o.contentDir = testsupport::SourcePath("content");
    // CheckGolden returns an empty text on a match. Comparing with "" prints its message when the
    // pictures differ.
    EXPECT_EQ(platform::render::test::CheckGolden(platform::render::RenderToPixels(world, fonts, o).pixels, "bubble_stack_beside_card", 24, 0.002,
                                        "tests/ingame/card/golden"),
              "");
}

}  // namespace
}  // namespace cb::ingame
