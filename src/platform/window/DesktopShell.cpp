/*
 * Opens an SDL window with a renderer and runs the game in it. Open checks the options and hands
 * the shell over only once window, renderer and frame pass exist. From then on the clock calls
 * PumpEvents and DrawFrame through the hooks set in the constructor. PumpEvents passes SDL events
 * to Handle, which sends mouse and finger input on to Pointer; that updates the polled state first
 * and then tells the event system, if one is set. Input mapping and drawing share the sizes and
 * letterbox that UpdateBox stores, so it has to run after a size change.
 */
#include "platform/window/DesktopShell.h"

#include <SDL.h>

#include "platform/render/SdlLibraries.h"

#include <charconv>

#include <fmt/format.h>

#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/ui/EventSystem.h"

namespace cb::platform::window {

namespace {

constexpr int kMaxSide = 16384;

// The whole text must be one number: from_chars has to stop exactly at the end, so "540px" is
// refused, as are an empty text, a leading space or plus sign, and a value too large for int.
std::optional<int> Side(std::string_view text) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || v < 1 || v > kMaxSide) return std::nullopt;
    return v;
}

// Pointer takes this as a plain int because the header cannot name an enum local to this file.
enum Change { kUp = -1, kMove = 0, kDown = 1 };

}  // namespace

// Splits at the first x of either case: "540x1080" gives "540" and "1080". In "540x10x2" the
// second side is "10x2", which Side refuses because of the leftover text. Without an x both sides
// are empty optionals and the same error results.
Result<WindowSize> ParseWindowSize(std::string_view text) {
    const size_t x = text.find_first_of("xX");
    const auto w = x == std::string_view::npos ? std::nullopt : Side(text.substr(0, x));
    const auto h = x == std::string_view::npos ? std::nullopt : Side(text.substr(x + 1));
    if (!w || !h)
        return Result<WindowSize>::Failure(ErrorKind::InvalidInput,
                                           fmt::format("window size \"{}\" is not WxH with each side 1 to {}", text, kMaxSide));
    return Result<WindowSize>::Success({*w, *h});
}

// The time behind FirstFrameSeconds starts here, before SDL is loaded, so loading and window
// creation count towards it. The hooks capture this, so the shell must stay at one address; it is
// not copyable and Open keeps it in a unique_ptr.
DesktopShell::DesktopShell(loop::FrameLoop& loop, engine::World& world, const render::Fonts& fonts, ShellOptions options)
    : loop_(loop), world_(world), fonts_(fonts), options_(std::move(options)), opened_(std::chrono::steady_clock::now()), clock_(loop) {
    touch_.Kind = PointerKind::Touch;
    clock_.SetFrameHooks([this] { PumpEvents(); }, [this] { DrawFrame(); });
}

