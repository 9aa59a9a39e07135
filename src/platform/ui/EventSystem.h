#pragma once
// Pointer input: raycasts over the canvases and the events they send.
//
// A hit is the front-most graphic under the point that takes hits: canvases front to back
// (sorting layer, then order), within a canvas the last drawn first. Labels never take hits;
// a canvas group that does not block raycasts lets its graphics be passed through; rect masks
// clip hits too. An object inside a group that is not interactable still blocks, but gets no
// events.
//
// Events go to the first interactable object, from the hit upwards, with a component of the
// event's interface. Each pointer (by id) has its own press. A press that moves more than the drag
// threshold from where it began starts a drag of the first drag handler above the press (the
// press then loses its click: no click after a drag); a release clicks only over the object
// that took the press. Input is injected (tests and bots use the same calls as the window).

#include <cstdint>
#include <map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/UiTypes.h"

namespace cb::platform::engine {
class World;
}

namespace cb::platform::ui {

class Canvas;
class Graphic;
struct UiCamera;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{};       // screen pixels, bottom-left origin
    Vector2 delta{};
    Vector2 pressPosition{};
    engine::GameObject* pointerEnter = nullptr;  // the object hovered (its hit)
    engine::GameObject* pointerPress = nullptr;  // the object that took the press
    engine::GameObject* rawPointerPress = nullptr;
    engine::GameObject* pointerDrag = nullptr;   // the drag handler's object
    engine::GameObject* pointerCurrentRaycast = nullptr;
    const UiCamera* pressEventCamera = nullptr;
    const UiCamera* enterEventCamera = nullptr;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    Vector2 scrollDelta{};  // the wheel's turn of a scroll event, in screen pixels (y up: away from the user)
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

struct RaycastHit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    engine::GameObject* gameObject = nullptr;
};

class EventSystem {
public:
    explicit EventSystem(engine::World& world) : world_(&world) {}

    // Pixels a press must move before it becomes a drag.
    float PixelDragThreshold() const { return dragThreshold_; }
    void SetPixelDragThreshold(float px) { dragThreshold_ = px; }

    // Every graphic under a screen point, front first.
    void RaycastAll(Vector2 screen, std::vector<RaycastHit>& out);
    RaycastHit Raycast(Vector2 screen);

    void PointerDown(int pointerId, Vector2 screen);
    void PointerMove(int pointerId, Vector2 screen);
    void PointerUp(int pointerId, Vector2 screen);
    // A press and a release at one point.
    void Tap(int pointerId, Vector2 screen);
    // A wheel turn over a point: to the first scroll handler from the hit upwards.
    void Scroll(int pointerId, Vector2 screen, Vector2 delta);

    // The last known position of a pointer (polling), and whether it is pressed.
    Vector2 PointerPosition(int pointerId) const;
    bool IsPressed(int pointerId) const;
    // The live event data of a pressed pointer (nullptr when not pressed).
    PointerEventData* Pointer(int pointerId);

    // The first object from go upwards with a component implementing H (nullptr: none).
    template <class H>
    static engine::GameObject* HandlerObject(engine::GameObject* go) {
        for (; go; go = go->Parent())
            if (FindHandler<H>(*go)) return go;
        return nullptr;
    }
    template <class H>
    static H* FindHandler(const engine::GameObject& go) {
        for (int i = 0; i < go.ComponentCount(); ++i) {
            engine::Component& c = go.ComponentAt(i);
            if (auto* h = dynamic_cast<H*>(&c); h && c.IsActiveAndEnabled()) return h;
        }
        return nullptr;
    }

    // Converts a screen point into a rectangle's local space through the camera (none:
    // overlay, screen pixels are world units); false when it cannot.
    static bool ScreenPointToLocalPointInRectangle(const engine::GameObject& rect, Vector2 screen, const UiCamera* camera,
                                                   Vector2& local);
    static bool RectangleContainsScreenPoint(const engine::GameObject& rect, Vector2 screen, const UiCamera* camera);
    static Vector2 WorldToScreenPoint(const UiCamera* camera, Vector2 world);

private:
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
        engine::Ref<engine::GameObject> enter, press, drag;
    };
    PointerState& State(int pointerId);
    void UpdateHover(PointerState& s, engine::GameObject* hit);

    engine::World* world_;
    float dragThreshold_ = 10.0f;
    std::map<int, PointerState> pointers_;
    std::vector<Canvas*> canvases_;
    std::vector<RaycastHit> hits_;
};

}  // namespace cb::platform::ui
