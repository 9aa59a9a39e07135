// The special card's information popup: a tap on a stack that cannot generate opens it with the
// card and its charge condition fading in on the virtual clock; one opening at a time; a card
// without a charge hides the condition; the close button closes it; and the popup drawn over the
// battle screen matches its screenshot golden.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "domain/card/Card.h"
#include "ingame/card/CardPrefabComponents.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewFade.h"
#include "ingame/card/CardViewModel.h"
#include "ingame/card/TrailCard.h"
#include "ingame/hud/SpecialStack.h"
#include "ingame/hud/UIInGameSpecialView.h"
#include "ingame/hud/UISpecialStack.h"
#include "ingame/hud/UltimateCharge.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "support/SourceTree.h"
#include "tests/fixtures/InGameHudScene.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/NamedIcons.h"
#include "tests/fixtures/NullAtlas.h"
#include "tests/fixtures/render/Golden.h"
#include "ui/framework/UIEventHandler.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ingame {
namespace {

constexpr const char* kSpecialGoldens = "tests/ingame/hud/golden";

// The scene's popup service, holding each opening until the test lets it through.
class GatedPopups final : public ui::IUIService {
public:
    explicit GatedPopups(ui::UIManager& real) : real_(real) {}
    platform::async::Task<ui::UIPopup*> ShowPopupAsync(std::string key, ui::CanvasOrderType layer, platform::engine::GameObject* parent,
                                                       platform::async::CancellationToken ct) override {
        ++calls;
        layers.push_back(layer);
        co_await gate_.Task();
        co_return co_await real_.ShowPopupAsync(std::move(key), layer, parent, std::move(ct));
    }
    platform::async::Task<ui::UIPopup*> ShowPopupAsync(platform::assets::AssetReference reference, ui::CanvasOrderType layer,
                                                       platform::engine::GameObject* parent, platform::async::CancellationToken ct) override {
        return real_.ShowPopupAsync(std::move(reference), layer, parent, std::move(ct));
    }
    void ClosePopup(ui::UIPopup& popup) override { real_.ClosePopup(popup); }
    void ClosePopup(std::string_view key) override { real_.ClosePopup(key); }
    void ClosePopup() override { real_.ClosePopup(); }
    void CloseAllPopup() override { real_.CloseAllPopup(); }
    void SetPopupCanvas(platform::engine::GameObject& popup, ui::CanvasOrderType layer) override { real_.SetPopupCanvas(popup, layer); }
    ui::LongPressIndicator* LongPress() override { return real_.LongPress(); }
    Event<>& OnPopupOpened() override { return real_.OnPopupOpened(); }
    Event<>& OnPopupClosed() override { return real_.OnPopupClosed(); }

    void Open() { gate_.TrySetResult(); }
    int calls = 0;
    std::vector<ui::CanvasOrderType> layers;

private:
    ui::UIManager& real_;
    platform::async::CompletionSource<void> gate_;
};

// The popup's texts as play shows them: from the game's language table, in English.
class SpecialViewTest : public text::testing::LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
        // The scene is built once its texts are loaded, as play builds it.
        built = std::make_unique<testfixtures::InGameHudScene>(CB_HUD_TEST_PACKAGE);
        ASSERT_TRUE(Scene().Ready()) << Scene().Error();
        (void)RegisterCardPrefabComponents();
        Scene().FirstTurn();
        stacks = Scene().hud->SpecialStacks();
        stack = stacks->FindByOwner("");
        ASSERT_NE(stack, nullptr);
    }
    testfixtures::InGameHudScene& Scene() { return *built; }
    UIInGameSpecialView* Shown() {
        if (!Scene().popups.IsOpen(UIInGameSpecialView::Key)) return nullptr;
        for (UIInGameSpecialView* view : Scene().popups.Root().GetComponentsInChildren<UIInGameSpecialView>()) return view;
        return nullptr;
    }

    // The card faces' art from the shipped icon atlases.
    testfixtures::NamedIconsScope icons;
    std::unique_ptr<testfixtures::InGameHudScene> built;
    testfixtures::NullAtlas atlas;
    UISpecialStack* stacks = nullptr;
    SpecialStack* stack = nullptr;
};

