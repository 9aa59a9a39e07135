#pragma once
// A rich-text label (markup in RichText.h): font size, base colour and bold, alignment in its
// rectangle, wrapping, a four-corner gradient applied to every character, an outline width,
// inline sprites by name from a sprite set (the sprite's address is the set's address, "/" and
// the name). Labels never take pointer hits; links are found by point (FindLink).

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RichText.h"

namespace cb::platform::ui {

class FontMetrics;

struct VertexGradient {
    Color topLeft, topRight, bottomLeft, bottomRight;
    friend bool operator==(const VertexGradient&, const VertexGradient&) = default;
};

class Label final : public engine::CloneableComponent<Label, Graphic>, public ILayoutSource {
public:
    Label();
    Label(const Label& other);

    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size);
    bool Bold() const { return bold_; }
    void SetBold(bool on);
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    bool Wrapping() const { return wrap_; }
    void SetWrapping(bool on);
    // The gradient multiplies each character's colour; none when disabled.
    const std::optional<VertexGradient>& Gradient() const { return gradient_; }
    void SetGradient(std::optional<VertexGradient> g);
    float OutlineWidth() const { return outlineWidth_; }
    void SetOutlineWidth(float w);
    bool IsOutline() const { return outlineWidth_ > 0; }
    const std::string& SpriteSet() const { return spriteSet_; }
    void SetSpriteSet(std::string address);
    // Measures to use instead of the canvas's (none: the canvas's, else the built-in ones).
    void SetMetrics(const FontMetrics* metrics);
    const FontMetrics& Metrics() const;

    bool RaycastTarget() const override { return false; }

    // The link id under a local point of the label's rectangle (empty: none).
    std::string FindLink(Vector2 local);
    // The local rectangles a link covers, one per line it spans.
    std::vector<ui::Rect> LinkRects(std::string_view id);
    const ParsedText& Parsed();
    // The layout at the rectangle's current width.
    const TextLayout& Layout();
    // Unwrapped width of the longest line; height of the text wrapped at the current width.
    float PreferredWidth();
    float PreferredHeight();

    float MinSize(int) const override { return 0; }
    float PreferredSize(int axis) const override { return axis == 0 ? preferred_.x : preferred_.y; }
    float FlexibleSize(int) const override { return -1; }
    void CalculateLayoutInput(int axis) override;

protected:
    void PopulateMesh(UiMesh& mesh) override;

private:
    void Changed();
    // Text-space (y downward from the text's top) to local rectangle space.
    Vector2 Origin(const TextLine& line);
    void EnsureSprites();

    std::string text_;
    float fontSize_ = 36.0f;
    bool bold_ = false;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    std::optional<VertexGradient> gradient_;
    float outlineWidth_ = 0;
    std::string spriteSet_;
    const FontMetrics* metrics_ = nullptr;

    bool parsedDirty_ = true;
    const FontMetrics* usedMetrics_ = nullptr;
    ParsedText parsed_;
    float layoutWidth_ = -1;
    TextLayout layout_;
    TextLayout unwrapped_;
    Vector2 preferred_{};
    std::vector<Sprite> sprites_;  // one per inline sprite of parsed_
};

}  // namespace cb::platform::ui
