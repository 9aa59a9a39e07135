/*
 * Turns injected pointer calls into handler events. Each call fetches the pointer's state,
 * raycasts the new position, then sends events to objects found by climbing from the hit. The
 * press and drag targets chosen on the way down are kept as Refs and read again by later moves and
 * the release, since handlers may destroy objects in between. Raycasts walk the canvases and their
 * graphics in draw order and read the result backwards to get front first.
 */
#include "platform/ui/EventSystem.h"

#include <cmath>

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace cb::platform::ui {

namespace {

// Starts at the object itself, so a mask also clips a graphic on its own object. Failing one
// enabled mask is enough, which makes nested masks intersect.
bool InsideMasks(const engine::GameObject& go, Vector2 screen, const UiCamera* camera) {
    for (const engine::GameObject* a = &go; a; a = a->Parent()) {
        const auto* mask = a->GetComponent<RectMask2D>();
        if (mask && mask->Enabled() && !EventSystem::RectangleContainsScreenPoint(*a, screen, camera)) return false;
    }
    return true;
}

// Parents come before children, matching draw order. A nested canvas that overrides sorting is
// left out with its whole subtree, because SortingCanvases lists it as an entry of its own and its
// graphics would otherwise be hit twice.
void CollectGraphics(engine::GameObject& go, const Canvas& canvas, std::vector<Graphic*>& out) {
    if (!go.ActiveSelf()) return;
    for (int i = 0; i < go.ComponentCount(); ++i) {
        engine::Component& c = go.ComponentAt(i);
        if (auto* other = dynamic_cast<Canvas*>(&c); other && other != &canvas && other->Enabled() && other->OverrideSorting())
            return;
    }
    for (int i = 0; i < go.ComponentCount(); ++i)
        if (auto* g = dynamic_cast<Graphic*>(&go.ComponentAt(i)); g && g->Enabled()) out.push_back(g);
    for (int i = 0; i < go.ChildCount(); ++i) CollectGraphics(*go.Child(i), canvas, out);
}

// Looks for the handler on this object alone; climbing to an ancestor is the caller's job. A null
// object or one without an active handler is skipped silently.
template <class H, class F>
void Send(engine::GameObject* go, F&& call) {
    if (!go) return;
    if (H* h = EventSystem::FindHandler<H>(*go)) call(*h);
}

// Filters enter events only. Exits go out unfiltered, so an object whose group stops being
// interactable while hovered still hears that the pointer left.
engine::GameObject* Interactive(engine::GameObject* go) {
    return go && Canvas::GroupInteractable(*go) ? go : nullptr;
}

// The first object from go upwards with a handler of H that is interactable.
template <class H>
engine::GameObject* Receiver(engine::GameObject* go) {
    for (; go; go = go->Parent())
        if (EventSystem::FindHandler<H>(*go) && Canvas::GroupInteractable(*go)) return go;
    return nullptr;
}

}  // namespace

Vector2 EventSystem::WorldToScreenPoint(const UiCamera* camera, Vector2 world) {
    return camera ? camera->WorldToScreen(world) : world;
}

bool EventSystem::ScreenPointToLocalPointInRectangle(const engine::GameObject& rect, Vector2 screen, const UiCamera* camera,
                                                     Vector2& local) {
    // With no view height or no pixel height there is no scale to convert by; local is left
    // untouched.
    if (camera && camera->WorldPerPixel() == 0.0f) return false;
    const Vector2 world = camera ? camera->ScreenToWorld(screen) : screen;
    if (const RectTransform* rt = RectTransform::Find(rect)) {
        local = rt->WorldFrame().Unapply(world);
    } else {
        const Vector3 l = rect.GetTransform().InverseTransformPoint({world.x, world.y, 0});
        local = {l.x, l.y};
    }
    return true;
}

bool EventSystem::RectangleContainsScreenPoint(const engine::GameObject& rect, Vector2 screen, const UiCamera* camera) {
    const RectTransform* rt = RectTransform::Find(rect);
    Vector2 local;
    return rt && ScreenPointToLocalPointInRectangle(rect, screen, camera, local) && rt->GetRect().Contains(local);
}

void EventSystem::RaycastAll(Vector2 screen, std::vector<RaycastHit>& out) {
    out.clear();
    Canvas::SortingCanvases(*world_, canvases_);
    std::vector<Graphic*> graphics;
    // The list is back to front, hence the reverse walk. Each canvas converts the point through
    // its own event camera, so overlay and camera canvases can be mixed.
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
        Canvas* canvas = *it;
        const UiCamera* camera = canvas->EventCamera();
        graphics.clear();
        CollectGraphics(canvas->GetGameObject(), *canvas, graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            Graphic* graphic = *g;
            engine::GameObject& go = graphic->GetGameObject();
            if (!graphic->RaycastTarget() || !Canvas::GroupBlocksRaycasts(go)) continue;
            Vector2 local;
            if (!ScreenPointToLocalPointInRectangle(go, screen, camera, local) || !graphic->HitLocal(local)) continue;
            if (!InsideMasks(go, screen, camera)) continue;
            out.push_back({graphic, canvas, &go});
        }
    }
}

