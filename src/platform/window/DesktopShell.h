#pragma once
// The desktop shell: the game in an SDL window. Portrait, the reference area (1080 x 2160)
// scaled to fit the window's drawable and letterboxed with black bars; resizable and high-DPI
// aware (drawing uses the drawable's pixels, input is mapped from window points through the
// drawable's ratio). A hardware renderer with vsync where one exists, the software renderer
// otherwise (a virtual X server has none).
//
// Each frame on the real clock: the window's events are read (before the frame, so it sees the
// newest input), the frame loop runs its phases, then the one frame pass draws the world and
// the canvases and the picture is presented. The loop's time scale is the caller's speed: at
// speed 4 a scaled second passes in a quarter of a real one.
//
// Events: the mouse (pointer id 0) and each touch finger (ids from 1, the lowest free while the
// finger is down) go to the toolkit's event system as pointer down, move and up in reference
// pixels; a press over a letterbox bar goes nowhere; the wheel scrolls what is under the
// pointer. Escape is the device's back button (`SubscribeBack`), closing the window quits the
// loop, and focus loss pauses it (focus gain resumes what focus loss paused). The same events
// fill the polled pointer state (`IPointerSource`).

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "platform/base/PointerState.h"
#include "platform/base/Result.h"
#include "platform/loop/RealClock.h"
#include "platform/render/FramePass.h"
#include "platform/render/Letterbox.h"
#include "platform/render/Screenshot.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace cb::platform::engine {
class World;
}
namespace cb::platform::ui {
class EventSystem;
}

namespace cb::platform::window {

struct WindowSize {
    int width = 540;
    int height = 1080;
};

// "WxH" (each 1 to 16384), as a command line gives it.
Result<WindowSize> ParseWindowSize(std::string_view text);

// A window point (SDL's window coordinates) in reference pixels: scaled by the drawable's size
// over the window's (a high-DPI window's drawable is larger), then through the drawable's
// letterbox. Outside the reference area over a bar.
Vector2 WindowToReference(Vector2 windowPoint, WindowSize window, WindowSize drawable);

struct ShellOptions {
    WindowSize size{};  // in screen points; the drawable may be larger on a high-DPI screen
    std::string title = "Card Battle";
    std::string contentDir;
    render::FrameOptions frame{};
    // How much faster than real time the game's clock runs (the loop's time scale), above 0.
    float speed = 1.0f;
    // A hidden window (tests under the dummy video driver).
    bool hidden = false;
    // Ask for a hardware renderer with vsync before falling back to the software one.
    bool hardware = true;
    // Wheel notches to reference pixels of scrolling.
    float wheelPixels = 60.0f;
};

class DesktopShell final : public IPointerSource {
public:
    // Opens the window (initialising SDL's video when needed). Fails with Unavailable when no
    // window can be made (no display), naming SDL's reason. The loop, world and fonts are not
    // owned and must outlive the shell.
    static Result<std::unique_ptr<DesktopShell>> Open(loop::FrameLoop& loop, engine::World& world, const render::Fonts& fonts,
                                                      ShellOptions options);
    ~DesktopShell() override;
    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;

    // Where pointer events go (nullptr: only the polled state is kept).
    void SetEventSystem(ui::EventSystem* events) { events_ = events; }
    // The device's back button (Escape).
    [[nodiscard]] Subscription SubscribeBack(std::function<void()> handler) { return back_.Subscribe(std::move(handler)); }

    // Reads every waiting window event: starts a new frame of the polled state, then handles
    // each event in order.
    void PumpEvents();
    // Draws one frame of the world and presents it.
    void DrawFrame();
    // Frames on the real clock (events, the loop's frame, the draw) until the loop quits.
    void Run();
    // At most n such frames; gives the number run. Time runs on between calls (a caller's pause
    // between them counts as the next frame's time).
    int RunFrames(int frames);

    // The current fit of the reference area into the drawable.
    const render::Letterbox& Box() const { return box_; }
    // Window points to reference pixels (through the drawable's ratio and the letterbox).
    Vector2 WindowToReference(Vector2 windowPoint) const;
    bool IsSoftwareRenderer() const { return software_; }
    render::FramePass& Pass() { return *pass_; }
    // What the window shows now (drawable pixels).
    render::Pixels ReadBack() const;
    // Seconds from the start of Open to the first presented frame (none before it).
    std::optional<double> FirstFrameSeconds() const { return firstFrame_; }

    const PointerState& Mouse() const override { return mouse_; }
    const PointerState& Touch() const override { return touch_; }

private:
    DesktopShell(loop::FrameLoop& loop, engine::World& world, const render::Fonts& fonts, ShellOptions options);
    void Handle(const SDL_Event& event);
    void UpdateBox();
    void Pointer(PointerState& state, int id, Vector2 windowPoint, int change);
    int FingerId(int64_t finger, bool add);
    void ReleaseFinger(int64_t finger);

    loop::FrameLoop& loop_;
    engine::World& world_;
    const render::Fonts& fonts_;
    ShellOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<render::FramePass> pass_;
    render::Letterbox box_;
    WindowSize windowSize_{}, drawable_{};
    bool software_ = false;
    bool pausedByFocus_ = false;
    ui::EventSystem* events_ = nullptr;
    Event<> back_;
    PointerState mouse_{};
    PointerState touch_{};
    // Fingers down, by toolkit pointer id - 1 (the SDL finger id, or none for a free slot).
    std::vector<std::optional<int64_t>> fingers_;
    std::chrono::steady_clock::time_point opened_;
    // One clock for the shell's life, so each frame's time follows on from the last one's.
    loop::RealClock clock_;
    std::optional<double> firstFrame_;
};

}  // namespace cb::platform::window