// Outside a battle (no card table) the full stack cannot generate: the tap opens the popup on
// the Middle layer with the card bound and its condition; the card fades in first, the condition
// after it.
TEST_F(SpecialViewTest, ATapThatCannotGenerateShowsTheCardAndItsCondition) {
    GatedPopups popups(Scene().popups);
    stacks->SetInfoPopup(&popups, &atlas);
    ASSERT_FALSE(stack->CanGenerateCard());
    stack->TryGenerateCard();
    EXPECT_TRUE(stack->IsOpeningInfoPopup());
    // A second tap while the popup opens asks for nothing more.
    stack->TryGenerateCard();
    EXPECT_EQ(popups.calls, 1);
    EXPECT_EQ(popups.layers, (std::vector<ui::CanvasOrderType>{ui::CanvasOrderType::Middle}));
    popups.Open();
    Scene().Frames(1);
    EXPECT_FALSE(stack->IsOpeningInfoPopup());
    EXPECT_TRUE(stack->Charge()->IsConditionMet()) << "nothing was generated";

    UIInGameSpecialView* view = Shown();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->ViewModel(), nullptr);
    EXPECT_EQ(&view->ViewModel()->Card(), stack->Card());
    EXPECT_EQ(view->ShownCard()->ViewModel(), view->ViewModel());
    ASSERT_TRUE(view->IsConditionShown());
    ASSERT_NE(view->ConditionText(), nullptr);
    EXPECT_EQ(view->ConditionText()->Text(), UltimateCharge::Describe(*stack->Card()));
    EXPECT_NE(view->ConditionText()->Text().find("Start"), std::string::npos) << view->ConditionText()->Text();
    EXPECT_NE(view->ConditionText()->Text().find(">3<"), std::string::npos) << view->ConditionText()->Text();

    platform::ui::CanvasGroup* card = view->ShownCard()->Fade()->RootCanvasGroup();
    EXPECT_LT(card->Alpha(), 0.2f);
    EXPECT_LT(view->ConditionAlpha(), 0.01f);
    Scene().Frames(6);  // 0.1 s: the card is coming in, the condition waits for it
    EXPECT_GT(card->Alpha(), 0.2f);
    EXPECT_LT(card->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(view->ConditionAlpha(), 0.0f);
    Scene().Frames(6);  // 0.2 s: the card is in, the condition has begun
    EXPECT_FLOAT_EQ(card->Alpha(), 1.0f);
    EXPECT_GT(view->ConditionAlpha(), 0.0f);
    EXPECT_LT(view->ConditionAlpha(), 1.0f);
    Scene().Frames(12);
    EXPECT_FLOAT_EQ(view->ConditionAlpha(), 1.0f);

    // A tap once it is open opens it again (the service brings the one popup up).
    stack->TryGenerateCard();
    EXPECT_EQ(popups.calls, 2);
}

// The close button closes the popup.
TEST_F(SpecialViewTest, TheCloseButtonClosesThePopup) {
    stacks->SetInfoPopup(&Scene().popups, &atlas);
    stack->TryGenerateCard();
    Scene().Frames(2);
    UIInGameSpecialView* view = Shown();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->CloseButton(), nullptr);
    platform::ui::PointerEventData click;
    auto* handler = view->CloseButton()->GetGameObject().GetComponent<ui::UIEventHandler>();
    ASSERT_NE(handler, nullptr);
    handler->OnPointerClick(click);
    Scene().Frames(60);
    EXPECT_FALSE(Scene().popups.IsOpen(UIInGameSpecialView::Key));
}

// A card without a charge definition hides the condition block; a second card shown in the same
// popup replaces the first one's model.
TEST_F(SpecialViewTest, ACardWithoutAChargeHidesTheCondition) {
    UIInGameSpecialView* view = Scene().popups.ShowPopupAsync<UIInGameSpecialView>(UIInGameSpecialView::Key, ui::CanvasOrderType::Middle).Result();
    ASSERT_NE(view, nullptr);
    view->SetAtlas(&atlas);
    view->UISet(*stack->Card(), 0);
    EXPECT_TRUE(view->IsConditionShown());
    tables::CardRow row;
    row.Id = 9;
    row.CardCode = "Plain";
    row.CardCategory = tables::CardCategory::Special;
    domain::Card plain(std::move(row));
    ASSERT_EQ(plain.ChargeTrigger(), tables::BattleTrigger::None);
    view->UISet(plain, 0);
    EXPECT_FALSE(view->IsConditionShown());
    ASSERT_NE(view->ViewModel(), nullptr);
    EXPECT_EQ(&view->ViewModel()->Card(), &plain);
}

// Without an atlas the card is not bound and the popup says why.
TEST_F(SpecialViewTest, WithoutAnAtlasTheCardStaysUnbound) {
    UIInGameSpecialView* view = Scene().popups.ShowPopupAsync<UIInGameSpecialView>(UIInGameSpecialView::Key, ui::CanvasOrderType::Middle).Result();
    ASSERT_NE(view, nullptr);
    log::LogCapture capture;
    view->UISet(*stack->Card(), 0);
    EXPECT_EQ(capture.Count(log::Level::Error, "아틀라스 서비스 없음"), 1);
    EXPECT_EQ(view->ViewModel(), nullptr);
    EXPECT_TRUE(view->IsConditionShown());
}

