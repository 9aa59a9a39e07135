/*
 * Picks a side of the anchor for a bubble and computes its centre, with y growing upwards. Place
 * first looks for a side with enough space, falls back to the roomiest one, and finally pushes the
 * centre back inside the bounds. Stack calls Place once per bubble, passing the height already
 * used and fixing the side after the first.
 */
#include "ui/speach/SpeachPlacement.h"

#include <algorithm>

namespace cb::ui {

namespace {

// A bubble as large as the range is centred in it; this also keeps std::clamp from getting a lower
// limit above the upper one. In 0 to 100, half 60 gives 50, while centre 95 with half 20 gives 80.
float Clamp(float centre, float half, float lo, float hi) {
    if (2 * half >= hi - lo) return (lo + hi) / 2;
    return std::clamp(centre, lo + half, hi - half);
}

}  // namespace

BubblePlacement SpeachPlacement::Place(const ScreenRect& a, Vector2 size, const ScreenRect& b, float gap, float before,
                                    float total, std::span<const SpeachDirection> order) {
    if (order.empty()) order = DefaultPriority;
    if (total <= 0) total = size.y;
    // Up and Down need space for the whole stack's height; Right and Left test only this bubble's
    // width, as stacked bubbles there share the column.
    auto fits = [&](SpeachDirection d) {
        switch (d) {
            case SpeachDirection::Up: return a.yMax + gap + total <= b.yMax;
            case SpeachDirection::Down: return a.yMin - gap - total >= b.yMin;
            case SpeachDirection::Right: return a.xMax + gap + size.x <= b.xMax;
            case SpeachDirection::Left: return a.xMin - gap - size.x >= b.xMin;
        }
        return false;
    };
    auto room = [&](SpeachDirection d) {
        switch (d) {
            case SpeachDirection::Up: return b.yMax - a.yMax;
            case SpeachDirection::Down: return a.yMin - b.yMin;
            case SpeachDirection::Right: return b.xMax - a.xMax;
            case SpeachDirection::Left: return a.xMin - b.xMin;
        }
        return 0.0f;
    };
    auto found = std::find_if(order.begin(), order.end(), fits);
    SpeachDirection side = found != order.end() ? *found : order.front();
    if (found == order.end())
        for (SpeachDirection d : order)
            if (room(d) > room(side)) side = d;  // strictly more: a tie keeps the earlier side

    const float cx = (a.xMin + a.xMax) / 2, cy = (a.yMin + a.yMax) / 2;
    const float halfW = size.x / 2, halfH = size.y / 2;
    Vector2 c;
    switch (side) {
        // With yMax 500, gap 10 and height 100 the first centre is 560; the next bubble has before
        // = 110 and lands at 670.
        case SpeachDirection::Up: c = {cx, a.yMax + gap + before + halfH}; break;
        case SpeachDirection::Down: c = {cx, a.yMin - gap - before - halfH}; break;
        // The stack runs downwards from its top edge at cy + total / 2. For cy 300, total 210 and
        // two bubbles 100 high with gap 10, the centres are 355 and 245.
        case SpeachDirection::Right: c = {a.xMax + gap + halfW, cy + total / 2 - before - halfH}; break;
        case SpeachDirection::Left: c = {a.xMin - gap - halfW, cy + total / 2 - before - halfH}; break;
    }
    c.x = Clamp(c.x, halfW, b.xMin, b.xMax);
    c.y = Clamp(c.y, halfH, b.yMin, b.yMax);
    return {side, c};
}

std::vector<BubblePlacement> SpeachPlacement::Stack(const ScreenRect& anchor, std::span<const Vector2> sizes,
                                                 const ScreenRect& bounds, float gap, std::span<const SpeachDirection> order) {
    std::vector<BubblePlacement> out;
    // Must come before the total: sizes.size() - 1 is unsigned and would wrap round for an empty
    // list.
    if (sizes.empty()) return out;
    float total = gap * static_cast<float>(sizes.size() - 1);
    for (const Vector2& s : sizes) total += s.y;
    float before = 0;
    for (const Vector2& s : sizes) {
        // A one-entry order forces the first bubble's side, because the fallback in Place can
        // choose only from the order it is given.
        const SpeachDirection locked[] = {out.empty() ? SpeachDirection::Up : out.front().side};
        out.push_back(Place(anchor, s, bounds, gap, before, total, out.empty() ? order : std::span<const SpeachDirection>(locked)));
        before += s.y + gap;
    }
    return out;
}

}  // namespace cb::ui
