#pragma once
// Automatic layout: what an object asks of its parent (min, preferred and flexible sizes per
// axis, from its layout element, layout group, label or image), the layout groups that place
// their children (horizontal, vertical, grid), the content size fitter and the rebuilder.
//
// A rebuild works on a layout root (the topmost object of a chain of layout groups above what
// changed) and runs, for x then y: every object's inputs bottom-up, then the controllers
// top-down (an object's fitter before its group). Changes mark their root; the root canvas
// rebuilds marked roots at the start of its frame, or at once through
// ForceRebuildLayoutImmediate.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiTypes.h"

namespace cb::platform::ui {

class RectTransform;

// Something that reports sizes to a parent's layout group. A negative value means "no say".
class ILayoutSource {
public:
    virtual ~ILayoutSource() = default;
    virtual void CalculateLayoutInput(int /*axis*/) {}
    virtual float MinSize(int axis) const = 0;
    virtual float PreferredSize(int axis) const = 0;
    virtual float FlexibleSize(int axis) const = 0;
    // Among sources of one object the highest priority with a say wins; equal ones take the max.
    virtual int LayoutPriority() const { return 0; }
};

namespace LayoutUtility {
float GetMinSize(const engine::GameObject& go, int axis);
// At least the min size.
float GetPreferredSize(const engine::GameObject& go, int axis);
float GetFlexibleSize(const engine::GameObject& go, int axis);
}  // namespace LayoutUtility

// Overrides the sizes an object reports (values below 0 leave the say to others); an ignored
// object takes no part in its parent's group.
class LayoutElement final : public engine::CloneableComponent<LayoutElement>, public ILayoutSource {
public:
    float minWidth = -1, minHeight = -1, preferredWidth = -1, preferredHeight = -1, flexibleWidth = -1, flexibleHeight = -1;
    bool ignoreLayout = false;
    int priority = 1;
    // Call after changing the fields.
    void SetDirty();

    float MinSize(int axis) const override { return axis == 0 ? minWidth : minHeight; }
    float PreferredSize(int axis) const override { return axis == 0 ? preferredWidth : preferredHeight; }
    float FlexibleSize(int axis) const override { return axis == 0 ? flexibleWidth : flexibleHeight; }
    int LayoutPriority() const override { return priority; }

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
};

enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
};

class LayoutGroup : public engine::Component, public ILayoutSource {
public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // Call after changing the fields.
    void SetDirty();

    // Along axis: sets children's sizes and positions in this object's rectangle.
    virtual void SetLayout(int axis) = 0;
    float MinSize(int axis) const override { return min_[axis]; }
    float PreferredSize(int axis) const override { return preferred_[axis]; }
    float FlexibleSize(int axis) const override { return flexible_[axis]; }

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup& o) : Component(o), padding(o.padding), childAlignment(o.childAlignment) {}
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    // The active children that take part, in order.
    const std::vector<RectTransform*>& Children();
    void SetInput(int axis, float min, float preferred, float flexible);
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;
    // Anchors the child at the top-left and puts it at pos (from the top-left, y downward) with
    // the given size along axis; a negative size keeps the child's size.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size = -1.0f);
    // The same for a child drawn at a scale: size is its unscaled size, and it takes size x
    // scale of the row.
    static void SetChildAlongAxisWithScale(RectTransform& child, int axis, float pos, float size, float scale);
    RectTransform& OwnRect() const;

private:
    float min_[2] = {0, 0}, preferred_[2] = {0, 0}, flexible_[2] = {0, 0};
    std::vector<RectTransform*> children_;
};

// A row (horizontal) or a column (vertical) of the children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    // Each child counts with its size times its local scale on the axis (a row of scaled card
    // faces spaced by what they show).
    bool childScaleWidth = false, childScaleHeight = false;

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

private:
    void ChildSizes(RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;
    // The child's local scale on the axis when the layout counts scales, else 1.
    float ScaleOf(const RectTransform& child, int axis) const;
    bool vertical_;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<HorizontalLayoutGroup>(*this); }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<VerticalLayoutGroup>(*this); }
};

// Cells of one size in rows and columns.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    Vector2 cellSize{100, 100};
    Vector2 spacing{};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<GridLayoutGroup>(*this); }
    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;
};

// Sizes its own rectangle to its min or preferred size along each axis.
class ContentSizeFitter final : public engine::CloneableComponent<ContentSizeFitter> {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetDirty();
    // Sets the size along axis now from the object's current layout input.
    void SetLayout(int axis);

protected:
    void OnEnable() override { SetDirty(); }
};

namespace LayoutRebuilder {
// Lays out the subtree of root now (inputs, then controllers, x before y).
void ForceRebuildLayoutImmediate(engine::GameObject& root);
// Queues the layout root above go for its canvas's next frame.
void MarkForRebuild(engine::GameObject& go);
// The topmost object of the chain of enabled layout groups above go (go itself when its parent
// has none).
engine::GameObject& LayoutRoot(engine::GameObject& go);
}  // namespace LayoutRebuilder

// Sets its own width or height to the sum of its active children's sizes plus spacing, after
// laying out its group and its children's fitters; laid out once more a frame later.
class ContentSizeRectTransform final : public engine::CloneableComponent<ContentSizeRectTransform> {
public:
    float spacingX = 0, spacingY = 0;
    void SetFitHorizontal() { Fit(true); }
    void SetFitVertical() { Fit(false); }
    // Rebuilds its own layout, then lets its horizontal (or vertical) group lay out that axis.
    void InvokeLayout(bool isHorizontal);
    // Whether a repeat of the layout waits for the next frame.
    bool LayoutPending() const { return pendingMask_ != 0; }

protected:
    void Update() override;

private:
    void Fit(bool horizontal);
    int pendingMask_ = 0;  // 1 horizontal, 2 vertical
};

}  // namespace cb::platform::ui
