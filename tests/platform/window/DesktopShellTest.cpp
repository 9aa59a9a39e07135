/*
 * Tests the desktop shell with a hidden, software-drawn window on SDL's dummy driver, so neither a
 * screen nor a user is needed. Input tests push made-up SDL events into the queue; PumpEvents
 * turns window points into reference coordinates (1080 x 2160, y upwards) and passes them to the
 * event system, where a probe component writes down what reaches it. Other tests run real frames
 * to check time scaling, or draw one and read its pixels back. Nothing pushed has an effect until
 * the shell pumps or runs a frame, so the order of push, pump and check matters throughout.
 */
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/async/Async.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/Fonts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/window/DesktopShell.h"

namespace cb::platform::window::test {
namespace {

// A point is first scaled from window to drawable, then the letterbox offset is taken off, the
// rest divided by the box's scale, and y turned over. For the high-DPI left bar, (100, 270)
// becomes drawable (200, 540); the scale is 1080 / 2160 = 0.5 and the left offset (1920 - 540) / 2
// = 690, so x = (200 - 690) / 0.5 = -980 and y = 2160 - 540 / 0.5 = 1080.
TEST(WindowMappingTest, WindowPointsMapThroughTheDrawableRatioAndTheLetterbox) {
    struct Case {
        const char* name;
        WindowSize window, drawable;
        Vector2 point;
        Vector2 reference;
        bool inside;
    };
    const Case cases[] = {
        {"default window, centre", {540, 1080}, {540, 1080}, {270, 540}, {540, 1080}, true},
        {"default window, top-left", {540, 1080}, {540, 1080}, {0, 0}, {0, 2160}, true},
        {"high-DPI: the drawable twice the window", {540, 1080}, {1080, 2160}, {270, 540}, {540, 1080}, true},
        {"high-DPI, a quarter in", {540, 1080}, {1080, 2160}, {135, 810}, {270, 540}, true},
        {"landscape high-DPI, centre", {960, 540}, {1920, 1080}, {480, 270}, {540, 1080}, true},
        {"landscape high-DPI, left bar", {960, 540}, {1920, 1080}, {100, 270}, {-980, 1080}, false},
        {"landscape, right bar", {1920, 1080}, {1920, 1080}, {1500, 540}, {1620, 1080}, false},
        {"too tall, bar below", {540, 1200}, {540, 1200}, {270, 1150}, {540, -20}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Points over a bar are not clamped: they map to coordinates outside the reference area,
        // and Contains tells the two apart.
        const Vector2 ref = WindowToReference(c.point, c.window, c.drawable);
        EXPECT_NEAR(ref.x, c.reference.x, 0.01f);
        EXPECT_NEAR(ref.y, c.reference.y, 0.01f);
        EXPECT_EQ(render::Letterbox::Fit(c.drawable.width, c.drawable.height).Contains(ref), c.inside);
    }
}

TEST(WindowMappingTest, WindowSizesParseAsWidthByHeight) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    // Either case of the x will do, but the whole text must match: a missing side, a third number,
    // a sign or a leading space fails. Zero and overly large sides fail too, so a parsed size can
    // be used for a window as it is.
    const Case cases[] = {{"540x1080", true, 540, 1080}, {"1080X2160", true, 1080, 2160}, {"1x1", true, 1, 1},
                          {"0x100", false, 0, 0},       {"540x", false, 0, 0},          {"x1080", false, 0, 0},
                          {"540", false, 0, 0},         {"540x1080x2", false, 0, 0},    {"-5x10", false, 0, 0},
                          {"99999x100", false, 0, 0},   {" 540x1080", false, 0, 0},     {"", false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<WindowSize> r = ParseWindowSize(c.text);
        ASSERT_EQ(r.Ok(), c.ok) << r.Error;
        if (!c.ok) {
            EXPECT_EQ(r.Kind, ErrorKind::InvalidInput);
            continue;
        }
        EXPECT_EQ(r.Value.width, c.w);
        EXPECT_EQ(r.Value.height, c.h);
    }
}

void ExpectPosition(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

// Writes every event it gets into a journal as "<event>" or "<event>#<pointer id>".
class Probe final : public engine::Component,
                    public ui::IPointerDownHandler,
                    public ui::IPointerUpHandler,
                    public ui::IPointerClickHandler,
                    public ui::IBeginDragHandler,
                    public ui::IDragHandler,
                    public ui::IEndDragHandler {
public:
    explicit Probe(std::vector<std::string>& journal) : journal_(journal) {}
    void OnPointerDown(ui::PointerEventData& e) override { Log("down", e); }
    void OnPointerUp(ui::PointerEventData& e) override { Log("up", e); }
    void OnPointerClick(ui::PointerEventData& e) override { Log("click", e); }
    void OnBeginDrag(ui::PointerEventData& e) override { Log("drag.begin", e); }
    void OnDrag(ui::PointerEventData& e) override { Log("drag", e); }
    void OnEndDrag(ui::PointerEventData& e) override { Log("drag.end", e); }

private:
    // The mouse is pointer 0 and gets no suffix, so its lines stay plain; finger pointer 1 gives
    // "down#1".
    void Log(const char* what, const ui::PointerEventData& e) {
        journal_.push_back(std::string(what) + (e.pointerId ? "#" + std::to_string(e.pointerId) : ""));
    }
    // Refers to the fixture's own vector. Journal() swaps that vector's contents out but never
    // replaces the vector, so the reference holds between calls.
    std::vector<std::string>& journal_;
};

class DesktopShellTest : public ::testing::Test {
protected:
    loop::FrameLoop loop;
    engine::World world;
    render::Fonts fonts;
    ui::EventSystem events{world};
    std::vector<std::string> journal;
    engine::GameObject* canvasObject = nullptr;
    // Declared last so that it is destroyed first, while the loop, world, fonts and event system
    // it was given still exist.
    std::unique_ptr<DesktopShell> shell;

    // SDL reads this variable when its video part starts, so it must be set before the first
    // window is opened.
    static void SetUpTestSuite() { ::setenv("SDL_VIDEODRIVER", "dummy", 1); }

    void SetUp() override {
        canvasObject = &world.CreateGameObject("Canvas");
        ui::RectTransform::Of(*canvasObject);
        canvasObject->AddComponent<ui::Canvas>().SetScreenSize({1080, 2160});
    }

    // A window of the given size in points (hidden, software drawn); its old events dropped.
    void Open(WindowSize size = {540, 1080}, float speed = 1.0f) {
        ShellOptions o;
        o.size = size;
        o.hidden = true;
        o.hardware = false;
        o.speed = speed;
        o.frame.background = {0.2f, 0.2f, 0.2f, 1};
        Result<std::unique_ptr<DesktopShell>> r = DesktopShell::Open(loop, world, fonts, o);
        ASSERT_TRUE(r.Ok()) << r.Error;
        // On a second call in one test the new window already exists when this assignment destroys
        // the old shell.
        shell = std::move(r.Value);
        shell->SetEventSystem(&events);
        // Opening a window can queue events of its own, such as focus changes, which would mix
        // with the ones a test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // A 200 x 200 button at the reference area's centre (540, 1080).
    engine::GameObject& Button(Vector2 size = {200, 200}) {
        engine::GameObject& go = world.CreateGameObject("Button", canvasObject);
        auto& rt = ui::RectTransform::Of(go);
        rt.SetSizeDelta(size);
        go.AddComponent<ui::Image>().SetColor({0, 0, 1, 1});
        go.AddComponent<Probe>(journal);
        return go;
    }

    // SDL copies the event into its queue, so a local one will do. It returns 1 when queued, 0
    // when a filter dropped it and a negative number on error.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Positions are window points, not reference pixels. SDL_Event is a union, so motion and
    // button events must be filled through their own members.
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    // SDL gives finger positions as fractions of the window, so 0.5, 0.5 is the centre at any
    // size.
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    static void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        Push(e);
    }
    static void Key(SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        Push(e);
    }
    // Gives only the lines since the last call: the swap leaves the journal empty, so every check
    // covers just the events pushed after the one before.
    std::vector<std::string> Journal() {
        shell->PumpEvents();
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }
};

using Lines = std::vector<std::string>;

TEST_F(DesktopShellTest, AMousePressReleaseClicksAndAMoveDragsThroughTheLetterbox) {
    Open({1080, 1080});  // square: the area is 540 wide from x 270, at half scale
    Button();
    Mouse(SDL_MOUSEBUTTONDOWN, 540, 540);
    Mouse(SDL_MOUSEBUTTONUP, 540, 540);
    EXPECT_EQ(Journal(), (Lines{"down", "up", "click"}));
    EXPECT_TRUE(shell->Mouse().ReleasedThisFrame);
    ExpectPosition(shell->Mouse().Position, {540, 1080});

    Mouse(SDL_MOUSEBUTTONDOWN, 540, 540);
    EXPECT_EQ(Journal(), (Lines{"down"}));
    EXPECT_TRUE(shell->Mouse().PressedThisFrame);
    Mouse(SDL_MOUSEMOTION, 560, 540);  // 40 reference pixels: past the drag threshold
    EXPECT_EQ(Journal(), (Lines{"drag.begin", "drag"}));
    EXPECT_TRUE(shell->Mouse().Pressed);
    EXPECT_FALSE(shell->Mouse().PressedThisFrame) << "the press was the frame before";
    // The button still gets the release although the pointer moved, and "up" comes before
    // "drag.end".
    Mouse(SDL_MOUSEBUTTONUP, 560, 540);
    EXPECT_EQ(Journal(), (Lines{"up", "drag.end"})) << "no click after a drag";

    // Over the left bar: the toolkit sees nothing; the polled state says where it was.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 540);
    // x = 100 maps to (100 - 270) / 0.5 = -340, left of the area.
    Mouse(SDL_MOUSEBUTTONUP, 100, 540);
    EXPECT_EQ(Journal(), Lines{});
    EXPECT_FALSE(shell->Mouse().InsideReferenceArea);
    EXPECT_FALSE(events.IsPressed(0));
    // A press begun inside and released over a bar ends the press without a click.
    Mouse(SDL_MOUSEBUTTONDOWN, 540, 540);
    // x = 1000 maps to 1460, past the area's 1080. The release must still get through, or the
    // pointer would stay pressed in the event system.
    Mouse(SDL_MOUSEBUTTONUP, 1000, 540);
    EXPECT_EQ(Journal(), (Lines{"down", "up"}));
}

TEST_F(DesktopShellTest, TouchFingersArePointersOfTheirOwnAndTheFirstIsThePolledTouch) {
    Open();
    Button();
    Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    // 0.52 of 540 points is about 562 in reference pixels, still on the button, which spans 440 to
    // 640.
    Finger(SDL_FINGERDOWN, 99, 0.52f, 0.5f);
    // SDL's mouse echo of a touch is not a second pointer.
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 540, SDL_TOUCH_MOUSEID);
    EXPECT_EQ(Journal(), (Lines{"down#1", "down#2"}));
    EXPECT_TRUE(shell->Touch().Known);
    EXPECT_EQ(shell->Touch().Kind, PointerKind::Touch);
    EXPECT_EQ(shell->Touch().PointerId, 1);
    EXPECT_TRUE(shell->Touch().PressedThisFrame);
    EXPECT_FALSE(shell->Mouse().Known);
    ExpectPosition(shell->Touch().Position, {540, 1080});

    // Lifting finger 77 frees pointer id 1 while finger 99 keeps id 2. That is why the next finger
    // below becomes 1 and not 3.
    Finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    EXPECT_EQ(Journal(), (Lines{"up#1", "click#1"}));
    EXPECT_TRUE(shell->Touch().ReleasedThisFrame);
    // A new finger takes the lowest free id.
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    EXPECT_EQ(Journal(), (Lines{"down#1"}));
    EXPECT_TRUE(events.IsPressed(2));
    Finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 99, 0.52f, 0.5f);
    EXPECT_EQ(Journal(), (Lines{"up#1", "click#1", "up#2", "click#2"}));
    EXPECT_TRUE(shell->Touch().Known) << "lifted this frame";
    // The touch stays known for the frame it lifts in, so that code polling the state can see the
    // release. It takes one more pump to clear it.
    shell->PumpEvents();
    EXPECT_FALSE(shell->Touch().Known) << "no finger since: the mouse has the word again";
    // A finger lifted that the window never saw go down is ignored.
    Finger(SDL_FINGERUP, 1234, 0.5f, 0.5f);
    EXPECT_EQ(Journal(), Lines{});
}

TEST_F(DesktopShellTest, TheWheelScrollsTheViewUnderTheMouse) {
    Open();
    engine::GameObject& view = world.CreateGameObject("View", canvasObject);
    ui::RectTransform::Of(view).SetSizeDelta({400, 400});
    view.AddComponent<ui::Image>();
    auto& scroll = view.AddComponent<ui::ScrollRect>();
    engine::GameObject& content = world.CreateGameObject("Content", &view);
    auto& rt = ui::RectTransform::Of(content);
    // 2000 tall in a view of 400 leaves 1600 to scroll, so the 120 expected below is not a clamped
    // value.
    rt.SetSizeDelta({400, 2000});
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    scroll.SetContent(&rt);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;  // two notches towards the user
    // The wheel event is pushed without a position, so the shell must already know where the mouse
    // is. Two notches then move the content 120, or 60 a notch.
    Mouse(SDL_MOUSEMOTION, 270, 540);
    Push(wheel);
    shell->PumpEvents();
    EXPECT_FLOAT_EQ(rt.AnchoredPosition().y, 120.0f);
    // Over a bar nothing scrolls.
    Mouse(SDL_MOUSEMOTION, 270, 1079);
    shell->PumpEvents();
    // The first window has the reference area's shape and so no bars. The square one has a bar on
    // the left, where x = 50 maps to -440.
    Open({1080, 1080});
    Mouse(SDL_MOUSEMOTION, 50, 540);
    Push(wheel);
    shell->PumpEvents();
    EXPECT_FLOAT_EQ(rt.AnchoredPosition().y, 120.0f);
}

TEST_F(DesktopShellTest, EscapeIsTheBackButtonCloseQuitsAndFocusLossPauses) {
    Open();
    int back = 0;
    Subscription s = shell->SubscribeBack([&] { ++back; });
    Key(SDLK_ESCAPE);
    Key(SDLK_ESCAPE, 1);  // a held key's repeat is not a second press
    Key(SDLK_a);
    shell->PumpEvents();
    EXPECT_EQ(back, 1);

    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    shell->PumpEvents();
    EXPECT_TRUE(loop.IsPaused());
    EXPECT_FALSE(loop.HasFocus());
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    shell->PumpEvents();
    EXPECT_FALSE(loop.IsPaused());
    EXPECT_TRUE(loop.HasFocus());
    // A pause the game made itself outlasts the focus coming back.
    loop.SetPaused(true);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    shell->PumpEvents();
    EXPECT_TRUE(loop.IsPaused());
    // Cleared so that the quit below is tested on a loop that is not paused.
    loop.SetPaused(false);

    int quit = 0;
    Subscription q = loop.SubscribeQuit([&] { ++quit; });
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    // The number returned is the frames run; fewer than the 30 asked for shows that the quit ended
    // the run early.
    EXPECT_LT(shell->RunFrames(30), 30);
    EXPECT_TRUE(loop.HasQuit());
    EXPECT_EQ(quit, 1);
}

TEST_F(DesktopShellTest, AtSpeedFourAScaledSecondTakesAQuarterOfARealOne) {
    Open({540, 1080}, 4.0f);
    EXPECT_FLOAT_EQ(loop.TimeScale(), 4.0f);
    bool done = false;
    // The captures live in this lambda object and not in the coroutine's frame, so the lambda must
    // stay in scope until the task has finished.
    auto wait = [&]() -> async::Task<void> {
        co_await async::Delay(1.0);
        done = true;
    };
    const auto start = std::chrono::steady_clock::now();
    shell->RunFrames(1);
    wait().Forget();
    // Bounded: two real seconds at the most.
    for (int i = 0; i < 120 && !done; ++i) shell->RunFrames(1);
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(done);
    // One scaled second at speed 4 is 0.25 s of real time. The lower bound catches a delay that
    // ends too soon, the upper one a delay that ignores the speed.
    EXPECT_GT(real, 0.2);
    EXPECT_LT(real, 0.9) << "at speed 1 it would take a whole second";
}

TEST_F(DesktopShellTest, LargeScaledStepsStillEndDelaysInTheirOrder) {
    Open({540, 1080}, 200.0f);  // a frame covers over three scaled seconds
    std::vector<int> ended;
    auto wait = [&](double seconds, int id) -> async::Task<void> {
        co_await async::Delay(seconds);
        ended.push_back(id);
    };
    shell->RunFrames(1);
    // Started out of order on purpose. At 60 frames a second one frame covers 200 / 60 = 3.3
    // scaled seconds, so all three can fall due in the same frame and must still resume by due
    // time, not by start order.
    wait(3.0, 3).Forget();
    wait(1.0, 1).Forget();
    wait(2.0, 2).Forget();
    for (int i = 0; i < 30 && ended.size() < 3; ++i) shell->RunFrames(1);
    EXPECT_EQ(ended, (std::vector<int>{1, 2, 3}));
}

TEST_F(DesktopShellTest, TheWindowShowsTheFrameLetterboxedAndTimesItsFirstFrame) {
    Open({1080, 1080});
    Button();
    EXPECT_FALSE(shell->FirstFrameSeconds());
    shell->DrawFrame();
    ASSERT_TRUE(shell->FirstFrameSeconds());
    EXPECT_GT(*shell->FirstFrameSeconds(), 0.0);
    // Pixels read as 0xRRGGBBAA. The area covers x 270 to 810, so 100 and 980 lie on the bars. The
    // background's 0.2 becomes 0.2 * 255 = 51 = 0x33, and the button is 100 pixels wide here, from
    // 490 to 590.
    const render::Pixels shown = shell->ReadBack();
    ASSERT_EQ(shown.width, 1080);
    EXPECT_EQ(shown.At(100, 540), 0x000000FFu) << "the left bar";
    EXPECT_EQ(shown.At(980, 540), 0x000000FFu) << "the right bar";
    EXPECT_EQ(shown.At(300, 100), 0x333333FFu) << "the background";
    EXPECT_EQ(shown.At(540, 540), 0x0000FFFFu) << "the button at the centre";
}

TEST_F(DesktopShellTest, AResizedWindowLetterboxesAnewAndInputFollows) {
    Open();
    Button();
    // The shell's window is the one window alive.
    SDL_Window* window = nullptr;
    // Earlier tests in the same process opened windows too, so the id need not be 1 and has to be
    // searched for.
    for (Uint32 id = 1; id < 10000 && !window; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(shell->Box().scale, 0.5f);
    SDL_SetWindowSize(window, 1920, 1080);  // landscape: bars left and right
    shell->PumpEvents();
    // The scale is the same as before, since the height is still 1080. Only the offset shows the
    // new fit: (1920 - 540) / 2 = 690.
    EXPECT_FLOAT_EQ(shell->Box().scale, 0.5f);
    EXPECT_FLOAT_EQ(shell->Box().offsetX, 690.0f);
    Mouse(SDL_MOUSEBUTTONDOWN, 960, 540);
    Mouse(SDL_MOUSEBUTTONUP, 960, 540);
    EXPECT_EQ(Journal(), (Lines{"down", "up", "click"}));
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 540);  // where the button was before: now a bar
    EXPECT_EQ(Journal(), Lines{});
    shell->DrawFrame();
    const render::Pixels shown = shell->ReadBack();
    ASSERT_EQ(shown.width, 1920);
    EXPECT_EQ(shown.At(960, 540), 0x0000FFFFu);
    // 600 is left of the area's edge at 690, so it is bar; 960 is the area's middle, where the
    // button is.
    EXPECT_EQ(shown.At(600, 540), 0x000000FFu);
}

}  // namespace
}  // namespace cb::platform::window::test
