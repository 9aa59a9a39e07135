// The page sub-tab strip and the popup tab group.

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lobby/tabs/PopupTab.h"
#include "platform/anim/Tween.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "tests/fixtures/render/WidgetScreen.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::lobby::test {
namespace {

// Test double for the unlock source: a tag counts as unlocked once it is in the set, and a locked
// toast is only recorded, so a test can compare the exact list of tags.
class Unlocks final : public ITabUnlocks {
public:
    std::set<std::string> open;
    std::vector<std::string> toasts;
    std::vector<std::function<void()>> handlers;
    bool IsUnlocked(const std::string& tag) const override { return open.count(tag) > 0; }
    // Keeps the handler for the whole life of this object, because the returned subscription does
    // nothing when it is released. Call Open only while the subscribers still exist.
    Subscription SubscribeChanged(std::function<void()> handler) override {
        handlers.push_back(std::move(handler));
        return Subscription([] {});
    }
    void ShowLockedToast(const std::string& tag) override { toasts.push_back(tag); }
    // Inserts the tag before running the handlers, so a handler that asks IsUnlocked again already
    // gets the new answer. The handlers run even if the tag was open before.
    void Open(const std::string& tag) {
        open.insert(tag);
        for (auto& h : handlers) h();
    }
};

// Adds a state binder whose states have names but no bound objects. Changing state then alters
// nothing in the scene, and a test reads the result from CurrentState.
ui::UIStateBinder& Binder(platform::engine::GameObject& go, std::initializer_list<const char*> names) {
    auto& binder = go.AddComponent<ui::UIStateBinder>();
    std::vector<ui::StateBinding> states;
    for (const char* name : names) {
        ui::StateBinding state;
        state.stateName = name;
        states.push_back(state);
    }
    binder.SetBindings(states);
    return binder;
}

TEST(PopupTabSizingTest, TabsShareTheStripUpToItsLargestWidth) {
    // The strip is 936 wide and a tab may take at most 355. One or two tabs would get 936 or 468
    // and are cut to 355, while three get 936 / 3 = 312 and four get 936 / 4 = 234.
    const struct {
        int N;
        float Tab;
    } rows[] = {{1, 355}, {2, 355}, {3, 312}, {4, 234}};
    for (const auto& row : rows) EXPECT_FLOAT_EQ(PopupTab::TabWidthFor(row.N, 355, 936), row.Tab) << row.N;
}

TEST(PopupTabSizingTest, LabelsShrinkTogetherNeverBelowTheMinimum) {
    const struct {
        std::vector<float> Preferred;
        float Scale;
    } rows[] = {
        {{200, 500}, 0.6f},   // room 288: 288 / 500 = 0.576, raised to 0.6
        {{200, 320}, 0.9f},   // 288 / 320
        {{100, 288}, 1.0f},   // everything fits
        {{}, 1.0f},
    };
    // A tab of 312 less 24 leaves 288 for the text. The widest label sets one scale for them all,
    // which is held between 0.6 and 1, and a list without labels gives 1.
    for (const auto& row : rows) EXPECT_FLOAT_EQ(PopupTab::LabelScale(row.Preferred, 312, 24, 0.6f), row.Scale);
}

TEST(ModalTabButtonTest, TheLabelRoomBesideAnOptionalIcon) {
    EXPECT_FLOAT_EQ(ModalTabButton::LabelRoom(300, 0, false, 0, 0), 284);  // 2 x min(150 - 8, 150)
    // With 20 as the second argument the two sides differ: 150 + 20 - 8 = 162 against 150 - 20 =
    // 130. The smaller one is doubled, which gives 260.
    EXPECT_FLOAT_EQ(ModalTabButton::LabelRoom(300, 20, false, 0, 0), 260);  // 2 x min(162, 130)
    EXPECT_FLOAT_EQ(ModalTabButton::LabelRoom(300, 0, true, -60, 40), 2 * (150 - 80));
    EXPECT_FLOAT_EQ(ModalTabButton::LabelRoom(300, 0, true, 60, 40), 284) << "an icon right of the centre leaves the margin";
}

// Builds by hand the tree a PopupTab works on: a strip with one parent for the buttons, one for
// the texts, and a selector. The buttons and texts are paired by their order, so both are made in
// the same loop.
class PopupTabTest : public text::testing::LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
        // Code that uses the shared tweens now reaches this fixture's manager, which ticks with
        // the loop. Advancing the clock therefore also plays the selector's slide.
        platform::anim::Tweens::Bind(&tweens);
        platform::engine::GameObject& root = world.CreateGameObject("Tabs");
        platform::ui::RectTransform::Of(root).SetSizeDelta({936, 120});
        platform::engine::GameObject& buttons = world.CreateGameObject("Buttons", &root);
        platform::engine::GameObject& texts = world.CreateGameObject("Texts", &root);
        for (int i = 0; i < 3; ++i) {
            platform::engine::GameObject& b = world.CreateGameObject("Tab" + std::to_string(i), &buttons);
            platform::ui::RectTransform::Of(b).SetSizeDelta({100, 100});
            // Puts the tabs at x = 100, 400 and 700. The selector takes over these positions, so
            // the later checks for 700 and 100 depend on this line.
            platform::ui::RectTransform::Of(b).SetAnchoredPosition({100.0f + 300.0f * static_cast<float>(i), 0});
            b.AddComponent<platform::ui::Image>();
            auto& lock = Binder(b, {"Lock", "Unlock"});
            auto& button = b.AddComponent<PopupTabButton>();
            button.SetLockStateBinder(&lock);
            // The tag of the third button matches the one in the third tab definition below, so
            // the button and its definition agree on what is locked.
            button.SetUnlockTag(i == 2 ? "Feature.Smithy" : "");
            button.Construct(&unlocks, &sound);
            platform::engine::GameObject& t = world.CreateGameObject("Text" + std::to_string(i), &texts);
            platform::ui::RectTransform::Of(t).SetSizeDelta({100, 60});
            platform::engine::GameObject& star = world.CreateGameObject("Star", &t);
            auto& label = world.CreateGameObject("Label", &t).AddComponent<platform::ui::Label>();
            t.AddComponent<PopupTabText>().SetParts(&star, &label);
        }
        platform::engine::GameObject& selectorObject = world.CreateGameObject("Selector", &root);
        selector = &platform::ui::RectTransform::Of(selectorObject);
        // The height of 40 differs from the tabs' own 0, which lets a test see that a slide
        // changes x and leaves y alone.
        selector->SetAnchoredPosition({0, 40});
        selectorText = &world.CreateGameObject("SelectorText", &selectorObject).AddComponent<platform::ui::Label>();
        tab = &root.AddComponent<PopupTab>();
        // The root serves as the strip itself, so its width of 936 is what the three tabs share.
        tab->SetParts(&platform::ui::RectTransform::Of(root), &buttons, &texts, selector, selectorText);
        // The names are given as text keys. They become Yes, No and Cancel through the English
        // table loaded above.
        tab->SetTabDefs({{"Code.Common.Yes", ""}, {"Code.Common.No", ""}, {"Code.Common.Cancel", "Feature.Smithy"}});
        tab->OnClick = [this](int32_t index) { clicked.push_back(index); };
    }
    void TearDown() override {
        // Unbinds the shared tweens while the manager they point to is still alive, since members
        // are destroyed only after TearDown.
        platform::anim::Tweens::Reset();
        LocalizationTest::TearDown();
    }
    // Reads the state that the button last gave its binder. Pass only 0 to 2: GetButton returns
    // null past the last tab, and the result is dereferenced unchecked.
    std::string LockState(int i) const { return *tab->GetButton(i)->GetGameObject().GetComponent<ui::UIStateBinder>()->CurrentState(); }

    log::LogCapture logs;
    platform::async::CurrentSchedulerScope scope{loop.Scheduler()};
    platform::anim::TweenManager tweens;
    // Declared after the manager it ticks, so it is released first and the loop never ticks a
    // destroyed manager.
    Subscription ticking = tweens.AttachTo(loop);
    Unlocks unlocks;
    ui::test::SoundRecorder sound;
    // Declared after the tweens, the unlocks and the sound recorder. Members are destroyed in
    // reverse order, so the components in the world go before the objects they were given.
    platform::engine::World world;
    PopupTab* tab = nullptr;
    platform::ui::RectTransform* selector = nullptr;
    platform::ui::Label* selectorText = nullptr;
    std::vector<int32_t> clicked;
};

