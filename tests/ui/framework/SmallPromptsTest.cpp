/*
 * Opens a toast, a resume prompt and a yes/no question through a real UIManager and checks how
 * they show, answer and close. Factories registered by address build the small object trees that
 * the prefabs would give, so the manager's own open and close path runs unchanged. Two things
 * drive the popups: the toast moves when RunUntil steps the fixture's tweens, and the two
 * questions react to taps injected at screen points worked out from the button layout. Opening is
 * asynchronous, but the tests read the task's result at once, so the open has to finish without
 * waiting for a frame.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/Tween.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "ui/framework/UIDungeonResume.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIToast.h"
#include "ui/framework/UIWidgets.h"
#include "ui/framework/UIYesNoMessage.h"

namespace cb::ui::test {
namespace {

class SmallPromptsTest : public ::testing::Test {
protected:
    // Declaration order matters: assets keeps to this world and the service takes both, so the
    // world has to be constructed first and is destroyed last.
    platform::engine::World world;
    FakeAssets assets{world};
    // rfind with position 0 matches at the start of the string and nowhere else, so this is a
    // prefix test: "Common/UIToast" gives true, "UIToast" gives false.
    UIManager service{world, assets, [](std::string address) -> platform::async::Task<bool> { co_return address.rfind("Common/", 0) == 0; }};
    platform::anim::TweenManager tweens;
    // Test time in seconds since the fixture was built. It advances together with the tweens in
    // RunUntil and nowhere else.
    double now = 0;

    void SetUp() override {
        // Captures the fixture because the toast must animate on its TweenManager; on any other
        // one RunUntil would not move it.
        assets.factories["Common/UIToast"] = [this](platform::engine::World& w, platform::engine::GameObject* parent) {
            platform::engine::GameObject& go = w.CreateGameObject("UIToast", parent);
            platform::ui::RectTransform::Of(go);
            // The label object is the toast's first child, which the restart test relies on when
            // it reads the text through Child(0).
            platform::engine::GameObject& text = w.CreateGameObject("Message", &go);
            platform::ui::RectTransform::Of(text);
            auto& toast = go.AddComponent<UIToast>();
            toast.SetParts(&go.AddComponent<platform::ui::CanvasGroup>(), &text.AddComponent<platform::ui::Label>());
            toast.SetTweens(&tweens);
            return &go;
        };
        assets.factories["Common/UIDungeonResume"] = [](platform::engine::World& w, platform::engine::GameObject* parent) {
            platform::engine::GameObject& go = w.CreateGameObject("UIDungeonResume", parent);
            // As large as the 1000 x 2000 canvas the prompt is opened on, so offsets from its
            // centre are offsets from the screen point (500, 1000).
            platform::ui::RectTransform::Of(go).SetSizeDelta({1000, 2000});
            auto& prompt = go.AddComponent<UIDungeonResume>();
            platform::engine::GameObject* buttons[2];
            const char* names[] = {"Resume", "Abort"};
            for (int i = 0; i < 2; ++i) {
                buttons[i] = &w.CreateGameObject(names[i], &go);
                platform::ui::RectTransform& rt = platform::ui::RectTransform::Of(*buttons[i]);
                rt.SetSizeDelta({200, 100});
                // Resume sits at x = 500 - 200 = 300 and Abort at 500 + 200 = 700, both at y =
                // 1000. Each is 200 wide, so they cover 200 to 400 and 600 to 800 and never
                // overlap. The taps below aim at these centres.
                rt.SetAnchoredPosition({i == 0 ? -200.0f : 200.0f, 0});
                buttons[i]->AddComponent<platform::ui::Image>();
            }
            prompt.SetButtons(buttons[0], buttons[1]);
            return &go;
        };
    }
    // Advances the tweens by whole 60 Hz frames up to the time.
    void RunUntil(double until) {
        // The small margin absorbs rounding in the summed 1/60 steps. Without it a sum a hair
        // below the target would run one frame too many.
        while (now + 1e-9 < until) {
            tweens.Update(1.0f / 60, 1.0f / 60);
            now += 1.0 / 60;
        }
    }
    UIToast* OpenToast() { return service.ShowPopupAsync<UIToast>(UIToast::Key, CanvasOrderType::Top).Result(); }
};

// The timeline is 0.3 s of fading in, 2 s fully shown and 0.3 s of fading out, which adds up to
// 2.6 s.
TEST_F(SmallPromptsTest, AToastFadesStaysAndClosesAfterTwoPointSixSeconds) {
    UIToast* toast = OpenToast();
    ASSERT_NE(toast, nullptr);
    ASSERT_NE(toast->PopupCanvas(), nullptr);
    EXPECT_EQ(toast->PopupCanvas()->SortingOrder(), 2000);
    toast->Show("보상을 받았습니다");
    auto* group = toast->GetGameObject().GetComponent<platform::ui::CanvasGroup>();
    // Read before any tween update, so Show itself has to set the alpha to zero; otherwise the
    // toast would flash up for a frame.
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    RunUntil(0.3);
    EXPECT_NEAR(group->Alpha(), 1.0f, 1e-4f);
    RunUntil(2.3);
    EXPECT_NEAR(group->Alpha(), 1.0f, 1e-4f) << "fully shown for the display time";
    // 2.55 s is inside the fade out, three frames before its end, so a close at the start of the
    // fade would be caught here.
    RunUntil(2.55);
    EXPECT_TRUE(service.IsOpen(UIToast::Key));
    // One frame beyond 2.6 s, since the tweens add up float steps and may reach their end a frame
    // later than the sum in double.
    RunUntil(2.6 + 1.0 / 60);
    EXPECT_FALSE(service.IsOpen(UIToast::Key));
}

// The second Show comes at 1.0 s, so the close moves from 2.6 s to 1.0 + 2.6 = 3.6 s.
TEST_F(SmallPromptsTest, ASecondToastRestartsTheOpenOneWithItsText) {
    UIToast* first = OpenToast();
    first->Show("첫 번째");
    RunUntil(1.0);
    UIToast* second = OpenToast();
    EXPECT_EQ(second, first) << "one toast on screen";
    second->Show("두 번째");
    EXPECT_EQ(second->GetGameObject().Child(0)->GetComponent<platform::ui::Label>()->Text(), "두 번째");
    EXPECT_FLOAT_EQ(second->GetGameObject().GetComponent<platform::ui::CanvasGroup>()->Alpha(), 0.0f);
    // Well past 2.6 s, when the first sequence would have closed the popup had it been left
    // running.
    RunUntil(3.55);
    EXPECT_TRUE(service.IsOpen(UIToast::Key)) << "the first sequence's close never runs";
    RunUntil(3.6 + 1.0 / 60);
    EXPECT_FALSE(service.IsOpen(UIToast::Key));
    // Both opens shared one object, so a single destruction is expected for the two calls.
    EXPECT_EQ(assets.destroyed.size(), 1u);
}

TEST_F(SmallPromptsTest, TheResumePromptAnswersOnceByItsButtonsAndResumesWhenClosedOtherwise) {
    platform::ui::EventSystem events{world};
    platform::engine::GameObject& canvas = world.CreateGameObject("Canvas");
    platform::ui::RectTransform::Of(canvas);
    canvas.AddComponent<platform::ui::Canvas>().SetScreenSize({1000, 2000});

    struct Case {
        const char* name;
        // A plain function pointer, so the actions cannot capture anything and get the event
        // system, the manager and the prompt as arguments.
        void (*act)(platform::ui::EventSystem&, UIManager&, UIDungeonResume&);
        DungeonResumeResult expected;
    };
    // The two taps hit the button centres. The other two rows close the prompt without an answer,
    // and the waiting caller must still get a result, namely Resume.
    const Case cases[] = {
        {"resume pressed", [](platform::ui::EventSystem& e, UIManager&, UIDungeonResume&) { e.Tap(0, {300, 1000}); }, DungeonResumeResult::Resume},
        {"abort pressed", [](platform::ui::EventSystem& e, UIManager&, UIDungeonResume&) { e.Tap(0, {700, 1000}); }, DungeonResumeResult::Abort},
        {"closed by a back action", [](platform::ui::EventSystem&, UIManager&, UIDungeonResume& p) { p.ClosePopupUI(); }, DungeonResumeResult::Resume},
        {"all popups closed", [](platform::ui::EventSystem&, UIManager& s, UIDungeonResume&) { s.Clear(); }, DungeonResumeResult::Resume},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened by the short key, although the factory is registered under
        // "Common/UIDungeonResume"; the manager has to arrive at the prefixed address itself.
        auto* prompt = service.ShowPopupAsync<UIDungeonResume>("UIDungeonResume", CanvasOrderType::Middle, &canvas).Result();
        ASSERT_NE(prompt, nullptr);
        prompt->UISet();
        prompt->UISet();  // set twice: the buttons still answer once
        auto result = prompt->WaitForResult();
        // Guards against a prompt that answers by itself: the result has to be pending until the
        // action runs.
        EXPECT_FALSE(result.IsCompleted());
        c.act(events, service, *prompt);
        // Ends the frame before checking, so that work put off to the frame's end is done and the
        // next case opens a fresh prompt.
        world.EndFrame();
        // An assertion rather than an expectation, because the next line reads the result and
        // needs a finished task.
        ASSERT_TRUE(result.IsCompletedSuccessfully());
        EXPECT_EQ(result.Result(), c.expected);
        EXPECT_FALSE(service.IsOpen("UIDungeonResume"));
    }
}

TEST_F(SmallPromptsTest, TheYesNoQuestionRunsItsActionOnlyOnConfirmAndKeepsTheAuthoredLabels) {
    platform::ui::EventSystem events{world};
    platform::engine::GameObject& canvas = world.CreateGameObject("Canvas");
    platform::ui::RectTransform::Of(canvas);
    canvas.AddComponent<platform::ui::Canvas>().SetScreenSize({1000, 2000});
    assets.factories["Common/UIYesNoMessage"] = [](platform::engine::World& w, platform::engine::GameObject* parent) {
        platform::engine::GameObject& go = w.CreateGameObject("UIYesNoMessage", parent);
        platform::ui::RectTransform::Of(go).SetSizeDelta({1000, 2000});
        platform::engine::GameObject& description = w.CreateGameObject("Description", &go);
        platform::ui::RectTransform::Of(description);
        UIButton* buttons[2];
        // Pairs of object name and authored label. The tests look buttons up by the first and
        // expect the second when no label is passed.
        const char* names[][2] = {{"Yes", "예"}, {"No", "아니오"}};
        for (int i = 0; i < 2; ++i) {
            platform::engine::GameObject& b = w.CreateGameObject(names[i][0], &go);
            platform::ui::RectTransform& rt = platform::ui::RectTransform::Of(b);
            rt.SetSizeDelta({200, 100});
            rt.SetAnchoredPosition({i == 0 ? -200.0f : 200.0f, 0});
            b.AddComponent<platform::ui::Image>();
            buttons[i] = &b.AddComponent<UIButton>();
            platform::engine::GameObject& text = w.CreateGameObject("Text", &b);
            platform::ui::RectTransform::Of(text);
            text.AddComponent<platform::ui::Label>().SetText(names[i][1]);
        }
        go.AddComponent<UIYesNoMessage>().SetParts(&description.AddComponent<platform::ui::Label>(), buttons[0], buttons[1]);
        return &go;
    };
    auto open = [&] {
        return service.ShowPopupAsync<UIYesNoMessage>(UIYesNoMessage::Key, CanvasOrderType::Middle, &canvas).Result();
    };
    // Searches the direct children by object name and reads the first label found beneath. An
    // unknown name gives an empty string, so a wrong name fails the comparison instead of
    // dereferencing null.
    auto labelOf = [](UIYesNoMessage& m, const char* button) {
        for (int i = 0; i < m.GetGameObject().ChildCount(); ++i)
            if (m.GetGameObject().Child(i)->Name() == button) return m.GetGameObject().Child(i)->GetComponentInChildren<platform::ui::Label>()->Text();
        return std::string();
    };
    int yes = 0, closes = 0;
    UIYesNoMessage* m = open();
    ASSERT_NE(m, nullptr);
    m->UISet("정말 포기할까요?", std::string("포기"), std::string("계속"), [&] { ++yes; });
    // Set between the two UISet calls and still expected to fire on the tap, so a repeated UISet
    // must leave OnClose alone.
    m->OnClose = [&] { ++closes; };
    EXPECT_EQ(labelOf(*m, "Yes"), "포기");
    // nullopt means the authored text, not the text now shown: the label has to go from "포기" back
    // to "예".
    m->UISet("정말 포기할까요?", std::nullopt, std::nullopt, [&] { ++yes; });
    EXPECT_EQ(labelOf(*m, "Yes"), "예") << "the authored label, remembered at the first call";
    EXPECT_EQ(labelOf(*m, "No"), "아니오");
    // No runs the close callback and leaves the action alone, so yes stays 0 while closes becomes
    // 1.
    events.Tap(0, {700, 1000});  // no
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(service.IsOpen(UIYesNoMessage::Key));
    world.EndFrame();

    // Takes the new pointer, as the popup of the first round has been closed. The counters carry
    // over, so the confirm below brings yes to 1 and closes to 2.
    m = open();
    m->UISet("보상을 받을까요?", [&] { ++yes; });
    m->OnClose = [&] { ++closes; };
    events.Tap(0, {300, 1000});  // yes
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(service.IsOpen(UIYesNoMessage::Key));
}

TEST(DungeonResumeResultNames, RoundTrip) {
    EXPECT_EQ(DungeonResumeResultFromName(DungeonResumeResultName(DungeonResumeResult::Abort)), DungeonResumeResult::Abort);
    // A name that matches no result gives an empty optional rather than a default answer.
    EXPECT_EQ(DungeonResumeResultFromName("Later"), std::nullopt);
}

}  // namespace
}  // namespace cb::ui::test