// The stack going while its popup opens ends the opening quietly: nothing is shown.
TEST_F(SpecialViewTest, AStackGoneWhileItsPopupOpensShowsNothing) {
    GatedPopups popups(Scene().popups);
    stacks->SetInfoPopup(&popups, &atlas);
    stack->TryGenerateCard();
    ASSERT_EQ(popups.calls, 1);
    log::LogCapture capture;
    Scene().world.Destroy(stack->GetGameObject());
    Scene().Frames(1);
    popups.Open();
    Scene().Frames(2);
    EXPECT_FALSE(Scene().popups.IsOpen(UIInGameSpecialView::Key));
    EXPECT_EQ(capture.Count(log::Level::Error, "SpecialStack"), 0);
}

// The battle's introduction shows the card with its condition and completes only once the
// person has closed the popup.
TEST_F(SpecialViewTest, TheIntroductionCompletesOnceThePopupIsClosed) {
    platform::async::Task<void> intro = UIInGameSpecialView::IntroduceAsync(Scene().popups, &atlas, *stack->Card(), {});
    Scene().Frames(2);
    UIInGameSpecialView* view = Shown();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->ViewModel(), nullptr);
    EXPECT_EQ(&view->ViewModel()->Card(), stack->Card());
    EXPECT_TRUE(view->IsConditionShown());
    Scene().Frames(30);
    EXPECT_FALSE(intro.IsCompleted());
    view->ClosePopupUI();
    Scene().Frames(2);
    EXPECT_TRUE(intro.IsCompletedSuccessfully());
}

// With the stacks given, the closed introduction sends a trail card from where the popup showed
// the card to the card's stack; one that was cancelled, or a card without a stack, sends none.
TEST_F(SpecialViewTest, TheClosedIntroductionFliesATrailCardToTheCardsStack) {
    struct Case {
        const char* name;
        bool withStacks;
        bool cancel;
        int trails;
    };
    const Case cases[] = {
        {"with the stacks: one trail", true, false, 1},
        {"without them: none", false, false, 0},
        {"cancelled while open: none", true, true, 0},
    };
    platform::engine::GameObject& layer = stacks->TrailLayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::async::CancellationTokenSource cts;
        platform::async::Task<void> intro =
            UIInGameSpecialView::IntroduceAsync(Scene().popups, &atlas, *stack->Card(), cts.Token(), c.withStacks ? stacks : nullptr);
        Scene().Frames(2);
        UIInGameSpecialView* view = Shown();
        ASSERT_NE(view, nullptr);
        const Vector3 from = view->CardTransform()->Position();
        if (c.cancel) cts.Cancel();
        view->ClosePopupUI();
        Scene().Frames(1);
        ASSERT_EQ(layer.ChildCount(), c.trails);
        if (c.trails == 0) continue;
        TrailCard* trail = layer.GetComponentInChildren<TrailCard>();
        ASSERT_NE(trail, nullptr);
        // Its ends, back in world space, are the popup's card and the stack.
        const platform::engine::Transform& space = layer.GetTransform();
        const Vector3 start = space.TransformPoint({trail->Position().x, trail->Position().y, 0});
        const Vector3 end = space.TransformPoint({trail->Destination().x, trail->Destination().y, 0});
        const Vector3 target = stack->GetGameObject().GetTransform().Position();
        EXPECT_NEAR(end.x, target.x, 0.5f);
        EXPECT_NEAR(end.y, target.y, 0.5f);
        EXPECT_LT(std::abs(start.x - from.x) + std::abs(start.y - from.y), 300.0f) << "one frame out of the popup's card";
        Scene().Frames(40);  // 0.3 s of flight and 0.2 s of wake at 60 frames a second
        EXPECT_EQ(layer.ChildCount(), 0) << "gone after its flight and its wake";
    }
}

// The popup open over the first turn: the special card, its condition and the close button,
// every text from the language table.
TEST_F(SpecialViewTest, ThePopupOpenMatchesItsGolden) {
    stacks->SetInfoPopup(&Scene().popups, &atlas);
    stack->TryGenerateCard();
    Scene().Frames(2);
    UIInGameSpecialView* view = Shown();
    ASSERT_NE(view, nullptr);
    view->GetGameObject().GetComponent<platform::ui::Canvas>()->SetScreenSize({1080, 2160});
    Scene().Frames(40);
    for (const platform::ui::Label* label : view->GetGameObject().GetComponentsInChildren<platform::ui::Label>())
        EXPECT_EQ(label->Text().find("Code."), std::string::npos) << label->GetGameObject().Name() << ": " << label->Text();
    Scene().Frame();
    EXPECT_EQ(platform::render::test::CheckGolden(Scene().surface.ReadPixels(), "hud_special_open", 24, 0.002, kSpecialGoldens), "");
}

}  // namespace
}  // namespace cb::ingame
