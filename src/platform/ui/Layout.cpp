/*
 * Works out sizes and positions for a tree of UI objects, one axis at a time. Size requests are
 * gathered from the children up and stored in each group; fitters and groups then read those
 * stored totals and write rectangles from the parent down, so placing is only right after the
 * input pass for the same axis. Every size question goes through one lookup that settles between
 * several sources on an object. Ordinary changes just queue a layout root on its canvas, while the
 * content size component forces the passes at once and repeats them on its next update.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace cb::platform::ui {

namespace {

// getter(source) < 0 means no say. Highest priority wins; within it the largest value.
template <class F>
float LayoutProperty(const engine::GameObject& go, F getter, float fallback) {
    // Starting at the lowest int lets a source with a negative priority still replace the
    // fallback.
    int best = std::numeric_limits<int>::min();
    float value = fallback;
    for (int i = 0; i < go.ComponentCount(); ++i) {
        engine::Component& c = go.ComponentAt(i);
        auto* src = dynamic_cast<ILayoutSource*>(&c);
        if (!src || !c.Enabled()) continue;
        const int prio = src->LayoutPriority();
        if (prio < best) continue;
        const float v = getter(*src);
        // This check comes before best is raised, so a source without a say cannot block lower
        // ones: an element of priority 1 answering -1 and a label of priority 0 answering 80 give
        // 80.
        if (v < 0) continue;
        if (prio > best) {
            value = v;
            best = prio;
        } else if (v > value) {
            value = v;
        }
    }
    return value;
}

bool IgnoresLayout(const engine::GameObject& go) {
    const auto* e = go.GetComponent<LayoutElement>();
    return e && e->Enabled() && e->ignoreLayout;
}

template <class T>
T* EnabledComponent(const engine::GameObject& go) {
    for (int i = 0; i < go.ComponentCount(); ++i)
        if (auto* t = dynamic_cast<T*>(&go.ComponentAt(i)); t && t->Enabled()) return t;
    return nullptr;
}

// Children go first because a group's totals are built from what its children report. An inactive
// object is skipped with its whole subtree and keeps its old inputs.
void CalculateInputs(engine::GameObject& go, int axis) {
    if (!go.ActiveSelf()) return;
    for (int i = 0; i < go.ChildCount(); ++i) CalculateInputs(*go.Child(i), axis);
    for (int i = 0; i < go.ComponentCount(); ++i) {
        engine::Component& c = go.ComponentAt(i);
        if (auto* src = dynamic_cast<ILayoutSource*>(&c); src && c.Enabled()) src->CalculateLayoutInput(axis);
    }
}

// Parents go first, the reverse of the input pass: a nested group divides the rectangle that its
// parent's group has just given it.
void Control(engine::GameObject& go, int axis) {
    if (!go.ActiveSelf()) return;
    // Fitters size the object itself before its group places the children in it.
    if (auto* f = EnabledComponent<ContentSizeFitter>(go)) f->SetLayout(axis);
    if (auto* g = EnabledComponent<LayoutGroup>(go)) g->SetLayout(axis);
    for (int i = 0; i < go.ChildCount(); ++i) Control(*go.Child(i), axis);
}

}  // namespace

float LayoutUtility::GetMinSize(const engine::GameObject& go, int axis) {
    return LayoutProperty(go, [axis](const ILayoutSource& s) { return s.MinSize(axis); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const engine::GameObject& go, int axis) {
    const float pref = LayoutProperty(go, [axis](const ILayoutSource& s) { return s.PreferredSize(axis); }, 0.0f);
    // A minimum of 50 with a preferred size of 30 yields 50, so callers can interpolate from min
    // to preferred without going backwards.
    return std::max(GetMinSize(go, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const engine::GameObject& go, int axis) {
    return LayoutProperty(go, [axis](const ILayoutSource& s) { return s.FlexibleSize(axis); }, 0.0f);
}

void LayoutElement::SetDirty() {
    // An element's sizes matter to the group that places it, so marking starts at the parent; an
    // object without one marks itself.
    engine::GameObject* p = GetGameObject().Parent();
    LayoutRebuilder::MarkForRebuild(p ? *p : GetGameObject());
}

void LayoutGroup::SetDirty() { LayoutRebuilder::MarkForRebuild(GetGameObject()); }

RectTransform& LayoutGroup::OwnRect() const { return RectTransform::Of(GetGameObject()); }

// The result refers to a member that each call refills, so a caller that may cause another call
// while iterating has to copy it first.
const std::vector<RectTransform*>& LayoutGroup::Children() {
    children_.clear();
    engine::GameObject& go = GetGameObject();
    for (int i = 0; i < go.ChildCount(); ++i) {
        engine::GameObject& c = *go.Child(i);
        if (!c.ActiveSelf() || IgnoresLayout(c)) continue;
        if (RectTransform* rt = RectTransform::Find(c)) children_.push_back(rt);
    }
    return children_;
}

void LayoutGroup::SetInput(int axis, float min, float preferred, float flexible) {
    min_[axis] = min;
    preferred_[axis] = preferred;
    flexible_[axis] = flexible;
}

// Anchors are numbered row by row, so the remainder is the column and the quotient the row:
// MiddleRight is 5, giving 1.0 on x and 0.5 on y.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.Horizontal() : padding.Vertical());
    const float available = Get(OwnRect().Size(), axis);
    // A negative surplus is kept, so oversized content spills according to the alignment: 140
    // needed in 100, centred and without padding, starts at -20.
    const float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    child.SetAnchors({0, 1}, {0, 1});
    Vector2 sd = child.SizeDelta();
    if (size >= 0) Set(sd, axis, size);
    else size = Get(sd, axis);
    child.SetSizeDelta(sd);
    Vector2 ap = child.AnchoredPosition();
    // pos is the child's near edge but the anchored position is that of its pivot. With pos 10,
    // size 100 and a pivot of 0.5, x becomes 60 and y becomes -60, as y grows upward here.
    if (axis == 0) ap.x = pos + size * child.Pivot().x;
    else ap.y = -pos - size * (1.0f - child.Pivot().y);
    child.SetAnchoredPosition(ap);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform& child, int axis, float pos, float size, float scale) {
    child.SetAnchors({0, 1}, {0, 1});
    Vector2 sd = child.SizeDelta();
    if (size >= 0) Set(sd, axis, size);
    else size = Get(sd, axis);
    child.SetSizeDelta(sd);
    Vector2 ap = child.AnchoredPosition();
    // Only the distance to the pivot is scaled; the size delta stays unscaled. With pos 10, size
    // 100, scale 0.5 and a pivot of 0.5, x becomes 35.
    if (axis == 0) ap.x = pos + size * scale * child.Pivot().x;
    else ap.y = -pos - size * scale * (1.0f - child.Pivot().y);
    child.SetAnchoredPosition(ap);
}

float HorizontalOrVerticalLayoutGroup::ScaleOf(const RectTransform& child, int axis) const {
    if (!(axis == 0 ? childScaleWidth : childScaleHeight)) return 1.0f;
    const Vector3 scale = child.LocalScale();
    return axis == 0 ? scale.x : scale.y;
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, float& min, float& preferred,
                                                  float& flexible) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    // A child whose size is not controlled reports its present size as both min and preferred, so
    // the group never plans to shrink it.
    if (!control) {
        min = Get(child.SizeDelta(), axis);
        preferred = min;
        flexible = 0;
    } else {
        const engine::GameObject& go = child.GetGameObject();
        min = LayoutUtility::GetMinSize(go, axis);
        preferred = LayoutUtility::GetPreferredSize(go, axis);
        flexible = LayoutUtility::GetFlexibleSize(go, axis);
    }
    // Forced expansion gives at least one share of spare space, even to an uncontrolled child;
    // that child gets a larger cell, not a larger size.
    if (expand) flexible = std::max(flexible, 1.0f);
    const float scale = ScaleOf(child, axis);
    min *= scale;
    preferred *= scale;
    flexible *= scale;
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(int axis) {
    const float pad = axis == 0 ? padding.Horizontal() : padding.Vertical();
    // True when axis runs across the group's direction: x for a column, y for a row.
    const bool alongOther = vertical_ != (axis == 1);
    float totalMin = pad, totalPref = pad, totalFlex = 0;
    const auto& kids = Children();
    for (RectTransform* c : kids) {
        float mn, pr, fl;
        ChildSizes(*c, axis, mn, pr, fl);
        if (alongOther) {
            // Across the direction children do not add up; the largest one plus padding decides.
            totalMin = std::max(mn + pad, totalMin);
            totalPref = std::max(pr + pad, totalPref);
            totalFlex = std::max(fl, totalFlex);
        } else {
            totalMin += mn + spacing;
            totalPref += pr + spacing;
            totalFlex += fl;
        }
    }
    if (!alongOther && !kids.empty()) {
        // The loop adds a gap after each child, one too many. Three children of 50 with spacing 10
        // reach 180, and this brings them to 170; an empty group keeps just its padding.
        totalMin -= spacing;
        totalPref -= spacing;
    }
    SetInput(axis, totalMin, std::max(totalMin, totalPref), totalFlex);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    const float size = Get(OwnRect().Size(), axis);
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool alongOther = vertical_ != (axis == 1);
    const auto kids = Children();  // a copy: laying out a child may re-enter Children()
    if (alongOther) {
        const float inner = size - (axis == 0 ? padding.Horizontal() : padding.Vertical());
        for (RectTransform* c : kids) {
            float mn, pr, fl;
            ChildSizes(*c, axis, mn, pr, fl);
            // Across the direction a child fills the inner space only if flexible, otherwise it
            // stops at its preferred size: with inner 200, min 50 and preferred 120 it gets 120,
            // or 200 when flexible.
            const float required = std::clamp(inner, mn, fl > 0 ? size : pr);
            const float start = StartOffset(axis, required);
            const float scale = ScaleOf(*c, axis);
            if (control) {
                // required is measured after scaling, so it is divided back: 100 at scale 0.5
                // needs an unscaled size of 200. A zero scale skips the division.
                SetChildAlongAxisWithScale(*c, axis, start, scale != 0 ? required / scale : required, scale);
            } else {
                // An uncontrolled child keeps its size and is aligned within its cell: 60 wide in
                // a cell of 100, centred, moves by 20.
                const float offsetInCell = (required - Get(c->SizeDelta(), axis) * scale) * AlignmentOnAxis(axis);
                SetChildAlongAxisWithScale(*c, axis, start + offsetInCell, -1.0f, scale);
            }
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float flexMultiplier = 0;
    // Space beyond the preferred total either shifts the whole block by the alignment, when no
    // child is flexible, or is shared out: 100 spare over a flexible total of 2 adds 50 per unit.
    // StartOffset adds the padding itself, so it is taken off the argument.
    const float surplus = size - PreferredSize(axis);
    if (surplus > 0) {
        if (FlexibleSize(axis) == 0) pos = StartOffset(axis, PreferredSize(axis) - (axis == 0 ? padding.Horizontal() : padding.Vertical()));
        else flexMultiplier = surplus / FlexibleSize(axis);
    }
    float minMaxLerp = 0;
    // Between the min and preferred totals all children grow by the same fraction: totals 100 and
    // 200 in a size of 150 give 0.5. Equal totals would divide by zero.
    if (MinSize(axis) != PreferredSize(axis))
        minMaxLerp = std::clamp((size - MinSize(axis)) / (PreferredSize(axis) - MinSize(axis)), 0.0f, 1.0f);
    for (RectTransform* c : kids) {
        float mn, pr, fl;
        ChildSizes(*c, axis, mn, pr, fl);
        // With a fraction of 0.5, a child of min 20 and preferred 60 gets 40. The flexible term is
        // nonzero only once the size exceeds the preferred total.
        const float childSize = mn + (pr - mn) * minMaxLerp + fl * flexMultiplier;
        const float scale = ScaleOf(*c, axis);
        if (control) {
            SetChildAlongAxisWithScale(*c, axis, pos, scale != 0 ? childSize / scale : childSize, scale);
        } else {
            const float offsetInCell = (childSize - Get(c->SizeDelta(), axis) * scale) * AlignmentOnAxis(axis);
            SetChildAlongAxisWithScale(*c, axis, pos + offsetInCell, -1.0f, scale);
        }
        // The step is the cell, not the child's own size, so a small uncontrolled child leaves the
        // rest of its cell empty.
        pos += childSize + spacing;
    }
}

void GridLayoutGroup::CalculateLayoutInput(int axis) {
    const int n = static_cast<int>(Children().size());
    const int k = std::max(1, constraintCount);
    auto ceilDiv = [](int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; };
    if (axis == 0) {
        // A flexible grid can do with one column and prefers a roughly square shape: 10 children
        // ask for 4 columns.
        int minCols = 1, prefCols = 1;
        if (constraint == Constraint::FixedColumnCount) minCols = prefCols = k;
        else if (constraint == Constraint::FixedRowCount) minCols = prefCols = ceilDiv(n, k);
        else prefCols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
        const float pad = padding.Horizontal();
        // There is one gap fewer than columns: 3 columns of 100 with spacing 10 take 330 - 10 =
        // 320 plus padding.
        SetInput(0, pad + (cellSize.x + spacing.x) * static_cast<float>(minCols) - spacing.x,
                 pad + (cellSize.x + spacing.x) * static_cast<float>(prefCols) - spacing.x, -1);
        return;
    }
    int minRows;
    if (constraint == Constraint::FixedColumnCount) minRows = ceilDiv(n, k);
    else if (constraint == Constraint::FixedRowCount) minRows = k;
    else {
        // The row count depends on the actual width, which the x pass of a rebuild has already set
        // by now.
        const float width = OwnRect().Size().x;
        // The last column needs no gap after it, so one spacing is added before dividing: (320 +
        // 10) / 110 gives 3. The small extra keeps rounding from losing a column that fits
        // exactly.
        const int cols = std::max(1, static_cast<int>(std::floor((width - padding.Horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
        minRows = ceilDiv(n, cols);
    }
    const float space = padding.Vertical() + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetInput(1, space, space, -1);
}

void GridLayoutGroup::SetLayout(int axis) {
    const auto kids = Children();
    const int n = static_cast<int>(kids.size());
    // The x pass only sizes the cells. Both coordinates are set in the y pass, because the
    // arrangement needs the rectangle's width and height together.
    if (axis == 0) {
        for (RectTransform* c : kids) {
            c->SetAnchors({0, 1}, {0, 1});
            c->SetSizeDelta(cellSize);
        }
        return;
    }
    const Vector2 size = OwnRect().Size();
    int cellsX = 1, cellsY = 1;
    const int k = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = k;
        if (n > cellsX) cellsY = (n + cellsX - 1) / cellsX;
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = k;
        if (n > cellsY) cellsX = (n + cellsY - 1) / cellsY;
    } else {
        auto fit = [](float avail, float cell, float gap) {
            return cell + gap <= 0 ? std::numeric_limits<int>::max()
                                   : std::max(1, static_cast<int>(std::floor((avail + gap + 0.001f) / (cell + gap))));
        };
        cellsX = fit(size.x - padding.Horizontal(), cellSize.x, spacing.x);
        cellsY = fit(size.y - padding.Vertical(), cellSize.y, spacing.y);
    }
    // The remainder tells right from left and the quotient lower from upper: LowerRight is 3,
    // giving 1 and 1.
    const int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
    const int perMain = std::max(1, startAxis == Axis::Horizontal ? cellsX : cellsY);
    const int lines = n == 0 ? 1 : (n + perMain - 1) / perMain;
    int actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        // Counts are cut to the cells in use, so that alignment moves the filled block and not its
        // empty capacity: 3 children where 5 columns fit count as 3 columns.
        actualX = std::clamp(cellsX, 1, std::max(1, n));
        actualY = std::clamp(cellsY, 1, lines);
    } else {
        actualY = std::clamp(cellsY, 1, std::max(1, n));
        actualX = std::clamp(cellsX, 1, lines);
    }
    const float reqX = static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x;
    const float reqY = static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y;
    const float startX = StartOffset(0, reqX), startY = StartOffset(1, reqY);
    for (int i = 0; i < n; ++i) {
        int px, py;
        // With 3 cells per line, child 4 lands in column 1 of row 1, or the reverse when filling
        // vertically. Starting from the right or the bottom then mirrors the index: column 0 of 3
        // becomes 2.
        if (startAxis == Axis::Horizontal) px = i % perMain, py = i / perMain;
        else px = i / perMain, py = i % perMain;
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(*kids[static_cast<size_t>(i)], 0, startX + (cellSize.x + spacing.x) * static_cast<float>(px), cellSize.x);
        SetChildAlongAxis(*kids[static_cast<size_t>(i)], 1, startY + (cellSize.y + spacing.y) * static_cast<float>(py), cellSize.y);
    }
}

void ContentSizeFitter::SetDirty() { LayoutRebuilder::MarkForRebuild(GetGameObject()); }

// Reads inputs already stored by the object's sources, so these must have been calculated for this
// axis first.
void ContentSizeFitter::SetLayout(int axis) {
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    engine::GameObject& go = GetGameObject();
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(go, axis) : LayoutUtility::GetPreferredSize(go, axis);
    RectTransform::Of(go).SetSizeWithCurrentAnchors(axis, size);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(engine::GameObject& root) {
    // Each axis is finished before the next starts, since a wrapped text's height depends on the
    // width that the x pass gives it.
    for (int axis = 0; axis < 2; ++axis) {
        CalculateInputs(root, axis);
        Control(root, axis);
    }
}

engine::GameObject& LayoutRebuilder::LayoutRoot(engine::GameObject& go) {
    engine::GameObject* root = &go;
    // The climb ends at the first parent without an enabled group, even if there is another group
    // further up.
    for (engine::GameObject* p = go.Parent(); p && EnabledComponent<LayoutGroup>(*p); p = p->Parent()) root = p;
    return *root;
}

void LayoutRebuilder::MarkForRebuild(engine::GameObject& go) {
    engine::GameObject& root = LayoutRoot(go);
    // Without a canvas above the root nothing is queued.
    if (Canvas* c = Canvas::Above(root)) c->SortingCanvas().QueueLayout(root);
}

void ContentSizeRectTransform::InvokeLayout(bool isHorizontal) {
    engine::GameObject& go = GetGameObject();
    LayoutRebuilder::ForceRebuildLayoutImmediate(go);
    const int axis = isHorizontal ? 0 : 1;
    auto* group = go.GetComponent<HorizontalOrVerticalLayoutGroup>();
    const bool matches = group && (isHorizontal ? dynamic_cast<HorizontalLayoutGroup*>(group) != nullptr
                                                : dynamic_cast<VerticalLayoutGroup*>(group) != nullptr);
    // In the rebuild the group placed its children before their own fitters ran, so uncontrolled
    // children may have changed size since. Running the group again picks up the new sizes; a
    // group of the other direction is left as it was.
    if (matches) {
        group->CalculateLayoutInput(axis);
        group->SetLayout(axis);
    }
}

void ContentSizeRectTransform::Fit(bool horizontal) {
    InvokeLayout(horizontal);
    const int axis = horizontal ? 0 : 1;
    engine::GameObject& go = GetGameObject();
    float total = horizontal ? spacingX : spacingY;
    for (int i = 0; i < go.ChildCount(); ++i) {
        engine::GameObject& c = *go.Child(i);
        if (auto* f = c.GetComponent<ContentSizeFitter>()) {
            // The fitter reads stored inputs, so the child's subtree is calculated again just
            // before it.
            CalculateInputs(c, axis);
            f->SetLayout(axis);
        }
        // An inactive child adds nothing to the total.
        if (c.ActiveSelf())
            if (RectTransform* rt = RectTransform::Find(c)) total += Get(rt->SizeDelta(), axis);
    }
    if (auto* group = go.GetComponent<HorizontalOrVerticalLayoutGroup>()) {
        const bool matches = horizontal ? dynamic_cast<HorizontalLayoutGroup*>(group) != nullptr
                                        : dynamic_cast<VerticalLayoutGroup*>(group) != nullptr;
        if (matches) total += group->spacing;
    }
    RectTransform& rt = RectTransform::Of(go);
    Vector2 sd = rt.SizeDelta();
    Set(sd, axis, total);
    rt.SetSizeDelta(sd);
    // Bits are combined, so fitting both axes before the next update leaves 3 and repeats both.
    pendingMask_ |= horizontal ? 1 : 2;
}

void ContentSizeRectTransform::Update() {
    const int mask = pendingMask_;
    // Cleared before the layouts run, so a fit requested during them stays pending for the next
    // update instead of being wiped.
    pendingMask_ = 0;
    if (mask & 1) InvokeLayout(true);
    if (mask & 2) InvokeLayout(false);
}

}  // namespace cb::platform::ui
