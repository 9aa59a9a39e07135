// The countdown clocks on the virtual clock, their formats from the language table, the lock
// overlay and the select-mode prompt.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lobby/clock/UIClock.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/render/WidgetScreen.h"
#include "ui/framework/UIWidgets.h"

namespace cb::lobby::test {
namespace {

using Span = UIClock::Span;
using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// The virtual clock named clock and the frame loop come from the base fixture. A test that moves
// time therefore steps the same loop that drives the engine below, and no test waits on real time.
class UIClockTest : public text::testing::LocalizationTest {
protected:
    // The expected strings below are spelled by the language table in the source tree, so an edit
    // to its clock templates can break these tests without a change to the clock. A file that
    // fails to open gives an empty string here and raises no error at this point.
    void SetUp() override {
        LocalizationTest::SetUp();
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
    }
    // Each call builds a new object and points label at the new text, so label belongs to the
    // clock made last, while earlier clocks stay in the world. The format and the label are in
    // place before the caller's Set, which writes the text at once.
    template <class Clock = UIClock>
    Clock& MakeClock(ClockDisplayFormat format) {
        platform::engine::GameObject& go = world.CreateGameObject("Clock");
        label = &world.CreateGameObject("Text", &go).AddComponent<platform::ui::Label>();
        auto& clock = go.AddComponent<Clock>();
        clock.displayFormat = format;
        clock.SetText(label);
        return clock;
    }