TEST_F(PopupTabTest, SetNamesAndSizesTheBakedTabs) {
    platform::async::Task<void> set = tab->Set();
    EXPECT_FALSE(set.IsCompleted()) << "it waits one frame";
    // Moving the test clock supplies the frame that Set waits for, so no real time passes.
    clock.AdvanceSeconds(0.05);
    EXPECT_TRUE(set.IsCompleted());
    EXPECT_EQ(tab->Names(), (std::vector<std::string>{"Yes", "No", "Cancel"}));
    EXPECT_FLOAT_EQ(tab->TabWidth(), 312);
    EXPECT_FLOAT_EQ(selector->GetRect().width, 312);
    EXPECT_FLOAT_EQ(platform::ui::RectTransform::Find(tab->GetButton(0)->GetGameObject())->GetRect().width, 312);
    EXPECT_EQ(selectorText->Text(), "Yes");
    EXPECT_EQ(tab->GetButton(3), nullptr);
    EXPECT_EQ(LockState(0), "Unlock");
    EXPECT_EQ(LockState(2), "Lock");
    // Nothing calls Set again here: the button changes its state from the notification alone.
    unlocks.Open("Feature.Smithy");
    EXPECT_EQ(LockState(2), "Unlock");
}

TEST_F(PopupTabTest, ATapOnALockedTabShowsTheToastAndTabClickSelectsItAnyway) {
    platform::async::Task<void> set = tab->Set();
    clock.AdvanceSeconds(0.05);
    tab->GetButton(2)->Tap();
    // Gives a slide time to happen, so that the selector still being at 0 shows that none was
    // started.
    clock.AdvanceSeconds(0.4);
    EXPECT_EQ(unlocks.toasts, (std::vector<std::string>{"Feature.Smithy"}));
    EXPECT_TRUE(clicked.empty());
    EXPECT_FLOAT_EQ(selector->AnchoredPosition().x, 0) << "the selector stays";

    // TabClick does not ask whether the tab is locked, since the check sits in the button's own
    // tap. A caller that wants the lock respected has to go through the button.
    tab->TabClick(2);
    clock.AdvanceSeconds(0.4);
    EXPECT_EQ(clicked, (std::vector<int32_t>{2}));
    // The list covers the whole test, so a single entry also shows that the tap on the locked tab
    // played no click sound.
    EXPECT_EQ(sound.effects, (std::vector<std::string>{"sfx_click"}));
    // The third tab stands at 100 + 2 x 300 = 700.
    EXPECT_FLOAT_EQ(selector->AnchoredPosition().x, 700);
    EXPECT_FLOAT_EQ(selector->AnchoredPosition().y, 40);
    EXPECT_EQ(selectorText->Text(), "Cancel");

    // Starts a slide towards the second tab at 400 and leaves it unfinished, so the next call has
    // a running animation to stop.
    tab->GetButton(1)->Tap();
    tab->SelectInstant(0);
    EXPECT_FLOAT_EQ(selector->AnchoredPosition().x, 100) << "at once, the slide stopped";
    EXPECT_EQ(selectorText->Text(), "Yes");
    // The tap on the second tab was reported, but SelectInstant adds no entry: it moves the
    // selector without raising OnClick.
    EXPECT_EQ(clicked, (std::vector<int32_t>{2, 1}));
}