RaycastHit EventSystem::Raycast(Vector2 screen) {
    RaycastAll(screen, hits_);
    return hits_.empty() ? RaycastHit{} : hits_.front();
}

// Creates the state on a pointer's first use and refreshes the raw pointers in the event data from
// the Refs, so an object destroyed since the last call reads as null. References into a std::map
// survive insertions, so a handler that brings in another pointer id does not invalidate this one.
EventSystem::PointerState& EventSystem::State(int pointerId) {
    PointerState& s = pointers_[pointerId];
    s.data.pointerId = pointerId;
    s.data.pointerEnter = s.enter.Get();
    s.data.pointerPress = s.press.Get();
    s.data.pointerDrag = s.drag.Get();
    return s;
}

Vector2 EventSystem::PointerPosition(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? Vector2{} : it->second.data.position;
}

bool EventSystem::IsPressed(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pressed;
}

PointerEventData* EventSystem::Pointer(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end() || !it->second.pressed) return nullptr;
    return &State(pointerId).data;
}

// Only the part of the two ancestor chains that differs gets events. Moving from A/B/C to A/B/D
// sends an exit to C and an enter to D; A and B hear nothing. With no hit, the whole old chain
// gets exits, innermost first.
void EventSystem::UpdateHover(PointerState& s, engine::GameObject* hit) {
    engine::GameObject* old = s.enter.Get();
    if (old == hit) return;
    // The nearest object above both: neither it nor its ancestors see enter or exit.
    engine::GameObject* common = nullptr;
    for (engine::GameObject* a = old; a && !common; a = a->Parent())
        for (engine::GameObject* b = hit; b; b = b->Parent())
            if (a == b) {
                common = a;
                break;
            }
    PointerEventData& e = s.data;
    for (engine::GameObject* a = old; a && a != common; a = a->Parent())
        Send<IPointerExitHandler>(a, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    s.enter = hit;
    e.pointerEnter = hit;
    for (engine::GameObject* b = hit; b && b != common; b = b->Parent())
        Send<IPointerEnterHandler>(Interactive(b), [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void EventSystem::PointerDown(int pointerId, Vector2 screen) {
    PointerState& s = State(pointerId);
    // A second press without a release first completes the earlier one at its last position, so
    // its target still gets its up event.
    if (s.pressed) PointerUp(pointerId, s.data.position);
    PointerEventData& e = s.data;
    const RaycastHit hit = Raycast(screen);
    e.delta = screen - e.position;
    e.position = screen;
    e.pressPosition = screen;
    e.pointerCurrentRaycast = hit.gameObject;
    e.pressEventCamera = hit.canvas ? hit.canvas->EventCamera() : nullptr;
    e.enterEventCamera = e.pressEventCamera;
    e.dragging = false;
    e.eligibleForClick = true;
    // Reset before the down event goes out, so a down handler can clear it and have this press
    // start dragging on its first move.
    e.useDragThreshold = true;
    s.pressed = true;
    UpdateHover(s, hit.gameObject);
    engine::GameObject* press = Receiver<IPointerDownHandler>(hit.gameObject);
    if (press) {
        Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    } else {
        // Without a down handler, the nearest click handler takes the press, so an object that
        // handles only clicks can still be clicked.
        press = Receiver<IPointerClickHandler>(hit.gameObject);
    }
    s.press = press;
    e.pointerPress = press;
    e.rawPointerPress = hit.gameObject;
    engine::GameObject* drag = Receiver<IDragHandler>(hit.gameObject);
    s.drag = drag;
    e.pointerDrag = drag;
}

void EventSystem::PointerMove(int pointerId, Vector2 screen) {
    PointerState& s = State(pointerId);
    PointerEventData& e = s.data;
    e.delta = screen - e.position;
    e.position = screen;
    const RaycastHit hit = Raycast(screen);
    e.pointerCurrentRaycast = hit.gameObject;
    UpdateHover(s, hit.gameObject);
    if (!s.pressed) return;
    engine::GameObject* drag = s.drag.Get();
    if (drag && !e.dragging) {
        const Vector2 d = screen - e.pressPosition;
        // Straight-line distance from the press point, not the path travelled: at a threshold of
        // 10, an offset of (6, 8) just starts the drag.
        if (!e.useDragThreshold || std::sqrt(d.x * d.x + d.y * d.y) >= dragThreshold_) {
            Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
            e.dragging = true;
            // Stays false until the next press, so returning to the starting point does not bring
            // the click back.
            e.eligibleForClick = false;
            // A press on something else than the dragged object ends with the drag's start.
            if (engine::GameObject* press = s.press.Get(); press && press != drag) {
                Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
                // Cleared so that the release does not send this object a second up event.
                s.press = nullptr;
                e.pointerPress = nullptr;
                e.rawPointerPress = nullptr;
            }
        }
    }
    // The drag target is read again because the handlers above may have destroyed it. The move
    // that starts a drag also delivers its first OnDrag.
    if (e.dragging && (drag = s.drag.Get()))
        Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::PointerUp(int pointerId, Vector2 screen) {
    PointerState& s = State(pointerId);
    if (!s.pressed) return;
    PointerEventData& e = s.data;
    e.delta = screen - e.position;
    e.position = screen;
    const RaycastHit hit = Raycast(screen);
    e.pointerCurrentRaycast = hit.gameObject;
    engine::GameObject* press = s.press.Get();
    Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // Resolved by climbing from the release hit, so pressing a button's icon and releasing on its
    // text still clicks the button. A press taken by an object without a click handler never
    // matches.
    engine::GameObject* clickTarget = Receiver<IPointerClickHandler>(hit.gameObject);
    // The press is read once more because OnPointerUp may have destroyed it.
    if (press && press == clickTarget && e.eligibleForClick && (press = s.press.Get())) {
        ++e.clickCount;
        Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    // The end of the drag comes after the up and click events but before the reset, so its handler
    // still sees dragging set.
    if (e.dragging)
        if (engine::GameObject* drag = s.drag.Get()) Send<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    s.pressed = false;
    s.press = nullptr;
    s.drag = nullptr;
    e.pointerPress = e.rawPointerPress = e.pointerDrag = nullptr;
    e.dragging = false;
    e.eligibleForClick = false;
    UpdateHover(s, hit.gameObject);
}

void EventSystem::Scroll(int pointerId, Vector2 screen, Vector2 delta) {
    PointerState& s = State(pointerId);
    PointerEventData& e = s.data;
    const RaycastHit hit = Raycast(screen);
    e.delta = screen - e.position;
    e.position = screen;
    e.pointerCurrentRaycast = hit.gameObject;
    e.scrollDelta = delta;
    if (engine::GameObject* target = Receiver<IScrollHandler>(hit.gameObject))
        Send<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(e); });
    // The event data outlives this call, so the wheel's turn is cleared to keep it out of later
    // events.
    e.scrollDelta = {};
}

// No move comes between the two, so a tap cannot start a drag.
void EventSystem::Tap(int pointerId, Vector2 screen) {
    PointerDown(pointerId, screen);
    PointerUp(pointerId, screen);
}

}  // namespace cb::platform::ui
