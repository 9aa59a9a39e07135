#pragma once
// Plain values of the UI toolkit: colours, rectangles, 2D vector arithmetic and the 2D affine
// frame a rectangle is drawn and hit-tested through.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/base/Vector.h"

namespace cb::platform::ui {

inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
inline Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
inline Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
inline float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
inline void Set(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// Linear RGBA, each channel 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // 0xRRGGBBAA.
    static constexpr Color FromRgba(uint32_t v) {
        return {static_cast<float>((v >> 24) & 0xff) / 255.0f, static_cast<float>((v >> 16) & 0xff) / 255.0f,
                static_cast<float>((v >> 8) & 0xff) / 255.0f, static_cast<float>(v & 0xff) / 255.0f};
    }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static Color Lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

// An axis-aligned rectangle: the corner with the smallest coordinates and the size.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    friend bool operator==(const Rect&, const Rect&) = default;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open on the far edges, so neighbouring rectangles never both contain a point.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    static Rect MinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    Rect Intersect(const Rect& o) const {
        const float lx = std::max(x, o.x), ly = std::max(y, o.y);
        const float hx = std::min(xMax(), o.xMax()), hy = std::min(yMax(), o.yMax());
        return {lx, ly, std::max(0.0f, hx - lx), std::max(0.0f, hy - ly)};
    }
};

// p' = origin + ax * p.x + ay * p.y: a local frame in the plane.
struct Affine2 {
    Vector2 origin{};
    Vector2 ax{1.0f, 0.0f};
    Vector2 ay{0.0f, 1.0f};
    Vector2 Apply(Vector2 p) const { return origin + ax * p.x + ay * p.y; }
    // The inverse image of p; a degenerate frame maps everything to (0, 0).
    Vector2 Unapply(Vector2 p) const {
        const float det = ax.x * ay.y - ay.x * ax.y;
        if (det == 0.0f) return {};
        const Vector2 d = p - origin;
        return {(d.x * ay.y - ay.x * d.y) / det, (ax.x * d.y - d.x * ax.y) / det};
    }
    // This frame applied after child: child's local points through both.
    Affine2 Compose(const Affine2& child) const {
        return {Apply(child.origin), ax * child.ax.x + ay * child.ax.y, ax * child.ay.x + ay * child.ay.y};
    }
    // Translation, rotation about z in degrees, then per-axis scale (scale applies first).
    static Affine2 Trs(Vector2 t, float degrees, Vector2 s) {
        const double r = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
        const float c = static_cast<float>(std::cos(r)), sn = static_cast<float>(std::sin(r));
        return {t, {c * s.x, sn * s.x}, {-sn * s.y, c * s.y}};
    }
    bool IsAxisAligned() const { return ax.y == 0.0f && ay.x == 0.0f; }
};

}  // namespace cb::platform::ui
