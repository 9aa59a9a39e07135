// The value-control wrappers: the scrollbar's listener list, the toggle's authored start and
// click sound, the slider's value, the input field's texts, the switch's look and its one event
// per change, the check box clicked through the toolkit's injected pointer events, and the
// level-up button's two looks.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "ui/framework/UIControls.h"
#include "ui/framework/UIEventHandler.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::ui::test {
namespace {

// Shared ground for the control tests: a world, injected pointer events, a canvas and a log
// capture. The capture lives as long as the fixture, so it also sees errors logged while a
// component is being created.
class UIControlsTest : public ::testing::Test {
protected:
    platform::engine::World world;
    platform::ui::EventSystem events{world};
    platform::engine::GameObject* canvasObject = nullptr;
    log::LogCapture logs;

    void SetUp() override {
        canvasObject = &world.CreateGameObject("Canvas");
        platform::ui::RectTransform::Of(*canvasObject);
        // With this screen size the centre is (500, 1000), the point at which the tests tap
        // centred controls.
        canvasObject->AddComponent<platform::ui::Canvas>().SetScreenSize({1000, 2000});
    }
    // A rectangle of that size centred on its parent (the canvas by default: screen (500, 1000)).
    platform::engine::GameObject& Ui(const char* name, Vector2 size, platform::engine::GameObject* parent = nullptr) {
        // A null parent means the canvas, so a control made without one is centred on the screen.
        platform::engine::GameObject& go = world.CreateGameObject(name, parent ? parent : canvasObject);
        platform::ui::RectTransform::Of(go).SetSizeDelta(size);
        return go;
    }
    // Runs one world tick, for work that components leave to their first frame or to the end of
    // one.
    void Step() { world.Tick(FrameTime{}); }
};

TEST_F(UIControlsTest, ScrollbarListenersRunOnceEachUntilRemoved) {
    platform::engine::GameObject& go = Ui("Bar", {400, 40});
    auto& bar = go.AddComponent<platform::ui::Scrollbar>();
    bar.direction = platform::ui::Scrollbar::Direction::LeftToRight;
    auto& wrapper = go.AddComponent<UIScrollbar>();
    std::vector<std::string> heard;
    // The letter tells which listener ran and the number which value it got: 0.5 becomes "a50".
    // The values used are exact in binary, so cutting to int loses nothing.
    auto a = ListenerList<float>::Make([&](float v) { heard.push_back("a" + std::to_string(static_cast<int>(v * 100))); });
    auto b = ListenerList<float>::Make([&](float v) { heard.push_back("b" + std::to_string(static_cast<int>(v * 100))); });
    wrapper.AddListener(a);
    // The second add of the same listener must not make it run twice, so the first change is heard
    // as a50 and b50.
    wrapper.AddListener(a);
    wrapper.AddListener(b);
    wrapper.SetValue(0.5f);
    EXPECT_EQ(heard, (std::vector<std::string>{"a50", "b50"}));
    // From here b alone hears 0.25. After RemoveAllListeners the change to 1.0 adds nothing to the
    // list.
    wrapper.RemoveListener(a);
    wrapper.SetValue(0.25f);
    wrapper.RemoveAllListeners();
    wrapper.SetValue(1.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"a50", "b50", "b25"}));
    wrapper.SetInteractable(false);
    EXPECT_FALSE(bar.interactable);
}

TEST_F(UIControlsTest, ScrollbarTakesItsAuthoredStartAndLogsWithoutABar) {
    platform::engine::GameObject& go = Ui("Bar", {400, 40});
    // Kept inactive while it is put together, so that SetInitial comes before the wrapper wakes
    // and the authored values are there to be applied. An active object would wake the wrapper too
    // early.
    go.SetActive(false);
    go.AddComponent<platform::ui::Scrollbar>();
    auto& wrapper = go.AddComponent<UIScrollbar>();
    wrapper.SetInitial(0.75f, false);
    go.SetActive(true);
    EXPECT_FLOAT_EQ(wrapper.Value(), 0.75f);
    EXPECT_FALSE(wrapper.Interactable());
    // Active from the start and without a bar, so the wrapper logs its error while it is being
    // added.
    Ui("Bare", {10, 10}).AddComponent<UIScrollbar>();
    EXPECT_EQ(logs.Count(log::Level::Error, "Scrollbar component not found!"), 1);
}

