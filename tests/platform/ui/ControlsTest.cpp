/*
 * Drives the toggle, slider and input field both from code and through pointer events, and checks
 * the value, the visuals tied to it and the change callback together. The shared rule is that a
 * callback runs once per real change: setting an equal value raises nothing, and the WithoutNotify
 * setters update the visuals silently. Callbacks write into a list, whose full contents are
 * compared so that an extra or missing call shows up. Steps within a test build on each other, so
 * their order matters.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Controls.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tests/platform/ui/UiFixture.h"

namespace cb::platform::ui::test {
namespace {

// Adds an event system over the fixture's world, so that taps reach the controls by hit testing
// rather than by direct calls. The string list records what the callbacks were given, in order.
class ControlsTest : public UiFixture {
protected:
    EventSystem events{world};
    std::vector<std::string> changes;
};

TEST_F(ControlsTest, AToggleFlipsOnAClickAndRaisesOncePerChange) {
    engine::GameObject& box = Ui("Box", nullptr, {100, 100});
    box.AddComponent<Image>();
    Toggle& toggle = box.AddComponent<Toggle>();
    engine::GameObject& mark = Ui("Mark", &box, {60, 60});
    Graphic& markImage = mark.AddComponent<Image>();
    // The mark lies over the middle of the box, where the taps land. It must not take the hit
    // itself, so that the box's image receives it.
    markImage.SetRaycastTarget(false);
    // Assigning the mark brings it in line with the current state at once, without waiting for a
    // first change.
    toggle.SetMark(&markImage);
    EXPECT_FALSE(mark.ActiveSelf()) << "off at first: no mark";
    toggle.onValueChanged = [&](bool on) { changes.push_back(on ? "on" : "off"); };

    events.Tap(0, {500, 1000});
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(mark.ActiveSelf());
    toggle.SetIsOn(true);  // no change: nothing raised
    events.Tap(0, {500, 1000});
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(mark.ActiveSelf());
    // The mark follows although the list does not grow, which leaves the toggle on for the part
    // below.
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(mark.ActiveSelf());
    EXPECT_EQ(changes, (std::vector<std::string>{"on", "off"}));

    toggle.interactable = false;
    events.Tap(0, {500, 1000});
    EXPECT_TRUE(toggle.IsOn()) << "a toggle that is not interactable ignores the pointer";
    toggle.SetIsOn(false);
    EXPECT_FALSE(toggle.IsOn()) << "but takes a value from code";
    EXPECT_EQ(changes, (std::vector<std::string>{"on", "off", "off"}));
}

TEST_F(ControlsTest, ASliderKeepsItsValueInItsRange) {
    // Values are clamped to the range and normalized as (value - min) / (max - min): -3 in -4 to
    // -2 gives 1 / 2 = 0.5. With whole numbers 2.6 becomes 3 and the normalized value follows the
    // rounded one, 0.3. An empty range has no width to divide by and reports 0.
    struct Case {
        const char* what;
        float min, max;
        bool whole;
        float set;
        float value;
        float normalized;
    } cases[] = {
        {"inside", 0, 10, false, 2.5f, 2.5f, 0.25f},
        {"below", 0, 10, false, -3, 0, 0},
        {"above", 0, 10, false, 12, 10, 1},
        {"negative range", -4, -2, false, -3, -3, 0.5f},
        {"whole numbers round", 0, 10, true, 2.6f, 3, 0.3f},
        {"whole numbers clamp first", 0, 10, true, 10.7f, 10, 1},
        {"empty range", 5, 5, false, 7, 5, 0},
    };
    for (const Case& c : cases) {
        Slider& s = Ui(c.what).AddComponent<Slider>();
        s.SetMaxValue(c.max);
        s.SetMinValue(c.min);
        s.SetWholeNumbers(c.whole);
        s.SetValue(c.set);
        EXPECT_FLOAT_EQ(s.Value(), c.value) << c.what;
        EXPECT_FLOAT_EQ(s.NormalizedValue(), c.normalized) << c.what;
    }
}

TEST_F(ControlsTest, ASliderRaisesOncePerChangeAndMovesItsFillAndHandle) {
    Slider& s = Ui("Slider", nullptr, {400, 40}).AddComponent<Slider>();
    s.GetGameObject().AddComponent<Image>();
    engine::GameObject& fill = Ui("Fill", &s.GetGameObject(), {0, 0});
    engine::GameObject& handle = Ui("Handle", &s.GetGameObject(), {20, 0});
    s.fillRect = &R(fill);
    s.handleRect = &R(handle);
    // Done before the callback is attached, so the list holds only what the calls below raise.
    s.SetMaxValue(4);
    std::vector<float> values;
    s.onValueChanged = [&](float v) { values.push_back(v); };
    s.SetValue(1);
    s.SetValue(1);   // the same value: nothing raised
    s.SetValue(-1);  // to the minimum
    // Leaves the value at 2 without an entry in the list. Fill and handle still move to 2 / 4 =
    // 0.5, and the smaller maximum below has something to pull down.
    s.SetValueWithoutNotify(2);
    EXPECT_EQ(values, (std::vector<float>{1, 0}));
    ExpectNear(R(fill).AnchorMax(), {0.5f, 1});
    ExpectNear(R(handle).AnchorMin(), {0.5f, 0});
    // A smaller maximum pulls the value down, and that is a change.
    s.SetMaxValue(1);
    EXPECT_EQ(values, (std::vector<float>{1, 0, 1}));
    EXPECT_FLOAT_EQ(s.MinValue(), 0);
    // A minimum above the maximum takes the maximum along.
    s.SetMinValue(3);
    // The range was 0 to 1, so a minimum of 3 lifts the maximum to 3 and the value with it. That
    // raises a single change, not one per limit.
    EXPECT_FLOAT_EQ(s.MaxValue(), 3);
    EXPECT_FLOAT_EQ(s.Value(), 3);
    EXPECT_EQ(values, (std::vector<float>{1, 0, 1, 3}));
}

TEST_F(ControlsTest, ASliderFollowsThePointerOnlyWhenInteractable) {
    // 400 wide at the screen's centre: its track runs from x 300 to 700.
    Slider& s = Ui("Slider", nullptr, {400, 40}).AddComponent<Slider>();
    s.GetGameObject().AddComponent<Image>();
    s.SetMaxValue(100);
    std::vector<float> values;
    s.onValueChanged = [&](float v) { values.push_back(v); };
    // 100 pixels into a track of 400 is a quarter, so the press alone already sets 25 of 100.
    events.PointerDown(0, {400, 1000});
    EXPECT_NEAR(s.Value(), 25, 1e-3);
    events.PointerMove(0, {600, 1000});
    // The drag keeps following outside the slider's rectangle, and the value stops at the maximum.
    events.PointerMove(0, {900, 1000});  // beyond the track's end
    events.PointerUp(0, {900, 1000});
    EXPECT_NEAR(s.Value(), 100, 1e-3);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.front(), 25, 1e-3);
    // Only the first and last values are pinned down; how many are raised during the moves is left
    // open.
    EXPECT_NEAR(values.back(), 100, 1e-3);

    s.interactable = false;
    const size_t raised = values.size();
    // The track's left end would mean 0, so an unchanged 100 proves that the press was ignored.
    events.PointerDown(0, {300, 1000});
    events.PointerUp(0, {300, 1000});
    EXPECT_NEAR(s.Value(), 100, 1e-3);
    EXPECT_EQ(values.size(), raised);
}

TEST_F(ControlsTest, AnInputFieldShowsItsTextOrItsPlaceholderAndRaisesOncePerChange) {
    engine::GameObject& go = Ui("Field", nullptr, {300, 60});
    InputField& field = go.AddComponent<InputField>();
    Label& text = Ui("Text", &go).AddComponent<Label>();
    Label& placeholder = Ui("Placeholder", &go).AddComponent<Label>();
    placeholder.SetText("이름");
    field.SetTextComponent(&text);
    field.SetPlaceholder(&placeholder);
    EXPECT_TRUE(placeholder.GetGameObject().ActiveSelf()) << "empty at first";
    field.onValueChanged = [&](const std::string& t) { changes.push_back(t); };
    // Each step starts from the text the previous one left. The repeated "용사" raises nothing, and
    // neither does the last "Kim", since the silent step before it had already stored that text.
    // That leaves two changes out of five steps.
    struct Step {
        const char* set;
        bool notify;
        bool placeholderShown;
    } steps[] = {{"용사", true, false}, {"용사", true, false}, {"", true, true}, {"Kim", false, false}, {"Kim", true, false}};
    for (const Step& st : steps) {
        if (st.notify) field.SetText(st.set);
        else field.SetTextWithoutNotify(st.set);
        EXPECT_EQ(field.Text(), st.set);
        EXPECT_EQ(text.Text(), st.set);
        // Visibility depends on whether the text is empty, not on how it was set, so the silent
        // setter has to hide the placeholder too.
        EXPECT_EQ(placeholder.GetGameObject().ActiveSelf(), st.placeholderShown) << st.set;
    }
    EXPECT_EQ(changes, (std::vector<std::string>{"용사", ""}));
    // The placeholder is only shown and hidden; its own text is never overwritten by the field's.
    EXPECT_EQ(placeholder.Text(), "이름");
}

}  // namespace
}  // namespace cb::platform::ui::test
