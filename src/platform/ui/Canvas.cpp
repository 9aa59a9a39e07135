/*
 * Turns a tree of UI objects into a draw list of vertices, indices and commands in screen pixels.
 * Changes only mark a canvas dirty or queue a layout root; Frame, run from LateUpdate, settles the
 * layout first and then rebuilds the list if it is stale. A nested canvas that does not override
 * sorting is drawn by the canvas SortingCanvas finds above it, so the dirty mark has to land
 * there. Alpha and clip are worked into the list while it is collected, which is why groups and
 * masks must ask for a rebuild when they change.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace cb::platform::ui {

// The camera's position lands in the middle of the screen. With 800 pixels across, 0.01 units per
// pixel and the camera at 0, world x 1 falls on pixel 500. A camera without a scale gives the
// origin rather than a division by zero.
Vector2 UiCamera::WorldToScreen(Vector2 world) const {
    const float wpp = WorldPerPixel();
    if (wpp == 0.0f) return {};
    return {(world.x - position.x) / wpp + static_cast<float>(pixelWidth) * 0.5f,
            (world.y - position.y) / wpp + static_cast<float>(pixelHeight) * 0.5f};
}

Vector2 UiCamera::ScreenToWorld(Vector2 screen) const {
    const float wpp = WorldPerPixel();
    return {(screen.x - static_cast<float>(pixelWidth) * 0.5f) * wpp + position.x,
            (screen.y - static_cast<float>(pixelHeight) * 0.5f) * wpp + position.y};
}

namespace {

// The first enabled component of the type, in component order; a disabled one is passed over.
// Whether the object itself is active is not looked at.
template <class T>
T* EnabledOf(const engine::GameObject& go) {
    for (int i = 0; i < go.ComponentCount(); ++i)
        if (auto* t = dynamic_cast<T*>(&go.ComponentAt(i)); t && t->Enabled()) return t;
    return nullptr;
}

// Screen pixels from world units: the identity for overlay canvases.
Affine2 ScreenFrame(const Canvas& canvas) {
    const UiCamera* cam = canvas.EventCamera();
    if (!cam || cam->WorldPerPixel() == 0.0f) return {};
    // The mapping of WorldToScreen as a frame, so that it can be composed with the transforms
    // below it.
    const float k = 1.0f / cam->WorldPerPixel();
    return {{static_cast<float>(cam->pixelWidth) * 0.5f - cam->position.x * k,
             static_cast<float>(cam->pixelHeight) * 0.5f - cam->position.y * k},
            {k, 0.0f},
            {0.0f, k}};
}

// Only x, y and the turn about z count; depth and tilt are dropped.
Affine2 LocalFrame(const engine::Transform& t) {
    return Affine2::Trs({t.LocalPosition().x, t.LocalPosition().y}, t.LocalEulerAngles().z, {t.LocalScale().x, t.LocalScale().y});
}

Affine2 WorldFrameOf(const engine::GameObject& go) {
    if (const RectTransform* rt = RectTransform::Find(go)) return rt->WorldFrame();
    const engine::Transform& t = go.GetTransform();
    const Vector3 p = t.Position();
    const Vector3 s = t.LossyScale();
    return Affine2::Trs({p.x, p.y}, t.RotationZ(), {s.x, s.y});
}

// The screen-space bounds of a rectangle seen through a frame.
Rect ScreenBounds(const Affine2& frame, const Rect& r) {
    // All four corners are needed because the frame may rotate. The result is upright, so a unit
    // square turned by 45 degrees gets bounds about 1.41 wide.
    const Vector2 c[4] = {frame.Apply(r.Min()), frame.Apply({r.xMin(), r.yMax()}), frame.Apply(r.Max()),
                          frame.Apply({r.xMax(), r.yMin()})};
    Vector2 lo = c[0], hi = c[0];
    for (const Vector2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo, hi);
}

// No clip means unlimited, so the first mask sets it and later ones can only shrink it.
std::optional<Rect> Narrow(std::optional<Rect> clip, const Rect& r) { return clip ? clip->Intersect(r) : r; }

}  // namespace

void Canvas::SetRenderMode(RenderMode m) {
    renderMode_ = m;
    ApplyRootRect();
}

void Canvas::SetWorldCamera(const UiCamera* camera) {
    camera_ = camera;
    ApplyRootRect();
}

// The topmost enabled canvas decides: the walk goes on to the root and keeps the last one found,
// so a nested canvas's own mode and camera have no say.
const UiCamera* Canvas::EventCamera() const {
    const Canvas* root = this;
    for (const engine::GameObject* go = GetGameObject().Parent(); go; go = go->Parent())
        if (const Canvas* c = EnabledOf<Canvas>(*go)) root = c;
    return root->renderMode_ == RenderMode::ScreenSpaceCamera ? root->camera_ : nullptr;
}

bool Canvas::IsRootCanvas() const {
    for (const engine::GameObject* go = GetGameObject().Parent(); go; go = go->Parent())
        if (EnabledOf<Canvas>(*go)) return false;
    return true;
}

Canvas& Canvas::RootCanvas() {
    Canvas* root = this;
    for (const engine::GameObject* go = GetGameObject().Parent(); go; go = go->Parent())
        if (Canvas* c = EnabledOf<Canvas>(*go)) root = c;
    return *root;
}

// The canvas whose draw list holds this one's graphics. With root A, an overriding B under it and
// a plain C under B, C belongs to B; if B does not override, both belong to A.
Canvas& Canvas::SortingCanvas() {
    if (overrideSorting_) return *this;
    for (const engine::GameObject* go = GetGameObject().Parent(); go; go = go->Parent())
        if (Canvas* c = EnabledOf<Canvas>(*go); c && (c->overrideSorting_ || c->IsRootCanvas())) return *c;
    return *this;
}

void Canvas::SetScreenSize(Vector2 pixels) {
    // Must be stored before the scaler runs, since the scaler works out its factor from it.
    screenSize_ = pixels;
    if (auto* scaler = GetGameObject().GetComponent<CanvasScaler>()) scaler->Apply();
    ApplyRootRect();
}

void Canvas::SetScaleFactor(float f) {
    // ApplyRootRect divides by the factor, so zero or less falls back to 1.
    scaleFactor_ = f > 0.0f ? f : 1.0f;
    ApplyRootRect();
}

// New metrics can change both the measured sizes and the glyph quads, so layout and meshes are
// both marked stale.
void Canvas::SetMetrics(const FontMetrics* metrics) {
    metrics_ = metrics;
    LayoutRebuilder::MarkForRebuild(GetGameObject());
    for (auto* g : GetGameObject().GetComponentsInChildren<Graphic>(true)) g->SetVerticesDirty();
}

void Canvas::ApplyRootRect() {
    // Marked before the early return, so a nested canvas, whose rect is left alone, is still
    // rebuilt.
    dirty_ = true;
    if (GetGameObject().Parent() && !IsRootCanvas()) return;
    RectTransform& rt = RectTransform::Of(GetGameObject());
    const float sf = scaleFactor_;
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0.5f, 0.5f});
    // The size is in canvas units and the scale below brings it back to the screen: 1920 pixels at
    // factor 1.5 are 1280 units wide.
    rt.SetSizeDelta({screenSize_.x / sf, screenSize_.y / sf});
    const UiCamera* cam = renderMode_ == RenderMode::ScreenSpaceCamera ? camera_ : nullptr;
    if (cam) {
        // One canvas unit covers sf pixels and each pixel covers WorldPerPixel world units, so the
        // canvas exactly fills the camera's view when the screen size matches the camera's pixels.
        const float k = sf * cam->WorldPerPixel();
        rt.SetLocalPosition({cam->position.x, cam->position.y, rt.LocalPosition().z});
        rt.SetLocalScale({k, k, 1.0f});
    } else {
        // The pivot is the centre, so half the screen size puts the lower left corner at the
        // origin.
        rt.SetLocalPosition({screenSize_.x * 0.5f, screenSize_.y * 0.5f, rt.LocalPosition().z});
        rt.SetLocalScale({sf, sf, 1.0f});
    }
}

void Canvas::Awake() { ApplyRootRect(); }

void Canvas::OnEnable() { MarkGeometryDirty(GetGameObject()); }

void Canvas::LateUpdate() {
    if (&SortingCanvas() == this) Frame();
}

void Canvas::QueueLayout(engine::GameObject& root) {
    // Entries already run stay in the list until Frame clears it, so a root queued again during
    // the same frame is ignored. That keeps roots from queueing each other without end.
    for (const auto& g : pendingLayout_)
        if (g.Get() == &root) return;
    pendingLayout_.push_back(&root);
    dirty_ = true;
}

// Returns whether the draw list was rebuilt. A call from inside a running Frame does nothing and
// returns false.
bool Canvas::Frame() {
    if (inFrame_) return false;
    inFrame_ = true;
    // Layout may queue more roots (a fitter resizing a parent's group): run until settled.
    for (size_t i = 0; i < pendingLayout_.size(); ++i) {
        // The loop goes by index because a layout may append to the vector and move its storage.
        // An object gone since it was queued yields null and is skipped.
        if (engine::GameObject* root = pendingLayout_[i].Get()) LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
    }
    pendingLayout_.clear();
    // Read after the layout pass, which may itself have made the canvas dirty.
    const bool rebuilt = dirty_;
    if (dirty_) Rebuild();
    inFrame_ = false;
    return rebuilt;
}

void Canvas::Rebuild() {
    // Cleared first, so a mark set while collecting survives for the next frame. The generation
    // moves on even when the list ends up empty.
    dirty_ = false;
    ++generation_;
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    engine::GameObject& go = GetGameObject();
    if (!go.ActiveInHierarchy()) return;
    Affine2 parentFrame = ScreenFrame(*this);
    float alpha = 1.0f;
    std::optional<Rect> clip;
    // Collect only looks downwards, so what the ancestors contribute (frame, group alpha, masks)
    // is gathered here for a canvas that is not at the top.
    if (const engine::GameObject* p = go.Parent()) {
        parentFrame = parentFrame.Compose(WorldFrameOf(*p));
        alpha = GroupAlpha(*p);
        // Masks above an overriding canvas still clip it.
        for (const engine::GameObject* a = p; a; a = a->Parent())
            if (EnabledOf<RectMask2D>(*a))
                if (const RectTransform* rt = RectTransform::Find(*a))
                    clip = Narrow(clip, ScreenBounds(ScreenFrame(*this).Compose(rt->WorldFrame()), rt->GetRect()));
    }
    Collect(go, parentFrame, alpha, clip);
}

// Adds an object before its children, so children draw over it and later siblings over earlier
// ones. Alpha and clip are passed by value: what a group or mask changes reaches its own subtree
// and not its siblings.
void Canvas::Collect(engine::GameObject& go, const Affine2& parentFrame, float alpha, std::optional<Rect> clip) {
    if (!go.ActiveSelf()) return;
    const RectTransform* rt = RectTransform::Find(go);
    const Affine2 frame = parentFrame.Compose(LocalFrame(go.GetTransform()));
    const engine::Transform* transform = &go.GetTransform();
    // Graphics are set aside, at most eight to an object, and written after the component loop. A
    // group or mask listed after a graphic thus still affects it, and an overriding canvas can
    // leave before anything is added.
    Graphic* graphics[8];
    int graphicCount = 0;
    for (int i = 0; i < go.ComponentCount(); ++i) {
        engine::Component& c = go.ComponentAt(i);
        if (&c == transform || !c.Enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(&c)) {
            if (graphicCount < 8) graphics[graphicCount++] = g;
        } else if (auto* group = dynamic_cast<CanvasGroup*>(&c)) {
            // With 0.5 inherited, a group of 0.8 gives 0.4, or 0.8 if it ignores its parents.
            alpha = group->IgnoreParentGroups() ? group->Alpha() : alpha * group->Alpha();
        } else if (dynamic_cast<RectMask2D*>(&c)) {
            if (rt) clip = Narrow(clip, ScreenBounds(frame, rt->GetRect()));
        } else if (auto* canvas = dynamic_cast<Canvas*>(&c); canvas && canvas != this && canvas->overrideSorting_) {
            return;  // drawn by itself
        }
    }
    for (int k = 0; k < graphicCount; ++k) {
        Graphic* g = graphics[k];
        const UiMesh& mesh = g->Mesh();
        // Mesh indices count from the mesh's own first vertex: with 12 vertices already in the
        // list, index 2 becomes 14.
        const uint32_t base = static_cast<uint32_t>(vertices_.size());
        for (const UiVertex& v : mesh.Vertices()) {
            UiVertex out = v;
            out.position = frame.Apply(v.position);
            out.color.a *= alpha;
            vertices_.push_back(out);
        }
        const uint32_t firstIndex = static_cast<uint32_t>(indices_.size());
        for (uint32_t i : mesh.Indices()) indices_.push_back(base + i);
        for (const UiMesh::Run& run : mesh.Runs())
            commands_.push_back({g, run.texture, firstIndex + run.firstIndex, run.indexCount, clip});
    }
    for (int i = 0; i < go.ChildCount(); ++i) Collect(*go.Child(i), frame, alpha, clip);
}

// The mark goes to the canvas that owns the draw list, not the nearest one. Without an enabled
// canvas above, nothing happens.
void Canvas::MarkGeometryDirty(const engine::GameObject& go) {
    if (Canvas* c = Above(go)) c->SortingCanvas().dirty_ = true;
}

Canvas* Canvas::Above(const engine::GameObject& go) {
    for (const engine::GameObject* g = &go; g; g = g->Parent())
        if (Canvas* c = EnabledOf<Canvas>(*g)) return c;
    return nullptr;
}

void Canvas::SortingCanvases(engine::World& world, std::vector<Canvas*>& out) {
    out.clear();
    // The lambda receives itself as an argument because it cannot name itself to recurse.
    auto visit = [&](auto&& self, engine::GameObject& go) -> void {
        if (!go.ActiveSelf()) return;
        if (Canvas* c = EnabledOf<Canvas>(go); c && &c->SortingCanvas() == c) out.push_back(c);
        for (int i = 0; i < go.ChildCount(); ++i) self(self, *go.Child(i));
    };
    auto scan = [&](const engine::Scene& scene) {
        for (int i = 0; i < scene.RootCount(); ++i) visit(visit, *scene.Root(i));
    };
    scan(world.PersistentScene());
    world.ForEachLoadedScene(scan);
    // A stable insertion sort: the few canvases of a screen are ordered every frame, and this
    // needs no buffer.
    auto before = [](const Canvas* a, const Canvas* b) {
        if (a->sortingLayer_ != b->sortingLayer_) return a->sortingLayer_ < b->sortingLayer_;
        return a->sortingOrder_ < b->sortingOrder_;
    };
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        // Moves past strictly greater canvases only, so equals stay in tree order: orders 2, 0, 2
        // become 0, 2, 2 with the first 2 still ahead of the second.
        for (; j > 0 && before(c, out[j - 1]); --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

// Multiplies the groups from the object upwards, up to and including one that ignores its parents:
// 0.5 inside 0.8 is 0.4, but 0.5 if the inner one ignores them.
float Canvas::GroupAlpha(const engine::GameObject& go) {
    float a = 1.0f;
    for (const engine::GameObject* g = &go; g; g = g->Parent())
        if (const CanvasGroup* group = EnabledOf<CanvasGroup>(*g)) {
            a *= group->Alpha();
            if (group->IgnoreParentGroups()) break;
        }
    return a;
}

// One group that is not interactable is enough to refuse. A group's own flag is tested before its
// ignore flag stops the walk, so it still counts for itself; with no groups the answer is true.
bool Canvas::GroupInteractable(const engine::GameObject& go) {
    for (const engine::GameObject* g = &go; g; g = g->Parent())
        if (const CanvasGroup* group = EnabledOf<CanvasGroup>(*g)) {
            if (!group->Interactable()) return false;
            if (group->IgnoreParentGroups()) break;
        }
    return true;
}

bool Canvas::GroupBlocksRaycasts(const engine::GameObject& go) {
    for (const engine::GameObject* g = &go; g; g = g->Parent())
        if (const CanvasGroup* group = EnabledOf<CanvasGroup>(*g)) {
            if (!group->BlocksRaycasts()) return false;
            if (group->IgnoreParentGroups()) break;
        }
    return true;
}

// Blends the width and height ratios in logarithms, so doubling one and halving the other cancel
// at match 0.5. A screen twice the reference width and equal in height gives 2 at match 0, about
// 1.41 at 0.5 and 1 at match 1. Sizes of zero or less have no usable logarithm and give 1.
float CanvasScaler::FactorFor(Vector2 screen) const {
    if (mode_ == ScaleMode::ConstantPixelSize) return constant_;
    if (reference_.x <= 0 || reference_.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    const float m = std::clamp(match_, 0.0f, 1.0f);
    const float lw = std::log2(screen.x / reference_.x), lh = std::log2(screen.y / reference_.y);
    return std::exp2(lw + (lh - lw) * m);
}

void CanvasScaler::Apply() {
    if (auto* canvas = GetGameObject().GetComponent<Canvas>()) canvas->SetScaleFactor(FactorFor(canvas->ScreenSize()));
}

void CanvasGroup::SetAlpha(float a) {
    alpha_ = a;
    Canvas::MarkGeometryDirty(GetGameObject());
    // Overriding canvases below keep draw lists of their own with this alpha multiplied in through
    // GroupAlpha, so each must be rebuilt as well.
    for (Canvas* c : GetGameObject().GetComponentsInChildren<Canvas>(true)) Canvas::MarkGeometryDirty(c->GetGameObject());
}

void CanvasGroup::SetIgnoreParentGroups(bool on) {
    ignoreParentGroups_ = on;
    Canvas::MarkGeometryDirty(GetGameObject());
}

// The clip is stored in the commands when they are collected, so switching a mask on or off needs
// a new draw list.
void RectMask2D::OnEnable() { Canvas::MarkGeometryDirty(GetGameObject()); }
void RectMask2D::OnDisable() { Canvas::MarkGeometryDirty(GetGameObject()); }

}  // namespace cb::platform::ui