// Adds a sound recorder and one listener that notes the values it hears, so a test can tell the
// click sound from the listeners' own calls.
class UIToggleTest : public UIControlsTest {
protected:
    SoundRecorder sound;
    std::vector<bool> heard;
    // Kept as a member because removal needs the same listener that was added; a new one with the
    // same body would not match.
    UIToggle::Listener listener = ListenerList<bool>::Make([this](bool on) { heard.push_back(on); });

    void SetUp() override {
        UIControlsTest::SetUp();
        UiClickSound::Bind(&sound);
    }
    // Unbinds the recorder before it is destroyed with the fixture, as the binding itself is
    // static.
    void TearDown() override { UiClickSound::Reset(); }
    // A 100 x 100 toggle at the screen's centre, woken with that authored start.
    UIToggle& Make(bool isOn, bool interactable) {
        platform::engine::GameObject& go = Ui("Toggle", {100, 100});
        // Same order as with the scrollbar: build while inactive, set the authored start, then
        // wake.
        go.SetActive(false);
        go.AddComponent<platform::ui::Image>();
        go.AddComponent<platform::ui::Toggle>();
        auto& wrapper = go.AddComponent<UIToggle>();
        wrapper.SetInitial(isOn, interactable);
        go.SetActive(true);
        // Added after waking, so heard starts with the first change made once the toggle is ready.
        wrapper.AddListener(listener);
        return wrapper;
    }
};