Result<std::unique_ptr<DesktopShell>> DesktopShell::Open(loop::FrameLoop& loop, engine::World& world, const render::Fonts& fonts,
                                                         ShellOptions options) {
    using R = Result<std::unique_ptr<DesktopShell>>;
    // Written as a negated comparison so that NaN is refused too: each comparison with NaN is
    // false, and "speed <= 0" would let it through.
    if (!(options.speed > 0.0f) || options.speed > 1000.0f)
        return R::Failure(ErrorKind::InvalidInput, fmt::format("speed {} is not above 0 and at most 1000", options.speed));
    if (options.size.width < 1 || options.size.height < 1 || options.size.width > kMaxSide || options.size.height > kMaxSide)
        return R::Failure(ErrorKind::InvalidInput, fmt::format("window size {}x{} is out of range", options.size.width, options.size.height));
    // From here on an early return destroys the shell, and its destructor frees whatever was
    // created so far. The options are moved into it, so the code below reads them through
    // shell->options_ and not the emptied parameter.
    std::unique_ptr<DesktopShell> shell(new DesktopShell(loop, world, fonts, std::move(options)));
    if (const auto& sdl = render::SdlLibrary(); !sdl.Ok())
        return R::Failure(ErrorKind::Unavailable, "no display: SDL does not load: " + sdl.Error);
    // Video that is already running is used as it is; only a missing subsystem is started.
    if (!render::Sdl().SDL_WasInit(SDL_INIT_VIDEO) && render::Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return R::Failure(ErrorKind::Unavailable, std::string("no display: ") + render::Sdl().SDL_GetError());
    const ShellOptions& o = shell->options_;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    shell->window_ = render::Sdl().SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.size.width, o.size.height, flags);
    if (!shell->window_) return R::Failure(ErrorKind::Unavailable, std::string("no window: ") + render::Sdl().SDL_GetError());
    if (o.hardware) shell->renderer_ = render::Sdl().SDL_CreateRenderer(shell->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Reached with no renderer either because hardware was not asked for or because creating it
    // failed; both end in the software renderer.
    if (!shell->renderer_) {
        shell->renderer_ = render::Sdl().SDL_CreateRenderer(shell->window_, -1, SDL_RENDERER_SOFTWARE);
        shell->software_ = true;
    } else {
        // SDL is asked what it really created, so software_ reflects the renderer's own flags and
        // not the request. If the query fails, the renderer counts as hardware.
        SDL_RendererInfo info{};
        shell->software_ = render::Sdl().SDL_GetRendererInfo(shell->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    if (!shell->renderer_) return R::Failure(ErrorKind::Unavailable, std::string("no renderer: ") + render::Sdl().SDL_GetError());
    shell->pass_ = std::make_unique<render::FramePass>(shell->renderer_, fonts, o.contentDir);
    // The loop belongs to the caller, so its time scale is changed only after the last step that
    // can return a failure.
    loop.SetTimeScale(o.speed);
    // Without this first call the sizes would stay at the WindowSize defaults and the box unfitted
    // until a resize event came.
    shell->UpdateBox();
    return R::Success(std::move(shell));
}

DesktopShell::~DesktopShell() {
    // The pass was built on the renderer, so it goes first. Left to member destruction it would
    // outlive the renderer, which is destroyed in this body.
    pass_.reset();
    if (renderer_) render::Sdl().SDL_DestroyRenderer(renderer_);
    if (window_) render::Sdl().SDL_DestroyWindow(window_);
}

// With a 540x1080 window and a 1080x2160 drawable both ratios are 2, so window point (270, 540)
// becomes drawable pixel (540, 1080) before the letterbox maps it. A zero window side uses ratio 1
// and so avoids a division by zero.
Vector2 WindowToReference(Vector2 p, WindowSize window, WindowSize drawable) {
    const float rx = window.width > 0 ? static_cast<float>(drawable.width) / static_cast<float>(window.width) : 1.0f;
    const float ry = window.height > 0 ? static_cast<float>(drawable.height) / static_cast<float>(window.height) : 1.0f;
    return render::Letterbox::Fit(drawable.width, drawable.height).ToReference({p.x * rx, p.y * ry});
}

void DesktopShell::UpdateBox() {
    render::Sdl().SDL_GetWindowSize(window_, &windowSize_.width, &windowSize_.height);
    render::Sdl().SDL_GetRendererOutputSize(renderer_, &drawable_.width, &drawable_.height);
    box_ = render::Letterbox::Fit(drawable_.width, drawable_.height);
}

// The namespace qualifier is needed: inside the class this method hides the free function of the
// same name.
Vector2 DesktopShell::WindowToReference(Vector2 p) const { return window::WindowToReference(p, windowSize_, drawable_); }

// The polled state is updated even without an event system and even over a bar, so there Pressed
// can be true while no PointerDown was sent. A press and release within one pump leave Pressed
// false with both ThisFrame flags set, so a quick tap is still visible to polling code.
void DesktopShell::Pointer(PointerState& state, int id, Vector2 windowPoint, int change) {
    const Vector2 ref = WindowToReference(windowPoint);
    const bool inside = box_.Contains(ref);
    state.PointerId = id;
    state.Position = ref;
    state.Known = true;
    state.InsideReferenceArea = inside;
    if (change == kDown) {
        state.Pressed = true;
        state.PressedThisFrame = true;
    } else if (change == kUp && state.Pressed) {
        state.Pressed = false;
        state.ReleasedThisFrame = true;
    }
    if (!events_) return;
    switch (change) {
        case kDown:
            // A press over a bar hits nothing, and so starts nothing the release could end.
            if (inside) events_->PointerDown(id, ref);
            break;
        // Moves are sent outside the reference area as well, so a drag that leaves it keeps being
        // followed.
        case kMove: events_->PointerMove(id, ref); break;
        case kUp:
            // The event system is asked, not the polled state, because a press over a bar sets
            // Pressed without starting anything there. A press that began inside is still ended
            // when the release falls on a bar.
            if (events_->IsPressed(id)) events_->PointerUp(id, ref);
            break;
        default: break;
    }
}

// The id is the slot index plus 1, which leaves 0 free to mean "unknown finger" and keeps touches
// apart from the mouse's id 0. If fingers A and B hold 1 and 2 and A lifts, the next finger gets 1
// while B keeps 2.
int DesktopShell::FingerId(int64_t finger, bool add) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == finger) return static_cast<int>(i) + 1;
    if (!add) return 0;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (!fingers_[i]) {
            fingers_[i] = finger;
            return static_cast<int>(i) + 1;
        }
    fingers_.emplace_back(finger);
    return static_cast<int>(fingers_.size());
}

// Empties the slot without erasing it, since erasing would shift the later fingers to other ids in
// the middle of a touch.
void DesktopShell::ReleaseFinger(int64_t finger) {
    for (auto& f : fingers_)
        if (f == finger) f.reset();
}

void DesktopShell::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: loop_.RequestQuit(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // Both events may arrive for one resize; UpdateBox reads the current sizes afresh,
                // so running it twice does no harm. Later events in the same pump are already
                // mapped with the new sizes.
                case SDL_WINDOWEVENT_RESIZED: UpdateBox(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    loop_.SetFocus(false);
                    // A loop that is already paused is left alone and not marked, so that gaining
                    // focus will not end somebody else's pause.
                    if (!loop_.IsPaused()) {
                        loop_.SetPaused(true);
                        pausedByFocus_ = true;
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    loop_.SetFocus(true);
                    // Only the pause focus loss made ends with it; one the game asked for stays.
                    if (pausedByFocus_) loop_.SetPaused(false);
                    pausedByFocus_ = false;
                    break;
                case SDL_WINDOWEVENT_CLOSE: loop_.RequestQuit(); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            // Key repeats are ignored, so holding Escape raises the back event once.
            if (e.key.keysym.sym == SDLK_ESCAPE && e.key.repeat == 0) back_.Raise();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; SDL's mouse echo of them is not a second pointer.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Pointer(mouse_, 0, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                    e.type == SDL_MOUSEBUTTONDOWN ? kDown : kUp);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Pointer(mouse_, 0, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, kMove);
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // The wheel scrolls at the last mouse position, which means nothing until a mouse
            // event has set it.
            if (events_ && mouse_.Known && mouse_.InsideReferenceArea) {
                // A flipped wheel reports its values with the opposite sign, which is undone here:
                // with wheelPixels at 60, a y of 1 scrolls 60, or -60 when flipped.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                events_->Scroll(0, mouse_.Position,
                                {static_cast<float>(e.wheel.x) * flip * options_.wheelPixels,
                                 static_cast<float>(e.wheel.y) * flip * options_.wheelPixels});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            const Vector2 p{e.tfinger.x * static_cast<float>(windowSize_.width), e.tfinger.y * static_cast<float>(windowSize_.height)};
            const int change = e.type == SDL_FINGERDOWN ? kDown : e.type == SDL_FINGERUP ? kUp : kMove;
            const int id = FingerId(e.tfinger.fingerId, change == kDown);
            if (id == 0) break;  // a finger that went down before the window saw it
            // The polled touch is the first finger down; the others are pointers of their own.
            const bool primary = !touch_.Pressed || touch_.PointerId == id;
            // Takes the state changes of the other fingers and is then dropped, so they reach the
            // event system without disturbing the polled touch.
            PointerState other{};
            Pointer(primary ? touch_ : other, id, p, change);
            // Freed only after Pointer has run, so the id stays taken while the release is being
            // delivered.
            if (change == kUp) ReleaseFinger(e.tfinger.fingerId);
            break;
        }
        default: break;
    }
}

// The ThisFrame flags are cleared before polling, so what this pump sets lasts until the next one.
void DesktopShell::PumpEvents() {
    for (PointerState* s : {&mouse_, &touch_}) {
        s->PressedThisFrame = false;
        s->ReleasedThisFrame = false;
    }
    // A lifted touch stays Known for the frame that reports its release and is forgotten one pump
    // later. The mouse keeps its position between events.
    if (!touch_.Pressed) touch_.Known = false;
    SDL_Event e;
    while (render::Sdl().SDL_PollEvent(&e)) Handle(e);
}

void DesktopShell::DrawFrame() {
    pass_->Draw(world_, box_, options_.frame);
    render::Sdl().SDL_RenderPresent(renderer_);
    // Taken after the present and only once, so later frames leave the value alone.
    if (!firstFrame_) firstFrame_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened_).count();
}

void DesktopShell::Run() { clock_.Run(); }

int DesktopShell::RunFrames(int frames) { return clock_.RunFrames(frames); }

render::Pixels DesktopShell::ReadBack() const { return render::ReadBack(renderer_); }

}  // namespace cb::platform::window