    log::LogCapture logs;
    platform::engine::World world;
    // Holds references to loop and world, so it has to be declared after world. Members are
    // destroyed in reverse order, which takes the engine down before the world it refers to.
    platform::engine::Engine engine{loop, world};
    platform::ui::Label* label = nullptr;
};

// The text shows whole seconds rounded down. 90.4 s shows 90 as 1m 30s, 0.35 s later 90.05 s still
// shows 90, and another 0.1 s leaves 89.95 s, which shows 89.
TEST_F(UIClockTest, ACountdownRefreshesOncePerWholeSecondAndCompletesOnce) {
    UIClock& countdown = MakeClock(ClockDisplayFormat::Full);
    int completed = 0;
    countdown.OnComplete = [&] { ++completed; };
    std::vector<std::string> shown;
    countdown.Set(Span(90.4));
    shown.push_back(label->Text());
    EXPECT_EQ(label->Text(), "1m 30s");
    clock.AdvanceSeconds(0.35);
    EXPECT_EQ(label->Text(), "1m 30s");
    clock.AdvanceSeconds(0.1);
    EXPECT_EQ(label->Text(), "1m 29s") << "fewer than 90 whole seconds remain";
    // The 600 frames make ten seconds and take the remaining time from 89.95 s to about 79.95 s.
    // Counting changes of the text rather than reading only its end shows that frames within one
    // second leave it alone.
    int changes = 0;
    std::string last = label->Text();
    for (int frame = 0; frame < 60 * 10; ++frame) {
        clock.StepFrame();
        if (label->Text() != last) ++changes, last = label->Text();
    }
    EXPECT_EQ(changes, 10) << "one change per second";
    EXPECT_EQ(label->Text(), "1m 19s");
    // Up to here 10.45 s have passed. Adding 79.9 s gives 90.35 s, just short of the 90.4 s that
    // were set, and the next 0.1 s crosses the end. Both steps depend on the earlier advances, so
    // changing one of those moves the completion.
    clock.AdvanceSeconds(79.9);
    EXPECT_EQ(completed, 0);
    clock.AdvanceSeconds(0.1);
    EXPECT_EQ(completed, 1) << "about 90.4 s after the call";
    EXPECT_EQ(label->Text(), "0m 0s");
    EXPECT_FALSE(countdown.IsRunning());
    clock.AdvanceSeconds(1);
    EXPECT_EQ(completed, 1);
}

// The completion is raised inside Set itself, before another frame runs, and Set has to leave the
// clock stopped. Otherwise the next frame would find no time left and raise it again.
TEST_F(UIClockTest, SettingZeroOnARunningClockCompletesOnceAndStops) {
    UIClock& countdown = MakeClock(ClockDisplayFormat::MinuteSecond);
    int completed = 0;
    countdown.OnComplete = [&] { ++completed; };
    countdown.Set(minutes(3));
    clock.AdvanceSeconds(1);
    countdown.Set(Span::zero());
    EXPECT_EQ(completed, 1);
    clock.AdvanceSeconds(1);
    EXPECT_EQ(completed, 1) << "no second time on the next frame";
    EXPECT_EQ(label->Text(), "0m 0s");
}

TEST_F(UIClockTest, EachFormatFromTheLanguageTable) {
    // Full drops the seconds once there are days, and starts at minutes even when they are 0.
    // MinuteSecond has no hours, so 2 h 5 m becomes 125m. Cascade shows a single unit: days and
    // hours round down, 5 h 59 m giving 5h, but minutes round up, so 59 m 1 s gives 60m and 0.2 s
    // gives 1m instead of nothing.
    const struct {
        ClockDisplayFormat Format;
        Span Remaining;
        const char* Text;
    } rows[] = {
        {ClockDisplayFormat::Full, days(2) + hours(3) + minutes(4) + seconds(5), "2d 3h 4m"},
        {ClockDisplayFormat::Full, hours(26) - days(1) + minutes(1) + seconds(2), "2h 1m 2s"},
        {ClockDisplayFormat::Full, seconds(59), "0m 59s"},
        {ClockDisplayFormat::MinuteSecond, hours(2) + minutes(5) + seconds(7), "125m 7s"},
        {ClockDisplayFormat::Cascade, days(1) + hours(3), "1d"},
        {ClockDisplayFormat::Cascade, hours(5) + minutes(59), "5h"},
        {ClockDisplayFormat::Cascade, minutes(59) + seconds(1), "60m"},
        {ClockDisplayFormat::Cascade, Span(0.2), "1m"},
        {ClockDisplayFormat::Custom, days(1) + hours(2) + minutes(3) + seconds(4), "1D 02:03:04"},
    };
    // A new clock per row keeps a text left by the row before from satisfying the check.
    for (const auto& row : rows) {
        UIClock& countdown = MakeClock(row.Format);
        countdown.Set(row.Remaining);
        EXPECT_EQ(label->Text(), row.Text);
    }
    // The key picks another template from the table. FormatCustom leaves a placeholder it does not
    // fill as it stands, so {0} comes back unchanged. The cascade call below needs no clock
    // object: 49 h is two days and one hour, and the hour is dropped.
    UIClock& custom = MakeClock(ClockDisplayFormat::Custom);
    custom.customFormatKey = "Code.Common.Chapter";  // a template of the table: "Chapter {0}"
    EXPECT_EQ(custom.FormatCustom(hours(1)), "Chapter {0}");
    EXPECT_EQ(UIClock::FormatCascade(hours(49)), "2d");
}

// The three labels change meaning with the length of the time. Below one day they are hours,
// minutes and seconds, and from one day on days, hours and minutes. 123 h is 5 days and 3 hours,
// so the first text is 05 and not 123.
TEST_F(UIClockTest, ThePanelSplitsTheTimeIntoThreeTwoDigitTexts) {
    platform::engine::GameObject& go = world.CreateGameObject("Panel");
    auto& a = world.CreateGameObject("A", &go).AddComponent<platform::ui::Label>();
    auto& b = world.CreateGameObject("B", &go).AddComponent<platform::ui::Label>();
    auto& c = world.CreateGameObject("C", &go).AddComponent<platform::ui::Label>();
    auto& panel = go.AddComponent<UIClockPannel>();
    panel.SetTexts(&a, &b, &c);
    panel.Set(hours(5) + minutes(4) + seconds(3));
    EXPECT_EQ(a.Text() + ":" + b.Text() + ":" + c.Text(), "05:04:03");
    panel.Set(days(3) + hours(7) + minutes(9));
    EXPECT_EQ(a.Text() + ":" + b.Text() + ":" + c.Text(), "03:07:09");
    panel.Set(hours(123));
    EXPECT_EQ(a.Text(), "05") << "days from one day on";
}

TEST_F(UIClockTest, TheSliderShowsTheElapsedShare) {
    auto& countdown = MakeClock<UIClockSlider>(ClockDisplayFormat::MinuteSecond);
    auto& slider = world.CreateGameObject("Slider").AddComponent<platform::ui::Slider>();
    countdown.SetSlider(&slider);
    // The second argument is the full length that the share is measured against. With 30 s left of
    // 120 s, 90 s have elapsed, which is 0.75. After 15.1 s more the share is 105.1 / 120, about
    // 0.876, and the tolerance of 0.01 also admits a slider that moves in whole seconds.
    countdown.Set(seconds(30), 120);
    EXPECT_FLOAT_EQ(slider.Value(), 0.75f);
    clock.AdvanceSeconds(15.1);
    EXPECT_NEAR(slider.Value(), 0.875f, 0.01f);
    int completed = 0;
    countdown.OnComplete = [&] { ++completed; };
    // SetStatic shows the full 120 s with nothing elapsed and ends the countdown that was running.
    // The 200 s that follow would outlast either time, so a clock still counting would raise the
    // completion.
    countdown.SetStatic(120);
    EXPECT_FALSE(countdown.IsRunning());
    EXPECT_FLOAT_EQ(slider.Value(), 0);
    EXPECT_EQ(label->Text(), "2m 0s");
    clock.AdvanceSeconds(200);
    EXPECT_EQ(completed, 0) << "a static clock has no completion";
}

TEST_F(UIClockTest, TheLockOverlayAndTheSelectModePrompt) {
    platform::engine::GameObject& lockObject = world.CreateGameObject("Lock");
    // The starting alpha of 0.5 is neither of the two values expected later. Locking must raise it
    // to 1 and unlocking lower it to 0, both leaving red, green and blue as they were.
    const auto image = [&](const char* n) -> ui::UIImage& {
        platform::engine::GameObject& child = world.CreateGameObject(n, &lockObject);
        child.AddComponent<platform::ui::Image>().SetColor({0.2f, 0.4f, 0.6f, 0.5f});
        return child.AddComponent<ui::UIImage>();
    };
    ui::UIImage& bg = image("Bg");
    ui::UIImage& icon = image("Icon");
    auto& lock = lockObject.AddComponent<UILock>();
    lock.SetParts(&bg, &icon);
    lock.Set(true);
    EXPECT_EQ(bg.Image()->GetColor(), (platform::ui::Color{0.2f, 0.4f, 0.6f, 1}));
    lock.Set(false);
    EXPECT_EQ(icon.Image()->GetColor(), (platform::ui::Color{0.2f, 0.4f, 0.6f, 0}));

    platform::engine::GameObject& popupObject = world.CreateGameObject("UISelectMode");
    platform::engine::GameObject& cancelObject = world.CreateGameObject("Cancel", &popupObject);
    cancelObject.AddComponent<platform::ui::Image>();
    auto& cancel = cancelObject.AddComponent<ui::UIButton>();
    auto& prompt = world.CreateGameObject("Prompt", &popupObject).AddComponent<platform::ui::Label>();
    auto& mode = popupObject.AddComponent<UISelectMode>();
    mode.SetParts(&cancel, &prompt);
    int exited = 0;
    mode.UISet("Choose a card to upgrade", [&] { ++exited; });
    EXPECT_EQ(prompt.Text(), "Choose a card to upgrade");
    platform::ui::PointerEventData e;
    // The handlers are called directly, without an event system or a pointer hit. The assertion
    // stops the test if the popup has attached no click handler, since the loop below dereferences
    // the list.
    ASSERT_NE(cancel.GetEvent(ui::UIEvent::Click), nullptr);
    for (const auto& handler : *cancel.GetEvent(ui::UIEvent::Click)) (*handler)(e);
    EXPECT_EQ(exited, 1) << "leaving by the cancel button calls the exit";
}

}  // namespace
}  // namespace cb::lobby::test