TEST_F(UIToggleTest, TakesItsAuthoredStartWithoutRaisingIt) {
    // All four combinations, since the on state and the interactable flag are applied separately
    // and must both reach the wrapped toggle.
    struct Case {
        bool isOn, interactable;
    } cases[] = {{false, true}, {true, true}, {true, false}, {false, false}};
    for (const Case& c : cases) {
        UIToggle& t = Make(c.isOn, c.interactable);
        EXPECT_EQ(t.IsOn(), c.isOn);
        EXPECT_EQ(t.Toggle()->IsOn(), c.isOn);
        EXPECT_EQ(t.Interactable(), c.interactable);
        EXPECT_EQ(t.Toggle()->interactable, c.interactable);
        // Removes the toggle and runs a tick before the next one is made in the same place. The
        // reference t must not be used after this.
        world.Destroy(t.GetGameObject());
        Step();
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(sound.effects.empty());
}

// The tap turns it on, setting it on again changes nothing, and setting it off is the second
// change. That makes two calls and two sounds.
TEST_F(UIToggleTest, EveryChangeRaisesTheListenersAndTheClickSoundOnce) {
    UIToggle& t = Make(false, true);
    events.Tap(0, {500, 1000});
    t.SetIsOn(true);  // already on
    t.SetIsOn(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(sound.effects, (std::vector<std::string>{"sfx_click", "sfx_click"}));

    // The block is on the pointer: the tap is ignored and the toggle stays off, yet SetIsOn from
    // code still works further down.
    t.SetInteractable(false);
    events.Tap(0, {500, 1000});
    EXPECT_FALSE(t.IsOn()) << "a tap on a toggle that is not interactable";
    EXPECT_EQ(heard.size(), 2u);

    // The sound is not tied to this listener, so the next change brings the third sound while
    // heard stays at two entries.
    t.RemoveListener(listener);
    t.SetIsOn(true);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(sound.effects.size(), 3u) << "the click sound stays with the other listeners gone";
    t.AddListener(listener);
    // Unlike RemoveListener, this also takes away the wrapper's own sound, so the last change is
    // silent and the count stays at three.
    t.RemoveAllListeners();
    t.SetIsOn(false);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(sound.effects.size(), 3u) << "removing all listeners removes the sound too";
}

// Without a toggle to hold the state, the wrapper keeps its own: it starts on as authored, can be
// set off, and plays no sound.
TEST_F(UIToggleTest, WithoutAToggleItLogsAndKeepsItsAuthoredState) {
    platform::engine::GameObject& go = Ui("Bare", {10, 10});
    go.SetActive(false);
    auto& t = go.AddComponent<UIToggle>();
    t.SetInitial(true, true);
    go.SetActive(true);
    EXPECT_EQ(logs.Count(log::Level::Error, "Toggle component not found!"), 1);
    EXPECT_EQ(t.Toggle(), nullptr);
    EXPECT_TRUE(t.IsOn());
    t.SetIsOn(false);
    EXPECT_FALSE(t.IsOn());
    EXPECT_TRUE(sound.effects.empty());
}

TEST_F(UIControlsTest, SliderWrapperSetsTheSlidersValueAndLogsWithoutOne) {
    platform::engine::GameObject& go = Ui("Slider", {400, 40});
    auto& slider = go.AddComponent<platform::ui::Slider>();
    // With the maximum at 10, setting 12 is clamped by the slider, and the wrapper reads back 10
    // instead of the value it was given.
    slider.SetMaxValue(10);
    auto& wrapper = go.AddComponent<UISlider>();
    EXPECT_EQ(wrapper.Slider(), &slider);
    wrapper.SetValue(12);
    EXPECT_FLOAT_EQ(wrapper.Value(), 10) << "the slider's range holds";
    EXPECT_FLOAT_EQ(slider.Value(), 10);
    auto& bare = Ui("Bare", {10, 10}).AddComponent<UISlider>();
    EXPECT_EQ(logs.Count(log::Level::Error, "Slider component not found!"), 1);
    // Here nothing is remembered: without a slider the value set is dropped and Value gives 0,
    // unlike the bare toggle, which keeps its state.
    bare.SetValue(3);
    EXPECT_FLOAT_EQ(bare.Value(), 0);
}

TEST_F(UIControlsTest, InputFieldWrapperSetsTheTextAndThePlaceholder) {
    platform::engine::GameObject& go = Ui("Field", {300, 60});
    // The placeholder is assigned while the field is inactive, so the wrapper finds a complete
    // field when it wakes.
    go.SetActive(false);
    auto& field = go.AddComponent<platform::ui::InputField>();
    auto& placeholder = Ui("Placeholder", {300, 60}, &go).AddComponent<platform::ui::Label>();
    field.SetPlaceholder(&placeholder);
    auto& wrapper = go.AddComponent<UIInputField>();
    go.SetActive(true);
    std::vector<std::string> heard;
    field.onValueChanged = [&](const std::string& t) { heard.push_back(t); };
    wrapper.SetText("용사");
    // Setting the same text again must raise no event, which is why a single entry is expected in
    // heard.
    wrapper.SetText("용사");
    wrapper.SetPlaceHolder("이름을 입력하세요");
    EXPECT_EQ(wrapper.text(), "용사");
    EXPECT_EQ(heard, std::vector<std::string>{"용사"});
    EXPECT_EQ(wrapper.placeHolder(), "이름을 입력하세요");
    EXPECT_EQ(placeholder.Text(), "이름을 입력하세요");
    // The field holds text, so its placeholder object is hidden, though its text can still be
    // changed.
    EXPECT_FALSE(placeholder.GetGameObject().ActiveSelf());

    auto& bare = Ui("Bare", {10, 10}).AddComponent<UIInputField>();
    EXPECT_EQ(logs.Count(log::Level::Error, "InputField component not found!"), 1);
    // Without a field both setters do nothing and both getters return empty strings.
    bare.SetText("x");
    bare.SetPlaceHolder("y");
    EXPECT_EQ(bare.text(), "");
    EXPECT_EQ(bare.placeHolder(), "");
}

// Builds a 300 wide switch with a knob and a label. The children and the button are created before
// UISwitch is added, so it finds a complete object, and the subscription notes each announced
// change.
class UISwitchTest : public UIControlsTest {
protected:
    UISwitch* sw = nullptr;
    platform::ui::RectTransform* box = nullptr;
    platform::ui::Label* text = nullptr;
    std::vector<bool> changes;
    Subscription sub;

    void SetUp() override {
        UIControlsTest::SetUp();
        platform::engine::GameObject& go = Ui("Switch", {300, 100});
        go.AddComponent<platform::ui::Image>();
        box = &platform::ui::RectTransform::Of(Ui("Box", {80, 80}, &go));
        text = &Ui("Text", {150, 80}, &go).AddComponent<platform::ui::Label>();
        go.AddComponent<UIButton>();
        sw = &go.AddComponent<UISwitch>();
        // Subscribed before the first tick, so an announcement made during start-up would show in
        // changes.
        sub = sw->OnValueChanged().Subscribe([this](bool on) { changes.push_back(on); });
        Step();
    }
};

TEST_F(UISwitchTest, TheKnobAndLabelSitAtOppositeEdges) {
    struct Case {
        bool on;
        float boxEdge, boxX, textEdge, textX;
        const char* shown;
        platform::ui::TextAnchor alignment;
    };
    // When on, the knob hangs from the right edge with x = -10 and the label from the left with x
    // = 15; off mirrors both. With an 80 wide knob in a 300 wide switch, that places it at 210 to
    // 290 when on and at 10 to 90 when off.
    const Case cases[] = {
        {true, 1.0f, -10.0f, 0.0f, 15.0f, "On", platform::ui::TextAnchor::MiddleLeft},
        {false, 0.0f, 10.0f, 1.0f, -15.0f, "Off", platform::ui::TextAnchor::MiddleRight},
    };
    // An unusual y makes it visible that changing the state rewrites the pivot's x and leaves its
    // y at 0.25.
    box->SetPivot({0.5f, 0.25f});
    for (const Case& c : cases) {
        sw->SetIsOnWithoutNotify(c.on);
        EXPECT_EQ(box->AnchorMin(), Vector2(c.boxEdge, 0.5f)) << c.on;
        EXPECT_EQ(box->AnchorMax(), Vector2(c.boxEdge, 0.5f)) << c.on;
        EXPECT_EQ(box->Pivot(), Vector2(c.boxEdge, 0.25f)) << "the pivot's y stays";
        EXPECT_FLOAT_EQ(box->AnchoredPosition().x, c.boxX) << c.on;
        const platform::ui::RectTransform& t = platform::ui::RectTransform::Of(text->GetGameObject());
        EXPECT_EQ(t.AnchorMin(), Vector2(c.textEdge, 0.5f)) << c.on;
        EXPECT_FLOAT_EQ(t.AnchoredPosition().x, c.textX) << c.on;
        EXPECT_EQ(text->Text(), c.shown);
        EXPECT_EQ(text->Alignment(), c.alignment);
    }
    EXPECT_TRUE(changes.empty()) << "without notify";
}

TEST_F(UISwitchTest, OnlyAChangeIsAnnouncedAndAClickFlipsOnce) {
    // The switch starts on, so SetIsOn(true) is no change and must stay silent.
    EXPECT_TRUE(sw->IsOn());
    sw->SetIsOn(true);
    EXPECT_TRUE(changes.empty());
    events.Tap(0, {500, 1000});
    EXPECT_FALSE(sw->IsOn());
    // Exactly one entry: a tap handled twice would flip the switch back and leave two.
    EXPECT_EQ(changes, std::vector<bool>{false});
    sw->SetIsOn(true);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    // No error starting with the base class's name means that the switch found the parts it binds.
    EXPECT_EQ(logs.Count(log::Level::Error, "UIBase"), 0);
}

// Builds a row with a check button, its mark and a label, then checks that the handler answers to
// a click and stays silent when the state is set from code.
TEST_F(UIControlsTest, ACheckFlipsOnItsButtonAndUISetCallsNoHandler) {
    platform::engine::GameObject& go = Ui("Agree", {400, 80});
    go.AddComponent<platform::ui::HorizontalLayoutGroup>();
    go.AddComponent<platform::ui::ContentSizeFitter>();
    platform::engine::GameObject& check = Ui("Check", {80, 80}, &go);
    check.AddComponent<platform::ui::Image>();
    check.AddComponent<UIImage>();
    check.AddComponent<UIButton>();
    platform::engine::GameObject& mark = Ui("Obj", {60, 60}, &check);
    platform::engine::GameObject& label = Ui("Text", {200, 80}, &go);
    label.AddComponent<platform::ui::Label>().SetText("약관");
    auto& box = go.AddComponent<UICheck>();
    EXPECT_EQ(box.Script(), "약관") << "the authored label is the script";
    Step();
    EXPECT_EQ(label.GetComponent<platform::ui::Label>()->Text(), "약관") << "UISet at start keeps the authored text";
    std::vector<bool> handled;
    box.CheckHandler = [&](bool on) { handled.push_back(on); };
    // SetScript is followed by UISet and a tick before the label is read, so the test does not
    // depend on which of them writes the text.
    box.SetScript("약관에 동의합니다");
    box.UISet();
    Step();
    EXPECT_EQ(label.GetComponent<platform::ui::Label>()->Text(), "약관에 동의합니다");
    EXPECT_FALSE(mark.ActiveSelf());
    // The check button sits at the group's left edge.
    const auto corners = platform::ui::RectTransform::Of(check).GetWorldCorners();
    events.Tap(0, {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    EXPECT_TRUE(box.IsChecked());
    EXPECT_TRUE(mark.ActiveSelf());
    EXPECT_EQ(handled, std::vector<bool>{true});
    // Sets the state and the mark without calling CheckHandler, so code can show a stored choice
    // without it being taken for a click.
    box.UISet(false);
    EXPECT_FALSE(mark.ActiveSelf());
    EXPECT_EQ(handled, std::vector<bool>{true}) << "UISet with a state calls no handler";
    EXPECT_EQ(logs.Count(log::Level::Error, "UIBase"), 0);
}

TEST_F(UIControlsTest, TheLevelUpButtonShowsWhetherItIsAffordable) {
    platform::engine::GameObject& go = Ui("LevelUp", {200, 100});
    go.AddComponent<platform::ui::Image>();
    platform::engine::GameObject& lack = Ui("Lack", {10, 10}, &go);
    auto& binder = go.AddComponent<UIStateBinder>();
    // Two states with opposite effects on one object: Purchasable hides Lack, Insufficient shows
    // it.
    StateBinding purchasable, insufficient;
    purchasable.stateName = "Purchasable";
    purchasable.features = BindingFeatures::Objects;
    purchasable.deactivateObjects = {&lack};
    insufficient.stateName = "Insufficient";
    insufficient.features = BindingFeatures::Objects;
    insufficient.activateObjects = {&lack};
    binder.SetBindings({purchasable, insufficient});
    auto& button = go.AddComponent<LevelUpBtn>();
    // Going back to false matters: Lack is active when created, so only the last round proves that
    // it is shown again after being hidden.
    for (bool affordable : {false, true, false}) {
        button.SetAffordable(affordable);
        EXPECT_EQ(binder.CurrentState(), std::string(affordable ? "Purchasable" : "Insufficient"));
        EXPECT_EQ(lack.ActiveSelf(), !affordable);
    }
    auto& bare = Ui("Bare", {10, 10}).AddComponent<LevelUpBtn>();
    bare.SetAffordable(true);  // no binder: nothing happens
}

}  // namespace
}  // namespace cb::ui::test
