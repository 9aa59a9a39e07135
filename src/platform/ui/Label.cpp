/*
 * Draws rich text and finds the links in it. The work runs through cached stages, each calling the
 * one before: Parsed reads the text, Layout places it for the current width, and PopulateMesh
 * turns the placed elements into quads. Changed makes the stages stale, and they are redone when
 * next asked for. Drawing and link lookup share Layout and Origin, so hits match what is shown.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/RectTransform.h"

namespace cb::platform::ui {

Label::Label() { SetRaycastTarget(false); }

// Copies the settings but not the parsed text, layouts or sprites, which the copy works out for
// itself. The metrics are shared by pointer.
Label::Label(const Label& o)
    : CloneableComponent(o),
      text_(o.text_),
      fontSize_(o.fontSize_),
      bold_(o.bold_),
      alignment_(o.alignment_),
      wrap_(o.wrap_),
      gradient_(o.gradient_),
      outlineWidth_(o.outlineWidth_),
      spriteSet_(o.spriteSet_),
      metrics_(o.metrics_) {}

void Label::Changed() {
    parsedDirty_ = true;
    // No ordinary width equals -1, so the next Layout call runs again.
    layoutWidth_ = -1;
    SetVerticesDirty();
    if (HasAwoken()) LayoutRebuilder::MarkForRebuild(GetGameObject());
}

void Label::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Changed();
}
void Label::SetFontSize(float size) {
    fontSize_ = size;
    Changed();
}
void Label::SetBold(bool on) {
    bold_ = on;
    Changed();
}
// Alignment is applied in Origin, after the layout, so new vertices are enough and the text is not
// parsed again.
void Label::SetAlignment(TextAnchor a) {
    alignment_ = a;
    SetVerticesDirty();
}
void Label::SetWrapping(bool on) {
    wrap_ = on;
    Changed();
}
void Label::SetGradient(std::optional<VertexGradient> g) {
    gradient_ = g;
    SetVerticesDirty();
}
void Label::SetOutlineWidth(float w) {
    outlineWidth_ = w;
    SetVerticesDirty();
}
void Label::SetSpriteSet(std::string address) {
    spriteSet_ = std::move(address);
    Changed();
}
// The label keeps the bare pointer, so the metrics must stay alive while set. Null returns to the
// fallbacks in Metrics.
void Label::SetMetrics(const FontMetrics* metrics) {
    metrics_ = metrics;
    Changed();
}

const FontMetrics& Label::Metrics() const {
    if (metrics_) return *metrics_;
    if (Canvas* c = Canvas::Above(GetGameObject()))
        if (const FontMetrics* m = c->RootCanvas().Metrics()) return *m;
    return FontMetrics::BuiltIn();
}

const ParsedText& Label::Parsed() {
    const FontMetrics& metrics = Metrics();
    // Comparing the address also catches metrics that changed through the canvas, where nobody
    // called Changed.
    if (parsedDirty_ || &metrics != usedMetrics_) {
        usedMetrics_ = &metrics;
        TextStyle base;
        base.size = fontSize_;
        base.bold = bold_;
        ParseRichText(text_, base, parsed_);
        parsedDirty_ = false;
        layoutWidth_ = -1;
        // Measured without wrapping, so the preferred width does not depend on the width the label
        // has now.
        LayoutText(parsed_, metrics, 0, false, unwrapped_);
        // EnsureSprites compares only counts, so old entries must go here or new names of the same
        // number would be missed.
        sprites_.clear();
    }
    return parsed_;
}

const TextLayout& Label::Layout() {
    // Must come first: a fresh parse resets layoutWidth_, which forces the layout below.
    Parsed();
    const float width = GetRectTransform().Size().x;
    if (width != layoutWidth_) {
        LayoutText(parsed_, Metrics(), width, wrap_, layout_);
        layoutWidth_ = width;
    }
    return layout_;
}

float Label::PreferredWidth() {
    Parsed();
    return unwrapped_.width;
}

float Label::PreferredHeight() { return Layout().height; }

// The height comes from wrapping at the rectangle's present width, so the width has to be settled
// before axis 1 is asked for.
void Label::CalculateLayoutInput(int axis) {
    if (axis == 0) preferred_.x = PreferredWidth();
    else preferred_.y = PreferredHeight();
}

// Gives the line's left edge and the top of the whole text block, in local space. It reads layout_
// directly, so Layout must have run.
Vector2 Label::Origin(const TextLine& line) {
    const ui::Rect r = GetRectTransform().GetRect();
    // The anchor counts row by row, three to a row: 5 is row 1, column 2, so middle right.
    const int a = static_cast<int>(alignment_);
    const float h = layout_.height;
    const float top = a / 3 == 0 ? r.yMax() : a / 3 == 1 ? r.Center().y + h * 0.5f : r.yMin() + h;
    const float left = a % 3 == 0 ? r.xMin() : a % 3 == 1 ? r.xMin() + (r.width - line.width) * 0.5f : r.xMax() - line.width;
    return {left, top};
}

// Fills the list completely before PopulateMesh takes addresses from it, since the mesh keeps
// pointers to these sprites.
void Label::EnsureSprites() {
    if (sprites_.size() == parsed_.sprites.size()) return;
    sprites_.clear();
    for (const std::string& name : parsed_.sprites) {
        Sprite s;
        s.address = spriteSet_.empty() ? name : spriteSet_ + "/" + name;
        sprites_.push_back(std::move(s));
    }
}

void Label::PopulateMesh(UiMesh& mesh) {
    const TextLayout& lay = Layout();
    EnsureSprites();
    const Color tint = GetColor();
    for (const TextLine& line : lay.lines) {
        const Vector2 o = Origin(line);
        // Layout y runs down from the origin, local y up. With the origin at 100, a box at y 10
        // and 20 high gets its bottom edge at 70.
        auto toLocal = [&](const ui::Rect& b) { return ui::Rect{o.x + b.x, o.y - b.yMax(), b.width, b.height}; };
        for (uint32_t i = line.first; i < line.first + line.count; ++i) {
            const PlacedElement& p = lay.placed[i];
            const TextElement& e = parsed_.elements[p.element];
            const ui::Rect box = toLocal(p.box);
            if (e.kind == TextElement::Kind::Sprite) {
                const Sprite& s = sprites_[static_cast<size_t>(e.sprite)];
                mesh.Use({TextureRef::Kind::Sprite, &s});
                // Inline sprites keep their own colours; only the alpha of the style and tint
                // applies.
                mesh.AddRectQuad(box, Color{1, 1, 1, tint.a * e.style.color.a});
                continue;
            }
            if (e.kind != TextElement::Kind::Char || e.codepoint == U' ' || e.codepoint == U'\t') continue;
            const Color c = e.style.color * tint;
            Color tl = c, tr = c, bl = c, br = c;
            // The gradient spans each character's quad, not the whole text.
            if (gradient_) {
                tl = c * gradient_->topLeft;
                tr = c * gradient_->topRight;
                bl = c * gradient_->bottomLeft;
                br = c * gradient_->bottomRight;
            }
            mesh.Use({TextureRef::Kind::Glyph, nullptr, e.codepoint, e.style.size, e.style.bold});
            mesh.AddQuad({{box.xMin(), box.yMin()}, bl, {0, 1}}, {{box.xMin(), box.yMax()}, tl, {0, 0}},
                         {{box.xMax(), box.yMax()}, tr, {1, 0}}, {{box.xMax(), box.yMin()}, br, {1, 1}});
        }
        // Underlines: one bar under each run of underlined elements of the line.
        for (uint32_t i = line.first; i < line.first + line.count;) {
            const TextElement& e = parsed_.elements[lay.placed[i].element];
            // A Pos element ends the bar, so no line is drawn across the jump.
            if (!e.style.underline || e.kind == TextElement::Kind::Pos) {
                ++i;
                continue;
            }
            const float x0 = lay.placed[i].box.x;
            float x1 = lay.placed[i].box.xMax();
            // Size and colour come from the first element of the run and hold for its whole bar.
            const float size = e.style.size;
            const Color c = e.style.color * tint;
            uint32_t j = i + 1;
            for (; j < line.first + line.count; ++j) {
                const TextElement& n = parsed_.elements[lay.placed[j].element];
                if (!n.style.underline || n.kind == TextElement::Kind::Pos) break;
                x1 = lay.placed[j].box.xMax();
            }
            const float baseline = line.top + line.ascent;
            // At size 20 the bar's bottom edge lies 3 below the baseline and it is 1.2 thick; at
            // size 10 the minimum of 1 applies.
            const ui::Rect bar{o.x + x0, o.y - (baseline + size * 0.15f), x1 - x0, std::max(1.0f, size * 0.06f)};
            mesh.Use({});
            mesh.AddRectQuad(bar, c);
            // Continues at the element that ended the run, which is always past i.
            i = j;
        }
    }
}

// Returns the id of the first linked element whose box holds the point, or an empty string.
std::string Label::FindLink(Vector2 local) {
    const TextLayout& lay = Layout();
    for (const TextLine& line : lay.lines) {
        const Vector2 o = Origin(line);
        for (uint32_t i = line.first; i < line.first + line.count; ++i) {
            const PlacedElement& p = lay.placed[i];
            const TextElement& e = parsed_.elements[p.element];
            if (e.style.link < 0) continue;
            const ui::Rect box{o.x + p.box.x, o.y - p.box.yMax(), p.box.width, p.box.height};
            if (box.Contains(local)) return parsed_.links[static_cast<size_t>(e.style.link)];
        }
    }
    return {};
}

std::vector<ui::Rect> Label::LinkRects(std::string_view id) {
    const TextLayout& lay = Layout();
    std::vector<ui::Rect> out;
    for (const TextLine& line : lay.lines) {
        const Vector2 o = Origin(line);
        bool any = false;
        Vector2 lo{}, hi{};
        for (uint32_t i = line.first; i < line.first + line.count; ++i) {
            const PlacedElement& p = lay.placed[i];
            const TextElement& e = parsed_.elements[p.element];
            // Matches by id, not index, so separate links with the same id on one line share a
            // rectangle, gap included.
            if (e.style.link < 0 || parsed_.links[static_cast<size_t>(e.style.link)] != id) continue;
            const Vector2 a{o.x + p.box.x, o.y - p.box.yMax()}, b{o.x + p.box.xMax(), o.y - p.box.y};
            // The first box sets the bounds; starting from zero would stretch them to the local
            // origin.
            lo = any ? Vector2{std::min(lo.x, a.x), std::min(lo.y, a.y)} : a;
            hi = any ? Vector2{std::max(hi.x, b.x), std::max(hi.y, b.y)} : b;
            any = true;
        }
        if (any) out.push_back(ui::Rect::MinMax(lo, hi));
    }
    return out;
}

}  // namespace cb::platform::ui