TEST_F(PopupTabTest, TheModalGroupSelectsOneButtonAndReportsOnlyChanges) {
    platform::engine::GameObject& groupObject = world.CreateGameObject("Group");
    auto& group = groupObject.AddComponent<ModalTabGroup>();
    group.Build(2, {}, 0);
    EXPECT_EQ(group.Count(), 0) << "without a template nothing is built";
    // The group calls this once for each button it builds, with the parent to build under. The
    // returned object must carry a ModalTabButton, and its binder has the On and Off states that
    // the group's selection switches.
    group.SetButtonPrefab([this](platform::engine::GameObject& parent) {
        platform::engine::GameObject& go = world.CreateGameObject("ModalTab", &parent);
        platform::ui::RectTransform::Of(go).SetSizeDelta({300, 100});
        go.AddComponent<platform::ui::Image>();
        Binder(go, {"On", "Off"});
        go.AddComponent<ModalTabButton>();
        return &go;
    });
    std::vector<int32_t> changes;
    Subscription s = group.OnChanged.Subscribe([&](int32_t index) { changes.push_back(index); });
    std::vector<int32_t> configured;
    // Three buttons allow the indices 0 to 2, so the initial 7 becomes 2. Build selects that
    // button without raising OnChanged, which is why the list of changes is still empty below.
    group.Build(3, [&](int32_t i, ModalTabButton&) { configured.push_back(i); }, 7);
    EXPECT_EQ(configured, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(group.CurrentIndex(), 2) << "the initial index is clamped";
    EXPECT_TRUE(changes.empty());
    const auto state = [&](int i) { return *group.Buttons()[static_cast<size_t>(i)]->GetGameObject().GetComponent<ui::UIStateBinder>()->CurrentState(); };
    EXPECT_EQ(state(2), "On");
    EXPECT_EQ(state(0), "Off");
    // Select ignores the index that is already current and those outside 0 to 2. Unlike Build it
    // does not clamp: 3 would otherwise be hard to tell from a second selection of 2.
    group.Select(2);
    group.Select(-1);
    group.Select(3);
    EXPECT_TRUE(changes.empty());
    group.Buttons()[0]->Tap();
    EXPECT_EQ(changes, (std::vector<int32_t>{0}));
    EXPECT_EQ(state(0), "On");
    EXPECT_EQ(state(2), "Off");

    // Built again: the old buttons go, the new ones bind from 0.
    group.Build(2, {}, 1);
    // The children are counted after the end of the frame, when the three replaced buttons have
    // left the scene and only the two new ones remain.
    world.EndFrame();
    EXPECT_EQ(groupObject.ChildCount(), 2);
    EXPECT_EQ(group.CurrentIndex(), 1);
    group.Set(0);
    EXPECT_EQ(group.CurrentIndex(), 0);
    EXPECT_EQ(group.Count(), 2);
}

}  // namespace
}  // namespace cb::lobby::test