namespace cb::lobby::test {
namespace {

TEST_F(UIClockTest, ATextClockAPanelASliderClockAndALockOnScreen) {
    testfixtures::WidgetScreen screen(world, 720, 360);
    platform::engine::GameObject& textClock = screen.Box("Clock", nullptr, {-170, 120}, {320, 60}, platform::ui::Color{1, 1, 1, 0.06f});
    // No displayFormat is set on this clock, so the picture also depends on the default format of
    // UIClock. Changing that default can change the golden image.
    auto& text = textClock.AddComponent<UIClock>();
    text.SetText(&screen.Text("Text", &textClock, {0, 0}, {300, 50}, 32));
    text.Set(days(1) + hours(4) + minutes(30));

    platform::engine::GameObject& panel = screen.Box("Panel", nullptr, {170, 120}, {320, 60});
    platform::ui::Label* parts[3];
    for (int i = 0; i < 3; ++i) {
        screen.Box("Cell", &panel, {-100.0f + 100.0f * static_cast<float>(i), 0}, {80, 60}, platform::ui::Color{0.22f, 0.24f, 0.32f, 1});
        parts[i] = &screen.Text("Digits", &panel, {-100.0f + 100.0f * static_cast<float>(i), 0}, {60, 50}, 34);
        parts[i]->SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    }
    auto& pannel = panel.AddComponent<UIClockPannel>();
    pannel.SetTexts(parts[0], parts[1], parts[2]);
    pannel.Set(hours(5) + minutes(4) + seconds(3));

    platform::engine::GameObject& sliderClock = screen.Box("SliderClock", nullptr, {0, 0}, {660, 90});
    platform::engine::GameObject& track = screen.Box("Track", &sliderClock, {0, -25}, {640, 20}, platform::ui::Color{0.3f, 0.3f, 0.35f, 1});
    platform::engine::GameObject& fill = screen.Box("Fill", &track, {0, 0}, {0, 0}, platform::ui::Color{0.3f, 0.7f, 0.9f, 1});
    // The fill hangs on the left edge of the track with a pivot on its left side and no size of
    // its own. Any width it has in the picture comes from the slider, which stands at 0.75 for 30
    // s left of 120 s.
    auto& fillRect = platform::ui::RectTransform::Of(fill);
    fillRect.SetAnchors({0, 0}, {0, 1});
    fillRect.SetPivot({0, 0.5f});
    auto& slider = track.AddComponent<platform::ui::Slider>();
    slider.fillRect = &fillRect;
    auto& sliding = sliderClock.AddComponent<UIClockSlider>();
    sliding.displayFormat = ClockDisplayFormat::MinuteSecond;
    sliding.SetText(&screen.Text("Text", &sliderClock, {0, 20}, {300, 40}, 28));
    sliding.SetSlider(&slider);
    sliding.Set(seconds(30), 120);

    platform::engine::GameObject& lockObject = screen.Box("Lock", nullptr, {0, -120}, {120, 120});
    // Both parts start at alpha 0.2. Set(true) has to bring them to full opacity, so a faint lock
    // in the picture means the overlay was not applied.
    platform::engine::GameObject& bg = screen.Box("Bg", &lockObject, {0, 0}, {120, 120}, platform::ui::Color{0, 0, 0, 0.2f});
    platform::engine::GameObject& icon = screen.Box("Icon", &lockObject, {0, 0}, {48, 48}, platform::ui::Color{0.9f, 0.75f, 0.3f, 0.2f});
    auto& lock = lockObject.AddComponent<UILock>();
    lock.SetParts(&bg.AddComponent<ui::UIImage>(), &icon.AddComponent<ui::UIImage>());
    lock.Set(true);
    // Check answers with an empty string when the picture agrees with the golden one. Comparing
    // with an empty string makes the test print whatever text it returns otherwise.
    EXPECT_EQ(screen.Check("clocks_and_lock", "tests/lobby/clock/golden"), "");
}

}  // namespace
}  // namespace cb::lobby::test
