/*
 * Builds an image's triangles from its rectangle, sprite and fill settings. Setters store a value
 * and mark the vertices dirty; the next mesh request then reaches PopulateMesh, which picks the
 * texture and hands over to one builder by type. The builders work in local space with y up, while
 * texture v runs down, so vertical coordinates are flipped on the way.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/RectTransform.h"

namespace cb::platform::ui {

void Image::SetSprite(Sprite sprite) {
    // An equal sprite costs no rebuild. A different one may change the preferred size, so the
    // layout is marked as well as the mesh.
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    SetVerticesDirty();
    if (HasAwoken()) LayoutRebuilder::MarkForRebuild(GetGameObject());
}
void Image::SetType(Type t) {
    type_ = t;
    SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod m) {
    fillMethod_ = m;
    SetVerticesDirty();
}
void Image::SetFillOrigin(FillOrigin o) {
    fillOrigin_ = o;
    SetVerticesDirty();
}
void Image::SetFillAmount(float f) {
    const float v = std::clamp(f, 0.0f, 1.0f);
    // Compared after clamping, so setting 1.5 on a full image rebuilds nothing.
    if (v == fillAmount_) return;
    fillAmount_ = v;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool on) {
    fillClockwise_ = on;
    SetVerticesDirty();
}
void Image::SetPreserveAspect(bool on) {
    preserveAspect_ = on;
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    if (sprite_.Empty()) return;
    RectTransform& rt = GetRectTransform();
    rt.SetSizeWithCurrentAnchors(0, sprite_.size.x);
    rt.SetSizeWithCurrentAnchors(1, sprite_.size.y);
}

// Only a sliced sprite has a minimum: with side borders of 8 and 12 it is 20 wide, the least at
// which they need not shrink.
float Image::MinSize(int axis) const {
    if (type_ != Type::Sliced || sprite_.Empty()) return 0;
    return axis == 0 ? sprite_.borderLeft + sprite_.borderRight : sprite_.borderBottom + sprite_.borderTop;
}

float Image::PreferredSize(int axis) const { return sprite_.Empty() ? 0 : Get(sprite_.size, axis); }

void Image::PopulateMesh(UiMesh& mesh) {
    const ui::Rect r = GetRectTransform().GetRect();
    const Color c = GetColor();
    TextureRef t;
    // The mesh keeps this pointer, so it must point at the member and not at a local copy.
    if (!sprite_.Empty()) t = {TextureRef::Kind::Sprite, &sprite_};
    // Has to come before the builders: they add triangles to the current run and never choose a
    // texture.
    mesh.Use(t);
    switch (type_) {
        case Type::Simple: Simple(mesh, r, c); break;
        case Type::Sliced: Sliced(mesh, r, c); break;
        case Type::Filled: Filled(mesh, r, c); break;
    }
}

void Image::Simple(UiMesh& mesh, const ui::Rect& r, Color c) {
    ui::Rect d = r;
    // The size checks keep the ratios below from dividing by zero; a degenerate size is simply
    // stretched.
    if (preserveAspect_ && !sprite_.Empty() && sprite_.size.x > 0 && sprite_.size.y > 0 && r.width > 0 && r.height > 0) {
        const float spriteRatio = sprite_.size.x / sprite_.size.y, rectRatio = r.width / r.height;
        const Vector2 pivot = GetRectTransform().Pivot();
        if (spriteRatio > rectRatio) {
            const float h = r.width / spriteRatio;
            // The pivot shares out the spare room. A 200 x 100 sprite in a 100 x 100 rectangle
            // becomes 50 high, and pivot 0.5 lifts it by 25.
            d.y += (r.height - h) * pivot.y;
            d.height = h;
        } else {
            const float w = r.height * spriteRatio;
            d.x += (r.width - w) * pivot.x;
            d.width = w;
        }
    }
    mesh.AddRectQuad(d, c);
}

void Image::Sliced(UiMesh& mesh, const ui::Rect& r, Color c) {
    if (sprite_.Empty() || !sprite_.HasBorder() || sprite_.size.x <= 0 || sprite_.size.y <= 0) {
        mesh.AddRectQuad(r, c);
        return;
    }
    float l = sprite_.borderLeft, rt = sprite_.borderRight, b = sprite_.borderBottom, t = sprite_.borderTop;
    // Borders wider than the rectangle shrink in proportion.
    if (l + rt > r.width && l + rt > 0) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so 15 and 5; the middle column is
        // then empty.
        const float k = r.width / (l + rt);
        l *= k;
        rt *= k;
    }
    if (b + t > r.height && b + t > 0) {
        const float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rt, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
    const Vector2 s = sprite_.size;
    // Uses the sprite's own borders, not the shrunk ones, so a squeezed corner still shows its
    // whole border art.
    const float us[4] = {0, sprite_.borderLeft / s.x, 1 - sprite_.borderRight / s.x, 1};
    // v runs downward in the texture.
    const float vs[4] = {1, 1 - sprite_.borderBottom / s.y, sprite_.borderTop / s.y, 0};
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi) {
            const ui::Rect cell = ui::Rect::MinMax({xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]});
            // A missing border or a collapsed middle leaves an empty cell, which needs no quad.
            if (cell.width <= 0 || cell.height <= 0) continue;
            // vs falls as yi rises, so the entry at yi + 1 is the smaller v.
            mesh.AddRectQuad(cell, c, ui::Rect::MinMax({us[xi], vs[yi + 1]}, {us[xi + 1], vs[yi]}));
        }
}

void Image::Filled(UiMesh& mesh, const ui::Rect& r, Color c) {
    const float f = fillAmount_;
    if (f <= 0) return;
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        ui::Rect d = r;
        ui::Rect uv{0, 0, 1, 1};
        if (fillMethod_ == FillMethod::Horizontal) {
            d.width = r.width * f;
            uv.width = f;
            // Filling from the right moves rectangle and texture together: at 0.25 of a width of
            // 100, x starts 75 in and uv.x is 0.75.
            if (fillOrigin_ == 1) d.x = r.xMax() - d.width, uv.x = 1 - f;
        } else {
            d.height = r.height * f;
            // v downward: the bottom part of the image is the high-v part of the texture.
            uv = {0, 1 - f, 1, f};
            if (fillOrigin_ == 1) d.y = r.yMax() - d.height, uv = {0, 0, 1, f};
        }
        mesh.AddRectQuad(d, c, uv);
        return;
    }
    // Radial: a fan from the centre over the boundary points of the swept angle.
    const Vector2 centre = r.Center();
    const float hx = r.width * 0.5f, hy = r.height * 0.5f;
    if (hx <= 0 || hy <= 0) return;
    // Degrees counter-clockwise from the right, indexed by the fill origin; the clamp below keeps
    // other values inside the table.
    static constexpr float startAngles[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    const float start = startAngles[std::clamp(fillOrigin_, 0, 3)];
    const float sweep = 360.0f * f * (fillClockwise_ ? -1.0f : 1.0f);
    // Finds where a ray from the centre leaves the rectangle: tx reaches a vertical side, ty a
    // horizontal one, and the nearer counts. With half sizes 50 and 25 at 45 degrees, ty is
    // smaller and the point lies 25 right and 25 up.
    auto boundary = [&](float deg) {
        const double a = static_cast<double>(deg) * std::numbers::pi / 180.0;
        const float dx = static_cast<float>(std::cos(a)), dy = static_cast<float>(std::sin(a));
        // A ray parallel to a side never meets it; the huge distance lets the other side win.
        const float tx = std::abs(dx) > 1e-6f ? hx / std::abs(dx) : 1e30f;
        const float ty = std::abs(dy) > 1e-6f ? hy / std::abs(dy) : 1e30f;
        const float t = std::min(tx, ty);
        return Vector2{centre.x + dx * t, centre.y + dy * t};
    };
    auto vertex = [&](Vector2 p) {
        return UiVertex{p, c, {(p.x - r.xMin()) / r.width, 1 - (p.y - r.yMin()) / r.height}};
    };
    // The corners' angles, so that the fan follows the rectangle's edges.
    const float cornerDeg = static_cast<float>(std::atan2(hy, hx) * 180.0 / std::numbers::pi);
    const float corners[4] = {cornerDeg, 180.0f - cornerDeg, 180.0f + cornerDeg, 360.0f - cornerDeg};
    float angles[8];
    int n = 0;
    angles[n++] = start;
    const float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
    float inner[8];
    int m = 0;
    // Start plus sweep lies between -450 and 540 degrees, and these four turns of the corner
    // angles cover that range.
    for (int turn = -2; turn <= 1; ++turn)
        for (float cd : corners) {
            const float a = cd + 360.0f * static_cast<float>(turn);
            // Strict bounds leave out a corner lying exactly on either end, which would add a
            // triangle without area.
            if (a > lo && a < hi && m < 8) inner[m++] = a;
        }
    // In sweep order (a handful of values: insertion sort).
    for (int i = 1; i < m; ++i)
        for (int j = i; j > 0 && (sweep < 0 ? inner[j] > inner[j - 1] : inner[j] < inner[j - 1]); --j) std::swap(inner[j], inner[j - 1]);
    // Stops at 7 to keep a slot for the end angle. A square filled 0.25 clockwise from the top
    // gets 90, 45 and 0 degrees: two triangles.
    for (int i = 0; i < m && n < 7; ++i) angles[n++] = inner[i];
    angles[n++] = start + sweep;
    const uint32_t centreIndex = mesh.AddVertex(vertex(centre));
    uint32_t prev = mesh.AddVertex(vertex(boundary(angles[0])));
    for (int i = 1; i < n; ++i) {
        const uint32_t cur = mesh.AddVertex(vertex(boundary(angles[i])));
        mesh.AddTriangle(centreIndex, prev, cur);
        prev = cur;
    }
}

}  // namespace cb::platform::ui