namespace cb::lobby::test {
namespace {

// Draws the strip after a switch to the middle tab, with the third one locked, and compares the
// picture with a stored one.
TEST_F(PopupTabTest, ThreeTabsWithALockedOneAndTheSelectorOnScreen) {
    testfixtures::WidgetScreen screen(world, 1000, 240);
    world.Destroy(tab->GetGameObject());  // the fixture's strip, off this screen
    world.EndFrame();
    platform::engine::GameObject& root = screen.Box("Tabs", nullptr, {0, 0}, {936, 120});
    platform::engine::GameObject& buttons = screen.Box("Buttons", &root, {0, 0}, {936, 120});
    platform::engine::GameObject& texts = screen.Box("Texts", &root, {0, 0}, {936, 120});
    platform::engine::GameObject& selectorObject = screen.Box("Selector", &root, {-312, -40}, {312, 16}, platform::ui::Color{0.95f, 0.75f, 0.2f, 1});
    auto& selectorLabel = screen.Text("SelectorText", &selectorObject, {0, -26}, {300, 36}, 24);
    selectorLabel.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    for (int i = 0; i < 3; ++i) {
        // The centres are -312, 0 and 312. Tabs widened to 312 then touch each other and fill the
        // 936 of the strip exactly.
        const float x = -312.0f + 312.0f * static_cast<float>(i);
        platform::engine::GameObject& b = screen.Box("Tab" + std::to_string(i), &buttons, {x, 0}, {100, 100}, platform::ui::Color{0.22f, 0.24f, 0.32f, 1});
        platform::engine::GameObject& lockMark = screen.Box("LockMark", &b, {120, 30}, {36, 36}, platform::ui::Color{0.8f, 0.3f, 0.3f, 1});
        auto& lock = Binder(b, {"Lock", "Unlock"});
        // Replaces the bindings that have only names with ones that show or hide the lock mark, so
        // the lock state becomes visible in the picture. The lambda runs at once, and the bindings
        // keep pointers to an object owned by the world.
        lock.SetBindings([&] {
            ui::StateBinding locked, open;
            locked.stateName = "Lock";
            locked.features = ui::BindingFeatures::Objects;
            locked.activateObjects = {&lockMark};
            open.stateName = "Unlock";
            open.features = ui::BindingFeatures::Objects;
            open.deactivateObjects = {&lockMark};
            return std::vector<ui::StateBinding>{locked, open};
        }());
        auto& button = b.AddComponent<PopupTabButton>();
        button.SetLockStateBinder(&lock);
        button.SetUnlockTag(i == 2 ? "Feature.Smithy" : "");
        button.Construct(&unlocks, &sound);
        platform::engine::GameObject& t = screen.Box("Text" + std::to_string(i), &texts, {x, 10}, {100, 60});
        platform::engine::GameObject& star = screen.Box("Star", &t, {150, 0}, {10, 10}, platform::ui::Color{1, 1, 1, 0.6f});
        auto& label = screen.Text("Label", &t, {0, 0}, {280, 60}, 34);
        label.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
        t.AddComponent<PopupTabText>().SetParts(&star, &label);
    }
    auto& strip = root.AddComponent<PopupTab>();
    strip.SetParts(&platform::ui::RectTransform::Of(root), &buttons, &texts, &platform::ui::RectTransform::Of(selectorObject), &selectorLabel);
    strip.SetTabDefs({{"Code.Common.Yes", ""}, {"Code.Common.No", ""}, {"Code.Common.Cancel", "Feature.Smithy"}});
    platform::async::Task<void> set = strip.Set();
    clock.AdvanceSeconds(0.05);
    ASSERT_TRUE(set.IsCompleted());
    strip.TabClick(1);
    // Lets the selector finish its slide from the first tab to the second, because a picture taken
    // halfway would depend on the timing.
    clock.AdvanceSeconds(0.5);
    EXPECT_EQ(screen.Check("popup_tabs", "tests/lobby/tabs/golden"), "");
}

}  // namespace
}  // namespace cb::lobby::test
